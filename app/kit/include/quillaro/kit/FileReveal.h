#pragma once

#include <QDBusConnection>
#include <QStringList>

#include <filesystem>
#include <vector>

namespace quillaro {

// Opening files and showing them in the file manager, never through a shell command. Showing
// asks the desktop's file manager (org.freedesktop.FileManager1 ShowItems) to select every file
// in one call; when none answers, each file's folder is opened instead.
class FileReveal {
public:
    explicit FileReveal(QDBusConnection bus = QDBusConnection::sessionBus());

    // Opens the file with the desktop's application for its type; whether one took it.
    static bool open(const std::filesystem::path& file);
    void reveal(const std::vector<std::filesystem::path>& files) const;

    // The files' file:// URIs, percent-encoded, in the given order.
    static QStringList uris(const std::vector<std::filesystem::path>& files);
    // The distinct folders that hold the files, in the order they first appear.
    static std::vector<std::filesystem::path> folders(const std::vector<std::filesystem::path>& files);

    static constexpr int answerTimeoutMs = 5000;

private:
    QDBusConnection bus_;
};

}  // namespace quillaro
