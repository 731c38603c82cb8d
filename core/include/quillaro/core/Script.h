#pragma once

// A script's text parsed once into characters, matching tokens, body words and "# " heading
// lines, with the table that converts character positions to and from UTF-16 offsets. An
// immutable value: a changed text makes a new Script. Positions count characters (extended
// grapheme clusters) from 0; ranges are half-open.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillaro/core/IndexRange.h"
#include "quillaro/core/ScriptHeading.h"
#include "quillaro/core/ScriptToken.h"
#include "quillaro/core/ScriptWord.h"

namespace quillaro {

// A stretch of UTF-16 code units, as the editor's text view counts them.
struct UTF16Range {
    int location = 0;
    int length = 0;
    bool operator==(const UTF16Range&) const = default;
};

// The characters of a script's text, each a view into the text. Valid while its Script lives.
class ScriptCharacters {
public:
    ScriptCharacters(const std::string& text, const std::vector<std::size_t>& offsets)
        : text_(&text), offsets_(&offsets) {}

    std::size_t size() const { return offsets_->size() - 1; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(*text_).substr((*offsets_)[i], (*offsets_)[i + 1] - (*offsets_)[i]);
    }

    class iterator {
    public:
        iterator(const ScriptCharacters* owner, std::size_t i) : owner_(owner), i_(i) {}
        std::string_view operator*() const { return (*owner_)[i_]; }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const iterator& other) const { return i_ == other.i_; }

    private:
        const ScriptCharacters* owner_;
        std::size_t i_;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

    // The characters as strings of their own.
    std::vector<std::string> strings() const;

private:
    const std::string* text_;
    const std::vector<std::size_t>* offsets_;
};

class Script {
public:
    // Parses any text, the empty one included; never fails.
    explicit Script(std::string text = {});

    const std::string& text() const { return text_; }
    ScriptCharacters characters() const { return {text_, byteOffsets_}; }
    const std::vector<ScriptToken>& tokens() const { return tokens_; }
    const std::vector<ScriptWord>& words() const { return words_; }
    const std::vector<ScriptHeading>& headings() const { return headings_; }

    // True when there are no tokens (a text of headings or punctuation only is empty).
    bool isEmpty() const { return tokens_.empty(); }
    int characterCount() const { return static_cast<int>(byteOffsets_.size()) - 1; }

    // The token at an index, or nothing outside 0..<tokens.count.
    std::optional<ScriptToken> tokenAt(int index) const;
    // UTF-16 offset at which a character starts; the index is clamped to 0...characters.count.
    int utf16Offset(int characterIndex) const;
    // The UTF-16 stretch of a token's source word, or nothing for an index out of range.
    std::optional<UTF16Range> utf16Range(int tokenIndex) const;
    // The character holding a UTF-16 offset (the largest index whose offset is not greater);
    // 0 for a negative offset, characters.count at or past the end.
    int characterIndex(int utf16Offset) const;
    // The first token of the last word that starts at or before the offset (token 0 when every
    // word starts after it); nothing without tokens or for a negative offset.
    std::optional<int> tokenAtUTF16(int utf16Offset) const;

    // The text of a range of characters, clamped to the text.
    std::string substring(IndexRange characters) const;

private:
    std::string text_;
    std::vector<ScriptToken> tokens_;
    std::vector<ScriptWord> words_;
    std::vector<ScriptHeading> headings_;
    std::vector<std::size_t> byteOffsets_;  // characters.count + 1 entries into text_
    std::vector<int> utf16Offsets_;         // characters.count + 1 entries
    std::vector<int> tokenStartsUTF16_;     // where each token's source word starts
};

}  // namespace quillaro
