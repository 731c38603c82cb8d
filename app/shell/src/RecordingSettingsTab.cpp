/*
 * Lets the user choose, reveal and reset the folder that recordings are saved to. The buttons only
 * write to CuelineSettings; its recordingsFolderChanged signal then brings showFolder round to
 * update the path, the tooltip and the default button. Choosing a folder and revealing it go
 * through the services, so both can be replaced by the caller.
 */
#include "quillaro/shell/RecordingSettingsTab.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <system_error>

#include "quillaro/core/FolderName.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/kit/FormSection.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/platform/XdgFolders.h"
#include "quillaro/shell/ShellTexts.h"

namespace quillaro {

namespace {

using ShellTexts::text;

}  // namespace

RecordingSettingsTab::Services RecordingSettingsTab::Services::real() {
    Services services;
    services.chooseFolder = [](QWidget* parent, const std::filesystem::path& current)
        -> std::optional<std::filesystem::path> {
        QFileDialog* dialog = folderDialog(parent, current);
        std::optional<std::filesystem::path> chosen;
        // A cancelled dialog, or one accepted with nothing selected, gives no folder, and the
        // caller then leaves the setting alone.
        if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
            chosen = dialog->selectedFiles().constFirst().toStdString();
        }
        // The dialog is a child of the window and would otherwise stay until that window goes, one
        // more for each click.
        dialog->deleteLater();
        return chosen;
    };
    services.home = xdg::home();
    return services;
}

RecordingSettingsTab::RecordingSettingsTab(CuelineSettings& settings, Services services, QWidget* parent)
    : SettingsForm(parent),
      settings_(&settings),
      services_(std::move(services)),
      path_(new KitLabel({}, KitFonts::system(13), AppPalette::secondary, KitLabel::Lines::cutMiddle)),
      choose_(new QPushButton(text(ShellTexts::choose))),
      reveal_(new QPushButton(text(ShellTexts::revealInFileManager))),
      useDefault_(new QPushButton(text(ShellTexts::useDefault))) {
    auto* place = new QWidget;
    auto* placeRow = new QHBoxLayout(place);
    placeRow->setContentsMargins(0, 0, 0, 0);
    placeRow->setSpacing(8);
    placeRow->addWidget(path_, 1);
    placeRow->addWidget(choose_);
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->addWidget(reveal_);
    actionRow->addStretch(1);
    actionRow->addWidget(useDefault_);

    // The path gives way before the label does.
    place->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    actions->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* section = new FormSection({});
    section->addRow(new LabeledRow(text(ShellTexts::saveRecordingsTo), place));
    section->addRow(new LabeledRow({}, actions));
    section->setFooter(text(ShellTexts::recordingsFooter));
    addSection(section);

    connect(choose_, &QPushButton::clicked, this, [this] {
        // Without a chooser in the services the button does nothing.
        if (!settings_ || !services_.chooseFolder) return;
        if (const auto chosen = services_.chooseFolder(window(), settings_->recordingsFolder())) {
            settings_->setRecordingsFolder(*chosen);
        }
    });
    connect(reveal_, &QPushButton::clicked, this, [this] {
        if (settings_) reveal(settings_->recordingsFolder(), services_.files);
    });
    connect(useDefault_, &QPushButton::clicked, this, [this] {
        if (settings_) settings_->setRecordingsFolder(CuelineSettings::defaultRecordingsFolder());
    });
    // Connected to the settings and not to the buttons, so a folder changed from elsewhere shows
    // here too. The call after it fills the label for the first time, as no signal has come yet.
    connect(&settings, &CuelineSettings::recordingsFolderChanged, this, &RecordingSettingsTab::showFolder);
    showFolder();
}

// Only builds the dialog; running it and deleting it are left to the caller.
QFileDialog* RecordingSettingsTab::folderDialog(QWidget* parent, const std::filesystem::path& current) {
    auto* dialog =
        new QFileDialog(parent, text(ShellTexts::chooseMessage), QString::fromStdString(current.string()));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, text(ShellTexts::choosePrompt));
    return dialog;
}

void RecordingSettingsTab::reveal(const std::filesystem::path& folder, const FileReveal& files) {
    std::error_code ignored;
    // The folder may not exist before the first recording, so it is made here, with its parents,
    // to give the file manager something to open. A failure is ignored and the reveal is still
    // tried.
    std::filesystem::create_directories(folder, ignored);
    files.reveal({folder});
}

void RecordingSettingsTab::showFolder() {
    if (!settings_) return;
    const std::filesystem::path& folder = settings_->recordingsFolder();
    // The label takes the path shortened against the home folder and may cut it in the middle, so
    // the tooltip carries the whole path.
    path_->setText(QString::fromStdString(FolderName::shortened(folder.string(), services_.home.string())));
    path_->setToolTip(QString::fromStdString(folder.string()));
    // Nothing to reset while the default folder is already in use. The paths are compared as
    // written, so another spelling of the same folder counts as different.
    useDefault_->setEnabled(folder != CuelineSettings::defaultRecordingsFolder());
}

}  // namespace quillaro
