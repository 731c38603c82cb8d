/*
 * Builds the strip along the top of a pane, with its trailing buttons, and the labelled rows that
 * pair a caption with a control. The header lays its parts in one row: an optional icon, the title
 * with an optional subtitle beneath, and a trailing layout that starts empty and is filled by
 * later addTrailing calls. Both buttons hand their action to KitButton and blend their colours by
 * its hover value. Palette colours are resolved inside the paint handlers, so each repaint takes
 * the ones then in force.
 */
#include "quillaro/kit/PaneHeader.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/KitTexts.h"

namespace quillaro {

namespace {

// A symbol drawn at a fixed size, as a widget of its own (so it can carry a tooltip).
class SymbolView : public QWidget {
public:
    SymbolView(Symbol symbol, DynamicColour colour, double fontSize, QWidget* parent)
        : QWidget(parent), symbol_(symbol), colour_(colour), pixels_(IconTable::pixelsFor(fontSize)) {
        setFixedSize(pixels_, pixels_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        IconTable::paint(p, rect(), symbol_, pixels_, colour_.resolved());
    }

private:
    Symbol symbol_;
    DynamicColour colour_;
    int pixels_;
};

}  // namespace

PaneHeader::PaneHeader(const QString& title, std::optional<QString> subtitle, std::optional<Icon> icon,
                       std::optional<QString> help, QWidget* parent)
    : QWidget(parent),
      title_(new KitLabel(title, KitFonts::system(13, QFont::DemiBold), AppPalette::ink, KitLabel::Lines::cut)),
      trailing_(new QHBoxLayout) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(8);
    if (icon) {
        icon_ = new SymbolView(icon->symbol, icon->colour, 14, this);
        // Without a help text the title serves as the tooltip, which still helps when the title
        // label is cut short.
        icon_->setToolTip(help.value_or(title));  // an empty help stays empty
        row->addWidget(icon_, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(title_);
    if (subtitle) {
        subtitle_ = new KitLabel(*subtitle, KitFonts::system(KitFonts::captionSize), AppPalette::secondary,
                                 KitLabel::Lines::cut);
        texts->addWidget(subtitle_);
    }
    // The title and subtitle labels were made without a parent; joining their layout to the row
    // makes them children of the header. The stretch of 1 gives the texts the spare width, which
    // pushes the trailing controls to the edge.
    row->addLayout(texts, 1);
    row->addSpacing(8);  // the least room between the titles and the trailing controls
    trailing_->setContentsMargins(0, 0, 0, 0);
    trailing_->setSpacing(4);
    row->addLayout(trailing_);
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void PaneHeader::addTrailing(QWidget* control) { trailing_->addWidget(control, 0, Qt::AlignVCenter); }

PaneHeaderButton::PaneHeaderButton(Symbol symbol, const QString& help, std::function<void()> action, QWidget* parent)
    : KitButton(std::move(action), parent), symbol_(symbol) {
    setToolTip(help);
    // The button shows a symbol and no text, so the help also serves as its name for assistive
    // tools.
    setAccessibleName(help);
    setFixedSize(28, 28);
}

void PaneHeaderButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // One value drives both the backing and the ink, so the two stay in step while the hover fades
    // in or out.
    const double h = hoverMotion().value();
    KitPaint::roundedFill(p, rect(), 7, KitPaint::faded(AppPalette::fill.resolved(), h));
    const QColor ink = KitPaint::mix(AppPalette::secondary.resolved(), AppPalette::ink.resolved(), h);
    IconTable::paint(p, rect(), symbol_, IconTable::pixelsFor(13), ink);
}

PaneHeaderRaisedButton::PaneHeaderRaisedButton(const QString& title, std::optional<QKeySequence> shortcut, const QString& help,
                                               std::function<void()> action, QWidget* parent)
    : KitButton(std::move(action), parent), shortcut_(shortcut ? KitTexts::shortcutText(*shortcut) : QString()) {
    setText(title);
    setToolTip(help);
    setFont(KitFonts::system(12.5, QFont::DemiBold));
    setFixedHeight(30);
}

QSize PaneHeaderRaisedButton::sizeHint() const {
    // A title 60 wide with a shortcut 20 wide gives 12 + 60 + 12 + 6 + 20 = 110. paintEvent places
    // the texts with the same 12 and 6, so the numbers must change together.
    int width = 12 + KitPaint::textWidth(font(), text()) + 12;
    if (!shortcut_.isEmpty()) width += 6 + KitPaint::textWidth(KitFonts::system(12.5, QFont::Medium), shortcut_);
    return {width, 30};
}

void PaneHeaderRaisedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The face gives up its lowest pixel row to the shadow: at height 30 it is 29 high, and the
    // shadow, moved down by 1, ends at 30.
    const QRectF face = QRectF(rect()).adjusted(0, 0, 0, -1);
    KitPaint::roundedFill(p, face.translated(0, 1), 8, QColor(0, 0, 0, 13));  // the small shadow, 0.05 black
    // Hovering brightens the face a little.
    KitPaint::roundedFill(p, face, 8, KitPaint::mix(AppPalette::raised.resolved(), Qt::white, 0.02 * hoverMotion().value()));
    p.setPen(QPen(AppPalette::hairline.resolved(), 1));
    p.setBrush(Qt::NoBrush);
    // A pen 1 wide straddles its path, so the path runs half a pixel inside the face and its
    // radius drops from 8 to 7.5 to follow the same corner.
    p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    p.setFont(font());
    p.setPen(AppPalette::ink.resolved());
    const QFontMetrics bold(font());
    // Centres ascent plus descent in the face. With height 29, ascent 12 and descent 3 the
    // baseline is 19, so the text spans 7 to 22 and leaves 7 on either side.
    const double baseline = (face.height() + bold.ascent() - bold.descent()) / 2.0;
    p.drawText(QPointF(12, baseline), text());
    if (!shortcut_.isEmpty()) {
        const QFont medium = KitFonts::system(12.5, QFont::Medium);
        p.setFont(medium);
        p.setPen(AppPalette::faint.resolved());
        // The shortcut shares the title's baseline, though its font differs, so both read as one
        // line.
        p.drawText(QPointF(12 + bold.horizontalAdvance(text()) + 6, baseline), shortcut_);
    }
}

PaneRow::PaneRow(const QString& label, Layout layout, QWidget* content, QWidget* parent) : QWidget(parent) {
    if (layout == Layout::inline_) {
        label_ = new KitLabel(label, KitFonts::system(KitFonts::calloutSize), AppPalette::secondary, KitLabel::Lines::cut);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(label_, 1, Qt::AlignVCenter);
        row->addSpacing(12);
        row->addWidget(content, 0, Qt::AlignVCenter | Qt::AlignRight);
    } else {
        label_ = new KitLabel(label, KitFonts::system(KitFonts::captionSize, QFont::Medium), AppPalette::secondary);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(label_);
        column->addWidget(content);
        // Just the horizontal policy changes: the content fills the column's width and keeps its
        // own vertical behaviour.
        content->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
    }
    // Done last for both layouts, so a caller who wants another font sets it after building the
    // row.
    content->setFont(KitFonts::system(KitFonts::calloutSize));
}

}  // namespace quillaro
