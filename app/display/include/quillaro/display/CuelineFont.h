#pragma once

#include <QFont>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

namespace quillaro {

// The cue text's face: the system font, medium weight, at `size` (points are pixels on the cue
// display). Drawing and measuring both take font(), so a measured line is the line drawn.
struct CuelineFont {
    double size = 60;

    QFont font() const;
    bool operator==(const CuelineFont&) const = default;
};

// The advance of the text laid out as one line in that font, shaped as drawing shapes it.
double textWidth(const QString& text, const QFont& font);

// The widths of cue lines (leading spaces, then words joined by single spaces) in one font, as
// the line breaker asks for them while a line grows word by word. Shaping each line whole would
// cost a second for a long script; instead each distinct word is shaped once, and each space
// with the two letters around it, which carries the kerning across the space. A line is the sum
// of those, which is what shaping the whole line gives.
class LineMeasurer {
public:
    explicit LineMeasurer(const QFont& font);

    double width(const std::string& line);

private:
    double word(std::string_view word);
    // A space between two words ending and starting with these letters, kerning included.
    double gap(const QString& before, const QString& after);
    double shaped(const QString& text);

    QFont font_;
    std::unordered_map<std::string, double> words_;
    std::unordered_map<QString, double> gaps_;
    // The line measured last: a line that extends it by one word costs two lookups.
    std::string last_;
    double lastWidth_ = 0;
};

}  // namespace quillaro
