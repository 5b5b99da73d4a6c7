#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sfx/Effect.h"
#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

class AnimalInterface;

// The sparks and blood where a finger holds a hold animal, and the chainsaw's
// motor, one sound shared by every chainsaw running: it starts with the first
// and stops with the last. Five running at once unlock the chainsaw badge.
// Its owner starts, moves and stops it, and destroys it with itself, which
// also stops the motor.
class ChainsawHit : public Effect, public tessomar::Actionable {
public:
    struct Options {
        std::string animalType = "tortoise";  // its sparks are the kind's own
        bool lcdHandheld = false;
    };
    struct StartOptions {
        tessomar::vec2 position{0, 0};
        double rotation = 0;
    };

    // The owner keeps it and destroys it when the hold ends.
    static std::shared_ptr<ChainsawHit> create(const Options& options);

    void start(const StartOptions& options);
    // The emitters go to the finger, the sparks to the animal.
    void updatePosition(const tessomar::vec2& hit, const tessomar::vec2& animalPosition,
                        double animalRotation);
    void updatePosition(const tessomar::vec2& hit, const AnimalInterface& animal);
    void stop();
    bool started() const { return started_; }

    // Chainsaws running now, and the shared motor while one runs.
    static int running();
    static std::shared_ptr<tessomar::Sound> motor();

    // Timeline actions of the sparks.
    void zoom(const tessomar::TimelineCall& call);
    void dezoom(const tessomar::TimelineCall& call);

    const std::vector<std::shared_ptr<tessomar::Sprite>>& sparks() const { return sparks_; }
    platform::Group* sparksGroup() const { return group_.get(); }

protected:
    const tessomar::ActionTable& actions() const override;
    // Gives back its share of the motor sound, which the running saws share.
    void onDestroy() override;

private:
    bool lcd_ = false;
    bool started_ = false;
    std::vector<tessomar::vec2> sparkPositions_;
    std::shared_ptr<platform::Group> group_;
    std::vector<std::shared_ptr<tessomar::Sprite>> sparks_;
    std::vector<std::shared_ptr<tessomar::TimelinePlayer>> timelines_;
    std::vector<std::shared_ptr<tessomar::ParticleEmitter>> emitters_;
};

}  // namespace pb
