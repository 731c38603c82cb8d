/*
 * Value types for positions, extents and rectangles; a rectangle stores its origin and size and
 * computes edges and centre from them.
 */
#pragma once

// Plain geometry in points (device-independent pixels), y growing downwards.

namespace quillaro {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    // With x 10 and width 30 this gives 40, and midX 25; a negative width is kept as given and
    // puts this below minX.
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width; }
    double height() const { return size.height; }

    // Compares the doubles exactly, so rounding differences count and a NaN makes a rectangle
    // unequal to itself.
    bool operator==(const Rect&) const = default;
};

}  // namespace quillaro
