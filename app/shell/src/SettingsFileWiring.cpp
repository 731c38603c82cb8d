/*
 * Builds the hidden notice line and feeds it from the settings' problem handler. A problem may be
 * met on another thread, so it is queued to the application object and shown from there; the
 * handler is removed when the line is destroyed.
 */
#include "SettingsFileWiring.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/ShellTexts.h"

namespace quillaro {

QWidget* makeSettingsFileNotice(CuelineApp& app, MainWindow& window) {
    auto* box = new QWidget(&window);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 6, 16, 6);
    auto* line = new KitLabel(QString(), KitFonts::system(KitFonts::calloutSize), AppPalette::secondary,
                              KitLabel::Lines::wrap);
    line->setObjectName(QStringLiteral("settingsFileNotice"));
    row->addWidget(line);
    box->hide();
    QPointer<KitLabel> target = line;
    // A queued call can arrive after the window is gone, so both widgets are checked first.
    const auto show = [target, box = QPointer<QWidget>(box)](const std::string& problem) {
        if (!target || !box) return;
        target->setText(ShellTexts::settingsFileProblem(QString::fromStdString(problem)));
        box->show();
    };
    UserDefaults& defaults = app.defaults();
    // Problems are met on whichever thread reads or writes; the line changes on the main thread.
    defaults.setProblemHandler([show](const std::string& problem) {
        if (QCoreApplication* application = QCoreApplication::instance()) {
            // The text is captured as a copy, since the reference ends with the handler's call.
            QMetaObject::invokeMethod(application, [show, problem] { show(problem); }, Qt::QueuedConnection);
        }
    });
    QObject::connect(line, &QObject::destroyed, [&defaults] { defaults.setProblemHandler({}); });
    // Catches a problem met before the handler was set. Asking after setting it leaves no gap
    // between the two.
    if (const auto problem = defaults.problem()) show(*problem);
    return box;
}

}  // namespace quillaro
