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

}  // namespace quillaro::DisplayTexts
