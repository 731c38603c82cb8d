#include "quillaro/display/CuelineFont.h"

#include <QFontDatabase>
#include <QTextLayout>

namespace quillaro {

QFont CuelineFont::font() const {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(std::max(1, int(size + 0.5)));
    f.setWeight(QFont::Medium);
    return f;
}

double textWidth(const QString& text, const QFont& font) {
    if (text.isEmpty()) return 0;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    layout.endLayout();
    return line.naturalTextWidth();
}

}  // namespace quillaro
