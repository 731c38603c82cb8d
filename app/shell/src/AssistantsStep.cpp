/*
 * Builds an onboarding step with a header, a list of points and one consent box that mirrors the
 * MCP store's enabled flag. A toggle writes to the store, and the store's change signal writes
 * back to the box.
 */
#include "quillaro/shell/AssistantsStep.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "quillaro/kit/Hairline.h"
#include "quillaro/shell/ConsentBox.h"
#include "quillaro/shell/Ledger.h"
#include "quillaro/shell/MCPStore.h"
#include "quillaro/shell/OnboardingTexts.h"
#include "quillaro/shell/StepHeader.h"

namespace quillaro {

AssistantsStep::AssistantsStep(MCPStore& mcp, QWidget* parent)
    : QWidget(parent), mcp_(&mcp), sharing_(new ConsentBox(QString::fromUtf8(OnboardingTexts::shareScripts))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(
        new StepHeader(QString::fromUtf8(OnboardingTexts::assistantsTitle), QString::fromUtf8(OnboardingTexts::assistantsDetail)));
    auto* points = new QVBoxLayout;
    points->setSpacing(12);
    for (const char* text : OnboardingTexts::assistantsPoints) {
        points_.push_back(Ledger::hint(text));
        points->addWidget(points_.back());
    }
    column->addLayout(points);
    column->addWidget(new Hairline);

    // Set before toggled is connected, so showing the stored value does not write it back to the
    // store.
    sharing_->setChecked(mcp.isEnabled());
    column->addLayout(sharing_->withCaption(OnboardingTexts::shareScriptsCaption));

    // Only "mcpEnabled": whether assistants may write is the Settings' switch.
    connect(sharing_, &QCheckBox::toggled, this, [this](bool on) {
        if (mcp_) mcp_->setEnabled(on);
    });
    connect(&mcp, &MCPStore::isEnabledChanged, this, [this](bool on) {
        // Without the blocker, a change from the store would come back through toggled as a second
        // setEnabled call.
        const QSignalBlocker quiet(sharing_);
        sharing_->setChecked(on);
    });
}

}  // namespace quillaro
