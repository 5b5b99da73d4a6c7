#pragma once

#include <memory>
#include <string>

#include "config/Challenges.h"
#include "game/levels/ChallengeKinds.h"
#include "game/levels/Level.h"
#include "tessomar/EventBus.h"

namespace tessomar {
class Rectangle;
struct Colour;
}  // namespace tessomar

namespace pb {

class AnimalInterface;
struct AnimalDead;

// What the timed challenges on the level base share: the challenge's id and
// definition, its lesson titled with the challenge's name, its music looping
// while it runs, the HUD's clock every running frame and the animals left.
class ChallengeLevel : public Level {
public:
    using ChallengeOptions = ChallengeLevelOptions;

    ChallengeDefinition challenge;

    void startLevel() override;
    void stopLevel(LevelStatus status) override;
    // The clock to the HUD, then the kind's own frame (running frames only).
    void updateLevel(const Frame& frame) override;

    static void sendAnimalCount(int count);
    // The definition a challenge is made with: the options', else the table's.
    static const ChallengeDefinition* definitionOf(const ChallengeOptions& options);
    // Its kind's own fields (the defaults when it is of another kind).
    template <class T>
    static T fieldsOf(const ChallengeOptions& options) {
        const ChallengeDefinition* definition = definitionOf(options);
        const T* fields = definition ? definition->as<T>() : nullptr;
        return fields ? *fields : T{};
    }
    // A rectangle over the whole screen in the "night" layer, clear at first.
    static std::shared_ptr<tessomar::Rectangle> screenCover(const tessomar::Colour& colour);
    // The challenge's name in the player's language.
    std::string title() const;

protected:
    // The level base and the HUD's first count and clock; the lesson follows
    // with `showChallengeTutorial` once the kind is set up.
    void superChallenge(const ChallengeOptions& options, int animalCount);
    void showChallengeTutorial();
    // Between the listening and the level base's start.
    virtual void beforeStart() {}
    // Between the music's stop and the level base's stop.
    virtual void beforeStop() {}
    virtual void updateChallenge(const Frame&) {}
    virtual void animalDead(const AnimalDead&) {}
    // The start animals of a preset, straight into the spawner's waiting
    // list; the last one created (none for a preset the table lacks).
    std::shared_ptr<AnimalInterface> createStartAnimals(const std::string& preset,
                                                        const StartAnimals& entry, double speed);

private:
    LevelFields levelFields_;
    tessomar::Subscription animalDead_;
};

}  // namespace pb
