/*
 * Answers from memory while identity and stamps match, and otherwise compares again and stores the
 * result. The overload for an item keeps one answer per id; the one for a text keeps a single
 * newest version, so asking about another script replaces it.
 */
#include "UnversionedAnswers.h"

#include "quillaro/library/ScriptIdentity.h"

namespace quillaro {

bool UnversionedAnswers::differs(const ScriptItem& item, const std::filesystem::path& script,
                                 const ScriptLibrary& library, const VersionStore& versions) {
    const auto identity = ScriptIdentity::existing(script);
    // Without an identity a script has no history, and asking must not give it one.
    if (!identity) return false;
    // Both stamps are taken before the text is read: a change during the read leaves an older
    // stamp in the answer, and the next call asks again.
    const auto file = FileStamp::of(script);
    const auto history = FileStamp::of(versions.root / *identity);
    const auto known = answers_.find(item.id);
    if (known != answers_.end() && known->second.file == file && known->second.identity == *identity &&
        known->second.history == history) {
        return known->second.differs;
    }
    const bool differs = versions.differsFromLatest(library.read(item), script);
    answers_[item.id] = Answer{file, *identity, history, differs};
    return differs;
}

bool UnversionedAnswers::differs(const std::string& text, const std::filesystem::path& script,
                                 const VersionStore& versions) {
    const auto identity = ScriptIdentity::existing(script);
    if (!identity) return false;
    const auto history = FileStamp::of(versions.root / *identity);
    if (!newest_ || newest_->identity != *identity || newest_->history != history) {
        const auto all = versions.versions(script);
        // A missing text is remembered too; the answer is then false.
        newest_ = Newest{*identity, history, all.empty() ? std::nullopt : versions.read(all.front(), script)};
    }
    return newest_->text && *newest_->text != text;
}

void UnversionedAnswers::keepOnly(const std::unordered_set<std::string>& ids) {
    std::erase_if(answers_, [&](const auto& entry) { return !ids.count(entry.first); });
}

}  // namespace quillaro
