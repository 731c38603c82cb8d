/*
 * Fills the preview's place with a symbol, the phone's name and a line on its state, over black.
 * The constructor builds the labels once; refresh() then rewrites their texts whenever the camera
 * or the peer changes. The wording comes from placeholderName() and placeholderStatus(), so this
 * widget only lays out and paints.
 */
#include "quillaro/phone/PhonePreviewPlaceholder.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/SymbolView.h"
#include "quillaro/phone/PreviewGeometry.h"

namespace quillaro {

namespace {

// The stage is black in both appearances, so its secondary text is the dark one's.
const QColor secondaryOnBlack = AppPalette::secondary.resolved(AppAppearanceScheme::dark);

QLabel* plainLabel(const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Without this, QLabel guesses the format, and a phone name that looks like markup would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

PhonePreviewPlaceholder::PhonePreviewPlaceholder(PhoneCameraControl& phone, QWidget* parent)
    : QWidget(parent), phone_(&phone) {
    // Tells Qt not to erase the background first, which obliges paintEvent() to cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    // This stretch and the one after the labels share the spare height, keeping the group
    // vertically centred.
    column->addStretch();
    auto* mark = new SymbolView(Symbol("iphone"), FixedColour{0xA5A5AB}, 22, this);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    name_ = plainLabel(KitFonts::system(KitFonts::calloutSize, QFont::DemiBold), Qt::white, this);
    status_ = plainLabel(KitFonts::system(KitFonts::captionSize), secondaryOnBlack, this);
    column->addWidget(name_);
    column->addWidget(status_);
    column->addStretch();
    connect(&phone, &PhoneCameraControl::cameraChanged, this, &PhonePreviewPlaceholder::refresh);
    connect(&phone, &PhoneCameraControl::peerChanged, this, &PhonePreviewPlaceholder::refresh);
    // Runs once by hand, since the signals report only later changes and the labels would start
    // empty.
    refresh();
}

QString PhonePreviewPlaceholder::name() const { return name_->text(); }
QString PhonePreviewPlaceholder::status() const { return status_->text(); }

void PhonePreviewPlaceholder::refresh() {
    if (!phone_) return;
    name_->setText(QString::fromStdString(placeholderName(phone_->peer())));
    status_->setText(QString::fromStdString(placeholderStatus(phone_->notReadyReason(), phone_->camera())));
}

void PhonePreviewPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

}  // namespace quillaro
