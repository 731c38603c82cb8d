#include "quillaro/kit/FileReveal.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QUrl>

#include <algorithm>

namespace quillaro {

namespace {

QUrl urlOf(const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

void openFolders(const std::vector<std::filesystem::path>& files) {
    for (const auto& folder : FileReveal::folders(files)) QDesktopServices::openUrl(urlOf(folder));
}

}  // namespace

FileReveal::FileReveal(QDBusConnection bus) : bus_(std::move(bus)) {}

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
        if (std::find(result.begin(), result.end(), folder) == result.end()) result.push_back(folder);
    }
    return result;
}

void FileReveal::reveal(const std::vector<std::filesystem::path>& files) const {
    if (files.empty()) return;
    if (!bus_.isConnected()) {
        openFolders(files);
        return;
    }
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    message << uris(files) << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, answerTimeoutMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, files] {
        if (watcher->isError()) openFolders(files);
        watcher->deleteLater();
    });
}

}  // namespace quillaro
