#pragma once

#include <QString>
#include <QTextDocument>

namespace quillaro {

// A tooltip that shows a file's name or path as written: Qt takes a tooltip that looks like
// markup for rich text.
inline QString plainTip(const QString& text) { return Qt::convertFromPlainText(text, Qt::WhiteSpacePre); }

}  // namespace quillaro
