#pragma once

#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>

#include "quillaro/kit/FileReveal.h"
#include "quillaro/kit/SettingsForm.h"

class QFileDialog;
class QPushButton;

namespace quillaro {

class CuelineSettings;

// The Recording tab: where takes are saved, shown with the home folder as "~", chosen in a
// folder dialog, revealed in the file manager, or put back to the default.
class RecordingSettingsTab : public SettingsForm {
    Q_OBJECT
public:
    struct Services {
        // The folder the user confirmed, or nothing.
        std::function<std::optional<std::filesystem::path>(QWidget* parent, const std::filesystem::path& current)>
            chooseFolder;
        FileReveal files;
        std::filesystem::path home;

        static Services real();
    };

    explicit RecordingSettingsTab(CuelineSettings& settings, Services services = Services::real(),
                                  QWidget* parent = nullptr);

    KitLabel* path() const { return path_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* revealButton() const { return reveal_; }
    QPushButton* useDefaultButton() const { return useDefault_; }

    // The dialog "Choose…" shows: folders only, one of them, new ones allowed, opened at the
    // current folder.
    static QFileDialog* folderDialog(QWidget* parent, const std::filesystem::path& current);
    // Creates the folder and the folders above it (a failure is dropped), then shows it.
    static void reveal(const std::filesystem::path& folder, const FileReveal& files);

private:
    void showFolder();

    QPointer<CuelineSettings> settings_;
    Services services_;
    KitLabel* path_;
    QPushButton* choose_;
    QPushButton* reveal_;
    QPushButton* useDefault_;
};

}  // namespace quillaro
