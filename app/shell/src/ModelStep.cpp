/*
 * Lets the user pick a speech model during onboarding and shows how far that model is from being
 * usable. The constructor lays out one choice per model, a link that lists or hides the other
 * models, and a status line, then ties change signals of the session, the settings and the
 * onboarding state to refresh(). refresh() reads the current values again and sets the whole page
 * from them, so it doesn't matter which signal came or in what order. ModelStatusLine::of decides
 * the kind and the words of the status line; the code here turns the kind into widgets, fonts and
 * colours.
 */
#include "quillaro/shell/ModelStep.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/engine/SpeechModelStore.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SymbolView.h"
#include "quillaro/shell/ModelChoice.h"
#include "quillaro/shell/OnboardingState.h"
#include "quillaro/shell/OnboardingTexts.h"
#include "quillaro/shell/StepHeader.h"

namespace quillaro {

namespace {

constexpr DynamicColour green = AppPalette::both(AppPalette::green);
constexpr DynamicColour orange = AppPalette::both(AppPalette::orange);

}  // namespace

// An empty hasRoom is replaced by DiskSpace::hasRoom, so refresh() can call hasRoom_ without
// testing it. The widgets are created without a parent and get one when the layouts take them in.
ModelStep::ModelStep(CuelineSession& session, CuelineSettings& settings, OnboardingState& state, RoomCheck hasRoom,
                     QWidget* parent)
    : QWidget(parent),
      session_(&session),
      settings_(&settings),
      state_(&state),
      hasRoom_(hasRoom ? std::move(hasRoom) : RoomCheck(DiskSpace::hasRoom)),
      toggle_(new InkLinkButton({}, AppPalette::accent)),
      statusRow_(new QWidget),
      progress_(new QProgressBar),
      statusSymbol_(new SymbolView(Symbol("checkmark.circle.fill"), green, IconTable::pixelsFor(KitFonts::calloutSize))),
      statusText_(new KitLabel({}, KitFonts::system(KitFonts::captionSize), AppPalette::secondary, KitLabel::Lines::wrap)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(new StepHeader(QString::fromUtf8(OnboardingTexts::modelTitle), QString::fromUtf8(OnboardingTexts::modelDetail)));

    auto* choices = new QVBoxLayout;
    choices->setSpacing(8);
    // The flag passed as second argument is true for lowLatency alone, the same model whose card
    // refresh() keeps in the short list.
    for (const SpeechModel model : allCases<SpeechModel>()) {
        choices_.push_back(new ModelChoice(model, model == SpeechModel::lowLatency, settings));
        choices->addWidget(choices_.back());
    }
    // The cards were added to a layout that had no widget yet; joining it to the column makes them
    // children of this page.
    column->addLayout(choices);

    toggle_->setFont(KitFonts::system(13));
    // Only the state is changed here. Its showsAllModelsChanged signal brings the change back to
    // refresh(), which sets the cards and the link's text together.
    toggle_->setAction([this] {
        if (state_) state_->setShowsAllModels(!state_->showsAllModels());
    });
    column->addWidget(toggle_, 0, Qt::AlignLeft);

    // The status line: a progress bar over its caption, or a mark beside a text.
    auto* status = new QVBoxLayout(statusRow_);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(6);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    status->addWidget(progress_);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(statusSymbol_, 0, Qt::AlignTop);
    line->addWidget(statusText_, 1);
    status->addLayout(line);
    column->addWidget(statusRow_);

    connect(&session, &CuelineSession::phaseChanged, this, &ModelStep::refresh);
    connect(&session, &CuelineSession::downloadChanged, this, &ModelStep::refresh);
    connect(&settings, &CuelineSettings::modelChanged, this, &ModelStep::refresh);
    connect(&state, &OnboardingState::installedChanged, this, &ModelStep::refresh);
    connect(&state, &OnboardingState::showsAllModelsChanged, this, &ModelStep::refresh);
    // The signals report later changes only, so the first display has to be filled in by hand,
    // once all the widgets exist.
    refresh();
}

// Gives nullptr when no card stands for the model, so callers must test the result.
ModelChoice* ModelStep::choice(SpeechModel model) const {
    for (ModelChoice* choice : choices_) {
        if (choice->model() == model) return choice;
    }
    return nullptr;
}

void ModelStep::refresh() {
    if (!session_ || !settings_ || !state_) return;
    const bool all = state_->showsAllModels();
    // The short list keeps the lowLatency card whichever model is chosen in the settings.
    for (ModelChoice* choice : choices_) choice->setVisible(all || choice->model() == SpeechModel::lowLatency);
    toggle_->setText(QString::fromUtf8(all ? OnboardingTexts::fewerOptions : OnboardingTexts::showOtherModels));
    toggle_->updateGeometry();
    toggle_->setEnabled(!OnboardingRules::isLoading(session_->phase()));

    const SpeechModel chosen = settings_->model();
    // hasRoom_ is called on each refresh, those for download progress included, because its answer
    // is an argument and is worked out before of() knows whether it needs it. A replacement should
    // therefore be quick.
    status_ = ModelStatusLine::of(session_->phase(), session_->download(), state_->installed(), hasRoom_(chosen), chosen);
    using Kind = ModelStatusLine::Kind;
    statusRow_->setVisible(status_.kind != Kind::none);
    progress_->setVisible(status_.kind == Kind::preparing || status_.kind == Kind::downloading);
    if (status_.kind == Kind::preparing) {
        // QProgressBar shows a busy indicator when minimum and maximum are both 0.
        progress_->setRange(0, 0);  // under way, for how long nobody knows yet
    } else {
        // The range is set again because a preparing phase may have left it at 0 to 0. The bar
        // counts in whole numbers, so the fraction becomes thousandths: 0.4567 gives 456.
        progress_->setRange(0, 1000);
        progress_->setValue(int(status_.fraction * 1000));
    }
    // A failure shows its text without a mark, which is why its case below leaves the symbol
    // alone.
    statusSymbol_->setVisible(status_.kind == Kind::ready || status_.kind == Kind::lowDisk);
    statusText_->setText(status_.text);
    // The label keeps its font and colour from the last refresh, so each branch sets both. Leaving
    // one out would let the green of a ready model linger on a later message.
    switch (status_.kind) {
        case Kind::ready:
            statusSymbol_->setSymbol(Symbol("checkmark.circle.fill"), green);
            statusText_->setTextFont(KitFonts::system(KitFonts::calloutSize));
            statusText_->setColour(green);
            break;
        case Kind::lowDisk:
            statusSymbol_->setSymbol(Symbol("externaldrive.badge.exclamationmark"), orange);
            statusText_->setTextFont(KitFonts::system(KitFonts::captionSize));
            statusText_->setColour(orange);
            break;
        case Kind::failed:
            statusText_->setTextFont(KitFonts::system(KitFonts::captionSize));
            statusText_->setColour(orange);
            break;
        case Kind::preparing:
        case Kind::downloading:
        case Kind::none:
            statusText_->setTextFont(KitFonts::system(KitFonts::captionSize));
            statusText_->setColour(AppPalette::secondary);
            break;
    }
}

}  // namespace quillaro
