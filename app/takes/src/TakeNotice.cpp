/*
 * Shows a floating capsule that reports either a take's failure or where the last take was saved.
 * The setters and the controller's phase signal all lead to follow(), which picks the content,
 * rebuilds the row if needed and animates the presence value. That value drives the opacity, and
 * the old capsule is cleared only when its fade out has reached zero.
 */
#include "quillaro/takes/TakeNotice.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/kit/SymbolView.h"
#include "quillaro/takes/TakeController.h"
#include "quillaro/takes/TakeTexts.h"
#include "TakeQtText.h"

namespace fs = std::filesystem;

namespace quillaro {

namespace {
constexpr int maximumFailureLines = 2;
}

TakeNotice::TakeNotice(TakeController& take, FileReveal reveal, QWidget* parent)
    : QWidget(parent), take_(take), reveal_(std::move(reveal)), presence_(this, 0) {
    setObjectName(QStringLiteral("takeNotice"));
    setAttribute(Qt::WA_TranslucentBackground);
    row_ = new QHBoxLayout(this);
    // The margins include room for the shadow, which is painted inside the widget but outside the
    // capsule; capsuleRect() takes the same room off again.
    row_->setContentsMargins(FloatingPlate::shadowRoom(shadow) + QMargins(16, 0, 12, 0));
    row_->setSpacing(10);
    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0);
    setGraphicsEffect(fade);
    connect(&presence_, &MotionValue::valueChanged, this, [this, fade](double p) {
        // The animated value may overshoot its target, and an opacity has to stay between 0 and 1.
        fade->setOpacity(std::clamp(p, 0.0, 1.0));
        // Gone: the old capsule leaves with its fade.
        if (p <= 0 && presence_.target() <= 0) clear();
        emit presenceChanged();
    });
    connect(&take_, &TakeStatus::phaseChanged, this, &TakeNotice::follow);
    hide();
}

// A failure wins over a saved file, so an earlier recording does not hide the message.
TakeNotice::Content TakeNotice::content(const TakePhase& phase, const std::optional<fs::path>& saved) {
    if (std::holds_alternative<take_phase::Failed>(phase)) return Content::failure;
    return saved ? Content::saved : Content::none;
}

// A count below 1 gives the bare label; a count of 3 gives the label, a space and "3".
QString TakeNotice::takeLabel(int takeCount) {
    return takeCount >= 1 ? qs(takeText::takeLabel) + QLatin1Char(' ') + QString::number(takeCount) : qs(takeText::takeLabel);
}

QString TakeNotice::savedSentence(int takeCount, const fs::path& folder) {
    return takeLabel(takeCount) + qs(takeText::savedTo) + QString::fromStdString(folder.filename().string());
}

void TakeNotice::setSaved(std::optional<fs::path> saved) {
    if (saved == saved_) return;
    saved_ = std::move(saved);
    follow();
}

void TakeNotice::setTakeCount(int takeCount) {
    if (takeCount == takeCount_) return;
    takeCount_ = takeCount;
    follow();
}

void TakeNotice::setFolder(fs::path folder) {
    if (folder == folder_) return;
    folder_ = std::move(folder);
    follow();
}

QString TakeNotice::text() const { return shownText_; }

void TakeNotice::follow() {
    const Content next = content(take_.phase(), saved_);
    if (next == Content::none) {
        // Text and widgets stay as they are during the fade. If content returns before it ends,
        // the target is 1 again and the clearing condition no longer holds.
        presence_.animate(0, Motion::standard());
        return;
    }
    QString text;
    if (next == Content::failure)
        text = QString::fromStdString(std::get<take_phase::Failed>(take_.phase()).message);
    else
        text = savedSentence(takeCount_, folder_);
    // Equal content is left standing, so repeated signals do not replace a button the user may be
    // pressing. A missing button means that nothing is built yet.
    if (next != shown_ || text != shownText_ || !button_) build(next, text);
    // Has to follow build(), which hides the widget through clear().
    show();
    presence_.animate(1, Motion::standard());
}

void TakeNotice::clear() {
    // Later, not now: the old capsule's button may be the one being clicked.
    const auto drop = [](QWidget* w) {
        w->hide();
        w->deleteLater();
    };
    // takeAt() hands the item over to the caller, so each one is deleted here after its widget has
    // been dealt with.
    while (QLayoutItem* item = row_->takeAt(0)) {
        if (QWidget* w = item->widget()) drop(w);
        // The failure lines sit in a nested layout but are children of this widget. Deleting the
        // layout alone would leave them behind, so they are dropped one by one.
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* w = inner->widget()) drop(w);
                delete inner;
            }
        }
        delete item;
    }
    button_ = nullptr;
    shown_ = Content::none;
    shownText_.clear();
    hide();
}

void TakeNotice::build(Content content, const QString& text) {
    // Comes first because clear() also resets the shown content and text, which are set right
    // after it.
    clear();
    shown_ = content;
    shownText_ = text;
    const QFont callout = KitFonts::system(KitFonts::calloutSize);
    const QFont semibold = KitFonts::system(KitFonts::calloutSize, QFont::DemiBold);
    const int symbolPixels = IconTable::pixelsFor(KitFonts::calloutSize);
    if (content == Content::failure) {
        row_->addWidget(new SymbolView(Symbol("exclamationmark.triangle.fill"), AppPalette::orange, symbolPixels, this));
        // At most two lines, each as long as it is: the capsule widens rather than wraps.
        auto* lines = new QVBoxLayout;
        lines->setSpacing(0);
        lines->addStretch(1);
        const QStringList parts = shownText_.split(QLatin1Char('\n'));
        // Further lines of a longer message are not shown, although text() still returns the whole
        // of it.
        for (int i = 0; i < std::min<int>(maximumFailureLines, int(parts.size())); ++i)
            lines->addWidget(new KitLabel(parts[i], callout, AppPalette::ink, KitLabel::Lines::one, this));
        lines->addStretch(1);
        row_->addLayout(lines);
        button_ = new SmallButton(qs(takeText::dismiss), AppPalette::ink, [this] { dismiss(); }, this);
    } else {
        row_->addWidget(new SymbolView(Symbol("checkmark"), AppPalette::green, symbolPixels, this));
        row_->addWidget(new KitLabel(shownText_, callout, AppPalette::ink, KitLabel::Lines::one, this));
        button_ = new SmallButton(qs(takeText::showLastRecording), AppPalette::accent, [this] { showLastRecording(); }, this);
        // The saved content is chosen only when saved_ holds a path, so the dereference has a
        // value here.
        button_->setToolTip(QString::fromStdString(saved_->string()));
    }
    button_->setFont(semibold);
    row_->addWidget(button_);
    for (int i = 0; i < row_->count(); ++i)
        if (QWidget* w = row_->itemAt(i)->widget()) row_->setAlignment(w, Qt::AlignVCenter);
    // Its own size always: never squeezed or wrapped by the host, and at least 40 points high.
    const QMargins room = FloatingPlate::shadowRoom(shadow);
    const QSize hint = row_->sizeHint();
    // The hint already contains the row's margins, so the shadow room is added to the minimum as
    // well; otherwise the capsule itself would come out lower than intended.
    setFixedSize(hint.width(), std::max(hint.height(), minimumHeight + room.top() + room.bottom()));
    update();
}

QRect TakeNotice::capsuleRect() const { return rect() - FloatingPlate::shadowRoom(shadow); }

// Nothing is hidden directly: the controller leaves its failed phase, and the signal brings
// follow() back, which fades the notice out or turns to the saved file if there is one.
void TakeNotice::dismiss() { take_.dismissFailure(); }

void TakeNotice::showLastRecording() {
    if (saved_) reveal_.reveal({*saved_});
}

void TakeNotice::paintEvent(QPaintEvent*) {
    if (shown_ == Content::none) return;
    QPainter p(this);
    const QRectF capsule(capsuleRect());
    // Half the height as radius makes both ends full half circles.
    const double r = capsule.height() / 2;
    FloatingPlate::paintShadow(p, capsule, r, shadow, QRectF(rect()));
    FloatingPlate::paintMaterial(p, capsule, r);
}

}  // namespace quillaro
