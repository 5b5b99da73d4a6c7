/*
 * Maps a share of the time to a share of the way for a family of named curves, and finds a curve
 * by its name. The formulas in the unnamed namespace give the shape between the ends; each public
 * curve passes one of them to pinned(), which settles NaN and everything outside 0..1 before the
 * formula runs. all() pairs the public functions with their names and find() searches that table,
 * so callers get pinned curves either way. A new curve needs a formula, a public function, its
 * declaration in the header and a row in the table.
 */
#include "platform/Easing.h"

#include <cmath>
#include <numbers>

namespace platform::easing {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
// About 2.595. Halving a curve's height for the in-out form also halves its dip: kBack dips by
// about 0.1 at full height, this one by about 0.2, so the halved curve dips by 0.1 again.
constexpr double kBackInOut = kBack * 1.525;

// Pins both ends exactly, so a tween lands on its end value whatever rounding
// the curve's formula does there.
template <double (*curve)(double)>
double pinned(double t) {
    // Negated because comparisons with NaN are false: `t <= 0` would let NaN through both tests to
    // the curve.
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    // Here t lies strictly between 0 and 1, which the square roots in the circ curves rely on.
    return curve(t);
}

double power(double t, int n) {
    double r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

template <int N>
double inPow(double t) {
    return power(t, N);
}
template <int N>
double outPow(double t) {
    // The in curve turned half round: for N = 2, t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
    return 1 - power(1 - t, N);
}
template <int N>
double inOutPow(double t) {
    // Each half is a power curve at half size, and both give 0.5 in the middle. For N = 3, t =
    // 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
    return t < 0.5 ? power(2 * t, N) / 2 : 1 - power(2 - 2 * t, N) / 2;
}

double rawLinear(double t) {
    return t;
}
double rawInSine(double t) {
    return 1 - std::cos(t * kPi / 2);
}
double rawOutSine(double t) {
    return std::sin(t * kPi / 2);
}
double rawInOutSine(double t) {
    return (1 - std::cos(kPi * t)) / 2;
}
double rawInExpo(double t) {
    // Tends to 2^-10, about 0.001, as t nears 0, not to 0; pinned() supplies the exact start.
    return std::pow(2, 10 * t - 10);
}
double rawOutExpo(double t) {
    return 1 - std::pow(2, -10 * t);
}
double rawInOutExpo(double t) {
    // Both exponents reach 0 at t = 0.5, so the halves meet at 0.5.
    return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, 10 - 20 * t)) / 2;
}
double rawInCirc(double t) {
    return 1 - std::sqrt(1 - t * t);
}
double rawOutCirc(double t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}
double rawInOutCirc(double t) {
    return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                   : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
}
double rawInBack(double t) {
    // Negative until t = kBack / (kBack + 1), about 0.63, and lowest, about -0.1, near t = 0.42.
    return t * t * ((kBack + 1) * t - kBack);
}
double rawOutBack(double t) {
    const double u = t - 1;
    return 1 + u * u * ((kBack + 1) * u + kBack);
}
double rawInOutBack(double t) {
    if (t < 0.5) {
        const double u = 2 * t;
        return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
    }
    // Runs from -1 to 0 over the second half; at -1 the cubic gives -1, so the curve goes on from
    // (-1 + 2) / 2 = 0.5.
    const double u = 2 * t - 2;
    return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
}
double rawInElastic(double t) {
    // The power swells towards 1 while the sine swings once per 0.3 of t. The 10.75 puts the sine
    // at -1 when t = 1, so the negated product ends on 1.
    return -std::pow(2, 10 * t - 10) * std::sin((10 * t - 10.75) * (2 * kPi / 3));
}
double rawOutElastic(double t) {
    return std::pow(2, -10 * t) * std::sin((10 * t - 0.75) * (2 * kPi / 3)) + 1;
}
double rawInOutElastic(double t) {
    // Shared by both halves: at t = 0.5 the sine is -1, which makes either branch 0.5.
    const double wave = std::sin((20 * t - 11.125) * (2 * kPi / 4.5));
    return t < 0.5 ? -std::pow(2, 20 * t - 10) * wave / 2 : std::pow(2, 10 - 20 * t) * wave / 2 + 1;
}
// Four parabolas of equal steepness, each shifted to its own lowest point and raised so that
// neighbours meet at 1. At t = 0.5 the second applies: t becomes about -0.045, and the result is
// 0.015625 + 0.75 = 0.765625.
double rawOutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
double rawInBounce(double t) {
    return 1 - rawOutBounce(1 - t);
}
double rawInOutBounce(double t) {
    return t < 0.5 ? (1 - rawOutBounce(1 - 2 * t)) / 2 : (1 + rawOutBounce(2 * t - 1)) / 2;
}

}  // namespace

double linear(double t) {
    return pinned<rawLinear>(t);
}
double inQuad(double t) {
    return pinned<inPow<2>>(t);
}
double outQuad(double t) {
    return pinned<outPow<2>>(t);
}
double inOutQuad(double t) {
    return pinned<inOutPow<2>>(t);
}
double inCubic(double t) {
    return pinned<inPow<3>>(t);
}
double outCubic(double t) {
    return pinned<outPow<3>>(t);
}
double inOutCubic(double t) {
    return pinned<inOutPow<3>>(t);
}
double inQuart(double t) {
    return pinned<inPow<4>>(t);
}
double outQuart(double t) {
    return pinned<outPow<4>>(t);
}
double inOutQuart(double t) {
    return pinned<inOutPow<4>>(t);
}
double inQuint(double t) {
    return pinned<inPow<5>>(t);
}
double outQuint(double t) {
    return pinned<outPow<5>>(t);
}
double inOutQuint(double t) {
    return pinned<inOutPow<5>>(t);
}
double inSine(double t) {
    return pinned<rawInSine>(t);
}
double outSine(double t) {
    return pinned<rawOutSine>(t);
}
double inOutSine(double t) {
    return pinned<rawInOutSine>(t);
}
double inExpo(double t) {
    return pinned<rawInExpo>(t);
}
double outExpo(double t) {
    return pinned<rawOutExpo>(t);
}
double inOutExpo(double t) {
    return pinned<rawInOutExpo>(t);
}
double inCirc(double t) {
    return pinned<rawInCirc>(t);
}
double outCirc(double t) {
    return pinned<rawOutCirc>(t);
}
double inOutCirc(double t) {
    return pinned<rawInOutCirc>(t);
}
double inBack(double t) {
    return pinned<rawInBack>(t);
}
double outBack(double t) {
    return pinned<rawOutBack>(t);
}
double inOutBack(double t) {
    return pinned<rawInOutBack>(t);
}
double inElastic(double t) {
    return pinned<rawInElastic>(t);
}
double outElastic(double t) {
    return pinned<rawOutElastic>(t);
}
double inOutElastic(double t) {
    return pinned<rawInOutElastic>(t);
}
double inBounce(double t) {
    return pinned<rawInBounce>(t);
}
double outBounce(double t) {
    return pinned<rawOutBounce>(t);
}
double inOutBounce(double t) {
    return pinned<rawInOutBounce>(t);
}

// Built on the first call and kept until the program ends, so the reference can be held; the names
// view string literals and stay valid too.
const std::vector<std::pair<std::string_view, Easing>>& all() {
    static const std::vector<std::pair<std::string_view, Easing>> curves = {
        {"linear", linear},           {"inQuad", inQuad},
        {"outQuad", outQuad},         {"inOutQuad", inOutQuad},
        {"inCubic", inCubic},         {"outCubic", outCubic},
        {"inOutCubic", inOutCubic},   {"inQuart", inQuart},
        {"outQuart", outQuart},       {"inOutQuart", inOutQuart},
        {"inQuint", inQuint},         {"outQuint", outQuint},
        {"inOutQuint", inOutQuint},   {"inSine", inSine},
        {"outSine", outSine},         {"inOutSine", inOutSine},
        {"inExpo", inExpo},           {"outExpo", outExpo},
        {"inOutExpo", inOutExpo},     {"inCirc", inCirc},
        {"outCirc", outCirc},         {"inOutCirc", inOutCirc},
        {"inBack", inBack},           {"outBack", outBack},
        {"inOutBack", inOutBack},     {"inElastic", inElastic},
        {"outElastic", outElastic},   {"inOutElastic", inOutElastic},
        {"inBounce", inBounce},       {"outBounce", outBounce},
        {"inOutBounce", inOutBounce},
    };
    return curves;
}

// Names must match exactly, case included; test the result before calling it.
Easing find(std::string_view name) {
    for (const auto& [n, curve] : all())
        if (n == name) return curve;
    return nullptr;
}

}  // namespace platform::easing
