#pragma once

#include <memory>
#include <optional>

#include "game/ending/EndingCutScene.h"

namespace tessomar {
class Sound;
class Sprite;
}  // namespace tessomar

namespace pb {

// The ending's first cut-scene on hard and nightmare: the avatar walks into
// the cavern, opens the cage and frees the dog or the slug, or finds it
// empty. It sends "cageTransitionEnded" at the end of its timeline or when
// skipped; the timeline goes on until the Credits scene destroys it.
class CageTransition : public EndingCutScene {
public:
    static constexpr const char* kLayout = "transitionGloomyGrottoCage";
    // Where the gate stands closed, and how high it rises.
    static constexpr double kGateX = 268, kGateClosedY = 189, kGateOpenY = 130;
    // Sounds at the gate: the pan of x 268.
    static constexpr double kGatePan = 0.675;

    struct Options {
        bool skippable = false;
        std::optional<CompanionKind> animal;
        bool glitch = false;
        StageLayouts* layouts = nullptr;  // tests: their own; the game's when absent
    };

    static std::shared_ptr<CageTransition> create(const Options& options);

    void skip() override;
    void enterFrame(const Frame& frame) override;

    // The cage's own timeline actions.
    void openCage(const tessomar::TimelineCall& call);
    void shadowOut(const tessomar::TimelineCall& call);
    void playLoopSound(const tessomar::TimelineCall& call);
    void transitionEnd(const tessomar::TimelineCall& call);

    std::shared_ptr<tessomar::Sprite> cageForeground, cageGate;
    // The crawl's sound while the cage scene keeps it; the one it handed over
    // belongs to the ending from then on.
    std::shared_ptr<tessomar::Sound> loopSound, handedOver;
    int endsSent = 0;

protected:
    const tessomar::ActionTable& actions() const override;
    void repositionShadow() override;
    void companionStops() override;
    // Not a release: only the loop it still keeps stops; the handed-over one
    // plays on into the credits.
    void onDestroy() override;

private:
    void end();
    double shadowY_ = 170;  // the dog's: the floor inside the cage, then outside
};

}  // namespace pb
