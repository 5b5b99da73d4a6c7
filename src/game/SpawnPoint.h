#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/Frame.h"
#include "game/StageLayout.h"
#include "platform/Display.h"
#include "tessomar/Object.h"

namespace tessomar {
class ParticleEmitter;
}

namespace pb {

class AnimalInterface;

// One hole, bush or edge of a stage where ground animals slide in and out,
// one at a time. The animal reserves the point when it shows and frees it
// when it dies, escapes or is destroyed; the point then rests for a cooldown.
// While an animal stands on it, the point owns the animal and drives it.
class SpawnPoint : public tessomar::Object {
public:
    struct Options {
        SpawnPointRecord record;
        int index = 1;  // 1-based place among the stage's spawn points
        // Where its group goes; the "level" layer when absent.
        platform::Group* layer = nullptr;
    };
    struct Request {
        std::optional<std::string> animalType;  // a kind, or a spawn-point type ("skunkSwarm")
        std::optional<std::string> spawnGroup;
    };
    struct FreeOptions {
        bool dead = false;
        bool noCooldown = false;  // 1 s of rest whatever the kind
    };

    static std::shared_ptr<SpawnPoint> create(const Options& options);

    int index = 1;
    SpawnPointRecord definition;
    bool available = true;
    double cooldown = 0;  // seconds before it opens again
    std::shared_ptr<AnimalInterface> animal;
    // The animal's display group goes in here: at the point's depth, and
    // inside the clipping container when the layout gives one.
    std::shared_ptr<platform::Group> group;
    std::shared_ptr<platform::Container> container;
    std::shared_ptr<platform::RectShape> safetyRectangle;
    // Public: the speedrun level gives the show emitter the particles of its style.
    std::shared_ptr<tessomar::ParticleEmitter> showEmitter;
    std::shared_ptr<tessomar::ParticleEmitter> hideEmitter;
    std::shared_ptr<tessomar::ParticleEmitter> killEmitter;

    const std::optional<MistakePose>& mistake() const { return definition.mistake; }

    // Called by the animal as it shows itself here.
    void reserve(std::shared_ptr<AnimalInterface> animal);
    // The animal leaves; a point that holds none ignores it.
    void free(const FreeOptions& options);
    // Whether the point takes such an animal; it does not look at `available`.
    bool accept(const Request& request) const;
    // The kind's own poses on this point when it has some, else the common ones.
    const SpawnPoses& getPosition(const std::string& kind) const;
    void hideAnimal();
    void destroyAnimal();
    void enterFrame(const Frame& frame);

protected:
    // Not a release: the animal it holds goes first, freeing the point as it goes
    // (it came from the spawner, and changes with every show).
    void onDestroy() override;

private:
    void build(const Options& options);
};

}  // namespace pb
