/*
 * Fills the place of the missing picture with a symbol, a wrapped text and a button that runs the
 * given callback. display() sets the text and decides whether the button is offered.
 */
#include "quillaro/camera/CameraUnavailable.h"

#include <QVBoxLayout>

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/camera/StageColours.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SymbolView.h"

namespace quillaro {

CameraUnavailable::CameraUnavailable(std::function<void()> turnOn, QWidget* parent)
    : QWidget(parent),
      text_(new KitLabel(QString(), KitFonts::system(KitFonts::captionSize), StageColours::quiet, KitLabel::Lines::wrap)),
      turnOn_(new InkLinkButton(CameraTexts::turnOn, StageColours::white, std::move(turnOn))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    // Equal stretches here and at the end keep the group centred vertically, also when the button
    // is hidden and the group gets shorter.
    column->addStretch(1);
    column->addWidget(new SymbolView(Symbol("video.slash"), StageColours::quiet, 22), 0, Qt::AlignHCenter);
    text_->setCentred(true);
    column->addWidget(text_);
    column->addWidget(turnOn_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void CameraUnavailable::display(const CameraUnavailableState& state) {
    text_->setText(QString::fromStdString(state.text));
    turnOn_->setVisible(state.offersTurnOn);
}

}  // namespace quillaro
