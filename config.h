#pragma once

#include <string_view>

// The display settings, read before any game code runs.
namespace pb::display {

// Short side first: in landscape the logical screen is 320 wide and 200 high.
inline constexpr int kContentShortSide = 200;
inline constexpr int kContentLongSide = 320;
inline constexpr std::string_view kScaling = "letterbox";
inline constexpr int kFps = 60;

struct ImageSuffix {
    std::string_view suffix;
    double scale;
};
inline constexpr ImageSuffix kImageSuffixes[] = {{"@2x", 2}, {"@4x", 4}};

// The image variant for a scale factor: "", "@2x" or "@4x".
std::string_view imageSuffixFor(double scaleFactor);

}  // namespace pb::display
