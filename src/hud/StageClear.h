#pragma once

#include <functional>
#include <memory>
#include <string>

#include "config/LevelType.h"
#include "hud/TimelineAnnouncement.h"
#include "tessomar/ParticleEmitter.h"

namespace pb {

class Dovu;

// The stage-cleared banner: after its delay the jingle plays and the game
// dims, the title rises into place, the avatar pops up on its rainbow, stars
// burst three times, and at 2.25 s its owner is called back (to open the
// result window). It follows the frame event and plays on during a pause.
class StageClear : public TimelineAnnouncement {
public:
    struct Options {
        std::string text;
        LevelType levelType = LevelType::Arcade;  // an arcade level's jingle, else the boss one
        double delay = 0;                         // seconds of frame time before it starts
        std::function<void()> onStageClearEnd;
    };

    static std::shared_ptr<StageClear> create(const Options& options);

    // Hides the avatar and the title and clears the dimming; once clear, the
    // banner destroys itself. The owner hands its reference over, so nobody
    // is left holding a banner that goes by itself.
    static void fadeOut(std::shared_ptr<StageClear>&& banner);

    // Timeline actions.
    void playSound(const tessomar::TimelineCall& call);
    void showText(const tessomar::TimelineCall& call);
    void showRainbow(const tessomar::TimelineCall& call);
    void bounceRainbow(const tessomar::TimelineCall& call);
    void emitYellowStars(const tessomar::TimelineCall& call);
    void emitPinkStars(const tessomar::TimelineCall& call);

    LevelType levelType = LevelType::Arcade;
    std::shared_ptr<tessomar::ParticleEmitter> yellowStars, pinkStars;
    std::shared_ptr<Dovu> avatar;

protected:
    const tessomar::ActionTable& actions() const override;
};

}  // namespace pb
