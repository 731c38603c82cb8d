/*
 * Builds a modal dialog with a heading, an optional message, a text field and two buttons. Two
 * factories fill it in, one for a new name with an empty field and one for changing an existing
 * name. The buttons only accept or reject the dialog; the caller reads the name from it
 * afterwards.
 */
#include "quillaro/display/PresetNameDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"

namespace quillaro {

PresetNameDialog::PresetNameDialog(const QString& title, std::optional<QString> message, const QString& placeholder,
                                   const QString& text, const QString& confirm, QWidget* parent)
    : QDialog(parent), field_(new QLineEdit(text)) {
    setWindowTitle(title);
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    auto* heading = new KitLabel(title, KitFonts::system(13, QFont::Bold), AppPalette::ink);
    column->addWidget(heading);
    if (message) column->addWidget(new KitLabel(*message, KitFonts::system(11.5), AppPalette::secondary, KitLabel::Lines::wrap));
    field_->setPlaceholderText(placeholder);
    // Text given in advance is selected, so typing replaces it at once.
    field_->selectAll();
    column->addWidget(field_);
    auto* buttons = new QDialogButtonBox;
    confirm_ = buttons->addButton(confirm, QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(DisplayTexts::cancelDialog(), QDialogButtonBox::RejectRole);
    // As the default button, it is pressed by Return while the field has the focus.
    confirm_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setMinimumWidth(280);
}

// The dialog is allocated here and not shown; a parent, if given, owns it, otherwise the caller
// must delete it.
PresetNameDialog* PresetNameDialog::naming(QWidget* parent) {
    return new PresetNameDialog(DisplayTexts::nameTheseColours(), DisplayTexts::nameTheseColoursMessage(),
                                DisplayTexts::namePlaceholder(), {}, DisplayTexts::save(), parent);
}

PresetNameDialog* PresetNameDialog::renaming(const QString& name, QWidget* parent) {
    return new PresetNameDialog(DisplayTexts::rename(), std::nullopt, DisplayTexts::renamePlaceholder(), name,
                                DisplayTexts::rename(), parent);
}

// The text exactly as typed, surrounding spaces included; it may be empty, and the placeholder is
// never returned.
QString PresetNameDialog::name() const { return field_->text(); }

}  // namespace quillaro
