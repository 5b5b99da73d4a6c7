#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Display.h"
#include "platform/Names.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"

namespace pb {

// What a heart plays; the names are its animations in the "heart" sheet.
enum class HeartAnimation { Create, Destroy, Beat, Idle };

}  // namespace pb

template <>
struct platform::EnumNames<pb::HeartAnimation> {
    static constexpr std::string_view what = "heart animation";
    static constexpr std::array<std::string_view, 4> names = {"create", "destroy", "beat", "idle"};
};

namespace pb {

// The row of hearts. It keeps its own count of full hearts and changes it only
// by the damage it is told of: a lost heart plays "destroy" and goes, a won
// heart plays "create" and stays, and the topmost full heart alone beats.
class HitPointsPanel : public tessomar::Object {
public:
    struct Options {
        int maxHitPoints = 10;
        int hitPoints = 10;
        bool centered = false;  // first heart at (90, 12) beside a clock, else (50, 12)
        platform::Group* group = nullptr;
    };
    struct Update {
        int hitPoints = 0;  // unused: the panel trusts its own count
        int damage = 0;     // negative heals
    };

    static std::shared_ptr<HitPointsPanel> create(const Options& options);

    void updateHPs(const Update& update);

    int maxHitPoints = 10;
    int hitPoints = 10;
    // Index 0 is the leftmost heart.
    std::vector<std::shared_ptr<tessomar::Sprite>> containers, hearts;

private:
    void animationEnded(std::size_t index, HeartAnimation animation);
    void play(int number, HeartAnimation animation);
    tessomar::Sprite& heart(int number) { return *hearts[static_cast<std::size_t>(number - 1)]; }
};

}  // namespace pb
