#include "quillaro/display/DisplayTexts.h"

#include <QCoreApplication>

#include "quillaro/core/ControllerStatus.h"

namespace quillaro::DisplayTexts {

QString paragraphOf(int paragraph, int count) {
    return QCoreApplication::translate("CuelineCanvas", "Paragraph %1 of %2").arg(paragraph).arg(count);
}

QString recordingClock(int seconds) {
    return QStringLiteral("REC ") + QString::fromStdString(ControllerStatus::clock(seconds));
}

QString recording() { return QCoreApplication::translate("CuelineCanvas", "Recording"); }

QString cueWindowTitle() { return QStringLiteral("Cueline"); }

QString menuLabel(const DisplayTarget& target) {
    // Whole numbers by dropping the fraction, without grouping.
    const auto whole = [](double v) { return QString::number(static_cast<long long>(v)); };
    QString label = QString::fromStdString(target.name) + QStringLiteral(" \u00B7 ") + whole(target.width) +
                    QStringLiteral("\u00D7") + whole(target.height);
    if (DisplaySelector::isLikelyCueline(target)) label += QCoreApplication::translate("CuelinePresenter", " \u00B7 detected");
    return label;
}

QString previewName() { return QCoreApplication::translate("CuelinePreview", "Preview of the cueline"); }

QString chapterHelp(const PromptChapter& chapter) {
    return QCoreApplication::translate("ChapterBar", "Chapter %1: %2")
        .arg(QString::number(chapter.index + 1), QString::fromStdString(chapter.title));
}

}  // namespace quillaro::DisplayTexts
