#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Particles.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/math/vec2.h"

namespace tnt {
class TntTimer;
}

namespace tessomar {

// What an emitter emits of one particle type.
struct ParticleEntry {
    // Particles per second; the number of particles of a one-shot emission.
    double rate = 0;
    std::optional<double> duration;  // seconds of emission, 1 when absent
    std::optional<double> delay;     // seconds before the type starts, 0 when absent
    bool ignoreFps = false;          // the quantity factor leaves it alone
};
using ParticleEntries = std::map<std::string, ParticleEntry>;

// A particle type of the configuration: the sprite animation whose frames its
// particles show, and how they move.
struct ParticleTypeConfig {
    std::string spriteSet;
    std::string animation;
    platform::ParticleProperties properties;
};
using ParticleTypes = std::map<std::string, ParticleTypeConfig>;

// The frames of a sprite animation in the sheet that defines its set; throws
// for a set no loaded sheet defines.
using ParticleImageLookup = std::function<platform::ParticleImage(const std::string& spriteSet,
                                                                  const std::string& animation)>;

// The lookup in the sheets the sprites have loaded: "Undefined spriteSet: "
// and the set, or "Undefined sprite animation: " and the animation, " of "
// and the set, for what no loaded sheet has.
platform::ParticleImage loadedSheetFrames(const std::string& spriteSet,
                                          const std::string& animation);

// The game's only way to the particle facility: one named facility emitter
// that emits a set of types, once or continuously, standing still, placed by
// its owner or following a display object, and, with `autoDestroy`, ending
// itself once its emission is over. Its particles live on after it.
class ParticleEmitter : public Object {
public:
    struct Follow {
        platform::DisplayObject* target = nullptr;
        bool autoRotate = false;
        double rotation = 0;  // added to the target's
        vec2 offset{0, 0};
    };
    struct Options {
        std::string name = "emitter";  // the base of the unique name
        vec2 position{0, 0};
        double rotation = 0;
        bool loop = false;  // starts again once every type's emission has ended
        ParticleEntries particles;
        platform::Group* group = nullptr;
        bool createSubGroup = false;
        std::optional<Follow> follow;
        bool autoStart = true;
        bool autoDestroy = false;
        bool oneShotEmission = false;
    };
    struct ParticlesOptions {
        ParticleEntries particles;
        bool autoDestroy = false;
        bool oneShotEmission = false;
    };
    struct SetupOptions {
        ParticleTypes particles;
        ParticleImageLookup images = loadedSheetFrames;
    };

    // Makes a facility type of every configured type; the sheets of their sets
    // must be loaded. Throws for a set or animation the lookup can't find.
    static void setup(const SetupOptions& options);
    // The quantity factor for emitters attached from now on (0 to 1).
    static void setParticleQuantity(double factor);
    static double particleQuantity();
    // How the developer switch `noParticles` is read, at each creation. Until
    // something is given, particles are on.
    static void readNoParticlesWith(std::function<bool()> read);

    // Under `noParticles` the emitter is inert: a live object whose operations
    // do nothing, so callers may go on using it.
    static std::shared_ptr<ParticleEmitter> create() { return create(Options{}); }
    static std::shared_ptr<ParticleEmitter> create(const Options& options);
    ~ParticleEmitter() override;

    // Starts the emission (one-shot when `oneShotEmission`); with `autoDestroy`,
    // arms the auto-destroy timer.
    void start();
    // Particles already out live on.
    void stop();
    void setParticles(const ParticlesOptions& options);
    void setPosition(const vec2& position);
    void setRotation(double degrees);
    // Each entry's rate becomes rate x quantity factor x ratio (`ignoreFps`
    // entries: rate x ratio).
    void setParticleRatio(double ratio);
    // Removes the particles it sent out; those of other emitters stay.
    void clearParticles() { handle_.clearParticles(); }

    bool inert() const { return inert_; }
    // The facility emitter (stale once destroyed).
    const platform::EmitterHandle& handle() const { return handle_; }

    std::string name;
    std::shared_ptr<platform::ParticleBatch> emitter;  // the facility emitter's display object
    std::shared_ptr<platform::Group> group;            // own group, with createSubGroup only
    ParticleEntries particles;
    bool oneShotEmission = false;
    bool autoDestroy = false;
    double duration = 0;  // the auto-destroy delay, seconds
    std::shared_ptr<tnt::TntTimer> autoDestroyTimer;

protected:
    void onDestroy() override;

private:
    void attachAll();
    void purgeRogueElements();

    platform::EmitterHandle handle_;
    Subscription purge_;
    bool inert_ = false;
    bool endingByItself_ = false;
};

}  // namespace tessomar
