#pragma once

#include "tessomar/TimelinePlayer.h"
#include "tessomar/math/vec2.h"

// The title's places (content units) and the helpers its parts share.
namespace pb::title {

constexpr tessomar::vec2 kSunStart{360, 45}, kSunEnd{280, 42};
constexpr tessomar::vec2 kTopCloud{70, 32}, kBottomCloud{228, 72};
constexpr double kCloudOffscreenX = -90;
constexpr double kCloudBob = 5;
constexpr double kLogoDropY = 15, kLogoRestY = 5, kLogoCentreX = 160, kLogoAsideX = 85;
constexpr double kLogoMargin = 3;  // between the moved logo and the phone panel
constexpr double kSignY = 125;
constexpr tessomar::vec2 kDovu{42, 168};
// The menu: tablets centre it below the logo; phones slide a panel in from the right.
constexpr double kTabletMenuY = 120;
constexpr double kPhonePanelVisible = 159;
constexpr double kPhoneSmallButtonScale = 0.9;

inline double lerp(double from, double to, double p) {
    return from + (to - from) * p;
}
inline double progressOf(const tessomar::TimelineCall& call) {
    return call.progress.value_or(1);
}

}  // namespace pb::title
