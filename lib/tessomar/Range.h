#pragma once

namespace tessomar {

// A plain number, or a pair {low, high} drawn uniformly by `Utils::extractValue`.
struct Range {
    double low = 0;
    double high = 0;
    bool isPair = false;

    Range() = default;
    Range(double value) : low(value), high(value) {}  // NOLINT: a number is a Range
    Range(double lo, double hi) : low(lo), high(hi), isPair(true) {}

    bool operator==(const Range&) const = default;
};

}  // namespace tessomar
