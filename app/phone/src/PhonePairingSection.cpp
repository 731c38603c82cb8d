/*
 * Shows phone pairing as rows of a form section and passes the user's choices back to the link.
 * Both link signals lead to refresh(), which derives the content afresh and, if it differs,
 * replaces the rows through the lay() overload for that kind. Clicks run the other way: they call
 * the link or its channel and touch no rows directly. content_ and rows_ have to change together,
 * since refresh() compares the one and removes the other.
 */
#include "quillaro/phone/PhonePairingSection.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/ProgressSpinner.h"
#include "quillaro/kit/SettingsForm.h"
#include "quillaro/phone/PhoneLink.h"
#include "quillaro/phone/PhoneTexts.h"
#include "PhoneQtText.h"

namespace quillaro {

using phone_detail::qText;

namespace {

QPushButton* button(std::string_view title) {
    auto* b = new QPushButton(qText(title));
    // In a QDialog, push buttons are auto-default unless told otherwise and could take Return;
    // only the accepting button is made the default.
    b->setAutoDefault(false);
    return b;
}

// A row whose text wraps over as many lines as it needs, with its control at the trailing edge:
// a failure's message is shown whole.
QWidget* wrappingRow(const QString& text, QWidget* trailing) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    line->addWidget(new KitLabel(text, KitFonts::system(13), AppPalette::ink, KitLabel::Lines::wrap), 1);
    line->addWidget(trailing, 0, Qt::AlignVCenter | Qt::AlignRight);
    row->setMinimumHeight(28);
    return row;
}

}  // namespace

PhonePairingSection::PhonePairingSection(PhoneLink& phone, const QString& header, QWidget* parent)
    : FormSection(header, parent), phone_(&phone) {
    setFocusPolicy(Qt::StrongFocus);
    connect(&phone, &PhoneLink::pairingChanged, this, &PhonePairingSection::refresh);
    connect(&phone, &PhoneLink::pairableChanged, this, &PhonePairingSection::refresh);
    content_ = phonePairingContent(phone.pairing(), phone.pairable());
    std::visit([this](const auto& c) { lay(c); }, content_);
}

void PhonePairingSection::refresh() {
    if (!phone_) return;
    auto content = phonePairingContent(phone_->pairing(), phone_->pairable());
    // Equal content keeps the present rows, and with them the keyboard focus. With no rows there
    // is nothing to keep, so the content is laid out regardless.
    if (content == content_ && !rows_.empty()) return;
    content_ = std::move(content);
    for (QWidget* row : rows_) removeRow(row);
    rows_.clear();
    std::visit([this](const auto& c) { lay(c); }, content_);
}

void PhonePairingSection::add(QWidget* row) {
    rows_.push_back(row);
    addRow(row);
}

void PhonePairingSection::lay(const pairingContent::List& list) {
    if (list.showsNone)
        add(new KitLabel(qText(phoneText::noneToPair), KitFonts::system(13), AppPalette::secondary));
    for (std::size_t i = 0; i < list.names.size(); ++i) {
        auto* pair = button(phoneText::pair);
        // The row remembers a position, not a device; pairWith() looks it up in the list as it
        // stands at the click.
        connect(pair, &QPushButton::clicked, this, [this, i] { pairWith(i); });
        add(new LabeledRow(qText(list.names[i]), pair));
    }
}

void PhonePairingSection::lay(const pairingContent::Progress& progress) {
    auto* spinner = new ProgressSpinner;
    spinner->setActive(true);
    add(wrappingRow(qText(progress.label), spinner));
}

void PhonePairingSection::lay(const pairingContent::Code& code) {
    auto* stack = new QWidget;
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* prompt = new KitLabel(qText(code.prompt), KitFonts::system(13), AppPalette::secondary, KitLabel::Lines::cut);
    auto* digits = new KitLabel(qText(code.code), KitFonts::monospacedDigits(32, QFont::DemiBold), AppPalette::ink);
    digits->setObjectName("pairingCode");
    auto* cancel = button(phoneText::cancel);
    auto* accept = button(phoneText::codesMatch);
    accept->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { decide(false); });
    connect(accept, &QPushButton::clicked, this, [this] { decide(true); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    column->addWidget(prompt, 0, Qt::AlignHCenter);
    column->addWidget(digits, 0, Qt::AlignHCenter);
    column->addLayout(buttons);
    column->setAlignment(buttons, Qt::AlignHCenter);
    add(stack);
    // Focus comes last: Qt keeps it per window, and the parentless stack is a window of its own
    // until it joins the section.
    accept->setFocus();
}

void PhonePairingSection::lay(const pairingContent::Result& result) {
    auto* dismissing = button(result.button);
    connect(dismissing, &QPushButton::clicked, this, &PhonePairingSection::dismiss);
    add(wrappingRow(qText(result.label), dismissing));
}

// Handles Return and Enter that no child has consumed, and only while a code is shown; other keys,
// and Return in other states, go on to the base class.
void PhonePairingSection::keyPressEvent(QKeyEvent* event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && std::holds_alternative<pairingContent::Code>(content_)) {
        decide(true);
        return;
    }
    FormSection::keyPressEvent(event);
}

void PhonePairingSection::pairWith(std::size_t index) {
    // The list may have shrunk since the row was laid out, so an index past its end does nothing.
    if (!phone_ || index >= phone_->pairable().size()) return;
    phone_->pair(phone_->pairable()[index]);
}

void PhonePairingSection::decide(bool accepted) {
    if (!phone_) return;
    // There may be no channel, in which case the answer is dropped. The rows change only once the
    // link reports a new pairing state.
    if (const auto channel = phone_->channel()) channel->decide(accepted);
}

void PhonePairingSection::dismiss() {
    if (!phone_) return;
    // The channel goes first, so no old one is left to decide on when the pairing becomes Off.
    phone_->setChannel(nullptr);
    phone_->setPairing(pairing::Off{});
}

}  // namespace quillaro
