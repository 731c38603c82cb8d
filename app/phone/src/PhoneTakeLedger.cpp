/*
 * Keeps one take book per recordings folder, in memory and as a JSON file inside that folder.
 * book() reads the file on first use and answers from memory afterwards. save() replaces the held
 * book, hands its encoded text to the writer and raises the revision; change() is read, edit and
 * save in one call. A file that could not be read or parsed is remembered and moved aside just
 * before a new one takes its name.
 */
#include "quillaro/phone/PhoneTakeLedger.h"

#include <QCoreApplication>

#include "quillaro/platform/Files.h"
#include "quillaro/takes/TakeTexts.h"

namespace quillaro {

PhoneTakeLedger::PhoneTakeLedger(std::shared_ptr<const Clock> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {
    // The application may end without this ledger's end: what was saved reaches the disk first.
    if (auto* app = QCoreApplication::instance()) connect(app, &QCoreApplication::aboutToQuit, this, &PhoneTakeLedger::flush);
}

std::filesystem::path PhoneTakeLedger::fileOf(const std::filesystem::path& recordings) {
    return recordings / takeText::phoneTakesFolder / fileName;
}

std::filesystem::path PhoneTakeLedger::keyOf(const std::filesystem::path& recordings) {
    // Resolves links and dots in the part of the path that exists, so several spellings of one
    // folder share one book and a folder not yet created still gets a key.
    std::error_code error;
    std::filesystem::path key = std::filesystem::weakly_canonical(std::filesystem::absolute(recordings, error), error);
    if (error) key = std::filesystem::absolute(recordings, error).lexically_normal();
    // "/a/b/" and "/a/b" are one folder.
    while (!key.has_filename() && key.has_relative_path()) key = key.parent_path();
    return key;
}

PhoneTakeBook PhoneTakeLedger::book(const std::filesystem::path& recordings) {
    const std::filesystem::path key = keyOf(recordings);
    if (const auto held = books_.find(key); held != books_.end()) return held->second;
    PhoneTakeBook read;
    const std::filesystem::path file = fileOf(key);
    if (files::exists(file)) {
        bool readable = false;
        if (const auto text = files::read(file)) {
            try {
                read = PhoneTakeBook::fromJson(json::parse(*text));
                readable = true;
            } catch (const std::exception&) {
            }
        }
        // The caller gets an empty book in this case; the mark keeps the old file from being
        // overwritten by the next write.
        if (!readable) unreadable_.insert(key);
    }
    // Held even when empty, so the disk is read once per key.
    return books_[key] = std::move(read);
}

void PhoneTakeLedger::write(const PhoneTakeBook& book, const std::filesystem::path& recordings) {
    writeTo(book, keyOf(recordings));
}

void PhoneTakeLedger::writeTo(const PhoneTakeBook& book, const std::filesystem::path& key) {
    std::string text;
    try {
        text = book.encoded();
    } catch (const std::exception&) {
        // Encoding comes first: when it throws, neither the file nor the unreadable mark is
        // touched.
        return;
    }
    // Must run before the write, while the name still belongs to the old file.
    keepUnreadable(key);
    writer_.write(fileOf(key), std::move(text));
}

void PhoneTakeLedger::save(PhoneTakeBook book, const std::filesystem::path& recordings) {
    const std::filesystem::path key = keyOf(recordings);
    const PhoneTakeBook& held = books_[key] = std::move(book);
    writeTo(held, key);
    ++revision_;
    emit revisionChanged(revision_);
}

void PhoneTakeLedger::change(const std::filesystem::path& recordings,
                             const std::function<void(PhoneTakeBook&)>& edit) {
    // A copy, so an edit that throws leaves the held book and the file as they were.
    PhoneTakeBook changed = book(recordings);
    edit(changed);
    save(std::move(changed), recordings);
}

void PhoneTakeLedger::keepUnreadable(const std::filesystem::path& key) {
    if (!unreadable_.contains(key)) return;
    const std::filesystem::path file = fileOf(key);
    const std::string base = "takes.unreadable-" + files::utcStamp(clock_->wallNow());
    // The next number when one was kept aside in the same second.
    for (int n = 1; n < 100; ++n) {
        // Names run base.json, base-2.json up to base-99.json; only a name already in use leads to
        // the next number.
        const std::string name = n == 1 ? base + ".json" : base + "-" + std::to_string(n) + ".json";
        try {
            files::moveNoReplace(file, file.parent_path() / name);
            break;
        } catch (const FileError& e) {
            if (!e.alreadyExists()) break;
        }
    }
    // Tried once, kept aside or not (gone, or the folder refuses): what the writer puts in its
    // place must never be taken for the unreadable file.
    unreadable_.erase(key);
}

}  // namespace quillaro
