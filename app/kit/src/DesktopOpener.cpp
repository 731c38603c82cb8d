/*
 * Opens URLs by running xdg-open as a child process and reports failure through a callback. Once
 * install has run, QDesktopServices sends its file URLs here too, without a callback.
 */
#include "quillaro/kit/DesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>

namespace quillaro {

namespace {
bool installed = false;
}  // namespace

DesktopOpener& DesktopOpener::shared() {
    // The application object becomes the parent, so it must exist before the first call.
    static auto* opener = new DesktopOpener(QCoreApplication::instance());
    return *opener;
}

void DesktopOpener::install() {
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &shared(), "open");
    installed = true;
}

bool DesktopOpener::isInstalled() { return installed; }

void DesktopOpener::open(const QUrl& url) { open(url, {}); }

void DesktopOpener::open(const QUrl& url, std::function<void()> failed) {
    auto* process = new QProcess(this);
    const auto fail = [process, failed = std::move(failed)] {
        if (failed) failed();
        process->deleteLater();
    };
    connect(process, &QProcess::finished, this, [process, fail](int code, QProcess::ExitStatus status) {
        if (code != 0 || status != QProcess::NormalExit) {
            fail();
            return;
        }
        process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, this, [fail](QProcess::ProcessError error) {
        // A process that never started emits no finished signal. A crash emits both, and is left
        // to the handler above so that failed runs once.
        if (error == QProcess::FailedToStart) fail();
    });
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start();
}

}  // namespace quillaro
