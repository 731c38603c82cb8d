/*
 * Draws the sidebar's section titles and makes the scripts header a drop target for the top level.
 * The header's drag events set rootTargeted in the shared SidebarState, whose signal animates the
 * highlight, and paintEvent reads the highlight's current value. A drop goes to SidebarActions,
 * which clears the mark and moves the item.
 */
#include "quillaro/librarybrowser/SidebarLabels.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/librarybrowser/LibraryTexts.h"
#include "quillaro/librarybrowser/SidebarActions.h"
#include "quillaro/librarybrowser/SidebarState.h"

namespace quillaro {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QFont labelFont() {
    QFont font = KitFonts::system(12, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.24);
    return font;
}

// Padding around the title: 8 above, 10 leading, 6 below, 10 trailing.
constexpr int padTop = 8, padLeading = 10, padBottom = 6;

}  // namespace

SidebarSectionLabel::SidebarSectionLabel(const QString& title, int extraTop, QWidget* parent)
    : QWidget(parent), title_(title), extraTop_(extraTop) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
}

// The height includes the extra space above the plate: with 10 extra and a font 15 high it is 10 +
// 8 + 15 + 6 = 39.
QSize SidebarSectionLabel::sizeHint() const {
    return {padLeading * 2 + KitPaint::textWidth(labelFont(), title_),
            extraTop_ + padTop + QFontMetrics(labelFont()).height() + padBottom};
}

QRect SidebarSectionLabel::plate() const { return rect().adjusted(0, extraTop_, 0, 0); }

void SidebarSectionLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(labelFont());
    p.setPen(AppPalette::faint.resolved());
    p.drawText(plate().adjusted(padLeading, padTop, -padLeading, -padBottom), Qt::AlignLeft | Qt::AlignVCenter, title_);
}

ScriptsHeader::ScriptsHeader(LibraryStore& store, SidebarState& state, QWidget* parent)
    : SidebarSectionLabel(qs(texts::scriptsHeader), 0, parent), store_(store), state_(state), highlight_(this) {
    setToolTip(qs(texts::scriptsHeaderHelp));
    setAcceptDrops(true);
    connect(&state_, &SidebarState::rootTargetedChanged, this,
            [this] { highlight_.animate(state_.rootTargeted() ? 1 : 0, Motion::fade()); });
}

void ScriptsHeader::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // widget. The fill follows the highlight: at a value of 0.5 its opacity is 0.18 * 0.5 =
        // 0.09.
        QPainter p(this);
        KitPaint::roundedFill(p, plate(), 7, KitPaint::faded(AppPalette::accent.resolved(), 0.18 * highlight_.value()));
    }
    SidebarSectionLabel::paintEvent(event);
}

void ScriptsHeader::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasText()) return event->ignore();
    event->acceptProposedAction();
    state_.setRootTargeted(true);
}

void ScriptsHeader::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) return event->ignore();
    event->acceptProposedAction();
}

void ScriptsHeader::dragLeaveEvent(QDragLeaveEvent*) { state_.setRootTargeted(false); }

void ScriptsHeader::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the mark has to be cleared on this path, through
    // SidebarState::dropped.
    SidebarActions::dropOnTopLevel(store_, state_, event);
}

}  // namespace quillaro
