/*
 * Builds the preview and the scrolling column of sections, and keeps the table of model states
 * current. A showing, or a model change while visible, raises a run number and starts a reading on
 * a worker thread; its result is stored only if that number is still the latest. Opening a section
 * goes through the user defaults first, and the sections are then set from the same set that was
 * written.
 */
#include "quillaro/appearance/AppearanceControls.h"

#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <qcoro/qcorofuture.h>

#include "quillaro/camera/ModelList.h"
#include "quillaro/camera/ModelsSection.h"
#include "quillaro/display/ColourControls.h"
#include "quillaro/display/CuelinePreview.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/TypeControls.h"
#include "quillaro/kit/CollapsibleSection.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/kit/PaneScrollColumn.h"

namespace quillaro {

// The preview takes its timeline from services_, because the parameter has already been moved
// from. That works only while services_ is declared before preview_ in the class.
AppearanceControls::AppearanceControls(CuelineSession& session, CuelineSettings& settings, TakeStatus& take,
                                       UserDefaults& defaults, Services services, QWidget* parent)
    : QWidget(parent),
      defaults_(defaults),
      services_(std::move(services)),
      preview_(new CuelinePreview(session, settings, take, services_.timeline, {displayWidth, displayHeight}, previewWidth)),
      scroll_(new QScrollArea) {
    if (!services_.readStates) services_.readStates = [] { return ModelsSection::installStates(); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* framed = new QVBoxLayout;
    framed->setContentsMargins(previewPadding, 10, previewPadding, 8);
    framed->addWidget(preview_, 0, Qt::AlignHCenter);
    column->addLayout(framed);

    auto* stack = makePaneScrollColumn(*scroll_, 0, 0);
    stack->setContentsMargins(6, 0, 6, 8);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const OpenSections open = AppearanceSections::read(defaults_);
    for (const auto id : AppearanceSections::all) {
        auto* section = new CollapsibleSection(AppearanceSections::title(id), open.contains(AppearanceSections::identifier(id)),
                                               [this, id] { toggle(id); });
        auto& content = *section->contentLayout();
        switch (id) {
        case AppearanceSectionID::speech:
            models_ = new ModelList(session, settings, states_);
            content.addWidget(models_);
            break;
        case AppearanceSectionID::type: TypeControls::add(content, settings); break;
        case AppearanceSectionID::colours:
            colours_ = new ColourControls(settings);
            content.addWidget(colours_);
            break;
        case AppearanceSectionID::layout: LayoutControls::add(content, settings); break;
        }
        stack->addWidget(section);
        sections_[id] = section;
    }
    // Takes up the spare height, so closed sections stay together at the top.
    stack->addStretch(1);
    column->addWidget(scroll_, 1);

    connect(&settings, &CuelineSettings::modelChanged, this, [this] {
        // A hidden view can skip this, as its next showing reads the states anyway.
        if (isVisible()) readStates();
    });
}

AppearanceControls::~AppearanceControls() = default;

void AppearanceControls::toggle(AppearanceSectionID section) {
    // Read afresh: another window may have written the key since.
    OpenSections open = AppearanceSections::read(defaults_);
    open.toggle(AppearanceSections::identifier(section));
    withMotion(Motion::fast(), [&] {
        AppearanceSections::write(defaults_, open);
        // Sets each section and not just the toggled one, since the fresh read may carry changes
        // made by another window.
        for (const auto& [id, shown] : sections_) shown->setOpen(open.contains(AppearanceSections::identifier(id)));
    });
}

void AppearanceControls::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A pane 340 wide leaves 340 - 24 = 316, the full width; one of 300 leaves 276. The lower
    // bound keeps the width positive in a pane narrower than its padding.
    preview_->setWidth(std::clamp(double(width() - 2 * previewPadding), 1.0, previewWidth));
}

void AppearanceControls::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restored window, and don't count
    // as a new appearance.
    if (!event->spontaneous()) readStates();
}

void AppearanceControls::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) ++statesRun_;  // a reading under way is no longer wanted
}

void AppearanceControls::readStates() { read(++statesRun_); }

QCoro::Task<> AppearanceControls::read(std::uint64_t run) {
    // The view can be destroyed while the reading runs, so after the wait it may be reached only
    // through this pointer.
    const QPointer<AppearanceControls> self(this);
    // Copied, because the call below moves it away and services_ must keep its own for later
    // readings.
    auto readStates = services_.readStates;
    ModelStates states = co_await QtConcurrent::run(std::move(readStates));
    // If run 2 ends after run 3 has begun, 2 no longer matches and its states are dropped.
    if (!self || self->statesRun_ != run) co_return;
    self->states_.setStates(std::move(states));
}

}  // namespace quillaro
