#pragma once

#include <functional>
#include <vector>

namespace pbtest {

// Where a swinging value turns back, watched over `frames` calls of `step`:
// what a swing really goes between, whatever its legs' timing.
inline std::vector<double> turningPoints(const std::function<double()>& value,
                                         const std::function<void()>& step, int frames) {
    std::vector<double> turns;
    double last = value(), way = 0;
    for (int f = 0; f < frames; ++f) {
        step();
        const double now = value(), move = now - last;
        if (move != 0 && way != 0 && (move > 0) != (way > 0)) turns.push_back(last);
        if (move != 0) way = move;
        last = now;
    }
    return turns;
}

}  // namespace pbtest
