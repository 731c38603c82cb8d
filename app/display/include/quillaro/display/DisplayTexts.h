#pragma once

#include <QString>

#include "quillaro/core/DisplaySelector.h"
#include "quillaro/core/PromptChapters.h"
#include "quillaro/display/CuelineTheme.h"

// The cue display's user texts, in one place.
namespace quillaro::DisplayTexts {

// The paragraph-jump announcement: "Paragraph 3 of 7".
QString paragraphOf(int paragraph, int count);
// The recording badge: "REC 01:05", and its accessible name.
QString recordingClock(int seconds);
QString recording();
// The cue window's title, which names the cue display.
QString cueWindowTitle();
// A screen in the screen menu: "Side Monitor · 2560×1440", with " · detected" for cue-display
// hardware.
QString menuLabel(const DisplayTarget& target);
// The preview's accessible name.
QString previewName();
// A chapter bar segment's tooltip: "Chapter 2: The year ahead", counted from 1.
QString chapterHelp(const PromptChapter& chapter);

// The browsing overlay.
QString pausedScrolled();
QString resumeFromHere();
QString orJustStartTalking();
// A chapter rail callout's start time: "01:05".
QString chapterStart(int seconds);

// The colour controls and their presets.
QString themeSample();
QString themeName(CuelineTheme theme);
QString themeLabel(CuelineTheme theme);  // "Paper theme"
QString textColour();
QString currentWord();
QString eyeLineMarker();
QString automatic();
QString automaticHelp();
QString saved();
QString choosePreset();
QString presetsHelp();
QString savePresetHelp();
QString usingYourOwnColours();
QString matchPreset();
QString spokenColourNote();
QString nothingSavedYet();
QString rename();
QString deletePreset();
QString nameTheseColours();
QString nameTheseColoursMessage();
QString namePlaceholder();
QString save();
QString renamePlaceholder();
QString cancelDialog();

// The appearance pane.
QString appearance();
QString appearanceHelp();
QString hideAppearance();
QString speechModelSection();
QString typeSection();
QString coloursSection();
QString layoutSection();

// The floating controller panel. "Cueline controls" and "Cueline options" name the cue display.
QString panelTitle();  // the window's and the card's accessible name
QString onYourComputer();
QString record();
QString recordShortcut();
QString recordHelp();
QString practice();
QString practiceHelp();
QString cancel();
QString stopAndSave();
QString stop();
QString backToTop();
QString backToTopHelp();
QString options();
QString shown();
QString hidden();
QString takeSaved();
QString showLastRecording();
QString keyboardHint();
// "CHAPTER 3 OF 5", counted from 1.
QString chapterOf(int position, int count);
QString previousChapter();
QString nextChapter();
QString noChapter();
QString recordChapterHelp(const QString& title);
QString percentRead(int percent);

// Reading inside the editor window.
QString readingHint();
QString wholeScript();
QString stopAndSaveWhenReady();
QString stopWhenReady();
QString selfViewName();
QString hideSelfViewHelp();
QString hideSelfView();

// The display settings' rows, in the panel's options and the appearance pane.
QString textSize();
QString size();
QString lineSpacing();
QString sideMargins();
QString margin();
QString eyeLine();
QString eyeLineMark();
QString eyeLineMarkHelp();
QString mirrorHorizontally();
QString flipVertically();
QString beamSplitterNote();
// Readouts: "60 pt", "1.40×", "40% from top".
QString points(int points);
QString spacingTimes(double spacing);
QString fromTop(int percent);

}  // namespace quillaro::DisplayTexts
