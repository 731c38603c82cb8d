#include "quillaro/phone/PhoneTakeLedger.h"

#include "quillaro/platform/Files.h"
#include "quillaro/takes/TakeTexts.h"

namespace quillaro {

PhoneTakeLedger::PhoneTakeLedger(std::shared_ptr<const Clock> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {}

std::filesystem::path PhoneTakeLedger::fileOf(const std::filesystem::path& recordings) {
    return recordings / takeText::phoneTakesFolder / fileName;
}

std::filesystem::path PhoneTakeLedger::keyOf(const std::filesystem::path& recordings) {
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
        if (!readable) unreadable_.insert(key);
    }
    return books_[key] = std::move(read);
}

void PhoneTakeLedger::write(const PhoneTakeBook& book, const std::filesystem::path& recordings) {
    const std::filesystem::path key = keyOf(recordings);
    const std::filesystem::path file = fileOf(key);
    std::string text;
    try {
        files::createDirectories(file.parent_path());
    } catch (const std::exception&) {
        // The write below fails too, and the file stays as it was.
    }
    try {
        text = json::dump(book.toJson());
    } catch (const std::exception&) {
        return;
    }
    keepUnreadable(key);
    try {
        files::writeAtomically(file, text);
    } catch (const std::exception&) {
        // The book held here stays the truth; a later save writes it.
    }
}

void PhoneTakeLedger::save(PhoneTakeBook book, const std::filesystem::path& recordings) {
    books_[keyOf(recordings)] = book;
    write(book, recordings);
    ++revision_;
    emit revisionChanged(revision_);
}

void PhoneTakeLedger::change(const std::filesystem::path& recordings,
                             const std::function<void(PhoneTakeBook&)>& edit) {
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
        const std::string name = n == 1 ? base + ".json" : base + "-" + std::to_string(n) + ".json";
        try {
            files::moveNoReplace(file, file.parent_path() / name);
            unreadable_.erase(key);
            return;
        } catch (const FileError& e) {
            if (!e.alreadyExists()) break;
        }
    }
    // Not kept aside (gone, or the folder refuses): never try again for this file.
    if (!files::exists(file)) unreadable_.erase(key);
}

}  // namespace quillaro
