/*
 * A rounded notice saying that the key is missing, with a link that runs the callback given by the
 * owner. The layouts do the arranging, and the paint handler draws only the background behind
 * them.
 */
#include "quillaro/ai/MissingKeyNotice.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/ai/AIViewTexts.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/SymbolView.h"

namespace quillaro {

MissingKeyNotice::MissingKeyNotice(std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent),
      message_(new KitLabel(AIViewTexts::missingKey, KitFonts::system(KitFonts::calloutSize), AppPalette::secondary,
                            KitLabel::Lines::wrap)),
      link_(new InkLinkButton(AIViewTexts::openSettings, AppPalette::accent, std::move(openSettings))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto* label = new QHBoxLayout;
    label->setSpacing(6);
    // Aligned to the top so the key symbol stays beside the first line when the message wraps.
    label->addWidget(new SymbolView(Symbol("key"), AppPalette::secondary, IconTable::pixelsFor(KitFonts::calloutSize)),
                     0, Qt::AlignTop);
    // The message takes all the spare width, which sets where it wraps.
    label->addWidget(message_, 1);
    column->addLayout(label);
    column->addWidget(link_, 0, Qt::AlignLeft);
}

// The fill is resolved at each paint, so it uses the palette's current colour.
void MissingKeyNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    KitPaint::roundedFill(p, rect(), 10, AppPalette::fill.resolved());
}

}  // namespace quillaro
