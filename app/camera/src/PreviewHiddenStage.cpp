/*
 * Fills the stage with black and centres on it a recording mark, a message and a link for showing
 * the preview again. The stage holds no state about the preview: the link only calls the function
 * passed in, and what happens next is up to the owner.
 */
#include "quillaro/camera/PreviewHiddenStage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/camera/StageColours.h"
#include "quillaro/kit/InkLinkButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"

namespace quillaro {

namespace {

// The recording red's dot.
class RecordingDot : public QWidget {
public:
    RecordingDot() { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without a pen the ellipse has no outline, so the red alone fills the circle.
        p.setPen(Qt::NoPen);
        p.setBrush(AppPalette::red.colour());
        p.drawEllipse(rect());
    }
};

}  // namespace

PreviewHiddenStage::PreviewHiddenStage(std::function<void()> show, QWidget* parent)
    : QWidget(parent),
      message_(new KitLabel(CameraTexts::previewHidden, KitFonts::system(KitFonts::calloutSize), StageColours::dimmed,
                            KitLabel::Lines::wrap)),
      show_(new InkLinkButton(CameraTexts::showPreview, StageColours::white, std::move(show))) {
    auto* mark = new QHBoxLayout;
    mark->setSpacing(6);
    // This stretch and its twin after the label share the spare width equally, which keeps the dot
    // and label centred together.
    mark->addStretch(1);
    mark->addWidget(new RecordingDot, 0, Qt::AlignVCenter);
    mark->addWidget(new KitLabel(CameraTexts::rec, KitFonts::system(KitFonts::caption2Size, QFont::DemiBold),
                                 StageColours::white));
    mark->addStretch(1);
    message_->setCentred(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    // The same pair of stretches centres the column from top to bottom.
    column->addStretch(1);
    column->addLayout(mark);
    column->addWidget(message_);
    column->addWidget(show_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Qt paints children after their parent, so the black stays behind the mark, message and link. The
// temporary painter ends with the statement.
void PreviewHiddenStage::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

}  // namespace quillaro
