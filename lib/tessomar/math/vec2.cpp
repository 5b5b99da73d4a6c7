/*
 * Vector geometry in doubles: lengths, angles, turns, hit tests, random points and debug squares.
 * Methods with rad in their name work in radians and the other angle methods convert to or from
 * degrees. No method changes the vector it is called on; the draw overloads work on a separate
 * handle, which owns the mark.
 */
#include "tessomar/math/vec2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>

#include "platform/Platform.h"

namespace tessomar {

namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

std::string number(double value) {
    char buf[32];
    // Fourteen digits hide rounding noise: 0.1 + 0.2 prints as 0.3.
    std::snprintf(buf, sizeof buf, "%.14g", value);
    return buf;
}

}  // namespace

std::string vec2::toString() const {
    return "[x=" + number(x) + " ; y=" + number(y) + "]";
}

std::ostream& operator<<(std::ostream& out, const vec2& v) {
    return out << v.toString();
}

double vec2::length() const {
    return std::sqrt(powLength());
}

double vec2::radAngle() const {
    // x comes first on purpose: the angle is measured from the +y axis, so (0, 1) gives 0, (1, 0)
    // a quarter turn and (0, -1) a half turn.
    const double a = std::atan2(x, y);
    // (-0, -1) would give -pi; the range is (-pi, pi].
    return a == -std::numbers::pi ? std::numbers::pi : a;
}

double vec2::angle() const {
    return radAngle() * kDegreesPerRadian;
}

double vec2::radVectorAngle(const vec2& v) const {
    // Rounding puts the ratio of parallel vectors just past 1, where acos is NaN.
    // The zero vector still gives NaN: clamp passes NaN through.
    const double ratio = dot(v) / (length() * v.length());
    return std::acos(std::clamp(ratio, -1.0, 1.0));
}

double vec2::vectorAngle(const vec2& v) const {
    return radVectorAngle(v) * kDegreesPerRadian;
}

vec2 vec2::norm() const {
    return *this / length();
}

vec2 vec2::capLength(double max) const {
    const double len = length();
    // (3, 4) capped at 2.5 is scaled by 0.5 to (1.5, 2). Short vectors return early, so a zero
    // vector with a cap of 0 never divides.
    return len <= max ? *this : *this * (max / len);
}

vec2 vec2::reflect(const vec2& n) const {
    // Keeps the part along n and flips the part across it: (3, 4) about (0, 1) gives (-3, 4). n
    // must have length 1.
    return n * 2 * dot(n) - *this;
}

vec2 vec2::rotate(double degrees) const {
    const double rad = degrees / kDegreesPerRadian;
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    // With y downwards, positive degrees turn clockwise: (1, 0) by 90 gives (0, 1).
    return {x * c - y * s, x * s + y * c};
}

vec2 vec2::rotate(double degrees, const vec2& centre) const {
    return (*this - centre).rotate(degrees) + centre;
}

vec2 vec2::min(const vec2& v) const {
    // Taken per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    return {std::min(x, v.x), std::min(y, v.y)};
}

vec2 vec2::max(const vec2& v) const {
    return {std::max(x, v.x), std::max(y, v.y)};
}

double vec2::distance(const vec2& v) const {
    return (v - *this).length();
}

vec2 vec2::random(const vec2& v) const {
    auto& p = platform::Platform::current();
    // Bounds are rounded to whole numbers first, this vector giving the first and v the second, so
    // results are whole too.
    const auto drawX = p.randomInt(std::lround(x), std::lround(v.x));
    const auto drawY = p.randomInt(std::lround(y), std::lround(v.y));
    return {static_cast<double>(drawX), static_cast<double>(drawY)};
}

std::optional<vec2> vec2::getIntersection(const vec2& p, const vec2& r, const vec2& q,
                                          const vec2& s) {
    const double d = r.cross(s);
    // Parallel segments give no point, even when they overlap on one line.
    if (d == 0) return std::nullopt;
    const vec2 w = q - p;
    const double t = w.cross(s) / d;
    const double u = w.cross(r) / d;
    // t and u are the fractions along p to p + r and q to q + s; ends count. From (0, 0) by (4, 4)
    // and from (0, 4) by (4, -4), both are 0.5 and the point is (2, 2).
    if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
    return p + r * t;
}

bool vec2::isInCircle(const vec2& c, double radius) const {
    // A point on the edge counts here, unlike in circle::containsPoint.
    return powDistance(c) <= radius * radius;
}

bool vec2::isInTriangle(const vec2& a, const vec2& b, const vec2& c) const {
    const vec2 ac = c - a;
    const vec2 ab = b - a;
    const vec2 ap = *this - a;
    const double cc = ac.dot(ac);
    const double cb = ac.dot(ab);
    const double cp = ac.dot(ap);
    const double bb = ab.dot(ab);
    const double bp = ab.dot(ap);
    const double denominator = cc * bb - cb * cb;
    if (denominator == 0) return false;  // three points on a line
    const double k = 1 / denominator;
    const double u = (bb * cp - cb * bp) * k;
    const double w = (cc * bp - cb * cp) * k;
    // u weighs c and w weighs b. The sides through a count as inside, the side from b to c does
    // not: for (0, 0), (4, 0), (0, 4), the point (1, 1) sums to 0.5 and is in, (2, 2) sums to 1
    // and is out.
    return u >= 0 && w >= 0 && u + w < 1;
}

bool vec2::isInRectangle(double left, double top, double width, double height) const {
    return left <= x && x <= left + width && top <= y && y <= top + height;
}

DebugOutline& vec2::draw(DebugOutline& square, const SquareStyle& style) const {
    bool created = false;
    OutlineRecord& mark = DebugDraw::current().show(square, OutlineKind::Square, created);
    // Defaults apply to a new mark only; later calls keep the size and colour they do not name.
    if (created) {
        mark.filled = true;
        mark.strokeWidth = 0;
        mark.width = mark.height = 2;
        mark.colour = kDebugWhite;
    }
    if (style.size) mark.width = mark.height = *style.size;
    if (style.colour) mark.colour = style.colour->clamped();
    mark.center = *this;
    DebugDraw::placeCorners(mark);
    return square;
}

DebugOutline& vec2::draw(DebugOutline& square) const {
    return draw(square, SquareStyle{});
}

DebugOutline vec2::draw(const SquareStyle& style) const {
    DebugOutline square;
    draw(square, style);
    // The mark lives as long as the returned handle, so a caller that discards it removes the
    // square at once.
    return square;
}

DebugOutline vec2::draw() const {
    return draw(SquareStyle{});
}

}  // namespace tessomar
