#pragma once

#include <QFont>
#include <QString>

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

}  // namespace quillaro
