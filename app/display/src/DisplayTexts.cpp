#include "quillaro/display/DisplayTexts.h"

#include <QCoreApplication>

#include "quillaro/core/ControllerStatus.h"
#include "quillaro/kit/KitTexts.h"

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

namespace {

QString panel(const char* text) { return QCoreApplication::translate("ControllerPanel", text); }

}  // namespace

QString panelTitle() { return QStringLiteral("Cueline controls"); }
QString onYourComputer() { return panel("ON YOUR COMPUTER"); }
QString record() { return panel("Record"); }
QString recordShortcut() { return KitTexts::shortcutText(QStringLiteral("⌘R")); }
QString recordHelp() { return panel("Count down, then record while the script follows your voice"); }
QString practice() { return panel("Practice"); }
QString practiceHelp() { return panel("Read along with your voice, without recording"); }
QString cancel() { return panel("Cancel"); }
QString stopAndSave() { return panel("Stop & save"); }
QString stop() { return panel("Stop"); }
QString backToTop() { return panel("Back to the top"); }
QString backToTopHelp() {
    return panel("Back to the top (%1)").arg(KitTexts::shortcutText(QStringLiteral("⇧⌘R")));
}
QString options() { return QStringLiteral("Cueline options"); }
QString shown() { return panel("Shown"); }
QString hidden() { return panel("Hidden"); }
QString takeSaved() { return panel("Take saved"); }
QString showLastRecording() { return panel("Show last recording"); }
QString keyboardHint() {
    return panel("%1 record or stop · %2 back to the top · %3 mirror")
        .arg(KitTexts::shortcutText(QStringLiteral("⌘R")), KitTexts::shortcutText(QStringLiteral("⇧⌘R")),
             KitTexts::shortcutText(QStringLiteral("⇧⌘M")));
}
QString chapterOf(int position, int count) {
    return panel("CHAPTER %1 OF %2").arg(QString::number(position), QString::number(count));
}
QString previousChapter() { return panel("‹ Previous"); }
QString nextChapter() { return panel("Next ›"); }
QString noChapter() { return panel("None"); }
QString recordChapterHelp(const QString& title) { return panel("Save this take and record %1").arg(title); }
QString percentRead(int percent) { return panel("%1 percent read").arg(percent); }

QString textSize() { return panel("Text size"); }
QString size() { return panel("Size"); }
QString lineSpacing() { return panel("Line spacing"); }
QString sideMargins() { return panel("Side margins"); }
QString margin() { return panel("Margin"); }
QString eyeLine() { return panel("Eye line"); }
QString eyeLineMark() { return panel("Eye line mark"); }
QString eyeLineMarkHelp() { return panel("A faint rule on the cueline showing where the line being read sits"); }
QString mirrorHorizontally() { return panel("Mirror horizontally"); }
QString flipVertically() { return panel("Flip vertically"); }
QString beamSplitterNote() { return panel("Beam-splitter cuelines need horizontal mirroring."); }
QString points(int points) { return panel("%1 pt").arg(points); }
QString spacingTimes(double spacing) { return QString::asprintf("%.2f×", spacing); }
QString fromTop(int percent) { return panel("%1% from top").arg(percent); }

}  // namespace quillaro::DisplayTexts
