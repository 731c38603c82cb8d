/*
 * Lists a row for each speech model, with a line below them for a failed load. refresh redraws
 * everything from three sources: the session's phase, the model chosen in the settings and the
 * table of install states. A row's callbacks write the choice to the settings or start download,
 * and the result comes back through those sources' signals, not directly.
 */
#include "quillaro/camera/ModelList.h"

#include <QVBoxLayout>

#include "quillaro/camera/ModelRow.h"
#include "quillaro/camera/ModelsSection.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"

namespace quillaro {

namespace {

// Both values of the pair are the same red, so the text doesn't change between them.
const DynamicColour failureRed{AppPalette::red.rgb, AppPalette::red.rgb};

}  // namespace

ModelList::ModelList(CuelineSession& session, CuelineSettings& settings, ModelStateTable& states, QWidget* parent)
    : QWidget(parent),
      session_(&session),
      settings_(&settings),
      states_(&states),
      failure_(new KitLabel({}, KitFonts::system(KitFonts::captionSize), failureRed, KitLabel::Lines::wrap)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const SpeechModel model : allCases<SpeechModel>()) {
        auto* row = new ModelRow(
            model,
            [this, model] {
                if (settings_) settings_->setModel(model);
            },
            [this, model] { return download(model); });
        rows_.push_back(row);
        column->addWidget(row);
    }
    column->addWidget(failure_);
    connect(&session, &CuelineSession::phaseChanged, this, &ModelList::refresh);
    connect(&settings, &CuelineSettings::modelChanged, this, &ModelList::refresh);
    connect(&states, &ModelStateTable::statesChanged, this, &ModelList::refresh);
    refresh();
}

void ModelList::refresh() {
    if (!session_ || !settings_ || !states_) return;
    // While the session loads, every row counts as busy, which disables its download or resume
    // button.
    const bool busy = std::holds_alternative<session_phase::Loading>(session_->phase());
    for (ModelRow* row : rows_) row->display(states_->state(row->model()), row->model() == settings_->model(), busy);
    const auto* failed = std::get_if<session_phase::Failed>(&session_->phase());
    failure_->setVisible(failed != nullptr);
    failure_->setText(failed ? QString::fromStdString(failed->text) : QString());
}

QCoro::Task<> ModelList::download(SpeechModel model) {
    // The list may be deleted while the install is awaited. The pointer lives in the coroutine and
    // turns null then, so it must be tested before the member states_ is read.
    const QPointer<ModelList> self(this);
    if (!session_) co_return;
    co_await session_->install(model);
    // Refreshed whether the install worked or not: a download that stopped half way shows "Resume".
    if (self && states_) states_->setStates(ModelsSection::installStates());
}

}  // namespace quillaro
