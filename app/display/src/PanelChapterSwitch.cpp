/*
 * Shows the chapter in focus and two buttons that record the one before or after it. setFocus
 * stores the focus and fills the heading, the title and both buttons from it, with PanelRules
 * naming the target on each side. A click works out its target again from the stored focus and
 * hands the index to the record callback. The widget does not move the focus itself: whoever owns
 * it must call setFocus for the labels to change.
 */
#include "quillaro/display/PanelChapterSwitch.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/display/PanelButton.h"
#include "quillaro/display/PanelRules.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"

namespace quillaro {

namespace {

constexpr double inset = 10;

QFont captionFont() { return KitFonts::system(11); }
QFont titleFont() { return KitFonts::system(13, QFont::DemiBold); }

// "‹ Previous" over the target's title, to the leading edge; "Next ›" to the trailing one.
class SwitchButton final : public PanelButton {
public:
    // Starts with an empty face, which setTarget fills once the focus is known. Being wide, it may
    // become narrower than its text, and the title is then cut.
    SwitchButton(QString caption, Qt::Alignment side, std::function<void()> action, QWidget* parent)
        : PanelButton({}, std::move(action), parent), caption_(std::move(caption)), side_(side) {
        setWide(true);
    }
    // No index means no chapter on that side: the button stays in place, disabled, with the
    // substitute title the target carries.
    void setTarget(const PanelRules::SwitchTarget& target) {
        setFace({std::nullopt, false, target.title, {}});
        setEnabled(target.index.has_value());
        setToolTip(target.help);
    }
    // A plain colour and not a DynamicColour, since the panel's palette does not follow the system
    // appearance; it has to be set again with each palette.
    void setCaptionColour(const QColor& colour) {
        captionColour_ = colour;
        update();
    }

protected:
    // Replaces the one-row measure of PanelButton, whose sizeHint takes only the width from here:
    // the wider of the two lines, and the inset that paintLabel takes off again.
    QSizeF labelSize() const override {
        const double w = std::max(KitPaint::textWidth(captionFont(), caption_), KitPaint::textWidth(titleFont(), face().title));
        return {w + 2 * inset, QFontMetricsF(captionFont()).height() + 1 + QFontMetricsF(titleFont()).height()};
    }
    void paintLabel(QPainter& p, const QRectF& area, const QColor& text) const override {
        const QRectF box = area.adjusted(inset, 0, -inset, 0);
        const QFontMetricsF caption(captionFont()), title(titleFont());
        // Centres both lines as one block: a caption of 13 and a title of 16, with 1 between them,
        // make 30, so the block starts 15 above the middle.
        const double top = box.center().y() - (caption.height() + 1 + title.height()) / 2;
        const auto flags = side_ | Qt::AlignVCenter | Qt::TextSingleLine;
        p.setFont(captionFont());
        p.setPen(captionColour_);
        p.drawText(QRectF(box.left(), top, box.width(), caption.height()), flags, caption_);
        p.setFont(titleFont());
        p.setPen(text);
        // The area already lacks the button's padding of 14, so with the inset of 10 the text
        // keeps 24 from each edge.
        p.drawText(QRectF(box.left(), top + caption.height() + 1, box.width(), title.height()), flags,
                   title.elidedText(face().title, Qt::ElideRight, box.width()));
    }

private:
    QString caption_;
    Qt::Alignment side_;
    QColor captionColour_;
};

}  // namespace

PanelChapterSwitch::PanelChapterSwitch(const ChapterFocus& focus, const PanelPalette& palette, Record record,
                                       QWidget* parent)
    : QWidget(parent), focus_(focus), record_(std::move(record)) {
    QFont headingFont = KitFonts::system(11, QFont::DemiBold);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    heading_ = new KitLabel({}, headingFont, steady(palette.secondaryText));
    title_ = new KitLabel({}, KitFonts::system(16, QFont::DemiBold), steady(palette.text), KitLabel::Lines::cut);
    // Asks for the target at the click and not here, so the buttons follow each later setFocus.
    // Capturing this is sound because both buttons are its children and go with it.
    const auto go = [this](bool forward) {
        const auto target = forward ? PanelRules::next(focus_) : PanelRules::previous(focus_);
        if (target.index && record_) record_(*target.index);
    };
    previous_ = new SwitchButton(DisplayTexts::previousChapter(), Qt::AlignLeft, [go] { go(false); }, this);
    next_ = new SwitchButton(DisplayTexts::nextChapter(), Qt::AlignRight, [go] { go(true); }, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* head = new QVBoxLayout;
    head->setSpacing(3);
    head->addWidget(heading_);
    head->addWidget(title_);
    column->addLayout(head);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(previous_, 1);
    buttons->addWidget(next_, 1);
    column->addLayout(buttons);
    // These two come last because they reach for the labels and buttons made above.
    setPalette(palette);
    setFocus(focus);
}

void PanelChapterSwitch::setFocus(const ChapterFocus& focus) {
    focus_ = focus;
    // The index counts from 0 and the heading from 1: index 1 of five chapters reads as the second
    // of 5.
    heading_->setText(DisplayTexts::chapterOf(focus.index + 1, focus.count()));
    title_->setText(QString::fromStdString(focus.title()));
    // Both buttons are made as SwitchButton in the constructor, which is what lets the casts here
    // and in setPalette hold.
    static_cast<SwitchButton*>(previous_)->setTarget(PanelRules::previous(focus));
    static_cast<SwitchButton*>(next_)->setTarget(PanelRules::next(focus));
}

void PanelChapterSwitch::setPalette(const PanelPalette& palette) {
    heading_->setColour(steady(palette.secondaryText));
    title_->setColour(steady(palette.text));
    for (auto* button : {previous_, next_}) {
        button->setColours(steady(palette.fill), steady(palette.text));
        static_cast<SwitchButton*>(button)->setCaptionColour(palette.secondaryText);
    }
}

}  // namespace quillaro
