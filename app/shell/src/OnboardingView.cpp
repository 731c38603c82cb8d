/*
 * Puts the current onboarding step on a stage above a footer with a back button, dots and a
 * primary button. The buttons change the OnboardingState or the session, not the page itself; the
 * state's stepChanged signal then leads to showStep(), which builds the new step and refreshes the
 * footer. The footer is worked out afresh from the state and the session each time. Asking for the
 * microphone and installing a model are coroutines, which move on only if the step they were
 * started from is still the current one.
 */
#include "quillaro/shell/OnboardingView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/Hairline.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/SheetButton.h"
#include "quillaro/shell/AssistantsStep.h"
#include "quillaro/shell/MicrophoneStep.h"
#include "quillaro/shell/OnboardingRules.h"
#include "quillaro/shell/OnboardingTexts.h"
#include "quillaro/shell/ReadyStep.h"
#include "quillaro/shell/StepDots.h"
#include "quillaro/shell/WelcomeStep.h"

namespace quillaro {

namespace {

using Step = OnboardingState::Step;

// A fixed-width slot of the footer, its button at one edge.
QWidget* footerSlot(SheetButton* button, Qt::Alignment edge) {
    // Both slots have the same fixed width, so the dots between them stay centred when the back
    // button is hidden or the primary title changes length.
    auto* box = new QWidget;
    box->setFixedWidth(OnboardingView::slotWidth);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    if (edge == Qt::AlignRight) row->addStretch(1);
    row->addWidget(button);
    if (edge == Qt::AlignLeft) row->addStretch(1);
    return box;
}

}  // namespace

// The session, settings and state in the inputs must not be null, as they are dereferenced here.
// dots_ already reads inputs_, so inputs_ has to be declared before it in the class.
OnboardingView::OnboardingView(Inputs inputs, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      session_(inputs_.session),
      settings_(inputs_.settings),
      state_(inputs_.state),
      stage_(new StepStage),
      back_(new SheetButton(QString::fromUtf8(OnboardingTexts::back), SheetButton::Kind::quiet, false, [this] { back(); })),
      primary_(new SheetButton({}, SheetButton::Kind::primary, false, [this] { advance(); })),
      dots_(new StepDots(inputs_.state->step())) {
    setFixedWidth(sheetWidth);
    setMinimumHeight(minimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(stage_, 1);
    column->addWidget(new Hairline);
    auto* footer = new QHBoxLayout;
    footer_ = footer;
    footer->setContentsMargins(24, 18, 24, 18);
    footer->setSpacing(0);
    backSlot_ = footerSlot(back_, Qt::AlignLeft);
    primarySlot_ = footerSlot(primary_, Qt::AlignRight);
    footer->addWidget(backSlot_);
    footer->addStretch(1);
    footer->addWidget(dots_, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    footer->addWidget(primarySlot_);
    column->addLayout(footer);

    OnboardingState& state = *inputs_.state;
    connect(&state, &OnboardingState::stepChanged, this, [this](Step step) {
        showStep(step);
        // Called after showStep(), so the last step is already on the stage when the celebration
        // starts.
        if (step == Step::ready && inputs_.onReady) inputs_.onReady();
    });
    connect(&state, &OnboardingState::installedChanged, this, &OnboardingView::refreshFooter);
    // A step that grows (every model listed, a long failure) may need a taller sheet, measured
    // once the step has shown the change.
    connect(&state, &OnboardingState::showsAllModelsChanged, this, &OnboardingView::neededHeightChanged,
            Qt::QueuedConnection);
    connect(inputs_.session, &CuelineSession::phaseChanged, this, &OnboardingView::neededHeightChanged,
            Qt::QueuedConnection);
    connect(inputs_.session, &CuelineSession::phaseChanged, this, &OnboardingView::refreshFooter);
    connect(inputs_.session, &CuelineSession::microphoneChanged, this, &OnboardingView::refreshFooter);
    // The model step's title and work follow the chosen model.
    connect(inputs_.settings, &CuelineSettings::modelChanged, this, [this] {
        // If this changes the installed flag, installedChanged refreshes the footer, and the
        // button switches between downloading and moving on.
        if (state_ && settings_) state_->refreshInstalled(settings_->model());
    });
    // Presented directly and not through showStep(), so a view that starts on the last step
    // doesn't call onReady. Nobody is connected to neededHeightChanged yet; the sheet asks for the
    // height itself.
    stage_->present(makeStep(state.step()), StepStage::Transition::crossFade);
    refreshFooter();
}

// Returns a widget without a parent, meant for the stage. mcp and analytics are dereferenced only
// when their step is built, and must be set by then.
QWidget* OnboardingView::makeStep(Step step) {
    switch (step) {
        case Step::welcome: return new WelcomeStep(WelcomeWords::words(), inputs_.timeline);
        case Step::model: return new ModelStep(*inputs_.session, *inputs_.settings, *inputs_.state, inputs_.hasRoom);
        case Step::microphone: return new MicrophoneStep(*inputs_.session, inputs_.soundSettings);
        case Step::assistants: return new AssistantsStep(*inputs_.mcp);
        case Step::ready: break;
    }
    return new ReadyStep(*inputs_.analytics);
}

void OnboardingView::showStep(Step step) {
    // A new view for every arrival: the welcome words start again from the first.
    stage_->present(makeStep(step), stepTransition());
    dots_->setCurrent(step);
    refreshFooter();
    emit neededHeightChanged();
}

StepStage::Transition OnboardingView::stepTransition() const {
    // Reduced motion outranks the direction: no slide either way, just a cross-fade.
    if (KitAppearance::shared().reduceMotion()) return StepStage::Transition::crossFade;
    return state_ && !state_->movedForward() ? StepStage::Transition::back : StepStage::Transition::forward;
}

QString OnboardingView::primaryTitle() const {
    if (!state_ || !session_) return {};
    return OnboardingRules::primaryTitle(state_->step(), state_->installed(), session_->microphone());
}

void OnboardingView::refreshFooter() {
    if (!state_ || !session_) return;
    const Step step = state_->step();
    const bool loading = OnboardingRules::isLoading(session_->phase());
    const bool backShown = OnboardingRules::backShown(step);
    back_->setVisible(backShown);
    // Both buttons are locked while the session loads. OnboardingSheet tests the primary button
    // before it acts on Return, so this locks the key as well.
    back_->setEnabled(backShown && !loading);
    primary_->setText(primaryTitle());
    primary_->updateGeometry();
    primary_->setEnabled(!loading);
}

int OnboardingView::neededHeight() const {
    // The 1 is the hairline between stage and footer: a stage of 400 and a footer of 70 need 471,
    // unless minimumHeight is larger.
    return std::max(minimumHeight, stage_->neededHeight(sheetWidth) + 1 + footer_->sizeHint().height());
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Looks again each time the program shows the view, as the model may have been added or
    // removed since. Spontaneous events, which come from the window system, are left out.
    if (!event->spontaneous() && state_ && settings_) state_->refreshInstalled(settings_->model());
}

void OnboardingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppPalette::window.resolved());
    // A frameless sheet gets no shadow from the window manager: a hairline marks its edge.
    p.setPen(AppPalette::hairline.resolved());
    // A one pixel pen draws the right and bottom lines just outside the given rectangle, so it is
    // made one smaller to keep them within the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Runs for the primary button and for Return in the sheet. It asks the same primaryAction() that
// the title comes from, with the values of this moment.
void OnboardingView::advance() {
    if (!state_ || !session_) return;
    const Step step = state_->step();
    switch (OnboardingRules::primaryAction(step, state_->installed(), session_->microphone())) {
        case OnboardingAction::finish:
            // Stored before close(), which may take the sheet down.
            state_->markCompleted();
            if (inputs_.close) inputs_.close();
            return;
        case OnboardingAction::requestMicrophone:
            requestMicrophone(step);
            return;
        case OnboardingAction::install:
            install(step);
            return;
        case OnboardingAction::goForward:
            goForwardAnimated();
            return;
    }
}

void OnboardingView::back() {
    if (!state_) return;
    withMotion(Motion::standard(), [this] { state_->goBack(); });
}

void OnboardingView::goForwardAnimated() {
    if (!state_) return;
    withMotion(Motion::standard(), [this] { state_->goForward(); });
}

// Without authorization the step stays and the button keeps offering the request.
QCoro::Task<> OnboardingView::requestMicrophone(Step pressedOn) {
    // The view can be destroyed during the wait, so self must be tested before any member is read
    // afterwards.
    const QPointer<OnboardingView> self(this);
    const QPointer<CuelineSession> session = session_;
    if (!session) co_return;
    co_await session->requestMicrophoneAccess();
    // The answer may come after the sheet moved on or went away.
    if (!self || !session || !state_ || state_->step() != pressedOn) co_return;
    if (session->microphone() == MicrophoneAccess::authorized) goForwardAnimated();
}

QCoro::Task<> OnboardingView::install(Step pressedOn) {
    const QPointer<OnboardingView> self(this);
    const QPointer<CuelineSession> session = session_;
    if (!session || !settings_) co_return;
    // The model is fixed at the moment of the press, and a later change in the settings doesn't
    // alter what is being installed.
    const SpeechModel model = settings_->model();
    co_await session->install(model);
    if (!self || !settings_ || !state_) co_return;
    // Asks about the model chosen now, which may differ from the one just installed. The view
    // moves on only if the current choice is there; after a failed install the step stays, and its
    // status line can show the failure.
    state_->refreshInstalled(settings_->model());
    if (state_->installed() && state_->step() == pressedOn) goForwardAnimated();
}

}  // namespace quillaro
