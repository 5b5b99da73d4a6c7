#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace pb {

// Scores and counters read back from the save box stay this far inside long
// long, so adding up a whole run of them can never overflow.
inline constexpr long long kMaxSavedWhole = 1'000'000'000'000'000;

// A whole number read from the box, in [low, high], or nothing: a value of
// another kind or out of range (1e300, 2^63 - 1) is never converted. A
// fraction is cut to its whole part, as the game always read one.
inline std::optional<long long> savedWhole(const nlohmann::json& v, long long low = -kMaxSavedWhole,
                                           long long high = kMaxSavedWhole) {
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (high < 0 || n > static_cast<std::uint64_t>(high)) return std::nullopt;
        const auto s = static_cast<long long>(n);
        return s < low ? std::nullopt : std::optional<long long>(s);
    }
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n < low || n > high ? std::nullopt : std::optional<long long>(n);
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        if (!std::isfinite(d) || d < static_cast<double>(low) || d > static_cast<double>(high))
            return std::nullopt;
        return static_cast<long long>(d);
    }
    return std::nullopt;
}

// A finite number read from the box, in [low, high], or nothing.
inline std::optional<double> savedNumber(const nlohmann::json& v, double low, double high) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    return std::isfinite(d) && d >= low && d <= high ? std::optional<double>(d) : std::nullopt;
}

// A run's sum that stops at the edge of its type instead of wrapping.
inline long long saturatingAdd(long long a, long long b) {
    long long sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
}

}  // namespace pb
