#pragma once

#include <QString>

#include "quillaro/core/DisplaySelector.h"
#include "quillaro/core/PromptChapters.h"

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

}  // namespace quillaro::DisplayTexts
