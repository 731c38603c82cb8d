/*
 * Places a camera picture in a pane so that the part chosen by framing and offset fills a centred
 * window. The constructor works out the window, the rectangle of the whole picture and the room
 * for moving it, all in pane units; the methods then use these to turn drags into offsets and to
 * flip the picture's rectangle.
 */
#include "quillaro/core/FramePreviewLayout.h"

#include <algorithm>

namespace quillaro {

FramePreviewLayout::FramePreviewLayout(Size sensor, CameraFraming framing, FrameOffset offset, Size paneSize,
                                       bool isMirrored)
    : pane(paneSize), mirrored(isMirrored) {
    const double r = ratio(framing);
    const double windowWidth = std::max(std::min(pane.height * r, pane.width), 0.0);
    const double windowHeight = windowWidth / r;
    window = Rect((pane.width - windowWidth) / 2, (pane.height - windowHeight) / 2, windowWidth, windowHeight);
    if (sensor.width > 0 && sensor.height > 0) {
        const Rect crop = FrameSize::rect(sensor, framing, offset);
        const double scale = crop.width() > 0 ? window.width() / crop.width() : 1;
        // In a mirrored picture the crop's left edge is as far from the left as its right edge was
        // from the right.
        const double left = mirrored ? sensor.width - crop.maxX() : crop.minX();
        picture = Rect(window.minX() - left * scale, window.minY() - crop.minY() * scale, sensor.width * scale,
                       sensor.height * scale);
        const Size sensorRoom = FrameSize::room(sensor, framing);
        room = Size{sensorRoom.width * scale, sensorRoom.height * scale};
    } else {
        picture = window;
        room = Size{0, 0};
    }
}

FrameOffset FramePreviewLayout::offset(FrameOffset start, Size t) const {
    // Dragging the picture moves the crop the other way, except sideways when mirrored. With a
    // room of 200, a drag of 50 to the right changes the offset by -0.5, or by 0.5 when mirrored.
    const double dx = room.width > 0 ? (mirrored ? 2 * t.width : -2 * t.width) / room.width : 0;
    const double dy = room.height > 0 ? -2 * t.height / room.height : 0;
    return start.moved(dx, dy);
}

Rect FramePreviewLayout::layerPicture(double h) const {
    // Flips the vertical axis within height h: with h = 100, a picture from 10 to 40 starts at 60.
    return Rect(picture.minX(), h - picture.maxY(), picture.width(), picture.height());
}

}  // namespace quillaro
