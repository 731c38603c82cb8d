/*
 * Builds confetti pieces from a seed and computes how each one looks at a given time. All pieces
 * draw from one generator in a fixed order, so the same seed and count give the same pieces. A
 * piece's state depends only on its own values and the time, so frames can be computed in any
 * order.
 */
#include "quillaro/core/Confetti.h"

#include <cmath>

namespace quillaro::Confetti {
namespace {

// A 64-bit xorshift; a zero seed would stay zero, so it starts at the golden-ratio constant.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : state_(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {}

    // One step, as a unit value from 0 up to 1.
    double draw() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<double>(state_ % 1'000'000) / 1'000'000.0;
    }

private:
    std::uint64_t state_;
};

}  // namespace

std::vector<Piece> pieces(int count, std::uint64_t seed) {
    Generator random(seed);
    std::vector<Piece> out;
    if (count <= 0) return out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Piece p;
        const double a = random.draw();
        const double b = random.draw();
        p.colour = static_cast<int>(b * 7) % paletteCount;
        p.isRound = a < 0.3;
        // Round pieces skip the two size draws, so a change to the shape rule shifts every value
        // drawn afterwards.
        if (p.isRound) {
            p.width = 8;
            p.height = 8;
        } else {
            p.width = random.draw() * 4 + 6;
            p.height = random.draw() * 6 + 9;
        }
        p.delay = random.draw() * 0.18;
        p.duration = random.draw() * 1.1 + 2.0;
        p.drift = (random.draw() - 0.5) * 900;
        p.rise = random.draw() * (-320) - 140;
        p.spin = (random.draw() - 0.5) * 1440;
        out.push_back(p);
    }
    return out;
}

Piece::State Piece::state(double t) const {
    const double p = (t - delay) / duration;
    // Before its delay has passed a piece has the default state; the negated test also catches
    // NaN.
    if (!(p >= 0)) return {};
    if (p >= 1) return {drift, 560, spin, 0};
    State s;
    if (p < 0.3) {
        const double e = 1 - (1 - p / 0.3) * (1 - p / 0.3);
        s.x = e * drift * 0.55;
        s.y = e * rise;
    } else {
        // The fall begins where the rise ended, at 0.55 of the drift and the full rise, so there
        // is no jump at p = 0.3. At u = 1 it reaches the full drift and 560, as in the final state
        // above.
        const double u = (p - 0.3) / 0.7;
        s.x = (0.55 + 0.45 * u) * drift;
        s.y = rise + u * u * (560 - rise);
    }
    s.rotation = p * spin;
    // Opaque for the first 70 percent, then fading evenly: p = 0.85 gives 0.5.
    s.opacity = p < 0.7 ? 1 : 1 - (p - 0.7) / 0.3;
    return s;
}

}  // namespace quillaro::Confetti
