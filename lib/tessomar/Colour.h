#pragma once

#include <optional>

namespace tessomar {

// Components 0 to 255; an absent alpha counts as 255.
struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
    std::optional<double> a;

    double alpha() const { return a.value_or(255); }
    bool operator==(const Colour&) const = default;
};

}  // namespace tessomar
