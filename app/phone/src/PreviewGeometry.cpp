/*
 * Works out how the preview picture is turned and fitted into its view, and which status and name
 * texts go with it.
 */
#include "quillaro/phone/PreviewGeometry.h"

#include "quillaro/link/CameraTitles.h"
#include "quillaro/phone/PhoneTexts.h"

namespace quillaro {

namespace {

bool quarterTurned(int rotation) { return rotation % 180 != 0; }

}  // namespace

// For a view of 300 by 600 turned by 90 degrees, the bounds are 600 by 300 around the centre (150,
// 300), so they cover the view exactly once rotated.
PreviewLayerGeometry PreviewLayerGeometry::of(QSizeF view, int rotation) {
    const QSizeF bounds = quarterTurned(rotation) ? view.transposed() : view;
    return {bounds, QPointF(view.width() / 2, view.height() / 2), double(rotation)};
}

// A 1920 by 1080 picture within 400 by 400 becomes 400 by 225, with 87.5 left above and below. An
// empty picture gives an empty rectangle at the centre.
QRectF aspectFit(QSizeF picture, QRectF within) {
    if (picture.width() <= 0 || picture.height() <= 0) return {within.center(), QSizeF(0, 0)};
    const QSizeF fitted = picture.scaled(within.size(), Qt::KeepAspectRatio);
    QRectF rect(QPointF(0, 0), fitted);
    rect.moveCenter(within.center());
    return rect;
}

QSizeF shownPictureSize(int width, int height, int rotation) {
    // Brings negative angles into 0 to 359 first: -90 becomes 270, and 270 % 180 is 90, so the
    // sides are swapped.
    const int normal = ((rotation % 360) + 360) % 360;
    return normal % 180 == 90 ? QSizeF(height, width) : QSizeF(width, height);
}

std::string placeholderStatus(const std::optional<std::string>& notReadyReason, const RemoteCamera& camera) {
    // While a take is recording, the busy reason is passed over and the settings are shown
    // instead.
    if (notReadyReason && !camera.recordingTake()) return *notReadyReason;
    const auto& settings = camera.settings();
    if (!settings) return std::string(phoneText::waitingForSettings);
    return std::string(phoneText::recordingAt) + shortTitle(settings->resolution) + " " +
           std::to_string(settings->frameRate) + " fps " + title(settings->colour);
}

std::string placeholderName(const std::optional<PairedPeer>& peer) {
    return peer ? peer->name : std::string(phoneText::phoneName);
}

}  // namespace quillaro
