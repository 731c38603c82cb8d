#pragma once

#include <QRect>

#include <cstdint>

namespace quillaro {

// A connected screen as windows are placed on it, in global device-independent pixels.
struct DisplayScreen {
    std::uint32_t id = 0;  // its display identifier
    QRect frame;           // the whole screen
    QRect visibleFrame;    // without the desktop's panels

    bool operator==(const DisplayScreen&) const = default;
};

}  // namespace quillaro
