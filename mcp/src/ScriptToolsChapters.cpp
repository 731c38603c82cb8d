/*
 * Lists, reads and edits the chapters of a script through positions that count from 1. Listing and
 * reading load the text, parse it and answer from the parse. Edits go through editChapters(),
 * which first reads the script to refuse a file it cannot use, then hands the library writer a
 * callback that computes the new text from the current one. The edit functions return a whole new
 * text, and returning the old one means no change.
 */
#include "quillaro/mcp/ScriptTools.h"

#include <charconv>
#include <cstdint>
#include <exception>

#include "ToolArguments.h"
#include "quillaro/core/ChapterEdits.h"
#include "quillaro/core/ControllerStatus.h"
#include "quillaro/core/ScriptChapter.h"
#include "quillaro/core/Text.h"
#include "quillaro/mcp/McpTexts.h"
#include "quillaro/mcp/RPCError.h"

namespace quillaro {
namespace {

// A whole decimal number with an optional sign, nothing around it, within 64 bits.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        // from_chars rejects a leading plus, so the sign is taken off here; a second one, as in
        // +-5, then fails the digit check.
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Read with the sign attached so that the most negative number still fits.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
    return value;
}

// No edit means nothing to change, and returning the old text lets editChapters() recognise that.
std::string applied(const std::optional<TextEdit>& edit, const std::string& text) {
    return edit ? edit->applied(text) : text;
}

// rename_chapter and update_chapter: a position, one required text, and the edit to make.
template <typename Read, typename Edit>
std::string chapterEdit(const ScriptTools::Arguments& args, const Script& script, std::string_view argument,
                        Read&& read, Edit&& using_) {
    // The position is checked before the value is read, so with both wrong the position is the one
    // reported.
    const int index = ScriptTools::chapterIndex(arguments::position("chapter", args), script);
    const std::string value = read(argument, args);
    return applied(using_(index, value, script), script.text());
}

}  // namespace

// Turns a position into an index from 0: among 3 chapters, 3 gives 2, while 0, 4 and abc throw.
// The comparison is in 64 bits, and the narrowing to int comes only after the value is known to be
// within count.
int ScriptTools::chapterIndex(const std::string& position, const Script& script) {
    const auto count = static_cast<std::int64_t>(ScriptChapters::chapters(script).size());
    if (const std::optional<std::int64_t> n = wholeNumber(position); n && *n >= 1 && *n <= count) {
        return static_cast<int>(*n - 1);
    }
    if (count == 0) throw RPCError::invalidParams(std::string(mcptext::noChapters));
    throw RPCError::invalidParams(mcptext::noSuchChapter(position, count));
}

std::string ScriptTools::chapterListJSON(const std::string& text) {
    const Script script(text);
    JSON::Array entries;
    for (const ScriptChapter& chapter : ScriptChapters::chapters(script)) {
        entries.emplace_back(JSON::Object{
            {"chapter", chapter.index + 1},
            {"title", chapter.title},
            {"words", chapter.wordRange.count()},
            {"starts_at", ControllerStatus::clock(chapter.startsAt)},
        });
    }
    return JSON(std::move(entries)).encoded();
}

std::string ScriptTools::listChapters(const Arguments& args) const {
    return chapterListJSON(text(script(arguments::text("id", args))));
}

std::string ScriptTools::readChapter(const Arguments& args) const {
    const Script parsed(text(script(arguments::text("id", args))));
    const int index = chapterIndex(arguments::position("chapter", args), parsed);
    const ScriptChapter chapter = ScriptChapters::chapters(parsed)[static_cast<std::size_t>(index)];
    // Indexing headings() by chapter needs headings and chapters to run in step, one heading per
    // chapter. The body starts where the heading's source range ends.
    const int headingEnd = parsed.headings()[static_cast<std::size_t>(index)].sourceRange.upperBound;
    return text::trimmingWhitespace(parsed.substring(IndexRange(headingEnd, chapter.sourceRange.upperBound)));
}

std::string ScriptTools::editChapters(const Arguments& args, const LabelStep& label, const EditStep& edit) const {
    const ScriptItem found = textScript(arguments::text("id", args));
    // The label's own failures come after the edit's, but before anything is kept or written.
    std::optional<std::string> note;
    std::exception_ptr noteFailure;
    try {
        note = label(args);
    } catch (...) {
        noteFailure = std::current_exception();
    }
    const LibraryWriter writer = this->writer();
    // The edit runs on the text the script holds when the change runs.
    const ScriptChangeResult done = writer.change(
        writer.target(found),
        {.edit = [&](const std::string& current) -> std::optional<std::string> {
             // The edit runs first so that its refusal wins over a bad label. A result canonically
             // equal to the current text gives nullopt, which reports no change. The saved label
             // failure is thrown last, so a changed text is never returned when there is no note
             // to keep the previous one under.
             std::string changed = edit(args, Script(current));
             if (text::canonicallyEqual(changed, current)) return std::nullopt;
             if (noteFailure) std::rethrow_exception(noteFailure);
             return changed;
         },
         .keep = note ? std::optional(keepPrevious(*note)) : std::nullopt});
    return chapterListJSON(done.text);
}

std::string ScriptTools::addChapter(const Arguments& args, const Script& script) {
    std::optional<Script> working;
    // Words ahead of any heading belong to no chapter, so they must be named first. working then
    // holds the marker, the title, a blank line and the old text, and the rest of the function
    // works on that copy.
    if (ScriptChapters::chapters(script).empty() && !script.words().empty()) {
        // The text already there becomes chapter 1 first.
        const std::optional<std::string> firstTitle = arguments::optionalTitle("first_title", args);
        if (!firstTitle) throw RPCError::invalidParams(std::string(mcptext::needsFirstTitle));
        working.emplace(std::string(ScriptHeadings::marker) + *firstTitle + "\n\n" + script.text());
    }
    const Script& base = working ? *working : script;
    std::optional<int> before;
    if (const std::optional<std::string> position = arguments::optionalPosition("before", args)) {
        // Resolved against base, so in a script whose text was only just named chapter 1, a before
        // of 1 puts the new chapter ahead of it.
        before = chapterIndex(*position, base);
    }
    const std::string title = arguments::title("title", args);
    const std::string body = arguments::optionalText("text", args).value_or("");
    const std::optional<TextEdit> edit = ChapterEdits::add(title, body, before, base);
    if (!edit) throw RPCError::invalidParams(std::string(mcptext::couldNotAddChapter));
    // The edit was made for base, so it must be applied to base.text(), not to the text of the
    // script passed in.
    return edit->applied(base.text());
}

std::string ScriptTools::renameChapter(const Arguments& args, const Script& script) {
    return chapterEdit(args, script, "title", arguments::title, [](int i, const std::string& title, const Script& s) {
        return ChapterEdits::rename(i, title, s);
    });
}

std::string ScriptTools::updateChapter(const Arguments& args, const Script& script) {
    return chapterEdit(args, script, "text", arguments::text, [](int i, const std::string& body, const Script& s) {
        return ChapterEdits::replaceText(i, body, s);
    });
}

std::string ScriptTools::moveChapter(const Arguments& args, const Script& script) {
    const int from = chapterIndex(arguments::position("chapter", args), script);
    const int to = chapterIndex(arguments::position("to", args), script);
    // The same position gives no edit, and the text stays as it is.
    return applied(ChapterEdits::move(from, to, script), script.text());
}

std::string ScriptTools::removeChapter(const Arguments& args, const Script& script) {
    const int index = chapterIndex(arguments::position("chapter", args), script);
    // Lowercased first, so Yes and NO are accepted; other words are refused rather than taken as a
    // choice to delete.
    const std::string choice = text::lowercased(arguments::text("keep_text", args));
    if (choice != "yes" && choice != "no") throw RPCError::invalidParams(std::string(mcptext::keepTextChoice));
    return applied(ChapterEdits::remove(index, choice == "yes", script), script.text());
}

}  // namespace quillaro
