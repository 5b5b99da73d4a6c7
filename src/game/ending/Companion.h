#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/DataFile.h"
#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace pb {

class Dovu;

// Who the avatar frees from the cage at the end of a run.
enum class CompanionKind { Dog, Slug };

// The dog on hard, the slug on nightmare; nobody on easy or for a run
// played without animals.
std::optional<CompanionKind> companionOf(Difficulty difficulty, bool noAnimals);

struct CompanionLook {
    std::string_view spriteSet;
    tessomar::vec2 shadowScale;
    tessomar::vec2 place;         // beside the walking avatar, from its feet
    tessomar::vec2 shadowOffset;  // from the companion
    std::string_view face;        // the avatar's face beside it
};
const CompanionLook& lookOf(CompanionKind kind);

// The companion sprite (of the sheet "team") and its shadow beneath it, in one
// group; the shadow goes first so it lies under whatever comes between.
class Companion : public tessomar::Object {
public:
    static constexpr double kShadowOpacity = 0.6;

    struct Options {
        CompanionKind kind = CompanionKind::Dog;
        platform::Group* group = nullptr;
        tessomar::vec2 position{0, 0};
        std::string animation = "walk";
    };

    static std::shared_ptr<Companion> create(const Options& options);

    void play(const std::string& animation);
    // Where it stands; a hop draws it `rise` units higher, its shadow stays.
    void setPosition(const tessomar::vec2& position, double rise = 0);
    // The shadow at the companion's standing point + its offset.
    void followShadow();
    void setShadowPosition(const tessomar::vec2& position);

    CompanionKind kind = CompanionKind::Dog;
    tessomar::vec2 position{0, 0};  // standing, without a hop's rise
    std::shared_ptr<tessomar::Sprite> shadow, sprite;
};

// The avatar walking in from the right, facing left, and its companion beside
// it, the avatar wearing the face it has beside that companion.
struct WalkingPair {
    std::shared_ptr<Dovu> dovu;
    std::shared_ptr<Companion> companion;
};
WalkingPair walkingLeft(platform::Group& group, const tessomar::vec2& at, bool glitch,
                        const std::optional<CompanionKind>& kind);

}  // namespace pb
