#pragma once

// The first take's burst of confetti: pieces made from a fixed seed and animated along a
// closed-form path, so every burst looks the same and any moment can be drawn without state.

#include <cstdint>
#include <vector>

namespace quillaro::Confetti {

inline constexpr double lifetime = 3.5;  // seconds; every piece has landed by then
inline constexpr int paletteCount = 7;

struct Piece {
    // Where a piece is at a moment, from the burst's origin (y downwards).
    struct State {
        double x = 0;
        double y = 0;
        double rotation = 0;  // degrees
        double opacity = 0;
        bool operator==(const State&) const = default;
    };

    int colour = 0;        // palette index
    double width = 0;      // points
    double height = 0;
    bool isRound = false;  // an ellipse, else a rounded rectangle
    double delay = 0;      // seconds until it starts
    double duration = 0;   // seconds of flight
    double drift = 0;      // horizontal travel, points
    double rise = 0;       // height of the throw, negative upwards
    double spin = 0;       // total turn, degrees

    State state(double secondsSinceBurst) const;

    bool operator==(const Piece&) const = default;
};

// The same count and seed always give the same pieces; a shorter list is the start of a longer.
std::vector<Piece> pieces(int count, std::uint64_t seed);

}  // namespace quillaro::Confetti
