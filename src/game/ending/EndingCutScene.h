#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/Environment.h"
#include "game/ending/Companion.h"
#include "tessomar/Actions.h"
#include "tessomar/TimelinePlayer.h"

namespace tessomar {
class Sound;
}

namespace pb {

class Dovu;

// The parameters the ending's timelines give their actions, and the one test
// their sounds need.
namespace ending {
nlohmann::json xy(double x, double y);
// {from, to} of a walk.
nlohmann::json walk(double x0, double y0, double x1, double y1);
// {animation} of a face.
nlohmann::json face(const char* animation);
// Playing and not yet stopped by anyone.
bool playing(const std::shared_ptr<tessomar::Sound>& sound);
}  // namespace ending

// What the timed cut-scenes of the ending share: the avatar and the companion
// moved by one timeline, with the actions both play. Positions in the
// timeline's parameters are [x, y] pairs.
class EndingCutScene : public Environment, public tessomar::Actionable {
public:
    // dovuWalk {from, to}: the first call sets the body walking.
    void dovuWalk(const tessomar::TimelineCall& call);
    // davyhead {animation}.
    void davyhead(const tessomar::TimelineCall& call);
    void dovuStop(const tessomar::TimelineCall& call);
    void dovuReverse(const tessomar::TimelineCall& call);
    // animalWalk {from, to}: the first call makes the companion walk.
    void animalWalk(const tessomar::TimelineCall& call);
    // animalJump {from, to, height} or {position, height}: a hop along the
    // line, raised by height · sin(p · π).
    void animalJump(const tessomar::TimelineCall& call);
    void animalStop(const tessomar::TimelineCall& call);
    // playSound {sound[, pan]}.
    void playSound(const tessomar::TimelineCall& call);

    std::optional<CompanionKind> animalType;
    bool glitch = false;
    // Owned first: they go before the stage's teardown unloads its sheet.
    tessomar::Slot<Dovu> dovu;
    tessomar::Slot<Companion> animal;
    tessomar::Slot<tessomar::TimelinePlayer> timeline;

protected:
    const tessomar::ActionTable& actions() const override;
    void playTimeline(std::shared_ptr<const tessomar::Timeline> entries);
    // Where the shadow goes as the companion moves.
    virtual void repositionShadow();
    // The companion stops: the cage scene also stops its crawling sound.
    virtual void companionStops();
};

}  // namespace pb
