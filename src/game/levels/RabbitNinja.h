#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "game/levels/ChallengeLevel.h"
#include "platform/Display.h"
#include "platform/Token.h"

namespace tessomar {
class Rectangle;
}

namespace pb {

class NinjaRabbit;
class WoodText;
struct AnimalDestroyed;
struct Mistake;

// The rabbit-slicing score challenge: waves of rabbits and porcupines thrown
// up from below, sliced by the fingers themselves (no gesture detector, no
// clock). Every rabbit that leaves play scores; quick kills by one finger
// make combos; a sliced porcupine flashes the screen, clears the wave, adds
// its points and costs a health.
class RabbitNinja : public ChallengeLevel {
public:
    static constexpr double kComboWindow = 0.5;
    static constexpr double kLaunchY = 250;
    static constexpr double kMinSegment = 20;
    static constexpr double kWavePause = 1;
    static constexpr double kFlashFade = 0.5;
    static constexpr double kComboTextTime = 1;
    static constexpr double kEndDelay = 0.5;

    struct Swipe {
        std::vector<tessomar::vec2> points;
        int combo = 0;
        double comboTimer = 0;
        bool lifted = false;
    };

    static std::shared_ptr<RabbitNinja> create(const ChallengeOptions& options);

    std::map<std::uint64_t, std::shared_ptr<NinjaRabbit>> animals;
    std::map<std::uint64_t, Swipe> swipes;  // by touch id
    std::optional<std::uint64_t> currentSwipe;
    int waveId = 0;
    int remainingAnimals = 0;
    bool hurt = false;
    bool willDestroyAnimals = false;
    std::uint64_t mistakeId = 0;
    double delay = 0, stoplevelDelay = 0, flashTimer = 0, comboTextTimer = 0;
    std::shared_ptr<tessomar::Rectangle> flash;
    std::shared_ptr<WoodText> comboText;

    void startLevel() override;
    void stopLevel(LevelStatus status) override;
    void sendWave(int n);
    void spawnAnimal(bool porcupine);
    void checkLevelEnd();
    void enterFrame(const Frame& frame) override;
    void updateLevel(const Frame&) override {}
    // True when it closed the lesson.
    bool back() override;
    // A touch of the platform's (its phases and positions).
    void touch(const platform::DisplayEvent& event);

protected:
    void animalDead(const AnimalDead& event) override;
    // By hand: it stops while the projectiles leaving are still counted, and
    // is deaf to them before they go.
    void onDestroy() override;

private:
    void animalDestroyed(const AnimalDestroyed& event);
    void mistake(const Mistake& event);
    void sendScore();
    void closeCombo(Swipe& swipe);

    RabbitNinjaFields ninja_;
    platform::Token touch_;
    tessomar::Subscription destroyed_, mistake_, dead_;
};

}  // namespace pb
