/*
 * Shows the assistant store as a settings form: two switches, a row for each client and a line for
 * the last failure. A switch writes to the store, the store's signals call showStore, and
 * showStore copies the store's values back into the widgets. The store therefore holds the truth
 * and the form keeps no state of its own.
 */
#include "quillaro/shell/MCPSettingsTab.h"

#include "quillaro/kit/FormSection.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/shell/ClientRow.h"
#include "quillaro/shell/MCPStore.h"
#include "quillaro/shell/ShellTexts.h"

namespace quillaro {

MCPSettingsTab::MCPSettingsTab(MCPStore& mcp, QWidget* parent)
    : SettingsForm(parent),
      mcp_(&mcp),
      sharing_(new FormSwitch(QString::fromUtf8(ShellTexts::shareScripts), QString::fromUtf8(ShellTexts::shareScriptsNote),
                              mcp.isEnabled(), [store = QPointer<MCPStore>(&mcp)](bool on) {
                                  // The guarded pointer makes the switch do nothing once the store
                                  // is gone, since the form does not own it.
                                  if (store) store->setEnabled(on);
                              })),
      writes_(new FormSwitch(QString::fromUtf8(ShellTexts::allowWrites), QString::fromUtf8(ShellTexts::allowWritesNote),
                             mcp.allowsWrites(), [store = QPointer<MCPStore>(&mcp)](bool on) {
                                 if (store) store->setAllowsWrites(on);
                             })),
      failure_(new FormCaption({}, AppPalette::orange)) {
    auto* access = new FormSection(QString::fromUtf8(ShellTexts::access));
    access->addRow(sharing_);
    access->addRow(writes_);
    addSection(access);

    auto* setUp = new FormSection(QString::fromUtf8(ShellTexts::setUpSection));
    // The rows come from the store's own list of clients and follow its order.
    for (const MCPStore::Client client : allCases<MCPStore::Client>()) {
        rows_.push_back(new ClientRow(mcp, client));
        setUp->addRow(rows_.back());
    }
    setUp->setFooter(QString::fromUtf8(ShellTexts::setUpFooter));
    addSection(setUp);
    addLine(failure_);

    connect(&mcp, &MCPStore::isEnabledChanged, this, &MCPSettingsTab::showStore);
    connect(&mcp, &MCPStore::allowsWritesChanged, this, &MCPSettingsTab::showStore);
    connect(&mcp, &MCPStore::failureChanged, this, &MCPSettingsTab::showStore);
    // The signals report later changes; this first call sets the failure line and the writes
    // switch's enabled state, which the constructors above leave open.
    showStore();
}

void MCPSettingsTab::showStore() {
    if (!mcp_) return;
    sharing_->row()->setOn(mcp_->isEnabled());
    writes_->row()->setOn(mcp_->allowsWrites());
    // Off while sharing is off, keeping and showing its value.
    writes_->row()->toggle()->setEnabled(mcp_->isEnabled());
    // No failure gives an empty text and a hidden line, so an old message does not linger after a
    // success.
    failure_->setText(QString::fromStdString(mcp_->failure().value_or(std::string())));
    failure_->setVisible(mcp_->failure().has_value());
}

}  // namespace quillaro
