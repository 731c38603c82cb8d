#include "quillaro/display/ControllerPanel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "PanelCardFrame.h"
#include "quillaro/display/ControllerPanelView.h"
#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/display/DisplayScreen.h"
#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/Screens.h"
#include "quillaro/display/X11Windows.h"

namespace quillaro {

ControllerPanel::ControllerPanel(std::unique_ptr<ControllerPanelView> content, DisplayIdOf displayIdOf)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      content_(content.release()), displayIdOf_(displayIdOf ? std::move(displayIdOf) : DisplayIdOf(&Screens::displayID)) {
    setWindowTitle(DisplayTexts::panelTitle());
    setAccessibleName(DisplayTexts::panelTitle());
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(PanelPlacement::panelSize);
    content_->setParent(this);
    content_->setGeometry(rect());
    connect(content_, &ControllerPanelView::cardAreaChanged, this, [this] { reshape(); });
    // The desktop a window stands on is read by the window manager when it is mapped.
    winId();
    showOnAllDesktops(*this);
}

ControllerPanel::~ControllerPanel() = default;

std::map<std::uint32_t, QPoint>& ControllerPanel::rememberedOrigins() {
    static std::map<std::uint32_t, QPoint> origins;
    return origins;
}

void ControllerPanel::place(const DisplayScreen& on, const CuelineDisplayWindow* aboveLevel) {
    // The window manager keeps a transient above the window it belongs to.
    QWidget* owner = const_cast<CuelineDisplayWindow*>(aboveLevel);
    QWindow* parent = owner ? owner->windowHandle() : nullptr;
    if (windowHandle()->transientParent() != parent) {
        // Qt writes the owner when it maps the window; a shown one is told directly, since
        // mapping it again races the window manager's forgetting of its states.
        windowHandle()->setTransientParent(parent);
        if (isVisible()) setTransientFor(*this, owner);
    }
    above_ = owner;
    const auto& origins = rememberedOrigins();
    const auto it = origins.find(on.id);
    const auto remembered = it != origins.end() ? std::optional(it->second) : std::nullopt;
    move(PanelPlacement::origin(on.visibleFrame, remembered, content_->cardFrame()));
    update();
}

void ControllerPanel::orderFront() {
    show();
    raise();
}

void ControllerPanel::orderOut() { hide(); }

void ControllerPanel::rememberOrigin(QWidget* window) {
    auto* panel = qobject_cast<ControllerPanel*>(window);
    if (!panel || !panel->displayIdOf_) return;
    // The panel is on the screen that holds its card.
    const QPoint card = panel->mapToGlobal(panel->content_->cardFrame().center());
    const QScreen* screen = QGuiApplication::screenAt(card);
    if (!screen) screen = panel->screen();
    const auto id = screen ? panel->displayIdOf_(screen) : std::nullopt;
    if (!id) return;
    rememberedOrigins()[*id] = panel->pos();
}

bool ControllerPanel::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show) {
        compositing_ = compositingManagerRuns();
        reshape();
    }
    return handled;
}

void ControllerPanel::reshape() {
    if (!isVisible()) return;
    const auto rounded = [](const QRect& area) {
        QPainterPath card;
        const double radius = PanelCardFrame::radius * area.width() / double(ControllerPanelView::cardWidth);
        card.addRoundedRect(QRectF(area), radius, radius);
        return QRegion(card.toFillPolygon().toPolygon());
    };
    // The pointer is taken over the card's full size, so a dimmed card wakes before the pointer
    // reaches what it aims at, and grows under it rather than away from it.
    const QRegion drawn = rounded(content_->cardArea());
    setWindowShape(*this, rounded(content_->cardFrame()) + drawn, compositing_ ? std::nullopt : std::optional(drawn));
}

}  // namespace quillaro
