/*
 * Asks the desktop's file manager over D-Bus to show files, and opens their folders instead when
 * the bus is not connected or the call fails. reveal returns before the answer comes; the reply is
 * handled later from the event loop. If a folder cannot be opened either, the caller's handler is
 * told, or a message box when there is none.
 */
#include "quillaro/kit/FileReveal.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>
#include <memory>

#include "quillaro/kit/DesktopOpener.h"

namespace quillaro {

namespace {

QUrl urlOf(const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

void tellInWindow(const QString& message) {
    // The box is on the heap and open() does not block, so it has to delete itself on closing.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Show in File Manager"), message, QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Each file's folder, opened by the desktop; the first failure is told, once.
void openFolders(const std::vector<std::filesystem::path>& files, const FileReveal::Unanswered& unanswered) {
    // The flag is shared because tell is copied for each folder and may run after this function
    // has returned; the copies must agree on whether the failure was told.
    auto told = std::make_shared<bool>(false);
    // front() needs a non-empty list, which reveal ensures by returning early on an empty one.
    const auto tell = [told, unanswered, file = files.front()] {
        if (std::exchange(*told, true)) return;
        const QString message = FileReveal::unansweredText(file);
        if (unanswered)
            unanswered(message);
        else
            tellInWindow(message);
    };
    for (const auto& folder : FileReveal::folders(files)) {
        if (DesktopOpener::isInstalled())
            DesktopOpener::shared().open(urlOf(folder), tell);
        else if (!QDesktopServices::openUrl(urlOf(folder)))
            tell();
    }
}

}  // namespace

FileReveal::FileReveal(QDBusConnection bus, Unanswered unanswered)
    : bus_(std::move(bus)), unanswered_(std::move(unanswered)) {}

bool FileReveal::open(const std::filesystem::path& file) { return QDesktopServices::openUrl(urlOf(file)); }

QStringList FileReveal::uris(const std::vector<std::filesystem::path>& files) {
    QStringList result;
    for (const auto& file : files) result.append(QString::fromUtf8(urlOf(file).toEncoded()));
    return result;
}

std::vector<std::filesystem::path> FileReveal::folders(const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> result;
    for (const auto& file : files) {
        const auto folder = file.parent_path();
        // Keeps the order of first appearance: /a/x, /b/y, /a/z gives /a, /b, so a shared folder
        // is opened once.
        if (std::find(result.begin(), result.end(), folder) == result.end()) result.push_back(folder);
    }
    return result;
}

QString FileReveal::unansweredText(const std::filesystem::path& file) {
    return QStringLiteral("No file manager could show the file. It is at %1")
        .arg(QString::fromStdString(file.string()));
}

void FileReveal::reveal(const std::vector<std::filesystem::path>& files) const {
    if (files.empty()) return;
    if (!bus_.isConnected()) {
        openFolders(files, unanswered_);
        return;
    }
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    message << uris(files) << QString();
    // Parented to the application rather than to this object, so the watcher can outlive the
    // FileReveal. A call that gets no reply within answerTimeoutMs also finishes as an error.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, answerTimeoutMs), QCoreApplication::instance());
    // files and unanswered_ are captured by copy, since both the caller's list and this object may
    // be gone by then.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, files, unanswered = unanswered_] {
        if (watcher->isError()) openFolders(files, unanswered);
        watcher->deleteLater();
    });
}

}  // namespace quillaro
