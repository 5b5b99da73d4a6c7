#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/Environment.h"
#include "tessomar/Actions.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

class AnimalKinds;
class Dovu;
class GestureDetector;
class Spawner;

// The walk between two stages: the avatar walks across a transition screen
// from left to right while the animals its layout names pop out, and the
// player may kill them for fun (nothing counts). It ends once, with
// "levelTransitionEnded", when the avatar has left the screen or the player
// skipped; the mode then fades out and destroys it. Owner-driven: the mode
// calls enterFrame, which drives the spawner, the timeline, the gestures and
// the stage's spawn points and items.
class LevelTransition : public Environment, public tessomar::Actionable {
public:
    struct Killable {
        bool porcupines = false;
    };
    struct Options {
        std::string id = kDefaultLayout;
        std::string dovuFace = "neutral";  // the walking avatar's head
        bool glitch = false;               // the glitch look on the avatar and every animal
        bool oob = false;                  // 145 units higher, in the layer "foreground"
        bool warp = false;                 // mirrored: walks forwards facing backwards
        bool noAnimals = false;
        bool secondAnimal = false;  // the layout's second new animal instead of the first
        Killable killable;
        bool muteMusic = false;  // the walk again after a continue
        // Tests: their own layouts and animal kinds; the game's when absent.
        StageLayouts* layouts = nullptr;
        const AnimalKinds* kinds = nullptr;
    };

    static constexpr double kWalkSpeed = 70;  // units a second
    static constexpr double kOobRise = 145;

    static std::shared_ptr<LevelTransition> create(const Options& options);

    void loadAvatar(const ContentEntry& entry) override;
    void skip() override;
    void enterFrame(const Frame& frame) override;
    // The layout timeline's action.
    void setHead(const tessomar::TimelineCall& call);

    std::string dovuFace;
    bool glitch = false, oob = false, warp = false;
    // Owned first: the walk's parts go before the stage's teardown unloads its sheet.
    tessomar::Slot<Spawner> spawner;
    tessomar::Slot<GestureDetector> gestureDetector;  // none once the walk has ended
    tessomar::Slot<tessomar::TimelinePlayer> timeline;
    tessomar::Slot<Dovu> dovu;
    bool ended() const { return ended_; }

protected:
    const tessomar::ActionTable& actions() const override;
    // Not a release: the walk's music ends with it.
    void onDestroy() override;

private:
    void end();
    void dropDetector();

    bool ended_ = false;
    // The detector of an ended walk, destroyed on the next frame: the end can
    // come while it handles a touch.
    tessomar::Slot<GestureDetector> retiredDetector_;
};

}  // namespace pb
