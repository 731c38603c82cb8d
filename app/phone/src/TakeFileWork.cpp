/*
 * Runs slow file work on a pool thread and rethrows its error at the co_await, while small steps
 * such as deleting or dating a file let their errors go.
 */
#include "TakeFileWork.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <exception>

#include <QtConcurrent/QtConcurrent>
#include <qcoro/qcorofuture.h>

namespace quillaro::phone_detail {

namespace fs = std::filesystem;

QCoro::Task<> offMain(std::function<void()> work) {
    auto guarded = [work = std::move(work)]() -> std::exception_ptr {
        try {
            work();
        } catch (...) {
            // Carried back as a value, because QtConcurrent would turn a plain exception into
            // QUnhandledException and lose its type.
            return std::current_exception();
        }
        return nullptr;
    };
    QFuture<std::exception_ptr> future = QtConcurrent::run(std::move(guarded));
    const std::exception_ptr error = co_await future;
    if (error) std::rethrow_exception(error);
}

void quietly(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

void removeQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

void setFinishedDate(const fs::path& file, const PhoneTake& take) {
    // A take without a duration is dated at its start.
    const auto ended = take.recordedAt + std::chrono::duration_cast<Date::duration>(
                                             std::chrono::duration<double>(take.duration.value_or(0)));
    const auto since = ended.time_since_epoch();
    // Rounding down keeps the nanoseconds between 0 and 999,999,999 even before 1970: -0.25 s
    // becomes -1 s and 750,000,000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(seconds.count()),
                                static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

}  // namespace quillaro::phone_detail
