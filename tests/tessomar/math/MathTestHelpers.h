/*
 * Compares two vectors axis by axis, with the tolerance itself still accepted, and returns a gtest
 * result that prints both on failure; a NaN component counts as a failure.
 */
#pragma once

#include <gtest/gtest.h>

#include "tessomar/math/vec2.h"

namespace mathtest {

inline ::testing::AssertionResult near(const tessomar::vec2& actual, const tessomar::vec2& expected,
                                       double tolerance = 1e-9) {
    if (std::abs(actual.x - expected.x) <= tolerance &&
        std::abs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.toString() << " is not within " << tolerance << " of " << expected.toString();
}

}  // namespace mathtest
