#pragma once

#include <optional>
#include <string>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "quillaro/link/PairedPeers.h"
#include "quillaro/link/RemoteCamera.h"

namespace quillaro {

// Where the live picture's layer lies in a view of that size: its own size (the view's sides
// swapped for a quarter turn, any multiple of 90 and negative turns included), centred, turned
// clockwise by the rotation, which is what makes the phone's picture upright.
struct PreviewLayerGeometry {
    QSizeF bounds;
    QPointF centre;
    double degrees = 0;  // clockwise, as QPainter::rotate turns

    static PreviewLayerGeometry of(QSizeF view, int rotation);
    bool operator==(const PreviewLayerGeometry&) const = default;
};

// The largest rectangle of the picture's proportions inside `within`, centred; empty for an
// empty picture.
QRectF aspectFit(QSizeF picture, QRectF within);

// The picture size the phone's guides frame: its resolution, sides swapped while the preview is
// turned a quarter.
QSizeF shownPictureSize(int width, int height, int rotation);

// What the phone placeholder says under the phone's name: the reason the phone cannot take,
// unless it records one; "Waiting for the iPhone" before its settings; else its recording format.
std::string placeholderStatus(const std::optional<std::string>& notReadyReason, const RemoteCamera& camera);
// The paired phone's name, "iPhone" without one.
std::string placeholderName(const std::optional<PairedPeer>& peer);

}  // namespace quillaro
