/*
 * Works out which stretches of a recording remain once gaps are cut, and converts gaps to and from
 * JSON. The tree forms are built from the same fields that write() puts out.
 */
#include "quillaro/link/SoundGap.h"
#include "quillaro/platform/JsonWriter.h"

#include <algorithm>

namespace quillaro {

// Sweeps the sorted gaps with a cursor that marks the end of what is already cut. For a duration
// of 10 with gaps 2 to 4 and 3 to 6, it keeps 0 to 2, moves the cursor to 4 and then 6, and
// finally keeps 6 to 10.
std::vector<SoundGap> SoundGap::kept(double duration, const std::vector<SoundGap>& without) {
    auto gaps = without;
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const SoundGap& a, const SoundGap& b) { return a.start < b.start; });
    std::vector<SoundGap> result;
    double cursor = 0;
    for (const auto& gap : gaps) {
        // Skips a gap that lies wholly before the cursor, inside an earlier gap or before 0.
        if (!(cursor < gap.end)) continue;
        double cut = gap.start > 0 ? gap.start : 0;
        // A gap starting beyond the end must not stretch the kept piece past the duration.
        if (duration < cut) cut = duration;
        if (cursor < cut) result.push_back({cursor, cut});
        const double resume = duration < gap.end ? duration : gap.end;
        // The cursor only moves forward, so overlapping gaps are not kept twice.
        if (resume > cursor) cursor = resume;
    }
    if (cursor < duration) result.push_back({cursor, duration});
    return result;
}

void SoundGap::write(JsonWriter& out) const {
    out.beginObject();
    out.key("start");
    out.number(start);
    out.key("end");
    out.number(end);
    out.endObject();
}

Json SoundGap::toJson() const { return treeOf(*this); }

SoundGap SoundGap::fromJson(const Json& value) {
    json::asObject(value);
    return {json::requireNumber(value, "start"), json::requireNumber(value, "end")};
}

void SoundGap::write(JsonWriter& out, const std::vector<SoundGap>& gaps) {
    out.beginArray();
    for (const auto& gap : gaps) gap.write(out);
    out.endArray();
}

Json SoundGap::toJson(const std::vector<SoundGap>& gaps) {
    JsonWriter out;
    write(out, gaps);
    return json::parse(out.written());
}

std::vector<SoundGap> SoundGap::listFromJson(const Json& value) {
    std::vector<SoundGap> gaps;
    for (const auto& element : json::asArray(value)) gaps.push_back(fromJson(element));
    return gaps;
}

}  // namespace quillaro

std::size_t std::hash<quillaro::SoundGap>::operator()(const quillaro::SoundGap& gap) const noexcept {
    const std::size_t h = std::hash<double>()(gap.start);
    return h ^ (std::hash<double>()(gap.end) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}
