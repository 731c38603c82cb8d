/*
 * Puts the chapter marks on the system clipboard as YouTube timestamp text, replacing what was
 * there; it needs a running QGuiApplication.
 */
#include "quillaro/takes/ChapterClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "quillaro/core/ChapterTimestamps.h"

namespace quillaro {

void copyChapters(const std::vector<ChapterMark>& marks) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(ChapterTimestamps::youTube(marks)));
}

}  // namespace quillaro
