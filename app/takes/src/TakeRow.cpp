/*
 * Draws one take in the list and carries out its commands. What is read from the take's file goes
 * into facts_, and showFacts() spreads it over the title, subtitle, copy ring and chapters button.
 * Refreshing, opening the menu, a change in the phone's copies and painting each read the file
 * again. A successful rename and a move to the trash end in changed_(), which tells the owner. One
 * hover value, animated between 0 and 1, drives both the row's background and its menu button.
 */
#include "quillaro/takes/TakeRow.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/InlineTextField.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/takes/ChapterClipboard.h"
#include "quillaro/takes/TakeChaptersButton.h"
#include "quillaro/takes/TakeCopyRing.h"
#include "quillaro/takes/TakeFiles.h"
#include "quillaro/takes/TakeSubtitle.h"
#include "quillaro/takes/TakeTexts.h"
#include "quillaro/takes/TakeThumbnail.h"
#include "quillaro/takes/TakeTitle.h"
#include "PlainTip.h"
#include "TakeQtText.h"

namespace quillaro {

namespace {

QFont titleFont() { return KitFonts::system(13.5); }

// The ellipsis that opens the row's menu; it fades with the row's hover.
class MoreButton : public KitButton {
public:
    MoreButton(const TakeRow& row, std::function<void()> action, QWidget* parent)
        : KitButton(std::move(action), parent), row_(row) {
        // A click here leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(std::clamp(row_.hoverValue(), 0.0, 1.0));
        IconTable::paint(p, QRectF(rect()), Symbol("ellipsis"), IconTable::pixelsFor(13), AppPalette::faint.resolved());
    }
    // The look follows the row's hover value, so the button's own hover changes nothing.
    void hoverChanged() override {}

private:
    // The row is also the parent, so it is there whenever the button paints.
    const TakeRow& row_;
};

}  // namespace

TakeRow::TakeRow(Recording take, int number, std::function<void()> changed, Services services,
                 const RelativeDate& dates, Date now, QWidget* parent)
    : QWidget(parent),
      take_(std::move(take)),
      number_(number),
      changed_(std::move(changed)),
      services_(std::move(services)),
      dates_(dates),
      now_(now),
      hover_(this, 0) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(10);

    thumbnail_ = new TakeThumbnail(take_.url, this);
    row->addWidget(thumbnail_, 0, Qt::AlignVCenter);
    texts_ = new QVBoxLayout;
    texts_->setContentsMargins(0, 0, 0, 0);
    texts_->setSpacing(1);
    title_ = new KitLabel(QString(), titleFont(), AppPalette::ink, KitLabel::Lines::cut, this);
    subtitle_ = new KitLabel(QString(), KitFonts::system(KitFonts::captionSize), AppPalette::faint, KitLabel::Lines::cut, this);
    texts_->addWidget(title_);
    texts_->addWidget(subtitle_);
    row->addLayout(texts_, 1);

    ring_ = new TakeCopyRing(services_.phone, this);
    row->addWidget(ring_, 0, Qt::AlignVCenter);
    // more_ is read at the click, long after this assignment. The menu opens at the button's lower
    // left corner.
    more_ = new MoreButton(*this, [this] {
        if (QMenu* shown = menu(this)) shown->popup(more_->mapToGlobal(QPoint(0, more_->height())));
    }, this);
    row->addWidget(more_, 0, Qt::AlignVCenter);

    // Each step of the fade repaints the button, and the step that reaches 0 lets placeMore() hide
    // it.
    connect(&hover_, &MotionValue::valueChanged, this, [this] {
        more_->update();
        placeMore();
    });
    // The phone is optional. The signal does not say which take moved, so each row with a phone
    // take looks at its own file.
    if (services_.phone) {
        connect(&services_.phone->copiesNotifier(), &PhoneTakeCopiesNotifier::copiesChanged, this, [this] {
            if (facts_.phoneTake) followPhoneTake();
        });
    }
    // Hands the row its own members, so the assignments in refresh() change nothing here; the call
    // is made to read and show the facts.
    refresh(take_, number_, dates_, now_);
}

// Points the row at a take, new or the same. take_ must be set before the facts are read, and the
// facts before showFacts(). With an unchanged path setUrl() returns early and the picture stays.
void TakeRow::refresh(const Recording& take, int number, const RelativeDate& dates, Date now) {
    take_ = take;
    number_ = number;
    dates_ = dates;
    now_ = now;
    thumbnail_->setUrl(take_.url);
    setToolTip(plainTip(qs(takeText::doubleClickLead) + QString::fromStdString(take_.url.filename().string())));
    facts_ = TakeFacts::read(take_.url);
    showFacts();
}

// Uses facts_.chapter, so the facts have to be current before this is called.
std::string TakeRow::title() const { return TakeTitle::of(take_.url, number_, facts_.chapter); }

// Brings the child widgets in line with facts_ without reading the disk; callers that need fresh
// facts read them first.
void TakeRow::showFacts() {
    const QString title = QString::fromStdString(this->title());
    title_->setText(title);
    more_->setToolTip(plainTip(qs(takeText::moreActionsLead) + title));
    more_->setAccessibleName(qs(takeText::moreActionsLead) + title);
    showSubtitle();
    ring_->setTake(facts_.phoneTake);
    // The chapters button exists only from two marks up: a take going from two marks to one loses
    // it. Inserting at the ring's index puts it just left of the ring.
    if (facts_.marks.size() >= 2) {
        if (!chapters_) {
            chapters_ = new TakeChaptersButton(facts_.marks, services_.timeline, this);
            auto* row = static_cast<QHBoxLayout*>(layout());
            row->insertWidget(row->indexOf(ring_), chapters_, 0, Qt::AlignVCenter);
        }
        chapters_->setMarks(facts_.marks);
    } else {
        // Deleting null does nothing, so a row that never had the button may pass here too.
        delete chapters_;
        chapters_ = nullptr;
    }
    placeMore();
}

void TakeRow::followPhoneTake() {
    // The finished take replaces its preview under the same name and loses the preview's mark
    // before the ledger says it is received; no rescan need come after that.
    facts_ = TakeFacts::read(take_.url);
    // Still a phone take: only the caption can have moved on, so the title, ring and chapters are
    // left alone.
    if (facts_.phoneTake) {
        showSubtitle();
        return;
    }
    showFacts();
    // The path is the same as the preview's, so setUrl() would keep the old picture; reload()
    // fetches the new one.
    thumbnail_->reload();
}

void TakeRow::showSubtitle() {
    subtitle_->setText(QString::fromStdString(TakeSubtitle::text(take_, facts_, services_.phone, dates_, now_)));
}

// Reads the file anew, so that the entries fit its present tags and the row shows the same state
// as its menu.
std::vector<TakeMenuEntry> TakeRow::menuItems() {
    facts_ = TakeFacts::read(take_.url);
    showFacts();
    return TakeMenu::entries(facts_);
}

// Builds the menu but does not show it; the caller pops it up. It deletes itself on closing, so no
// caller may keep the pointer.
QMenu* TakeRow::menu(QWidget* parent) {
    using Command = TakeMenuEntry::Command;
    auto* shown = new QMenu(parent);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<TakeRow> self(this);
    const std::vector<TakeMenuEntry> items = menuItems();
    // Each action keeps the facts its menu was built from. A repaint may replace facts_ while the
    // menu is open, and the commands below dereference originals and cutout.
    const TakeFacts facts = facts_;
    for (const auto& entry : items) {
        if (entry.isDivider()) {
            shown->addSeparator();
            continue;
        }
        QAction* action = shown->addAction(QString::fromStdString(entry.title));
        if (entry.destructive) {
            // Qt's menus have no destructive style of their own: the trash symbol in red marks it.
            action->setIcon(QIcon(IconTable::pixmap(Symbol("trash"), 16, AppPalette::red.colour(), shown->devicePixelRatioF())));
        }
        const Command command = *entry.command;
        connect(action, &QAction::triggered, shown, [self, command, facts] {
            if (!self) return;
            switch (command) {
                case Command::open: self->open(); break;
                case Command::reveal: self->reveal(self->take_.url); break;
                case Command::revealOriginals: self->reveal(*facts.originals); break;
                case Command::revealCutout: self->reveal(*facts.cutout); break;
                case Command::copyChapters: copyChapters(facts.marks); break;
                case Command::rename: self->beginRename(); break;
                case Command::moveToTrash: self->moveToTrash(); break;
            }
        });
    }
    return shown;
}

// Repeated calls with the same state return early, so they do not restart the animation. hovering_
// is set before placeMore(), which shows the button at once although the fade still stands at 0.
void TakeRow::setHovering(bool hovering) {
    if (hovering == hovering_) return;
    hovering_ = hovering;
    hover_.animate(hovering ? 1 : 0, Motion::hover());
    placeMore();
    update();
}

// After the pointer leaves, a value of 0.4 still keeps the button visible, so it can fade out. A
// rename hides it whatever the hover.
void TakeRow::placeMore() {
    more_->setVisible(!renaming_ && (hovering_ || hover_.value() > 0));
}

void TakeRow::open() const {
    if (take_.stillExists()) FileReveal::open(take_.url);
}

void TakeRow::reveal(const std::filesystem::path& path) const { services_.reveal.reveal({path}); }

// The draft is the title as shown, so for an automatically named take it is the numbered text, not
// the file's stem. The title label is hidden but stays in the layout, ready for endRename().
void TakeRow::beginRename() {
    if (renaming_) return;
    const QString draft = QString::fromStdString(title());
    renaming_ = true;
    field_ = new InlineTextField(
        draft, [this](const QString& text) { commitRename(text); }, [this] { cancelRename(); }, this);
    field_->setFont(titleFont());
    texts_->insertWidget(0, field_);
    title_->hide();
    field_->show();
    placeMore();
}

void TakeRow::endRename() {
    renaming_ = false;
    if (field_) {
        // Called from the field's own key or focus handling: it goes once that is done.
        field_->hide();
        field_->deleteLater();
        field_ = nullptr;
    }
    title_->show();
    placeMore();
}

// The field is only deleted later, so text stays readable after endRename() even if it belongs to
// the field. changed_() comes last: nothing here touches the row after it.
void TakeRow::commitRename(const QString& text) {
    endRename();
    if (TakeFiles::rename(take_.url, text.toStdString())) changed_();
}

void TakeRow::cancelRename() { endRename(); }

void TakeRow::moveToTrash() {
    TakeFiles::trash(take_.url);
    changed_();
}

void TakeRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovering(true);
}

void TakeRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovering(false);
}

void TakeRow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) open();
}

void TakeRow::contextMenuEvent(QContextMenuEvent* event) { menu(this)->popup(event->globalPos()); }

void TakeRow::paintEvent(QPaintEvent*) {
    // Tags another program changed on disk show at the row's next drawing, applied after it.
    if (TakeFacts now = TakeFacts::read(take_.url); now != facts_) {
        // Stored at once, so the next paint compares equal and queues nothing more. The widgets
        // wait for the event loop because showFacts() can create or delete a child, which must not
        // happen during painting.
        facts_ = std::move(now);
        QMetaObject::invokeMethod(this, &TakeRow::showFacts, Qt::QueuedConnection);
    }
    const double shown = std::clamp(hover_.value(), 0.0, 1.0);
    if (shown <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    KitPaint::roundedFill(p, QRectF(rect()), cornerRadius, KitPaint::faded(AppPalette::fill.resolved(), shown));
}

}  // namespace quillaro
