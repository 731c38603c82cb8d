#pragma once

#include <QString>

// The cue display's user texts, in one place.
namespace quillaro::DisplayTexts {

// The paragraph-jump announcement: "Paragraph 3 of 7".
QString paragraphOf(int paragraph, int count);
// The recording badge: "REC 01:05", and its accessible name.
QString recordingClock(int seconds);
QString recording();

}  // namespace quillaro::DisplayTexts
