#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <optional>

#include "quillaro/shell/Updater.h"

class QPushButton;

namespace quillaro {

class KitLabel;

// The one window of the update checks: up to date, a newer version with a button to its page,
// or why the check found nothing.
class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    struct Look {
        QString title;
        QString text;
        // The page the default button opens, for a newer version.
        std::optional<QUrl> page;
    };
    static Look look(const UpdateOutcome& outcome);

    explicit UpdateDialog(const UpdateOutcome& outcome, QWidget* parent = nullptr);

    KitLabel* title() const { return title_; }
    KitLabel* text() const { return text_; }
    QPushButton* defaultButton() const { return default_; }
    // "Later" beside the page's button; none otherwise.
    QPushButton* laterButton() const { return later_; }

private:
    KitLabel* title_;
    KitLabel* text_;
    QPushButton* default_;
    QPushButton* later_ = nullptr;
};

}  // namespace quillaro
