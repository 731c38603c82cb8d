#pragma once

#include <filesystem>
#include <functional>

#include <qcoro/qcorotask.h>

#include "quillaro/link/PhoneTake.h"

namespace quillaro::phone_detail {

// Runs the work on the thread pool; its exception comes back to the awaiting coroutine.
QCoro::Task<> offMain(std::function<void()> work);
// Housekeeping never stops the work: its failures are dropped.
void quietly(const std::function<void()>& step);
void removeQuietly(const std::filesystem::path& file);
// Dates the file at the moment the take ended; a failure is dropped.
void setFinishedDate(const std::filesystem::path& file, const PhoneTake& take);

}  // namespace quillaro::phone_detail
