/*
 * Stands in for the desktop's file manager and its file: URL handler, recording what they are
 * asked to show.
 */
#include "quillaro/kit/testing/FakeFileManager.h"

#include <QDesktopServices>

namespace quillaro::test {

void FakeFileManagerObject::ShowItems(const QStringList& uris, const QString&) { shown.push_back(uris); }

FakeFileManager::FakeFileManager(const PrivateBus& bus) : connection_(bus.connect(QStringLiteral("fake-file-manager"))) {
    // Exported before the name is claimed, so a caller that sees the name finds the object already
    // there.
    connection_.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &object_,
                               QDBusConnection::ExportAllSlots);
    connection_.registerService(QStringLiteral("org.freedesktop.FileManager1"));
}

FakeFileManager::~FakeFileManager() {
    connection_.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    connection_.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}

// Qt keeps one handler per scheme for the whole process and calls the slot by its name.
OpenedUrls::OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
OpenedUrls::~OpenedUrls() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

}  // namespace quillaro::test
