#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace tessomar {

class DebugOutline;
struct SquareStyle;

// The two-dimensional vector of every position, offset, size and velocity.
// A plain value: operations return new vectors and leave their operands alone.
//
// Angles are in degrees from +y (down the screen) towards +x (right):
// (0, 1) is 0, (1, 0) is 90, (0, -1) is 180, (-1, 0) is -90. A positive
// rotation turns clockwise on the screen, as a display object's does.
struct vec2 {
    double x = 0;
    double y = 0;

    constexpr vec2() = default;
    constexpr vec2(double x_, double y_) : x(x_), y(y_) {}

    constexpr vec2 operator+(const vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr vec2 operator-(const vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr vec2 operator*(double k) const { return {x * k, y * k}; }
    constexpr vec2 operator*(const vec2& o) const { return {x * o.x, y * o.y}; }
    constexpr vec2 operator/(double k) const { return {x / k, y / k}; }
    constexpr vec2 operator/(const vec2& o) const { return {x / o.x, y / o.y}; }
    constexpr vec2 operator-() const { return {-x, -y}; }
    constexpr vec2& operator+=(const vec2& o) { return *this = *this + o; }
    constexpr vec2& operator-=(const vec2& o) { return *this = *this - o; }
    constexpr vec2& operator*=(double k) { return *this = *this * k; }
    constexpr bool operator==(const vec2& o) const { return x == o.x && y == o.y; }
    // Ordered by x, then by y.
    constexpr bool operator<(const vec2& o) const { return x < o.x || (x == o.x && y < o.y); }

    // "[x=1.5 ; y=-2]"
    std::string toString() const;

    constexpr vec2 clone() const { return *this; }
    constexpr double dot(const vec2& v) const { return x * v.x + y * v.y; }
    constexpr double cross(const vec2& v) const { return x * v.y - y * v.x; }
    constexpr vec2 perp() const { return {-y, x}; }
    double length() const;
    constexpr double powLength() const { return x * x + y * y; }
    double radAngle() const;
    double angle() const;
    // Unsigned angle between the two vectors; NaN when either is the zero vector.
    double radVectorAngle(const vec2& v) const;
    double vectorAngle(const vec2& v) const;
    // NaN components for the zero vector.
    vec2 norm() const;
    vec2 capLength(double max) const;
    // Mirror image about the axis of the unit vector n.
    vec2 reflect(const vec2& n) const;
    vec2 rotate(double degrees) const;
    vec2 rotate(double degrees, const vec2& centre) const;
    vec2 min(const vec2& v) const;
    vec2 max(const vec2& v) const;
    double distance(const vec2& v) const;
    constexpr double powDistance(const vec2& v) const { return (v - *this).powLength(); }
    // Whole numbers drawn uniformly from this vector's components to v's, ends included.
    vec2 random(const vec2& v) const;

    // Where the segments p..p+r and q..q+s cross (end points included); nothing
    // for parallel or collinear segments.
    static std::optional<vec2> getIntersection(const vec2& p, const vec2& r, const vec2& q,
                                               const vec2& s);

    // Within radius of c, the edge included.
    bool isInCircle(const vec2& c, double radius) const;
    // The edges a-b and a-c count as inside, b-c as outside; a flat triangle holds nothing.
    bool isInTriangle(const vec2& a, const vec2& b, const vec2& c) const;
    // Edges included.
    bool isInRectangle(double left, double top, double width, double height) const;

    // A debug square at the point. The vector stays a plain value, so the square
    // lives in the handle: the first call makes it, later calls move it there,
    // resizing and recolouring only when given a size or a colour.
    DebugOutline& draw(DebugOutline& square, const SquareStyle& style) const;
    DebugOutline& draw(DebugOutline& square) const;
    DebugOutline draw(const SquareStyle& style) const;
    DebugOutline draw() const;
};

std::ostream& operator<<(std::ostream& out, const vec2& v);

}  // namespace tessomar

// The outline recorder needs the complete vector, and callers of draw need it.
#include "tessomar/math/DebugDraw.h"  // IWYU pragma: export
