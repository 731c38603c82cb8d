#pragma once

// Preview packets as the phone's encoder makes them, of a still picture in four coloured
// quarters: red, green; blue, yellow.

#include <cstdint>
#include <vector>

#include <QColor>
#include <QImage>

#include "quillaro/link-transport/PreviewEncoder.h"

namespace quillaro::test {

// `count` pictures of that size at 30 a second; the first is a keyframe with its parameter sets.
inline std::vector<PreviewPacket> quarterPackets(int count, int width = 640, int height = 360,
                                                 PreviewQuality quality = PreviewQuality::hd720, int rotation = 0) {
    std::vector<std::uint8_t> luma(std::size_t(width) * height), chroma(std::size_t(width) * height / 2);
    const std::uint8_t colours[2][2][3] = {{{81, 90, 240}, {145, 54, 34}}, {{41, 240, 110}, {210, 16, 146}}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) luma[std::size_t(y) * width + x] = colours[y * 2 / height][x * 2 / width][0];
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; x += 2) {
            chroma[std::size_t(y) * width + x] = colours[y * 4 / height][x * 2 / width][1];
            chroma[std::size_t(y) * width + x + 1] = colours[y * 4 / height][x * 2 / width][2];
        }
    std::vector<PreviewPacket> packets;
    PreviewEncoder encoder(quality, [&](std::optional<PreviewPacket> p) {
        if (p) packets.push_back(std::move(*p));
    }, [] { return 0.0; });
    const PreviewPicture picture{width, height, luma.data(), width, chroma.data(), width};
    for (int i = 0; i < count; ++i) encoder.encode(picture, i / 30.0, rotation, 30);
    encoder.finish();
    return packets;
}

// Whether the colour is near the expected one, as a decoder's rounding leaves it.
inline bool near(QColor seen, QColor expected, int tolerance = 40) {
    return std::abs(seen.red() - expected.red()) <= tolerance && std::abs(seen.green() - expected.green()) <= tolerance &&
           std::abs(seen.blue() - expected.blue()) <= tolerance;
}

// The colours in the middle of the picture's four quarters, as stored (before any turn).
inline bool showsQuarters(const QImage& image) {
    if (image.isNull()) return false;
    const int w = image.width(), h = image.height();
    return near(image.pixelColor(w / 4, h / 4), Qt::red) && near(image.pixelColor(3 * w / 4, h / 4), Qt::green) &&
           near(image.pixelColor(w / 4, 3 * h / 4), Qt::blue) && near(image.pixelColor(3 * w / 4, 3 * h / 4), Qt::yellow);
}

}  // namespace quillaro::test
