/*
 * Draws the versions as cards along a rail and handles hover, clicks, renaming and the restore
 * question. setNodes() matches new nodes to entries by version id, keeps their state, and leaves
 * vanished ones in entries_ marked as leaving until they have faded and dropLeft() removes them.
 * relayout() gives entries their top and height, on which painting, hit tests and child widgets
 * rely, so whatever changes a height must lead there. User input goes out through the node's
 * actions, and its effects return as a new list for setNodes().
 */
#include "quillaro/editor/VersionTimeline.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "quillaro/editor/EditorTexts.h"
#include "quillaro/editor/RestoreConfirmation.h"
#include "quillaro/editor/VersionDateFormat.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/InlineTextField.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/kit/RevealBox.h"
#include "quillaro/kit/SmallButton.h"

namespace quillaro {

namespace {

// Made once: every entry's height is measured with them on each layout.
const QFont& labelFont() {
    static const QFont font = KitFonts::system(KitFonts::calloutSize, QFont::Medium);
    return font;
}
const QFont& badgeFont() {
    static const QFont font = KitFonts::system(KitFonts::caption2Size, QFont::DemiBold);
    return font;
}
const QFont& metaFont() {
    static const QFont font = KitFonts::system(KitFonts::captionSize);
    return font;
}

constexpr int badgePadX = 6, badgePadY = 2, badgeSpacing = 6;
constexpr int cardLeft = VersionTimeline::railWidth + VersionTimeline::railGap;
constexpr int innerLeft = cardLeft + VersionTimeline::cardPadX;
constexpr double dotStroke = 1.5, railLine = 1.5;

// Kept at 1 or more, so a very narrow widget still gives text a positive width to be measured and
// wrapped in.
int innerWidth(int width) { return std::max(1, width - innerLeft - VersionTimeline::cardPadX); }

QSize badgeSize() {
    static const QSize size = [] {
        const QFontMetrics m(badgeFont());
        return QSize(badgePadX + KitPaint::textWidth(badgeFont(), EditorTexts::current) + badgePadX,
                     badgePadY + m.height() + badgePadY);
    }();
    return size;
}

// The taller of label and badge, so a title row keeps its height whether or not it carries a badge
// or a rename field.
int titleHeight() {
    static const int height = std::max(QFontMetrics(labelFont()).height(), badgeSize().height());
    return height;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

// The animated parts of an entry, made when it is first painted or first changes.
struct VersionTimeline::Motions {
    // Presence starts fully in, and setNodes() moves it to 0 for an entry that should arrive. The
    // others start from the node's flags as they are now, which matters in follow(), where the
    // node has already changed.
    explicit Motions(QWidget* owner, const VersionNode& node)
        : presence(owner, 1), land(owner, node.landed ? 1 : 0), hover(owner, node.hovering ? 1 : 0),
          selection(owner, node.isSelected ? 1 : 0) {}
    MotionValue presence;
    MotionValue land;
    MotionValue hover;
    MotionValue selection;
};

// Entries are held by pointer, so their addresses stay the same while entries_ is reordered; the
// presence callback in motions() depends on that. The child widgets belong to the timeline, and
// the QPointers turn null if one is deleted elsewhere.
struct VersionTimeline::Entry {
    VersionNode node;
    QString meta;
    bool leaving = false;
    std::unique_ptr<Motions> motion;
    double top = 0;
    // The full height times presence, so the entries below close up gradually as one fades.
    double height = 0;      // as drawn now
    double fullHeight = 0;  // when fully in
    QPointer<InlineTextField> field;
    QPointer<RevealBox> actions;
    QPointer<SmallButton> restore;
    QPointer<SmallButton> trash;
    QPointer<RevealBox> confirm;

    // An entry that has no motions yet counts as fully in.
    double presence() const { return motion ? clamp01(motion->presence.value()) : 1; }
    // The dot's size, popping in the first time the entry shows.
    double dotScale() const { return motion ? motion->land.value() : (node.landed ? 1 : 0.01); }
    // A button in these controls can be what set off the removal, as when the trash button deletes
    // its own version, so deletion waits until its handler has returned. The two buttons sit
    // inside the action row and go with it, so they are just reset.
    void dropControls() {
        for (QWidget* w : {static_cast<QWidget*>(field.data()), static_cast<QWidget*>(actions.data()),
                           static_cast<QWidget*>(confirm.data())}) {
            if (w) w->deleteLater();
        }
        field = nullptr;
        actions = nullptr;
        restore = nullptr;
        trash = nullptr;
        confirm = nullptr;
    }
};

VersionTimeline::VersionTimeline(std::shared_ptr<Timeline> timeline, QWidget* parent)
    : QWidget(parent), timeline_(std::move(timeline)) {
    // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The meta line wraps, so the height depends on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

VersionTimeline::~VersionTimeline() = default;

// Skips leaving entries, so callbacks that look up their id find nothing once the version has gone
// from the list.
VersionTimeline::Entry* VersionTimeline::find(const std::string& id) const {
    for (const auto& e : entries_) {
        if (!e->leaving && e->node.version.id == id) return e.get();
    }
    return nullptr;
}

VersionTimeline::Motions& VersionTimeline::motions(Entry& entry) {
    if (!entry.motion) {
        entry.motion = std::make_unique<Motions>(this, entry.node);
        Entry* e = &entry;
        connect(&entry.motion->presence, &MotionValue::valueChanged, this, [this, e](double value) {
            relayout();
            // Removal waits for the event loop, since dropLeft() destroys the entry and with it
            // the motion that is sending this signal. The raw pointer holds because the motion
            // belongs to the entry and the connection ends with it.
            if (e->leaving && value <= 0) QTimer::singleShot(0, this, &VersionTimeline::dropLeft);
        });
    }
    return *entry.motion;
}

std::vector<const VersionNode*> VersionTimeline::nodes() const {
    std::vector<const VersionNode*> out;
    for (const auto& e : entries_) {
        if (!e->leaving) out.push_back(&e->node);
    }
    return out;
}

const VersionNode* VersionTimeline::node(const std::string& id) const {
    const Entry* e = find(id);
    return e ? &e->node : nullptr;
}

// Old entries are first split into those still present and those already leaving. The new list is
// then built in its own order, reusing entries by id, and the leaving ones are put back where they
// stood. Motions and controls are adjusted once the order is complete.
void VersionTimeline::setNodes(std::vector<VersionNode> nodes) {
    std::vector<std::string> oldOrder;
    std::unordered_map<std::string, std::unique_ptr<Entry>> old;
    std::vector<std::unique_ptr<Entry>> stillLeaving;
    for (auto& e : entries_) {
        // Leaving entries are noted too, so their place is kept when another list arrives in the
        // middle of a fade.
        oldOrder.push_back(e->node.version.id);
        if (e->leaving) {
            stillLeaving.push_back(std::move(e));
        } else {
            const std::string id = e->node.version.id;
            old.emplace(id, std::move(e));
        }
    }
    entries_.clear();

    std::vector<std::pair<Entry*, VersionNode>> changed;
    for (auto& node : nodes) {
        auto found = old.find(node.version.id);
        if (found != old.end()) {
            std::unique_ptr<Entry> entry = std::move(found->second);
            old.erase(found);
            VersionNode before = std::move(entry->node);
            // An open rename field, an unanswered question and hovering belong to the user and not
            // to the store, so they carry over to the new node.
            node.takeStateOf(before);
            // The date and the word count are what metaLine() reads, so a change of label or
            // selection needs no new formatting.
            if (node.version.date != before.version.date || node.version.words != before.version.words) {
                entry->meta = node.metaLine(VersionDateFormat::shared());
            }
            entry->node = std::move(node);
            changed.emplace_back(entry.get(), std::move(before));
            entries_.push_back(std::move(entry));
            continue;
        }
        auto entry = std::make_unique<Entry>();
        entry->node = std::move(node);
        entry->meta = entry->node.metaLine(VersionDateFormat::shared());
        // The first list simply appears; entries added to a later one grow in from nothing.
        if (populated_) {
            Motions& m = motions(*entry);
            m.presence.jump(0);
            m.presence.animate(1, Motion::standard());
        }
        const auto controls = entry->node.controls();
        // An entry that arrives selected gets its controls at once. Without a token they open
        // without a motion of their own.
        if (controls.trash || controls.confirmation) ensureControls(*entry, nullptr);
        entries_.push_back(std::move(entry));
    }

    // Gone entries fade where they stood, after the entry that stood before them.
    for (auto& [id, entry] : old) {
        entry->leaving = true;
        entry->dropControls();
        // A gone entry must not stay recorded as hovered, since setHovered() would take a new
        // entry of the same id for one already handled.
        if (hovered_ == id) hovered_.clear();
        stillLeaving.push_back(std::move(entry));
    }
    for (auto& entry : stillLeaving) {
        const std::string& id = entry->node.version.id;
        auto at = entries_.begin();
        const auto mine = std::find(oldOrder.begin(), oldOrder.end(), id);
        // Walks back through the old order to the nearest entry that is placed again. From A, B, C
        // to A, D, C, the missing B finds A and the result is A, B, D, C. If B and C both go from
        // A, B, C, D, the result is A, B, C, D whichever is handled first, since an unplaced
        // neighbour is passed over. With nothing found the entry goes to the front.
        for (auto before = mine; before != oldOrder.begin();) {
            --before;
            const auto placed = std::find_if(entries_.begin(), entries_.end(),
                                             [&](const auto& e) { return e->node.version.id == *before; });
            if (placed != entries_.end()) {
                at = placed + 1;
                break;
            }
        }
        Entry* e = entry.get();
        entries_.insert(at, std::move(entry));
        motions(*e).presence.animate(0, Motion::standard());
        // If nothing is left running, no further value may come to trigger the removal, so it is
        // scheduled here.
        if (!e->motion->presence.isRunning()) QTimer::singleShot(0, this, &VersionTimeline::dropLeft);
    }

    // Follows the final order in entries_, because opening controls lays out the whole list. The
    // earlier node shows what has changed.
    for (auto& [entry, before] : changed) follow(*entry, before);
    populated_ = true;
    relayout();
}

void VersionTimeline::follow(Entry& entry, const VersionNode& before) {
    if (entry.node.isSelected != before.isSelected || entry.motion) {
        const bool made = !entry.motion;
        Motions& m = motions(entry);
        // Newly made motions start from the new node, so selection would already stand at its
        // goal. Jumping back to the earlier state gives the animation a way to go, from 0 to 1 for
        // an entry just selected.
        if (made) m.selection.jump(before.isSelected ? 1 : 0);
        m.selection.animate(entry.node.isSelected ? 1 : 0, Motion::standard());
    }
    // Controls that exist are revisited even without a change, so that they stay in line with the
    // new node.
    if (entry.node.controls() != before.controls() || entry.actions || entry.confirm) {
        ensureControls(entry, &Motion::standard());
    }
}

// Controls are made when first needed and afterwards opened and closed but not rebuilt. Their
// callbacks hold the id and look the entry up again, since it may be gone by the time of a click.
// A null token means no animation.
void VersionTimeline::ensureControls(Entry& entry, const MotionToken* token) {
    const VersionNode::Controls controls = entry.node.controls();
    const std::string id = entry.node.version.id;
    if (controls.trash && !entry.actions) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        entry.restore = new SmallButton(EditorTexts::restoreEllipsis, SmallButton::Kind::bordered, [this, id] {
            if (Entry* e = find(id)) {
                e->node.askToRestore();
                ensureControls(*e, &Motion::standard());
            }
        });
        entry.restore->setToolTip(EditorTexts::restoreEntryHelp);
        entry.trash = new SmallButton(Symbol("trash"), EditorTexts::deleteVersionHelp, [this, id] {
            if (Entry* e = find(id)) {
                // A copy, since deleting the version can bring a new list that destroys this node
                // while the action is still running.
                const auto remove = e->node.actions.delete_;
                if (remove) remove();
            }
        });
        layout->addWidget(entry.restore);
        layout->addStretch(1);
        layout->addWidget(entry.trash);
        entry.actions = new RevealBox(row, false, this);
        connect(entry.actions, &RevealBox::progressChanged, this, &VersionTimeline::relayout);
        entry.actions->show();
    }
    if (entry.actions) {
        entry.actions->setOpen(controls.trash, token);
        // The row opens by one flag and the restore button shows by another, so the row can be
        // open with the trash button alone.
        entry.restore->setVisible(controls.restoreButton);
    }
    if (controls.confirmation && !entry.confirm) {
        auto* question = new RestoreConfirmation(
            [this, id] {
                const QPointer<VersionTimeline> self(this);
                if (Entry* e = find(id)) e->node.confirmRestore();
                // Restoring runs outside code that may delete the timeline or drop the entry.
                // Hence the check for the widget first and then a second lookup by id, in place of
                // the earlier pointer.
                if (!self) return;
                if (Entry* e = find(id)) ensureControls(*e, &Motion::standard());
            },
            [this, id] {
                if (Entry* e = find(id)) {
                    e->node.cancelRestore();
                    ensureControls(*e, &Motion::standard());
                }
            });
        entry.confirm = new RevealBox(question, true, this);
        connect(entry.confirm, &RevealBox::progressChanged, this, &VersionTimeline::relayout);
        entry.confirm->show();
    }
    if (entry.confirm) entry.confirm->setOpen(controls.confirmation, token);
    relayout();
}

// Does nothing if the field is already there, so another double click does not lose what has been
// typed. The field starts from draftLabel, and its commit and cancel callbacks both take it down.
void VersionTimeline::openRenaming(Entry& entry) {
    if (entry.field) return;
    const std::string id = entry.node.version.id;
    entry.field = new InlineTextField(
        QString::fromStdString(entry.node.draftLabel),
        [this, id](const QString& text) {
            Entry* e = find(id);
            if (!e) return;
            if (e->field) e->field->deleteLater();
            // The field is let go before the rename goes out, since that can bring a new list and
            // a new layout. Its deletion waits because this callback comes from the field itself.
            e->field = nullptr;
            const QPointer<VersionTimeline> self(this);
            e->node.commitRename(text.toStdString());
            if (self) relayout();
        },
        [this, id] {
            Entry* e = find(id);
            if (!e) return;
            if (e->field) e->field->deleteLater();
            e->field = nullptr;
            e->node.cancelRenaming();
            relayout();
        },
        this);
    entry.field->setFont(labelFont());
    connect(entry.field, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        // The draft lives in the node, and takeStateOf() carries it over when a new list arrives
        // during typing.
        if (Entry* e = find(id)) e->node.draftLabel = text.toStdString();
    });
    // Placed before it is shown, so the field does not appear for a moment in the corner.
    relayout();
    entry.field->show();
}

int VersionTimeline::metaHeight(const QString& meta, int width) const {
    // The cache holds heights for one width at a time. Layout and painting ask for the same texts
    // again and again, while a resize makes the stored heights useless.
    if (metaHeightsWidth_ != width) {
        metaHeights_.clear();
        metaHeightsWidth_ = width;
    }
    auto [found, added] = metaHeights_.try_emplace(meta, 0);
    if (added) {
        const QFontMetrics m(metaFont());
        // Text 180 wide in a width of 200 takes one line's height; at 350 wide it is wrapped and
        // the height of the resulting block is taken.
        found->second = m.horizontalAdvance(meta) <= width
                            ? m.height()
                            : m.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, meta).height();
    }
    return found->second;
}

// Adds up the same parts as relayout() does when it places the widgets, so the two have to change
// together or cards will overlap their controls.
double VersionTimeline::cardHeight(const Entry& entry, int width) const {
    const int inner = innerWidth(width);
    double h = cardPadY + titleHeight() + cardSpacing + metaHeight(entry.meta, inner);
    for (const RevealBox* box : {entry.actions.data(), entry.confirm.data()}) {
        if (!box || box->progress() <= 0) continue;
        // The gap grows with the box: half open, it adds half of cardSpacing and whatever height
        // the box reports. A closed box adds no gap.
        h += cardSpacing * clamp01(box->progress()) + box->heightForWidth(inner);
    }
    return h + cardPadY;
}

int VersionTimeline::heightForWidth(int width) const {
    double h = 0;
    // Cards of 60 and 60, the second with a presence of 0.25, give 60 + 15 = 75.
    for (const auto& e : entries_) h += cardHeight(*e, width) * e->presence();
    return int(std::ceil(h));
}

QSize VersionTimeline::sizeHint() const { return {240, heightForWidth(std::max(width(), 240))}; }

void VersionTimeline::relayout() {
    const int w = width();
    const int inner = innerWidth(w);
    const int title = titleHeight();
    double y = 0;
    for (auto& e : entries_) {
        e->fullHeight = cardHeight(*e, w);
        e->top = y;
        // The next entry starts after the height as drawn, so the list closes and opens smoothly
        // while fullHeight keeps the card's own shape.
        e->height = e->fullHeight * e->presence();
        y += e->height;
        // A leaving entry still takes up room but has no controls left to place.
        if (e->leaving) continue;
        if (e->field) e->field->setGeometry(innerLeft, int(e->top) + cardPadY, inner, title);
        double below = e->top + cardPadY + title + cardSpacing + metaHeight(e->meta, inner);
        for (RevealBox* box : {e->actions.data(), e->confirm.data()}) {
            if (!box) continue;
            // Limits the share of the gap to 0 through 1, even if a springy motion runs past its
            // ends.
            const double p = clamp01(box->progress());
            if (p > 0) below += cardSpacing * p;
            const int h = box->heightForWidth(inner);
            box->setGeometry(innerLeft, int(std::lround(below)), inner, h);
            box->setVisible(h > 0);
            below += h;
        }
    }
    // The parent is told when the height in whole pixels changes. Going from 74.2 to 74.8 stays at
    // 75 and needs just a repaint.
    if (laidOutHeight_ != int(std::ceil(y))) {
        laidOutHeight_ = int(std::ceil(y));
        updateGeometry();
    }
    update();
}

void VersionTimeline::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void VersionTimeline::dropLeft() {
    const auto gone = std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) {
        // An entry has to have faded out and come to rest. Several calls may be queued for the
        // same fade, and the later ones find nothing and return.
        return e->leaving && e->motion && e->motion->presence.value() <= 0 && !e->motion->presence.isRunning();
    });
    if (gone == entries_.end()) return;
    entries_.erase(gone, entries_.end());
    relayout();
}

// Gives the card at its full height, even while the entry is growing in and less of it is drawn.
QRect VersionTimeline::cardRect(const std::string& id) const {
    const Entry* e = find(id);
    if (!e) return {};
    return QRectF(cardLeft, e->top, width() - cardLeft, e->fullHeight).toAlignedRect();
}

QRect VersionTimeline::labelRect(const std::string& id) const {
    const Entry* e = find(id);
    if (!e || e->node.renaming) return {};
    const QFontMetrics m(labelFont());
    // With an inner width of 200 and a badge 50 wide, the label has 200 - 6 - 50 = 144 left.
    // paintEntry() uses the same sum, so the tooltip area matches the drawn label.
    const int room = innerWidth(width()) - (e->node.showsBadge() ? badgeSpacing + badgeSize().width() : 0);
    const int width = std::min(room, KitPaint::textWidth(labelFont(), e->node.label()));
    const int top = int(e->top) + cardPadY + (titleHeight() - m.height()) / 2;
    return {innerLeft, top, std::max(0, width), m.height()};
}

QRect VersionTimeline::badgeRect(const std::string& id) const {
    const Entry* e = find(id);
    if (!e || !e->node.showsBadge()) return {};
    const QRect label = labelRect(id);
    const QSize size = badgeSize();
    // QRect::right() is the last column inside the rectangle, so 1 is added to reach its edge.
    return {label.right() + 1 + badgeSpacing, int(e->top) + cardPadY + (titleHeight() - size.height()) / 2, size.width(),
            size.height()};
}

QPointF VersionTimeline::dotCentre(const std::string& id) const {
    const Entry* e = find(id);
    if (!e) return {};
    return {railWidth / 2.0, e->top + dotTop + dotSize / 2};
}

double VersionTimeline::dotScale(const std::string& id) const {
    const Entry* e = find(id);
    return e ? e->dotScale() : 0;
}

InlineTextField* VersionTimeline::renameField(const std::string& id) const {
    const Entry* e = find(id);
    return e ? e->field.data() : nullptr;
}
SmallButton* VersionTimeline::restoreButton(const std::string& id) const {
    const Entry* e = find(id);
    return e ? e->restore.data() : nullptr;
}
SmallButton* VersionTimeline::trashButton(const std::string& id) const {
    const Entry* e = find(id);
    return e ? e->trash.data() : nullptr;
}
RestoreConfirmation* VersionTimeline::confirmation(const std::string& id) const {
    const Entry* e = find(id);
    // The cast relies on ensureControls(), which puts a RestoreConfirmation into this box and
    // nothing else.
    return e && e->confirm ? static_cast<RestoreConfirmation*>(e->confirm->content()) : nullptr;
}
RevealBox* VersionTimeline::actionRow(const std::string& id) const {
    const Entry* e = find(id);
    return e ? e->actions.data() : nullptr;
}
RevealBox* VersionTimeline::confirmationBox(const std::string& id) const {
    const Entry* e = find(id);
    return e ? e->confirm.data() : nullptr;
}

// The rail does not count as part of a card. The lower edge belongs to the next entry: with a top
// of 0 and a height of 60, y = 59 hits this one and y = 60 the one below.
VersionTimeline::Entry* VersionTimeline::cardAt(QPoint point) const {
    if (point.x() < cardLeft) return nullptr;
    for (const auto& e : entries_) {
        if (!e->leaving && point.y() >= e->top && point.y() < e->top + e->height) return e.get();
    }
    return nullptr;
}

void VersionTimeline::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Entry* e = cardAt(event->position().toPoint());
    // The id is kept and not the entry, which may be gone before the button is released.
    pressed_ = e ? std::optional(e->node.version.id) : std::nullopt;
    swallowRelease_ = false;
}

void VersionTimeline::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Entry* e = cardAt(event->position().toPoint());
    // Press and release must fall on the same entry. The release that ends a double click does not
    // count, or it would select what is being renamed.
    const bool click = pressed_ && e && e->node.version.id == *pressed_ && !swallowRelease_;
    pressed_.reset();
    swallowRelease_ = false;
    if (!click) return;
    // The click counts once no second click has come within the double-click interval.
    const std::string id = e->node.version.id;
    // Gives each click its own number, so a late timer can tell whether it is still the latest for
    // its entry. Clicks 1 and 2 on one card within the interval: the first timer finds 2 stored
    // and stops, and the second selects.
    const std::uint64_t mine = ++clicks_;
    pendingClicks_[id] = mine;
    const QPointer<VersionTimeline> self(this);
    const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    timeline_->after(interval, [self, id, mine] {
        if (!self) return;
        const auto pending = self->pendingClicks_.find(id);
        if (pending == self->pendingClicks_.end() || pending->second != mine) return;
        self->pendingClicks_.erase(pending);
        if (Entry* entry = self->find(id)) {
            // Copied for the same reason as the other actions: selecting can bring a new list that
            // replaces the node during the call.
            const auto select = entry->node.actions.select;
            if (select) select();
        }
    });
}

void VersionTimeline::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    swallowRelease_ = true;
    pressed_.reset();
    Entry* e = cardAt(event->position().toPoint());
    if (!e) return;
    // Takes back the waiting click, so its timer finds nothing and the double click renames
    // without also selecting.
    pendingClicks_.erase(e->node.version.id);
    e->node.beginRenaming();
    openRenaming(*e);
}

// Compares ids, so moves within one card cost nothing. The earlier entry is looked up again
// because it may have left the list meanwhile.
void VersionTimeline::setHovered(Entry* entry) {
    const std::string id = entry ? entry->node.version.id : std::string();
    if (id == hovered_) return;
    if (Entry* before = find(hovered_)) {
        before->node.hovering = false;
        motions(*before).hover.animate(0, Motion::hover());
    }
    hovered_ = id;
    if (entry) {
        entry->node.hovering = true;
        motions(*entry).hover.animate(1, Motion::hover());
    }
}

void VersionTimeline::mouseMoveEvent(QMouseEvent* event) { setHovered(cardAt(event->position().toPoint())); }

void VersionTimeline::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(nullptr);
}

bool VersionTimeline::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const Entry* e = cardAt(help->pos())) {
            const std::string& id = e->node.version.id;
            if (labelRect(id).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), EditorTexts::renameHelp, this);
                return true;
            }
            if (badgeRect(id).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), EditorTexts::currentHelp, this);
                return true;
            }
        }
        // Over the rest of a card or the rail an open tooltip is closed, so it does not linger
        // after the pointer has left the label or badge.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void VersionTimeline::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = event->rect();
    for (auto& e : entries_) {
        // Entries outside the repainted area are skipped, and so is one of height 0, which
        // therefore does not count as landed before it has some height to show.
        if (e->top > area.bottom() || e->top + e->height < area.top() || e->height <= 0) continue;
        paintEntry(p, *e);
    }
}

// Draws in the entry's own coordinates, with the card's top at 0. The flags serve where no motions
// exist yet; otherwise the animated values do.
void VersionTimeline::paintEntry(QPainter& p, Entry& e) {
    if (!e.node.landed) {
        // The dot pops in when the entry is first shown.
        e.node.landed = true;
        motions(e).land.animate(1, Motion::bouncy());
    }
    const VersionNode& node = e.node;
    const double presence = e.presence();
    const int inner = innerWidth(width());
    p.save();
    // Clips to the height as drawn. At a presence of 0.5, an arriving card of full height 60 has
    // 30 visible pixels and is shifted up by 30, so its lower half shows first.
    p.setClipRect(QRectF(0, e.top, width(), e.height), Qt::IntersectClip);
    p.setOpacity(presence);
    // An entry coming in slides down from the top of its place; one leaving only fades.
    p.translate(0, e.top - (e.leaving ? 0 : (1 - presence) * e.fullHeight));

    const double selected = e.motion ? clamp01(e.motion->selection.value()) : (node.isSelected ? 1 : 0);
    const double hovered = e.motion ? clamp01(e.motion->hover.value()) : (node.hovering ? 1 : 0);
    const QRectF card(cardLeft, 0, width() - cardLeft, e.fullHeight);
    // The hover fill gives way as the selection comes in: hovered at 1 and selected at 0.25 gives
    // 0.75 of the fill and 0.12 * 0.25 = 0.03 of the accent.
    KitPaint::roundedFill(p, card, cardRadius, KitPaint::faded(AppPalette::fill.resolved(), hovered * (1 - selected)));
    KitPaint::roundedFill(p, card, cardRadius, KitPaint::faded(AppPalette::accent.resolved(), 0.12 * selected));

    // The rail: the line runs from under the dot to the next entry's dot.
    if (!node.isLast) {
        p.fillRect(QRectF(railWidth / 2.0 - railLine / 2, dotTop + dotSize, railLine, e.fullHeight),
                   AppPalette::hairline.resolved());
    }
    const double scale = e.dotScale();
    p.save();
    p.translate(railWidth / 2.0, dotTop + dotSize / 2);
    p.scale(scale, scale);
    const QColor ring = node.isCurrent ? AppPalette::accent.resolved() : AppPalette::faint.resolved();
    p.setBrush(node.isCurrent ? AppPalette::accent.resolved() : AppPalette::surface.resolved());
    p.setPen(QPen(ring, dotStroke));
    const double r = (dotSize - dotStroke) / 2;  // the stroke inside the circle
    p.drawEllipse(QPointF(0, 0), r, r);
    p.restore();

    const int title = titleHeight();
    if (!node.renaming) {
        const QFontMetrics m(labelFont());
        const int room = inner - (node.showsBadge() ? badgeSpacing + badgeSize().width() : 0);
        // Shortened before the badge is placed, so the badge follows the text that is really drawn
        // and still fits within the card.
        const QString label = m.elidedText(node.label(), Qt::ElideRight, std::max(0, room));
        p.setFont(labelFont());
        p.setPen(AppPalette::ink.resolved());
        const QRectF labelBox(innerLeft, cardPadY, std::max(0, room), title);
        p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
        if (node.showsBadge()) {
            const QSize size = badgeSize();
            const QRectF badge(innerLeft + KitPaint::textWidth(labelFont(), label) + badgeSpacing,
                               cardPadY + (title - size.height()) / 2.0, size.width(), size.height());
            KitPaint::capsuleFill(p, badge, KitPaint::faded(AppPalette::accent.resolved(), 0.16));
            p.setFont(badgeFont());
            p.setPen(AppPalette::accent.resolved());
            p.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, EditorTexts::current);
        }
    }
    p.setFont(metaFont());
    p.setPen(AppPalette::faint.resolved());
    // Uses the cached height from the layout, so the wrapped text gets the room that was reserved
    // for it.
    p.drawText(QRectF(innerLeft, cardPadY + title + cardSpacing, inner, metaHeight(e.meta, inner)),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, e.meta);
    p.restore();
}

}  // namespace quillaro
