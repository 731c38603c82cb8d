/*
 * Handles camera picture sizes: their text and JSON forms, the list offered to the user and the
 * choice from it. offered reduces the camera's formats to distinct sizes, largest first; framed
 * turns and crops each one and drops rows with the same result. entry finds the row that stands
 * for a given sensor size, and chosen picks a size when the preferred one may not be on offer.
 * Both the merging of rows and the fallback in chosen depend on the order that offered sets up.
 */
#include "quillaro/core/CameraResolution.h"

#include <algorithm>
#include <charconv>

#include "quillaro/platform/JsonWriter.h"

namespace quillaro {
namespace {

// A base-10 integer: an optional sign, then digits only, fitting 64 bits.
std::optional<std::int64_t> integer(std::string_view piece) {
    std::string_view digits = piece;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // Checking the digits after one sign also refuses "+-5", which would otherwise parse as -5
    // once the plus is gone.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // std::from_chars takes a minus sign but no plus, so the plus is dropped here.
    if (piece.front() == '+') piece.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // A run of digits too large for 64 bits passes the digit check and is refused here.
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

std::int64_t area(const CameraResolution& r) { return r.width * r.height; }

}  // namespace

std::string CameraResolution::id() const { return std::to_string(width) + "x" + std::to_string(height); }

std::optional<CameraResolution> CameraResolution::fromId(std::string_view id) {
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (start <= id.size()) {
        // With no further 'x' the piece runs to the end of the text, and the next start lies past
        // it, which ends the loop.
        const std::size_t end = std::min(id.find('x', start), id.size());
        const std::string_view piece = id.substr(start, end - start);
        // Empty pieces and pieces that are no integer are skipped, and the count of numbers
        // decides afterwards: "1920x1080" gives two, "1920x" just one and so nothing.
        if (!piece.empty()) {
            if (auto n = integer(piece)) numbers.push_back(*n);
        }
        start = end + 1;
    }
    if (numbers.size() != 2 || numbers[0] < 1 || numbers[1] < 1) return std::nullopt;
    return CameraResolution{numbers[0], numbers[1]};
}

std::string CameraResolution::title() const {
    return std::to_string(width) + " \u00D7 " + std::to_string(height);
}

CameraResolution CameraResolution::framed(CameraFraming framing) const {
    if (width < 1 || height < 1) return *this;
    const Size crop = FrameSize::cropping(Size{double(width), double(height)}, framing);
    // The casts lose nothing: for whole sides a crop side is an even whole number or the picture's
    // own side.
    return CameraResolution{std::int64_t(crop.width), std::int64_t(crop.height)};
}

void CameraResolution::write(JsonWriter& out) const {
    out.beginObject();
    out.key("width");
    out.integer(width);
    out.key("height");
    out.integer(height);
    out.endObject();
}

Json CameraResolution::toJson() const { return treeOf(*this); }

CameraResolution CameraResolution::fromJson(const Json& value) {
    return CameraResolution{json::requireInteger(value, "width"), json::requireInteger(value, "height")};
}

std::vector<CameraResolution> ResolutionChoice::offered(const std::vector<CameraFormatOption>& formats) {
    // Slow formats are left out only if some format reaches 24 frames per second; a camera with
    // none that fast still gets its full list.
    const bool anyReaches24 = std::any_of(formats.begin(), formats.end(),
                                          [](const CameraFormatOption& f) { return f.maxFrameRate >= 24.0; });
    std::vector<CameraResolution> out;
    for (const auto& format : formats) {
        if (anyReaches24 && !(format.maxFrameRate >= 24.0)) continue;
        if (std::find(out.begin(), out.end(), format.resolution) == out.end()) out.push_back(format.resolution);
    }
    // The sort is stable, so sizes of equal area keep the order in which the camera listed them.
    std::stable_sort(out.begin(), out.end(),
                     [](const CameraResolution& a, const CameraResolution& b) { return area(a) > area(b); });
    return out;
}

namespace {

CameraResolution output(const CameraResolution& sensor, CameraFraming framing, CameraRotation turned) {
    // Turning comes before cropping. 1920 by 1080 turned a quarter is 1080 by 1920 and fills
    // portrait whole; cropped first, it would keep just 608 of its 1920 columns.
    return applied(turned, sensor).framed(framing);
}

}  // namespace

std::vector<FramedResolution> ResolutionChoice::framed(const std::vector<CameraResolution>& resolutions,
                                                       CameraFraming framing, CameraRotation turned) {
    std::vector<FramedResolution> rows;
    for (const auto& sensor : resolutions) {
        const CameraResolution out = output(sensor, framing, turned);
        // Different sensor sizes can give one output: 1920 by 1080 and 1440 by 1080 both become
        // 608 by 1080 in portrait. The first is kept, which is the one with the larger area when
        // the list comes from offered.
        const bool seen = std::any_of(rows.begin(), rows.end(), [&](const FramedResolution& r) { return r.output == out; });
        if (!seen) rows.push_back(FramedResolution{sensor, out});
    }
    return rows;
}

std::optional<FramedResolution> ResolutionChoice::entry(const CameraResolution& resolution,
                                                        const std::vector<FramedResolution>& rows,
                                                        CameraFraming framing, CameraRotation turned) {
    for (const auto& row : rows) {
        if (row.sensor == resolution) return row;
    }
    // A sensor size merged away by framed has no row of its own, so the row with the same output
    // stands for it. This works if rows were built with the same framing and rotation as passed
    // here.
    const CameraResolution out = output(resolution, framing, turned);
    for (const auto& row : rows) {
        if (row.output == out) return row;
    }
    return std::nullopt;
}

std::optional<CameraResolution> ResolutionChoice::chosen(const std::vector<CameraResolution>& offered,
                                                         const std::optional<CameraResolution>& preferred) {
    if (offered.empty()) return std::nullopt;
    if (!preferred) return offered.front();
    if (std::find(offered.begin(), offered.end(), *preferred) != offered.end()) return preferred;
    // As the list runs from largest to smallest, the first size that is not larger is the nearest
    // below. For 1600 by 900 among 1920 by 1080 and 1280 by 720 it is 1280 by 720. If all are
    // larger, the last and smallest is taken.
    for (const auto& r : offered) {
        if (area(r) <= area(*preferred)) return r;
    }
    return offered.back();
}

}  // namespace quillaro
