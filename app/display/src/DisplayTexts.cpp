/*
 * Builds the display's user-visible strings, from fixed labels to numbers and names put into a
 * pattern. Where a string goes through QCoreApplication::translate, the English text is both the
 * lookup key and the fallback, so rewording a literal cuts it off from its existing translations.
 * Small local helpers fix the translation context for a group of labels, and moving a label to
 * another helper changes where it is looked up. Strings made from QStringLiteral alone skip
 * translation. No text is kept between calls, so a new language shows the next time a function is
 * called.
 */
#include "quillaro/display/DisplayTexts.h"

#include <QCoreApplication>

#include "quillaro/core/ControllerStatus.h"
#include "quillaro/kit/KitTexts.h"

namespace quillaro::DisplayTexts {

// Both numbers appear as passed, so the caller counts paragraphs from 1: 3 and 12 give "Paragraph
// 3 of 12".
QString paragraphOf(int paragraph, int count) {
    return QCoreApplication::translate("CuelineCanvas", "Paragraph %1 of %2").arg(paragraph).arg(count);
}

// The time comes from the same ControllerStatus::clock that chapterStart uses, so the two share
// one format.
QString recordingClock(int seconds) {
    return QStringLiteral("REC ") + QString::fromStdString(ControllerStatus::clock(seconds));
}

QString recording() { return QCoreApplication::translate("CuelineCanvas", "Recording"); }

QString cueWindowTitle() { return QStringLiteral("Cueline"); }

// Joins name and size, as in "HDMI-1 · 1920×1080". The detected suffix carries its own leading
// space and dot, which a translation has to keep.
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
    // The index counts from 0, so index 2 is shown as chapter 3. Both strings go in with one arg
    // call, which substitutes them in a single pass, so a "%1" inside a script's title stays plain
    // text.
    return QCoreApplication::translate("ChapterBar", "Chapter %1: %2")
        .arg(QString::number(chapter.index + 1), QString::fromStdString(chapter.title));
}

namespace {

// The context is part of the lookup, so one English word can have several translations: "Cancel"
// is looked up under ColourControls for cancelDialog and under ControllerPanel for cancel.
QString overlay(const char* text) { return QCoreApplication::translate("BrowsingOverlay", text); }
QString colours(const char* text) { return QCoreApplication::translate("ColourControls", text); }
QString pane(const char* text) { return QCoreApplication::translate("AppearancePane", text); }

}  // namespace

QString pausedScrolled() { return overlay("Paused \u2014 you scrolled"); }
QString resumeFromHere() { return overlay("Resume from here"); }
QString orJustStartTalking() { return overlay("or just start talking"); }
QString chapterStart(int seconds) { return QString::fromStdString(ControllerStatus::clock(seconds)); }

QString themeSample() { return QStringLiteral("Aa"); }
// The theme's English title is itself the key, so a new theme needs its title translated under
// ColourControls. The temporary string behind c_str() lives until the whole expression ends, after
// translate has built its result.
QString themeName(CuelineTheme theme) { return colours(title(theme).c_str()); }
// Pattern and name are translated separately, then joined: "%1 theme" and "Paper" give "Paper
// theme".
QString themeLabel(CuelineTheme theme) { return colours("%1 theme").arg(themeName(theme)); }
QString textColour() { return colours("Text"); }
QString currentWord() { return colours("Current word"); }
QString eyeLineMarker() { return colours("Eye line marker"); }
QString automatic() { return colours("Auto"); }
QString automaticHelp() { return colours("Pick a colour that stands out against the theme"); }
QString saved() { return colours("Saved"); }
QString choosePreset() { return colours("Choose\u2026"); }
QString presetsHelp() { return colours("Apply, rename or delete a saved pair of colours"); }
QString savePresetHelp() { return colours("Save the colours you have now"); }
QString usingYourOwnColours() { return colours("Using your own colours"); }
QString matchPreset() { return colours("Match preset"); }
QString spokenColourNote() { return colours("Already-read words use your text colour, dimmed."); }
QString nothingSavedYet() { return colours("Nothing saved yet"); }
QString rename() { return colours("Rename"); }
QString deletePreset() { return colours("Delete"); }
QString nameTheseColours() { return colours("Name these colours"); }
QString nameTheseColoursMessage() {
    return colours("Saved with the text, current-word and eye line colours you have now.");
}
QString namePlaceholder() { return colours("Studio warm"); }
QString save() { return colours("Save"); }
QString renamePlaceholder() { return colours("Name"); }
QString cancelDialog() { return colours("Cancel"); }

QString appearance() { return pane("Appearance"); }
QString appearanceHelp() { return pane("Type, colours and layout of the cueline"); }
QString hideAppearance() { return pane("Hide appearance"); }
QString speechModelSection() { return pane("Speech model"); }
QString typeSection() { return pane("Type"); }
QString coloursSection() { return pane("Colours"); }
QString layoutSection() { return pane("Layout"); }

namespace {

QString panel(const char* text) { return QCoreApplication::translate("ControllerPanel", text); }

}  // namespace

QString panelTitle() { return QStringLiteral("Cueline controls"); }
QString onYourComputer() { return panel("ON YOUR COMPUTER"); }
QString record() { return panel("Record"); }
// This gives the shortcut's text and binds no key. keyboardHint spells out the same sequence
// again, so a changed shortcut has to be edited in both.
QString recordShortcut() { return KitTexts::shortcutText(QKeySequence(Qt::CTRL | Qt::Key_R)); }
QString recordHelp() { return panel("Count down, then record while the script follows your voice"); }
QString practice() { return panel("Practice"); }
QString practiceHelp() { return panel("Read along with your voice, without recording"); }
QString cancel() { return panel("Cancel"); }
QString stopAndSave() { return panel("Stop & save"); }
QString stop() { return panel("Stop"); }
QString backToTop() { return panel("Back to the top"); }
QString backToTopHelp() {
    // The keys are filled in at run time, so a translation holds just the placeholder. The
    // sequence must agree with the second one in keyboardHint.
    return panel("Back to the top (%1)").arg(KitTexts::shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)));
}
QString options() { return QStringLiteral("Cueline options"); }
QString shown() { return panel("Shown"); }
QString hidden() { return panel("Hidden"); }
QString takeSaved() { return panel("Take saved"); }
QString showLastRecording() { return panel("Show last recording"); }
QString keyboardHint() {
    // The placeholders are filled by number, not by place in the text, so a translation may
    // reorder the three hints. The arguments must keep the order record, back to top, mirror.
    return panel("%1 record or stop · %2 back to the top · %3 mirror")
        .arg(KitTexts::shortcutText(QKeySequence(Qt::CTRL | Qt::Key_R)), KitTexts::shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)),
             KitTexts::shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)));
}
// The position is printed unchanged, while chapterHelp adds 1 itself. Passing a zero-based chapter
// index here would show a number one too low.
QString chapterOf(int position, int count) {
    return panel("CHAPTER %1 OF %2").arg(QString::number(position), QString::number(count));
}
QString previousChapter() { return panel("‹ Previous"); }
QString nextChapter() { return panel("Next ›"); }
QString noChapter() { return panel("None"); }
QString recordChapterHelp(const QString& title) { return panel("Save this take and record %1").arg(title); }
QString percentRead(int percent) { return panel("%1 percent read").arg(percent); }

namespace {

QString stage(const char* text) { return QCoreApplication::translate("ReadingStage", text); }

}  // namespace

// Esc is part of the literal, not built from a key sequence like the panel's shortcuts, so a
// different key means new text and new translations.
QString readingHint() { return stage("Speak to move on \u00B7 Esc to stop"); }
QString wholeScript() { return stage("That\u2019s the whole script"); }
QString stopAndSaveWhenReady() { return stage("Stop & save when you\u2019re ready"); }
QString stopWhenReady() { return stage("Stop when you\u2019re ready"); }
QString selfViewName() { return stage("Your camera, recording"); }
QString hideSelfViewHelp() { return stage("Hide the preview \u2014 the take keeps recording"); }
QString hideSelfView() { return stage("Hide the camera preview"); }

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
// asprintf formats in the C locale, so 1.5 gives "1.50×" with a decimal point in any language.
QString spacingTimes(double spacing) { return QString::asprintf("%.2f×", spacing); }
// Just "%1" is a placeholder; the percent sign after it is kept, so 30 gives "30% from top".
QString fromTop(int percent) { return panel("%1% from top").arg(percent); }

}  // namespace quillaro::DisplayTexts
