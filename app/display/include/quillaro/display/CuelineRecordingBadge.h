#pragma once

#include <QImage>
#include <QSizeF>

namespace quillaro {

// The red "REC 01:05" pill at the top of the cue display while a take records. Its clock counts
// from when the badge came on screen; the canvas decides when that is and redraws it each second.
namespace CuelineRecordingBadge {

// Whole seconds since the badge came on screen, truncated and never negative.
int elapsed(double startedAt, double now);
QSizeF size(int seconds);
// The pill, transparent around it.
QImage render(int seconds, double devicePixelRatio);

}  // namespace CuelineRecordingBadge
}  // namespace quillaro
