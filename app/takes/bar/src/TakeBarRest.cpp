/*
 * Shows the bar at rest: Record with its chapter menu, the clap ear, Practice and the cueline
 * button. Both ways to record meet in recordFocused(), which focuses the session, puts up the
 * cueline and starts the take. TakeBarRest::follow() fits the bar to the density, the script's
 * chapters and the clap listener, and runs again when one of them changes. The cueline button
 * refreshes itself on signals from the display controller and the settings, and its menu writes
 * the chosen screen back to the settings.
 */
#include "quillaro/takes/TakeBarRest.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include "quillaro/camera/ClapControl.h"
#include "quillaro/core/DisplaySelector.h"
#include "quillaro/display/CuelineDisplayController.h"
#include "quillaro/display/CuelinePresenter.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/engine/ClapListener.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/takes/TakeBarButton.h"
#include "quillaro/takes/TakeBarRules.h"
#include "quillaro/takes/TakeController.h"

namespace quillaro {

namespace {

// Made anew for each use. The session, take, controller and settings pointers are dereferenced
// here, so none of those four may be null.
CuelinePresenter presenter(const TakeActions& a) {
    return CuelinePresenter(*a.session, *a.take, *a.controller, *a.settings, a.timeline);
}

// The session is focused and the cueline presented before the take starts, so that the take begins
// on the chosen part. An empty chapter stands for the whole script and is passed on rather than
// skipped, so focus() precedes each take started here.
void recordFocused(const TakeActions& actions, std::optional<int> chapter) {
    actions.session->focus(chapter);
    presenter(actions).presentOnSeparateDisplay();
    actions.take->start();
}

// Titles shown as written: an ampersand is no mnemonic.
QString verbatim(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

class Ear : public QWidget {
public:
    explicit Ear(QWidget* parent) : QWidget(parent) {
        setFixedSize(IconTable::pixelsFor(13) + 8, 44);
        setToolTip(QStringLiteral("Listening for claps: clap twice to start recording, and twice again to stop"));
        setAccessibleName(QStringLiteral("Listening for claps"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int s = IconTable::pixelsFor(13);
        IconTable::paint(p, QRectF(4, (height() - s) / 2.0, s, s), Symbol("ear"), s, AppPalette::faint.resolved());
    }
};

class Divider : public QWidget {
public:
    // The 1-wide line is painted at x = 4, which leaves 4 free on either side.
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedSize(9, 24); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(4, 0, 1, height()), AppPalette::hairline.resolved());
    }
};

}  // namespace

void recordWholeScript(const TakeActions& actions) { recordFocused(actions, std::nullopt); }

void recordChapter(const TakeActions& actions, int chapter) { recordFocused(actions, chapter); }

TakeBarChapterMenu::TakeBarChapterMenu(TakeActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    // popup() returns at once, so the menu has to outlive the click; it is a member for that
    // reason and is refilled on each click.
    button_ = new TakeBarButton(TakeBarButton::Style::plain, [this] {
        QMenu* m = menu();
        m->popup(button_->mapToGlobal(QPoint(0, button_->height())));
    }, this);
    button_->setSymbol(Symbol("chevron.down"));
    button_->setSymbolSize(IconTable::pixelsFor(11));
    button_->setToolTip(QStringLiteral("Record the whole script or one chapter"));
    button_->setAccessibleName(QStringLiteral("Record a chapter"));
    row->addWidget(button_);
    menu_ = new QMenu(this);
}

// Only stores the list; menu() reads it at the next opening.
void TakeBarChapterMenu::setChapters(std::vector<ScriptChapter> chapters) { chapters_ = std::move(chapters); }

// Indexes count from 0 and the shown numbers from 1: index 0 with the title Intro gives "1.
// Intro". The title is put in last, so a "%1" inside it stays as written.
QString TakeBarChapterMenu::entryTitle(const ScriptChapter& chapter) {
    return QStringLiteral("%1. %2").arg(chapter.index + 1).arg(QString::fromStdString(chapter.title));
}

// Refilled from the current chapters each time; clear() deletes the menu's old actions. The
// entries capture copies of the actions and the index, so they do not depend on chapters_, which a
// script change may replace while the menu is open.
QMenu* TakeBarChapterMenu::menu() {
    menu_->clear();
    const TakeActions actions = actions_;
    menu_->addAction(QStringLiteral("Record the Whole Script"), this, [actions] { recordWholeScript(actions); });
    menu_->addSeparator();
    menu_->addSection(QStringLiteral("Record One Chapter"));
    for (const ScriptChapter& chapter : chapters_) {
        const int index = chapter.index;
        menu_->addAction(verbatim(entryTitle(chapter)), this, [actions, index] { recordChapter(actions, index); });
    }
    return menu_;
}

TakeBarCuelineButton::TakeBarCuelineButton(TakeActions actions, TakeBarLayout::Density density, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), density_(density), hover_(this) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 10, 0);
    row->setSpacing(2);
    main_ = new TakeBarButton(TakeBarButton::Style::plain, [this] { press(); }, this);
    chevron_ = new TakeBarButton(TakeBarButton::Style::plain, [this] { popUp(); }, this);
    chevron_->setSymbol(Symbol("chevron.down"));
    chevron_->setSymbolSize(IconTable::pixelsFor(10));
    chevron_->setMinimumWidth(18);
    chevron_->setToolTip(QStringLiteral("Which screen, and whether it takes the screen over"));
    // Copies the tooltip, so it has to come after setToolTip().
    chevron_->setAccessibleName(chevron_->toolTip());
    row->addWidget(main_);
    row->addWidget(chevron_);
    setFixedHeight(44);
    menu_ = new QMenu(this);
    connect(actions_.controller, &CuelineDisplayController::isPresentingChanged, this, &TakeBarCuelineButton::refresh);
    connect(actions_.controller, &CuelineDisplayController::displaysChanged, this, &TakeBarCuelineButton::refresh);
    connect(actions_.settings, &CuelineSettings::targetDisplayChanged, this, &TakeBarCuelineButton::refresh);
    refresh();
}

void TakeBarCuelineButton::setDensity(TakeBarLayout::Density density) {
    density_ = density;
    refresh();
}

// Tells whether a press can switch the cueline directly. Presenting counts on its own, so the
// cueline can still be hidden when no preferred display is found any more.
bool TakeBarCuelineButton::toggles() const {
    return actions_.controller->isPresenting() ||
           DisplaySelector::preferred(actions_.controller->displays(), actions_.settings->targetDisplay()).has_value();
}

QString TakeBarCuelineButton::help() const {
    if (actions_.controller->isPresenting()) return QStringLiteral("Take the cueline off its screen");
    // Presenting is already ruled out here, so toggles() now means just that a display was found.
    if (toggles()) return QStringLiteral("Show the cueline on its screen");
    return QStringLiteral("No second display detected. Connect the Cueline, or pick a screen.");
}

// The density decides whether the title has a word, but the accessible name is set in either case,
// so a button with only its icon still has a name. updateGeometry() tells the parent layout that
// the size may have changed.
void TakeBarCuelineButton::refresh() {
    const bool presenting = actions_.controller->isPresenting();
    main_->setSymbol(presenting ? Symbol("display") : Symbol("rectangle.on.rectangle"));
    main_->setTitle(TakeBarRules::restSlots(density_).cuelineWord
                        ? (presenting ? QStringLiteral("Hide Cueline") : QStringLiteral("Cueline"))
                        : QString());
    main_->setAccessibleName(presenting ? QStringLiteral("Hide Cueline") : QStringLiteral("Show Cueline"));
    main_->setToolTip(help());
    updateGeometry();
}

// With no screen to go to, a press opens the menu so that one can be picked.
void TakeBarCuelineButton::press() {
    if (toggles())
        presenter(actions_).toggle();
    else
        popUp();
}

// Auto-detect is ticked when no target is stored, and a display's row when its id matches the
// stored one. A stored display that is missing from the list therefore leaves all these rows
// unticked. Choosing a row only changes the setting; the button follows through
// targetDisplayChanged.
QMenu* TakeBarCuelineButton::screenMenu() {
    menu_->clear();
    CuelineSettings* settings = actions_.settings;
    CuelineDisplayController* controller = actions_.controller;
    menu_->addSection(QStringLiteral("Show on"));
    // An action group is exclusive by default, so ticking one screen unticks the one before.
    auto* group = new QActionGroup(menu_);
    QAction* automatic = menu_->addAction(QStringLiteral("Auto-detect"), this,
                                          [settings] { settings->setTargetDisplay(std::nullopt); });
    automatic->setCheckable(true);
    automatic->setChecked(!settings->targetDisplay());
    group->addAction(automatic);
    for (const DisplayTarget& display : controller->displays()) {
        const std::uint32_t id = display.id;
        QAction* row = menu_->addAction(verbatim(DisplayTexts::menuLabel(display)), this,
                                        [settings, id] { settings->setTargetDisplay(id); });
        row->setCheckable(true);
        row->setChecked(settings->targetDisplay() == id);
        group->addAction(row);
    }
    menu_->addSeparator();
    QAction* takeOver = menu_->addAction(QStringLiteral("Take Over the Display"));
    takeOver->setCheckable(true);
    takeOver->setChecked(settings->exclusiveDisplay());
    // Connected after setChecked(), which would otherwise emit toggled() and write the value just
    // read back to the settings.
    connect(takeOver, &QAction::toggled, this, [settings](bool on) { settings->setExclusiveDisplay(on); });
    menu_->addAction(QStringLiteral("Look Again for Displays"), this, [controller] { controller->screensChanged(); });
    return menu_;
}

// Placed under the whole control, so the menu opens in the same spot from the chevron and from the
// main button.
void TakeBarCuelineButton::popUp() { screenMenu()->popup(mapToGlobal(QPoint(0, height()))); }

void TakeBarCuelineButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time it comes on screen it reads the screens again.
    actions_.controller->screensChanged();
}

void TakeBarCuelineButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hover_.animate(1, Motion::hover());
}

void TakeBarCuelineButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hover_.animate(0, Motion::hover());
}

// The fill is faded by hover_, which runs between 0 and 1 as the pointer enters and leaves. The
// child buttons paint on top of the capsule.
void TakeBarCuelineButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    KitPaint::capsuleFill(p, QRectF(rect()), KitPaint::faded(AppPalette::fill.resolved(), hover_.value()));
}

TakeBarRest::TakeBarRest(TakeActions actions, ClapControl* claps, TakeBarLayout::Density density, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), claps_(claps), density_(density) {
    auto* row = new QHBoxLayout(this);
    // The capsule's whole height: the buttons' focus rings lie inside it, not cut at its edge.
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);
    // The widget is held to its layout's size hint, so the bar shrinks or grows as slots are
    // hidden, shown or retitled.
    row->setSizeConstraint(QLayout::SetFixedSize);
    record_ = new TakeBarButton(TakeBarButton::Style::primary, [this] { record(); }, this);
    record_->setRecordDot(true);
    record_->setTitle(QStringLiteral("Record"));
    record_->setToolTip(
        QStringLiteral("Count down, then record the camera and microphone while the script follows your voice"));
    chapters_ = new TakeBarChapterMenu(actions_, this);
    ear_ = new Ear(this);
    practice_ = new TakeBarButton(TakeBarButton::Style::ghost, [this] { practice(); }, this);
    practice_->setSymbol(Symbol("play.fill"));
    practice_->setToolTip(QStringLiteral("Read along with your voice, without recording"));
    practice_->setAccessibleName(QStringLiteral("Practice"));
    cueline_ = new TakeBarCuelineButton(actions_, density_, this);
    row->addWidget(record_);
    row->addWidget(chapters_);
    row->addWidget(ear_);
    row->addWidget(new Divider(this));
    row->addWidget(practice_);
    row->addWidget(cueline_);
    connect(actions_.session, &CuelineSession::scriptChanged, this, &TakeBarRest::follow);
    // claps_ may be null; there is then nothing to listen to, and follow() keeps the ear hidden.
    if (claps_) connect(&claps_->listener(), &ClapListener::isListeningChanged, this, &TakeBarRest::follow);
    follow();
}

void TakeBarRest::setDensity(TakeBarLayout::Density density) {
    if (density == density_) return;
    density_ = density;
    cueline_->setDensity(density);
    follow();
}

void TakeBarRest::follow() {
    const TakeBarRules::RestSlots shown = TakeBarRules::restSlots(density_);
    record_->setHint(shown.recordHint ? TakeBarRules::recordKeyText() : QString());
    practice_->setTitle(shown.practiceTitle ? QStringLiteral("Practice") : QString());
    practice_->setAccessibleName(QStringLiteral("Practice"));
    std::vector<ScriptChapter> chapters = ScriptChapters::chapters(actions_.session->script());
    // Visibility is set before the list is moved away, since chapters can no longer be read for it
    // afterwards. A single chapter is enough to show the menu.
    chapters_->setVisible(!chapters.empty());
    chapters_->setChapters(std::move(chapters));
    ear_->setVisible(claps_ && claps_->listener().isListening());
}

// The main button passes no chapter; single chapters are recorded from the menu.
void TakeBarRest::record() { recordWholeScript(actions_); }

void TakeBarRest::practice() { actions_.practice(); }

}  // namespace quillaro
