/*
 * Turns the outcome of an update check into a small dialog. `look` maps the outcome to a title, a
 * text and an optional page, and the constructor builds the widgets from that alone. Whether a
 * page is present decides the buttons: a choice between later and opening it, or a single
 * confirmation.
 */
#include "quillaro/shell/UpdateDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/WindowChrome.h"
#include "quillaro/shell/ShellTexts.h"

namespace quillaro {

namespace {

using ShellTexts::text;

// Joins the `text` brought in above as an overload for the std::string values that the outcomes
// carry.
QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The visitor has one overload for each kind of outcome; std::visit does not compile if a kind is
// added to the variant without a matching one here.
struct LookOf {
    UpdateDialog::Look operator()(const UpToDate& upToDate) const {
        return {text(ShellTexts::upToDateTitle), text(ShellTexts::upToDateText).arg(text(upToDate.version)), std::nullopt};
    }
    UpdateDialog::Look operator()(const UpdateAvailable& available) const {
        // Both versions go in through one `arg` call, which replaces in a single pass, so a
        // percent sign in the first value cannot be taken for the second marker.
        return {text(ShellTexts::availableTitle),
                text(ShellTexts::availableText).arg(text(available.version), text(available.current)), available.page};
    }
    UpdateDialog::Look operator()(const UpdateCheckFailed& failed) const {
        return {text(ShellTexts::checkFailedTitle), text(failed.message), std::nullopt};
    }
};

}  // namespace

// Uses nothing but the outcome, so the wording can be had without building a dialog.
UpdateDialog::Look UpdateDialog::look(const UpdateOutcome& outcome) { return std::visit(LookOf{}, outcome); }

UpdateDialog::UpdateDialog(const UpdateOutcome& outcome, QWidget* parent)
    : QDialog(parent),
      title_(new KitLabel({}, KitFonts::system(13, QFont::DemiBold), AppPalette::ink, KitLabel::Lines::wrap)),
      text_(new KitLabel({}, KitFonts::system(12), AppPalette::inkSoft, KitLabel::Lines::wrap)),
      default_(new QPushButton) {
    setObjectName(QStringLiteral("updates"));
    setWindowTitle(ShellTexts::text(ShellTexts::updates));
    new WindowChrome(this);
    const Look shown = look(outcome);
    title_->setText(shown.title);
    text_->setText(shown.text);

    auto* icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(56, 56));
    icon->setFixedSize(56, 56);
    auto* words = new QVBoxLayout;
    words->setSpacing(6);
    words->addWidget(title_);
    words->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Only an available update carries a page. `later_` is created in this branch alone, so code
    // using it must allow for its absence.
    if (shown.page) {
        later_ = new QPushButton(ShellTexts::text(ShellTexts::later));
        buttons->addWidget(later_);
        connect(later_, &QPushButton::clicked, this, &QDialog::reject);
        default_->setText(ShellTexts::text(ShellTexts::openPage));
        // The page is copied into the closure because `shown` is gone by the time the button is
        // clicked.
        connect(default_, &QPushButton::clicked, this, [this, page = *shown.page] {
            QDesktopServices::openUrl(page);
            accept();
        });
    } else {
        default_->setText(ShellTexts::text(ShellTexts::ok));
        connect(default_, &QPushButton::clicked, this, &QDialog::accept);
    }
    // Enter triggers this button in both variants: opening the page or confirming.
    default_->setDefault(true);
    buttons->addWidget(default_);
    words->addSpacing(8);
    words->addLayout(buttons);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 16);
    row->setSpacing(16);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(words, 1);
    // The fixed width gives the wrapping labels a known line length, so only the height follows
    // the text.
    setFixedWidth(420);
}

}  // namespace quillaro
