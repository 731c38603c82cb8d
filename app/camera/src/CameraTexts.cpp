#include "quillaro/camera/CameraTexts.h"

namespace quillaro {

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

}  // namespace quillaro
