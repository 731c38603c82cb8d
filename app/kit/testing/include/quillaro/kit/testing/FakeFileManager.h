#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <vector>

#include "quillaro/kit/testing/FakePortal.h"

namespace quillaro::test {

// The file manager's interface, recording every ShowItems call.
class FakeFileManagerObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    std::vector<QStringList> shown;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId);
};

// "org.freedesktop.FileManager1" on a private bus, answering on the main thread.
class FakeFileManager {
public:
    explicit FakeFileManager(const PrivateBus& bus);
    ~FakeFileManager();
    const std::vector<QStringList>& shown() const { return object_.shown; }

private:
    QDBusConnection connection_;
    FakeFileManagerObject object_;
};

// Catches what QDesktopServices::openUrl opens for file: URLs, while it lives.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls();
    ~OpenedUrls() override;
    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

}  // namespace quillaro::test
