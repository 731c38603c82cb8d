/*
 * Lays out a script's page, with a status line and title above the editable text and a chapter
 * rail beside it or in its margin, and paints the placeholder for when no script is open. Values
 * from the editor pass through the page, which adds its own chapter model, to the text view. Page
 * width and chapters together decide where the rail goes. Each change of place builds a new rail
 * that fades in while a picture of the old one fades out.
 */
#include "quillaro/editor/ScriptPage.h"

#include <QGraphicsOpacityEffect>

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/core/ReadingTime.h"
#include "quillaro/editor/EditorChapterRail.h"
#include "quillaro/editor/EditorRules.h"
#include "quillaro/editor/EditorViewTexts.h"
#include "quillaro/editor/PageChapters.h"
#include "quillaro/editor/PageTextView.h"
#include "quillaro/engine/CuelineSession.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/kit/ProgressLine.h"

namespace quillaro {

namespace {

// Faint caption text, its colour taken as it paints so that it follows the appearance.
KitLabel* captionLabel(QWidget* parent, const QString& text = {}, DynamicColour colour = AppPalette::faint) {
    return new KitLabel(text, KitFonts::system(KitFonts::captionSize), colour, KitLabel::Lines::one, parent);
}

}  // namespace

// Shows up to three parts in one row: the count, the model's state with a download bar, and a
// failure. Each setter changes its own part and then has the dots placed again.
PageStatus::PageStatus(CuelineSession& session, QWidget* parent) : QWidget(parent), session_(session) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    summary_ = captionLabel(this);
    modelDot_ = captionLabel(this, EditorViewTexts::separator);
    model_ = captionLabel(this);
    bar_ = new ProgressLine(AppPalette::hairline, AppPalette::accent, 4, this);
    bar_->setFixedWidth(80);
    failureDot_ = captionLabel(this, EditorViewTexts::separator);
    failure_ = captionLabel(this, {}, AppPalette::both(AppPalette::red));
    for (QWidget* w : {static_cast<QWidget*>(summary_), static_cast<QWidget*>(modelDot_), static_cast<QWidget*>(model_),
                       static_cast<QWidget*>(bar_), static_cast<QWidget*>(failureDot_), static_cast<QWidget*>(failure_)})
        row->addWidget(w);
    row->addStretch(1);
    connect(&session, &CuelineSession::phaseChanged, this, &PageStatus::follow);
    connect(&session, &CuelineSession::downloadChanged, this, &PageStatus::follow);
    // Must follow the creation of all the labels, because each of these calls ends in placeDots,
    // which looks at every part.
    setWords(0);
    setFailure(std::nullopt);
    follow();
}

// No value and zero differ: no value blanks the part, while 0 goes to ReadingTime::summary like
// any other count. An empty summary hides the label, so that it leaves no gap in the row.
void PageStatus::setWords(std::optional<int> words) {
    summary_->setText(words ? QString::fromStdString(ReadingTime::summary(*words)) : QString());
    summary_->setVisible(!summary_->text().isEmpty());
    placeDots();
}

void PageStatus::setFailure(const std::optional<std::string>& failure) {
    failure_->setText(failure ? QString::fromStdString(*failure) : QString());
    failure_->setVisible(failure.has_value());
    placeDots();
}

void PageStatus::follow() {
    const std::optional<std::string> status = EditorRules::modelStatus(session_.phase(), session_.download());
    model_->setText(status ? QString::fromStdString(*status) : QString());
    model_->setVisible(status.has_value());
    placeDots();
    // The bar needs both a status and a download. Checking the download here also guards the
    // fraction read below.
    const bool downloading = status && session_.download();
    bar_->setVisible(downloading);
    if (downloading) bar_->setFraction(session_.download()->fraction());
}

// Asks isHidden, not isVisible: before the window shows, isVisible is false for every child, and
// no dot would be placed. With the count hidden and the model and failure shown, only the
// failure's dot appears.
void PageStatus::placeDots() {
    // A dot goes between parts shown, never before the first.
    modelDot_->setVisible(!model_->isHidden() && !summary_->isHidden());
    failureDot_->setVisible(!failure_->isHidden() && (!summary_->isHidden() || !model_->isHidden()));
}

// Uses the same test as placeDots, so the string has a separator exactly where the row shows a
// dot.
QString PageStatus::text() const {
    QStringList parts;
    if (!summary_->isHidden()) parts << summary_->text();
    if (!model_->isHidden()) parts << model_->text();
    if (!failure_->isHidden()) parts << failure_->text();
    return parts.join(QStringLiteral(" \u00B7 "));
}

ScriptPage::ScriptPage(CuelineSession& session, ScriptTextView::Values values, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scriptPage"));
    chapters_ = new PageChapters(this);
    // Set before the text view is built, since that view's constructor hands its page to the
    // chapter model.
    values.chapters = chapters_;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    beside_ = new QWidget(this);
    // The rail's column gives way on a page narrowed under it, and the rail with it (placeRail):
    // it never holds the page wider than the panes beside it leave.
    beside_->setMaximumWidth(railLeading + EditorChapterRail::columnWidth + railTrailing);
    // An explicit minimum replaces the one the layout would derive from the rail. It is 1 because
    // Qt treats 0 as no minimum set.
    beside_->setMinimumWidth(1);
    auto* besideLayout = new QHBoxLayout(beside_);
    // The rail's own room for its rows' focus ring lies in these margins.
    const int ring = EditorChapterRail::ringRoom;
    besideLayout->setContentsMargins(railLeading - ring, 0, railTrailing - ring, 0);
    beside_->hide();
    row->addWidget(beside_);
    auto* body = new QWidget(this);
    row->addWidget(body, 1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header keeps the page's 600 measure, centred in the column.
    header_ = new QWidget(body);
    // The side margins count towards the maximum: 656 less 28 on each side leaves the measure of
    // 600.
    header_->setMaximumWidth(600 + 2 * 28);
    auto* head = new QVBoxLayout(header_);
    head->setContentsMargins(28, 36, 28, 14);
    head->setSpacing(10);
    status_ = new PageStatus(session, header_);
    title_ = new KitLabel({}, KitFonts::serif(EditorRules::titleSize(values.fontSize), QFont::DemiBold), AppPalette::ink,
                          KitLabel::Lines::wrap, header_);
    head->addWidget(status_);
    head->addWidget(title_);
    // Centred at its full measure (an aligned widget would shrink to its content and leave the
    // page's text edge).
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* centred = new QHBoxLayout;
    centred->setSpacing(0);
    centred->addStretch(1);
    // The large stretch gives the header nearly all the width until it meets its maximum. A column
    // 500 wide gives it about 499; one 1000 wide gives it 656 and leaves 172 on each side.
    centred->addWidget(header_, 1000);
    centred->addStretch(1);
    column->addLayout(centred);
    text_ = new ScriptTextView(values, body);
    column->addWidget(text_, 1);
    // Runs from 0, out of place and transparent, to 1, fully in place. It starts at 1, as there is
    // no rail to bring in yet.
    railEntry_ = new MotionValue(this, 1);
    connect(railEntry_, &MotionValue::valueChanged, this, &ScriptPage::showRailEntry);
    connect(chapters_, &PageChapters::chaptersChanged, this, &ScriptPage::placeRail);
    setValues(std::move(values));
}

void ScriptPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeRail();
}

// Called at each resize and change of chapters. The rail is rebuilt only when its placement
// changes, so dragging the window edge doesn't restart the fade.
void ScriptPage::placeRail() {
    const auto placement = EditorRules::railPlacement(width(), !chapters_->chapters().empty());
    if (placement != placement_) {
        // A new place brings a new rail, with nothing hovered or aimed at.
        letRailLeave();
        // Follows letRailLeave, which must find the old rail still showing: hiding beside_ first
        // would make that rail invisible, and it would go without its picture.
        placement_ = placement;
        beside_->setVisible(placement == EditorRules::RailPlacement::beside);
        if (placement == EditorRules::RailPlacement::beside) {
            rail_ = new EditorChapterRail(*chapters_, beside_);
            beside_->layout()->addWidget(rail_);
        } else if (placement == EditorRules::RailPlacement::inMargin) {
            rail_ = new EditorChapterRail(*chapters_, this);
        }
        // There is no rail when the placement is neither beside nor in the margin, and then
        // nothing is animated.
        if (rail_) {
            rail_->setGraphicsEffect(new QGraphicsOpacityEffect);
            // Set to 0 before the rail is shown, so that it doesn't flash at full strength ahead
            // of its fade.
            railEntry_->jump(0);
            rail_->show();
            railEntry_->animate(1, Motion::quick());
        }
    }
    // Also needed when the placement is unchanged: a rail in the margin lies in no layout and has
    // to take the page's new height.
    showRailEntry(railEntry_->value());
}

void ScriptPage::letRailLeave() {
    // A rail that isn't on screen has nothing to fade, so it is deleted without a picture.
    if (!rail_ || !rail_->isVisible()) {
        delete rail_;
        rail_ = nullptr;
        return;
    }
    // A picture of the rail leaves in its place, out to the leading edge as it fades; the rail
    // itself goes at once.
    auto* still = new QLabel(this);
    still->setPixmap(rail_->grab());
    // Mapped into the page's coordinates, because the old rail may have been a child of beside_.
    still->setGeometry(QRect(rail_->mapTo(this, QPoint()), rail_->size()));
    auto* fade = new QGraphicsOpacityEffect(still);
    still->setGraphicsEffect(fade);
    delete rail_;
    rail_ = nullptr;
    leavingRail_ = still;
    still->show();
    still->raise();
    auto* leave = new MotionValue(still, 1);
    // The starting x is captured once, so each step is measured from there and doesn't add to the
    // last. At 0.25 the picture stands three quarters of railEntryOffset to the left, at a quarter
    // of its opacity.
    connect(leave, &MotionValue::valueChanged, still, [still, fade, x = still->x()](double shown) {
        still->move(x - int(std::lround(railEntryOffset * (1 - shown))), still->y());
        fade->setOpacity(shown);
    });
    // The motion value is a child of the picture, so deleting the picture at the end removes both.
    connect(&leave->animation(), &QVariantAnimation::finished, still, &QObject::deleteLater);
    leave->animate(0, Motion::quick());
}

void ScriptPage::showRailEntry(double shown) {
    if (!rail_) return;
    const int offset = int(std::lround(railEntryOffset * (1 - shown)));
    if (placement_ == EditorRules::RailPlacement::inMargin) {
        // The ring's room is taken off the left edge, so that the rows themselves start at
        // railLeading.
        rail_->setGeometry(railLeading - EditorChapterRail::ringRoom - offset, 0, EditorChapterRail::outerWidth, height());
        rail_->raise();
    } else {
        // What the left margin loses the right one gains: their sum stays the same, and the rail
        // slides without changing width.
        beside_->layout()->setContentsMargins(railLeading - EditorChapterRail::ringRoom - offset, 0,
                                              railTrailing - EditorChapterRail::ringRoom + offset, 0);
    }
    // The effect only while it fades: text draws sharper without one.
    if (shown >= 1) {
        // Removing the effect also deletes it, so later calls with a smaller value find no effect
        // to fade.
        rail_->setGraphicsEffect(nullptr);
    } else if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(rail_->graphicsEffect())) {
        fade->setOpacity(shown);
    }
}

// The title is a separate label, so the text also gets it as its accessible name.
void ScriptPage::setTitle(const QString& title) {
    title_->setText(title);
    text_->page()->setAccessibleName(title);
}

// The caller's values carry no chapter model of this page, so it is put in on each call. The
// title's size follows the text size.
void ScriptPage::setValues(ScriptTextView::Values values) {
    values.chapters = chapters_;
    title_->setTextFont(KitFonts::serif(EditorRules::titleSize(values.fontSize), QFont::DemiBold));
    text_->setValues(std::move(values));
}

// The message is painted, not held in a label, so the accessible name has to carry it and be
// renewed whenever it changes.
EmptyPage::EmptyPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("emptyPage"));
    setAccessibleName(text());
}

void EmptyPage::setHasScripts(bool hasScripts) {
    hasScripts_ = hasScripts;
    setAccessibleName(text());
    update();
}

QString EmptyPage::text() const { return hasScripts_ ? EditorViewTexts::chooseScript : EditorViewTexts::createScript; }

void EmptyPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppPalette::window.resolved());
    const QFont font = KitFonts::serif(17);
    const int iconSize = IconTable::pixelsFor(34);
    const int textHeight = QFontMetrics(font).height();
    // Centres icon, gap and text as one block. With a height of 400, an icon of 40 and text of 24,
    // the icon starts at 163 and the text at 213.
    const int top = (height() - iconSize - 10 - textHeight) / 2;
    IconTable::paint(p, QRectF((width() - iconSize) / 2.0, top, iconSize, iconSize), Symbol("doc.text"), iconSize,
                     AppPalette::faint.resolved());
    p.setFont(font);
    p.setPen(AppPalette::secondary.resolved());
    p.drawText(QRect(0, top + iconSize + 10, width(), textHeight), Qt::AlignHCenter, text());
}

}  // namespace quillaro
