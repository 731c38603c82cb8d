#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

namespace quillaro {

// Opens file: URLs with the desktop's opener, xdg-open, and tells when it could not: Qt's own
// opening only tells that the opener started, and xdg-open with nothing to hand the URL to says
// so on its standard error alone. The program installs it once; until then Qt opens the URLs.
class DesktopOpener : public QObject {
    Q_OBJECT

public:
    static DesktopOpener& shared();
    // From now on the program's file: URLs open here, QDesktopServices::openUrl's included.
    static void install();
    static bool isInstalled();

    // Opens the URL; `failed` runs when the opener is missing or reports a failure.
    void open(const QUrl& url, std::function<void()> failed);

public slots:
    void open(const QUrl& url);

private:
    using QObject::QObject;
};

}  // namespace quillaro
