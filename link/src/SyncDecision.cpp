/*
 * Settles on one lead in seconds from a clock estimate and a set of sound matches, and carries the
 * result to and from JSON. The decision drops matches of low confidence, orders the rest by time
 * and takes the first rule that holds: no match left, offsets that agree, offsets along a line,
 * the largest agreeing group, then the median of all. Later rules rely on the earlier ones having
 * failed, so their order matters. A result from the clock has neither confidence nor drift.
 */
#include "quillaro/link/SyncDecision.h"

#include <algorithm>
#include <cmath>

#include "quillaro/link/TakeAlignment.h"
#include "quillaro/platform/JsonWriter.h"

namespace quillaro {

namespace {

constexpr double agreement = 0.001;           // seconds within which offsets agree
constexpr double largestSlope = 1.0 / 6000.0;  // 10 ms of drift per minute

// Sorts its own copy, so the caller's order stays. The list must not be empty, as n / 2 - 1 would
// wrap round; decide returns before that can happen. An even count averages the middle two: 1, 2,
// 4, 9 gives 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double meanConfidence(const std::vector<WindowMatch>& matches) {
    double sum = 0;
    for (const auto& m : matches) sum += m.alignment.confidence;
    return sum / static_cast<double>(matches.size());
}

std::vector<double> offsetsOf(const std::vector<WindowMatch>& matches) {
    std::vector<double> offsets;
    for (const auto& m : matches) offsets.push_back(m.alignment.offset);
    return offsets;
}

// The slope of a least-squares line through (at, offset) when the matches drift along one.
std::optional<double> steadyDrift(const std::vector<WindowMatch>& matches) {
    if (matches.size() < 2) return std::nullopt;
    const auto n = static_cast<double>(matches.size());
    double mx = 0, my = 0;
    for (const auto& m : matches) {
        mx += m.at;
        my += m.alignment.offset;
    }
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0;
    for (const auto& m : matches) {
        sxx += (m.at - mx) * (m.at - mx);
        sxy += (m.at - mx) * (m.alignment.offset - my);
    }
    // With all matches at one time sxx is 0 and a slope has no meaning. Written with a negation,
    // this test and the two below also refuse NaN.
    if (!(sxx > 0)) return std::nullopt;
    const double slope = sxy / sxx;
    if (!(std::abs(slope) <= largestSlope)) return std::nullopt;
    for (const auto& m : matches)
        if (!(std::abs(m.alignment.offset - (my + slope * (m.at - mx))) <= agreement)) return std::nullopt;
    return slope;
}

}  // namespace

SyncDecision SyncDecision::decide(std::optional<double> estimate, const std::vector<WindowMatch>& matches,
                                  double pictureDelay) {
    const double e = estimate.value_or(0);
    std::vector<WindowMatch> kept;
    for (const auto& m : matches)
        if (m.alignment.confidence >= TakeAlignment::minimumConfidence) kept.push_back(m);
    std::stable_sort(kept.begin(), kept.end(), [](const WindowMatch& a, const WindowMatch& b) { return a.at < b.at; });
    // The picture delay enters the lead here alone; the results below subtract a sound offset
    // instead.
    if (kept.empty()) return {e - pictureDelay, Source::clock, std::nullopt, std::nullopt};

    const auto offsets = offsetsOf(kept);
    const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
    if (*high - *low <= agreement) return {e - median(offsets), Source::sound, meanConfidence(kept), std::nullopt};

    // The earliest offset is used, since along a line a median would belong to some middle moment.
    // The slope is in seconds per second, so times 60 and 1000 it becomes ms per minute: 0.0001
    // gives 6.
    if (const auto slope = steadyDrift(kept))
        return {e - offsets.front(), Source::sound, meanConfidence(kept), *slope * 60 * 1000};

    std::vector<WindowMatch> largest;
    for (const auto& m : kept) {
        std::vector<WindowMatch> group;
        for (const auto& other : kept)
            if (std::abs(other.alignment.offset - m.alignment.offset) <= agreement) group.push_back(other);
        // Strictly larger, so of two groups of equal size the one around the earlier match stays.
        // Offsets 0.100, 0.1005 and 0.300 that fit no line leave the first two, with median
        // 0.10025.
        if (group.size() > largest.size()) largest = std::move(group);
    }
    if (largest.size() >= 2)
        return {e - median(offsetsOf(largest)), Source::sound, meanConfidence(largest), std::nullopt};
    return {e - median(offsets), Source::sound, meanConfidence(kept), std::nullopt};
}

std::string_view SyncDecision::rawValue(Source source) {
    return source == Source::sound ? "sound" : "clock";
}

std::optional<SyncDecision::Source> SyncDecision::sourceFromRawValue(std::string_view raw) {
    if (raw == "sound") return Source::sound;
    if (raw == "clock") return Source::clock;
    return std::nullopt;
}

void SyncDecision::write(JsonWriter& out) const {
    out.beginObject();
    out.key("lead");
    out.number(lead);
    out.key("source");
    out.string(rawValue(source));
    // A missing value leaves its key out, and fromJson reads both keys as optional.
    if (confidence) {
        out.key("confidence");
        out.number(*confidence);
    }
    if (driftPerMinute) {
        out.key("driftPerMinute");
        out.number(*driftPerMinute);
    }
    out.endObject();
}

Json SyncDecision::toJson() const { return treeOf(*this); }

SyncDecision SyncDecision::fromJson(const Json& value) {
    json::asObject(value);
    const double lead = json::requireNumber(value, "lead");
    const auto raw = json::requireString(value, "source");
    const auto source = sourceFromRawValue(raw);
    if (!source) throw JsonError("The sync decision's \"source\" is neither \"sound\" nor \"clock\".");
    return {lead, *source, json::optionalNumber(value, "confidence"), json::optionalNumber(value, "driftPerMinute")};
}

}  // namespace quillaro

std::size_t std::hash<quillaro::SyncDecision>::operator()(const quillaro::SyncDecision& d) const noexcept {
    std::size_t h = std::hash<double>()(d.lead);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(d.source));
    mix(d.confidence ? std::hash<double>()(*d.confidence) : 1);
    mix(d.driftPerMinute ? std::hash<double>()(*d.driftPerMinute) : 2);
    return h;
}
