/*
 * Shows one client of the MCP store as a line with a symbol, a text and a button, with a note
 * below. refresh() reads the store into look_ and sets the widgets from it, and a click acts on
 * that same look. It runs at the end of construction, on the store's two change signals and when
 * the program shows the row.
 */
#include "quillaro/shell/ClientRow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SettingsForm.h"
#include "quillaro/kit/SymbolView.h"
#include "quillaro/shell/ShellTexts.h"

namespace quillaro {

// The look starts as a placeholder that needs no store; refresh() replaces it before the
// constructor returns.
ClientRow::ClientRow(MCPStore& mcp, MCPStore::Client client, QWidget* parent)
    : QWidget(parent),
      mcp_(&mcp),
      client_(client),
      look_(ClientRowLook::of(client, ClientRowLook::State::notInstalled, false)),
      symbol_(new SymbolView(Symbol("questionmark.circle"), AppPalette::secondary,
                             IconTable::pixelsFor(KitFonts::calloutSize))),
      label_(new KitLabel({}, KitFonts::system(KitFonts::calloutSize), AppPalette::ink, KitLabel::Lines::wrap)),
      button_(new QPushButton),
      movedNote_(new FormCaption(QString::fromUtf8(ShellTexts::movedCopy), AppPalette::orange)) {
    setObjectName(QString::fromUtf8(rawValue(client).data()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(symbol_, 0, Qt::AlignVCenter);
    line->addWidget(label_, 1, Qt::AlignVCenter);
    line->addWidget(button_, 0, Qt::AlignVCenter);
    column->addLayout(line);
    column->addWidget(movedNote_);
    setMinimumHeight(28);

    connect(button_, &QPushButton::clicked, this, [this] {
        if (!mcp_) return;
        // Decided by the look last shown, so the button does what its text says: setUp removes the
        // entry, and the other states with a button write it.
        if (look_.state == ClientRowLook::State::setUp) {
            mcp_->remove(client_);
        } else {
            mcp_->setUp(client_);
        }
    });
    connect(&mcp, &MCPStore::revisionChanged, this, &ClientRow::refresh);
    connect(&mcp, &MCPStore::isEnabledChanged, this, &ClientRow::refresh);
    refresh();
}

void ClientRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a window is restored, and is
    // skipped. A show from the program rereads the store, which picks up changes that no signal
    // reported.
    if (!event->spontaneous()) refresh();
}

void ClientRow::refresh() {
    if (!mcp_) return;
    look_ = ClientRowLook::of(*mcp_, client_);
    using State = ClientRowLook::State;
    // The movedCopy and notSetUp states go without a symbol; the one set for them below stays
    // hidden.
    symbol_->setVisible(look_.state == State::notInstalled || look_.state == State::setUp);
    if (look_.state == State::setUp) {
        symbol_->setSymbol(Symbol("checkmark.circle.fill"), AppPalette::green);
        label_->setColour(AppPalette::both(AppPalette::green));
    } else {
        symbol_->setSymbol(Symbol("questionmark.circle"), AppPalette::secondary);
        label_->setColour(look_.state == State::notInstalled ? AppPalette::secondary : AppPalette::ink);
    }
    label_->setText(look_.text);
    button_->setVisible(look_.button.has_value());
    // A look without a button hides it and clears its text, so no text from an earlier state is
    // left behind.
    button_->setText(look_.button.value_or(QString()));
    button_->setEnabled(look_.buttonEnabled);
    movedNote_->setVisible(look_.showsMovedNote);
}

}  // namespace quillaro
