/*
 * Turns an animation's rule into image names by joining a base name and a number. imageNames
 * filters the result of sequenceFrameNames, so the images needed and the frames played follow the
 * same rule.
 */
#include "tessomar/internal/FrameNames.h"

#include <algorithm>

namespace tessomar {

std::string frameNumber(int n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 2) {
        digits.insert(digits.begin(), '0');
    }
    return digits;
}

std::string frameBaseName(const std::string& set, const std::string& animation,
                          const std::string& suffix) {
    return set + "_" + animation + suffix;
}

std::vector<std::string> sequenceFrameNames(const std::string& baseName, const FrameRule& rule) {
    std::vector<std::string> names;
    // An explicit list wins over frameCount: frames {3, 1, 3} on "fox_idle" give fox_idle_03,
    // fox_idle_01, fox_idle_03.
    if (!rule.frames.empty()) {
        for (int n : rule.frames) {
            names.push_back(baseName + "_" + frameNumber(n));
        }
    } else if (rule.frameCount <= 1) {
        // A single image carries no number; a count of zero or less ends here too.
        names.push_back(baseName);
    } else {
        for (int n = 1; n <= rule.frameCount; ++n) {
            names.push_back(baseName + "_" + frameNumber(n));
        }
    }
    // Two entries give a still image a pass of `period` seconds, and so its pass notices.
    if (names.size() == 1 && rule.hasPeriod) {
        names.push_back(names.front());
    }
    return names;
}

std::vector<std::string> imageNames(const std::string& baseName, const FrameRule& rule) {
    std::vector<std::string> unique;
    for (auto& name : sequenceFrameNames(baseName, rule)) {
        // Keeps the first of each name, so {3, 1, 3} leaves _03, _01.
        if (std::find(unique.begin(), unique.end(), name) == unique.end()) {
            unique.push_back(std::move(name));
        }
    }
    return unique;
}

}  // namespace tessomar
