#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <QObject>

#include "quillaro/link/PhoneTakeBook.h"
#include "quillaro/platform/AtomicFileWriter.h"
#include "quillaro/platform/Clock.h"

namespace quillaro {

// The application's one keeper of the phone take books, by recordings folder, each the content
// of the folder's ".Quillaro iPhone takes/takes.json". A folder's file is read once; from then on
// the book held here is the truth and the file follows it. Made once by the application and
// passed on. Main thread only.
//
// A book's text is made at once; its file is replaced on a writer thread, so no save waits for
// the disk (a sync and a rename, tens of milliseconds on a busy one). Each file ends with the
// newest book saved; the writes are flushed when the application is about to quit and when the
// ledger ends.
class PhoneTakeLedger final : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view fileName = "takes.json";

    // `clock` dates the copy kept of a file that could not be read.
    explicit PhoneTakeLedger(std::shared_ptr<const Clock> clock = SystemClock::shared(), QObject* parent = nullptr);

    // The folder's ledger file.
    static std::filesystem::path fileOf(const std::filesystem::path& recordings);
    // One key for every spelling of a folder: absolute, links resolved, no trailing separator.
    static std::filesystem::path keyOf(const std::filesystem::path& recordings);

    // Counts the saves of any book.
    std::int64_t revision() const { return revision_; }
    // The folder's book: the one held, else what its file holds (empty when the file is missing or
    // broken), held from then on.
    PhoneTakeBook book(const std::filesystem::path& recordings);
    const std::map<std::filesystem::path, PhoneTakeBook>& books() const { return books_; }
    // Hands the folder's file its new text, written atomically; a failure leaves the file as it
    // was. A file that could not be read is first kept aside as "takes.unreadable-<UTC time>.json".
    void write(const PhoneTakeBook& book, const std::filesystem::path& recordings);
    // Holds the book for the folder, writes it and counts the save, in this order.
    void save(PhoneTakeBook book, const std::filesystem::path& recordings);
    // Returns once every file written so far is on disk (or its write has failed).
    void flush() { writer_.flush(); }
    // Saves the folder's book as held here after the edit, so no other writer's change is lost.
    void change(const std::filesystem::path& recordings, const std::function<void(PhoneTakeBook&)>& edit);

signals:
    void revisionChanged(std::int64_t revision);

private:
    void writeTo(const PhoneTakeBook& book, const std::filesystem::path& key);
    void keepUnreadable(const std::filesystem::path& key);

    std::shared_ptr<const Clock> clock_;
    std::int64_t revision_ = 0;
    std::map<std::filesystem::path, PhoneTakeBook> books_;
    std::set<std::filesystem::path> unreadable_;  // folders whose file is there but was not read
    AtomicFileWriter writer_;
};

}  // namespace quillaro
