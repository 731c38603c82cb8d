/*
 * Builds the camera pane's texts that depend on a value, such as a device name, a percentage or a
 * speech model.
 */
#include "quillaro/camera/CameraTexts.h"

namespace quillaro {

// The mark is added for display, so the result must not be used to look a device up: "Desk"
// becomes "Desk (default)".
QString CameraTexts::inputEntry(const QString& name, bool isDefault) {
    return isDefault ? name + QStringLiteral(" (default)") : name;
}

QString CameraTexts::percentText(int percent) {
    return QString::number(percent) + QStringLiteral(" percent");
}

QString CameraTexts::resumeHelp(SpeechModel model) {
    return QStringLiteral("Finish downloading ") + QString::fromStdString(title(model));
}

QString CameraTexts::downloadHelp(SpeechModel model) {
    return QStringLiteral("Download ") + QString::fromStdString(title(model)) + QStringLiteral(" — ") +
           QString::fromStdString(detail(model));
}

QString CameraTexts::noCameraCaption(const QString& modeTitle) {
    return QStringLiteral("Takes don't use the camera: Record is set to ") + modeTitle + QStringLiteral(" in the Sound pane.");
}

}  // namespace quillaro
