#pragma once

// The rule that ties an animation of the sprite catalogue to the image names
// in a sheet descriptor. The asset generator compiles this file on its own, so
// it must stay free of platform and SDL includes: one rule, so a name can't
// drift between the images we draw and the frames a sprite asks for.

#include <string>
#include <vector>

namespace tessomar {

// What the rule reads of an animation definition.
struct FrameRule {
    int frameCount = 1;       // numbered images; read only without `frames`
    std::vector<int> frames;  // image numbers in play order, repeats allowed
    bool hasPeriod = false;   // a one-image animation with a period is listed twice
};

// "07", "10", "123": at least two digits.
std::string frameNumber(int n);

// set + "_" + animation + variation suffix, e.g. "fox_idle", "fart_cloud_01".
std::string frameBaseName(const std::string& set, const std::string& animation,
                          const std::string& suffix = {});

// The frame names in play order, as a sprite's sequence shows them.
std::vector<std::string> sequenceFrameNames(const std::string& baseName, const FrameRule& rule);

// Every distinct image the sequence needs, in first-use order: what a sheet must hold.
std::vector<std::string> imageNames(const std::string& baseName, const FrameRule& rule);

}  // namespace tessomar
