#pragma once

#include <QDBusConnection>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <vector>

namespace quillaro {

// Opening files and showing them in the file manager, never through a shell command. Showing
// asks the desktop's file manager (org.freedesktop.FileManager1 ShowItems) to select every file
// in one call; when none answers, each file's folder is opened instead; when that fails too, the
// window says where the file is.
class FileReveal {
public:
    // Tells the presenter a message; unset, a message box over the active window does.
    using Unanswered = std::function<void(const QString& message)>;

    explicit FileReveal(QDBusConnection bus = QDBusConnection::sessionBus(), Unanswered unanswered = {});

    // Opens the file with the desktop's application for its type; whether one took it.
    static bool open(const std::filesystem::path& file);
    void reveal(const std::vector<std::filesystem::path>& files) const;

    // The files' file:// URIs, percent-encoded, in the given order.
    static QStringList uris(const std::vector<std::filesystem::path>& files);
    // The distinct folders that hold the files, in the order they first appear.
    static std::vector<std::filesystem::path> folders(const std::vector<std::filesystem::path>& files);
    // What the window says when nothing could show the file.
    static QString unansweredText(const std::filesystem::path& file);

    static constexpr int answerTimeoutMs = 5000;

private:
    QDBusConnection bus_;
    Unanswered unanswered_;
};

}  // namespace quillaro
