#pragma once

#include <algorithm>
#include <cstdint>

#include "quillaro/core/CameraBackground.h"
#include "quillaro/core/CameraRotation.h"
#include "quillaro/platform/Json.h"

namespace quillaro {

// Milliseconds by which the recorder holds the sound back for a picture that arrives late. Every
// way a value enters (construction, assignment, += and -=) clamps it into 0 to 1000.
class PictureDelay {
public:
    static constexpr std::int64_t lowest = 0;
    static constexpr std::int64_t highest = 1000;

    constexpr PictureDelay(std::int64_t milliseconds = 0) : value_(clamped(milliseconds)) {}
    constexpr operator std::int64_t() const { return value_; }
    constexpr PictureDelay& operator+=(std::int64_t by) { return *this = add(by); }
    constexpr PictureDelay& operator-=(std::int64_t by) { return *this = add(-by); }

private:
    static constexpr std::int64_t clamped(std::int64_t v) { return std::clamp(v, lowest, highest); }
    // The sum saturates instead of overflowing, then clamps.
    constexpr PictureDelay add(std::int64_t by) const {
        std::int64_t sum;
        if (__builtin_add_overflow(value_, by, &sum)) sum = by > 0 ? highest : lowest;
        return PictureDelay(sum);
    }
    std::int64_t value_;
};

// What the user has set for one camera's picture.
struct CameraAdjustment {
    // The picture-delay control's range and step, in milliseconds.
    static constexpr std::int64_t delayRangeLower = PictureDelay::lowest;
    static constexpr std::int64_t delayRangeUpper = PictureDelay::highest;
    static constexpr std::int64_t delayStep = 10;

    CameraRotation rotation = CameraRotation::none;
    PictureDelay pictureDelay;
    CameraBackground background;
    bool savesCutout = false;

    // Person segmentation runs when the background needs a cut-out or a cut-out movie is saved.
    bool findsPerson() const { return background.needsCutout() || savesCutout; }

    // All four members are written. Reading requires "rotation" (0, 90, 180 or 270) and an integer
    // "pictureDelay" (clamped); an absent or null "background" is off and "savesCutout" false.
    // Throws JsonError.
    Json toJson() const;
    static CameraAdjustment fromJson(const Json& value);

    bool operator==(const CameraAdjustment&) const = default;
};

}  // namespace quillaro
