/*
 * Wraps a platform particle emitter in an Object with a managed lifetime. setup() registers the
 * particle types with the platform, and has to run before emitters that name them are made;
 * create() then builds the platform emitter, attaches the entries and may start it. With
 * autoDestroy, start() works out how long the emission lasts and arms a timer that destroys the
 * emitter. An emitter ended by that timer is retired, while one destroyed earlier is removed. When
 * the no-particles switch is on, create() returns an inert object without a platform emitter, on
 * which start() and stop() do nothing.
 */
#include "tessomar/ParticleEmitter.h"

#include <algorithm>
#include <stdexcept>

#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Sprite.h"
#include "tessomar/internal/NumberedNames.h"
#include "tnt/Tnt.h"

namespace tessomar {

namespace {

// A one-shot emission has emitted everything this long after its last delay.
constexpr double kOneShotEnd = 0.25;

// Shared by all emitters for the life of the program, so the numbering goes on from one emitter to
// the next.
std::map<std::string, long>& nameCounters() {
    static std::map<std::string, long> counters;
    return counters;
}

std::function<bool()>& noParticlesSwitch() {
    static std::function<bool()> read;
    return read;
}

// Particles are on when no reader was set. The reader is asked at creation, so flipping the switch
// later leaves existing emitters as they are.
bool noParticles() {
    const auto& read = noParticlesSwitch();
    return read && read();
}

platform::Particles& facility() {
    return ctx().platform.particles();
}

double seconds(const std::optional<double>& value, double absent) {
    return value.value_or(absent);
}

}  // namespace

// Finds the image sheet and the frames of an animation among the sprite sets already loaded. An
// unknown set or animation throws, so the sets must be loaded before this lookup is used.
platform::ParticleImage loadedSheetFrames(const std::string& spriteSet,
                                          const std::string& animation) {
    const auto& sets = Sprite::getSets();
    const auto set = sets.find(spriteSet);
    if (set == sets.end()) throw std::runtime_error("Undefined spriteSet: " + spriteSet);
    const auto& options = set->second->animationOptions;
    const auto anim = options.find(animation);
    if (anim == options.end())
        throw std::runtime_error("Undefined sprite animation: " + animation + " of " + spriteSet);
    return {set->second->imageSheet, anim->second.frames};
}

// Types are defined one at a time, so when one throws, those before it stay defined.
void ParticleEmitter::setup(const SetupOptions& options) {
    if (!options.images) throw std::invalid_argument("ParticleEmitter.setup: no sheet lookup");
    for (const auto& [typeName, type] : options.particles) {
        platform::ParticleTypeDef def;
        def.name = typeName;
        def.image = options.images(type.spriteSet, type.animation);
        def.properties = type.properties;
        if (!facility().defineType(def))
            throw std::runtime_error("Particle type " + typeName + ": the animation " +
                                     type.animation + " of " + type.spriteSet + " has no frames");
    }
}

// Applies to the shared facility, not to a single emitter. Entries with ignoreFps are attached
// with ignoreQuantity set.
void ParticleEmitter::setParticleQuantity(double factor) {
    facility().setQuantityFactor(factor);
}

double ParticleEmitter::particleQuantity() {
    return facility().quantityFactor();
}

void ParticleEmitter::readNoParticlesWith(std::function<bool()> read) {
    noParticlesSwitch() = std::move(read);
}

std::shared_ptr<ParticleEmitter> ParticleEmitter::create(const Options& o) {
    auto self = make<ParticleEmitter>();
    if (noParticles()) {
        // Inert, but alive even with autoDestroy: callers go on moving and
        // starting what they just made.
        self->inert_ = true;
        self->particles = o.particles;
        self->autoDestroy = o.autoDestroy;
        self->oneShotEmission = o.oneShotEmission;
        return self;
    }
    self->name = numberedName(nameCounters(), o.name.empty() ? "emitter" : o.name);
    platform::Group* into = o.group;
    // The emitter's own group hangs under the given group, or under the stage when there is none,
    // and the particles then go into it. Teardown passes this group along with the handle.
    if (o.createSubGroup) {
        self->group = platform::Group::create();
        platform::Group& parent = o.group ? *o.group : ctx().platform.stage();
        parent.insert(self->group);
        into = self->group.get();
    }
    self->handle_ = facility().createEmitter({.name = self->name,
                                              .x = o.position.x,
                                              .y = o.position.y,
                                              .rotation = o.rotation,
                                              .loop = o.loop,
                                              .group = into});
    self->emitter = self->handle_.displayObject();
    self->setParticles({.particles = o.particles,
                        .autoDestroy = o.autoDestroy,
                        .oneShotEmission = o.oneShotEmission});
    if (o.follow && o.follow->target) {
        // The target is passed as a weak pointer, so following it does not keep it alive.
        self->handle_.follow(o.follow->target->weak_from_this(),
                             {.offsetX = o.follow->offset.x,
                              .offsetY = o.follow->offset.y,
                              .autoRotate = o.follow->autoRotate,
                              .rotation = o.follow->rotation});
    }
    // Must come after setParticles(), which attaches the entries and sets the duration that
    // start() gives its timer.
    if (o.autoStart) self->start();
    self->purge_ = ctx().bus.on<PurgeRogueElements>(self->callback<ParticleEmitter>(
        [](ParticleEmitter& emitter, const PurgeRogueElements&) { emitter.purgeRogueElements(); }));
    return self;
}

ParticleEmitter::~ParticleEmitter() {
    // An owner that forgot to destroy it still stops its emission.
    handle_.remove(group);
}

void ParticleEmitter::setParticles(const ParticlesOptions& o) {
    particles = o.particles;
    autoDestroy = o.autoDestroy;
    oneShotEmission = o.oneShotEmission;
    // The options are stored before this check, so an inert emitter still shows what it was given.
    if (inert_ || !alive()) return;
    attachAll();
    // With one entry of delay 0.5 and duration 2, and another of delay 2 and no duration, the ends
    // are 2.5 and 3, so duration becomes 3 seconds. One-shot emitters get theirs in start(). A
    // timer that is already running keeps its old time until start() is called again.
    if (autoDestroy && !oneShotEmission) {
        // The end of the latest entry, its delay included.
        duration = 0;
        for (const auto& [type, entry] : particles)
            duration = std::max(duration, seconds(entry.delay, 0) + seconds(entry.duration, 1));
    }
}

void ParticleEmitter::attachAll() {
    // Starts from an empty emitter, so entries dropped from the new set do not go on emitting.
    handle_.detachAll();
    for (const auto& [type, entry] : particles) {
        const bool known = handle_.attach({.type = type,
                                           .rate = entry.rate,
                                           .durationMs = seconds(entry.duration, 1) * 1000,
                                           .delayMs = seconds(entry.delay, 0) * 1000,
                                           .ignoreQuantity = entry.ignoreFps});
        if (!known) ctx().utils.softError("[Particles] Unknown particle type: " + type);
    }
}

void ParticleEmitter::start() {
    if (inert_ || !alive()) return;
    handle_.start(oneShotEmission);
    if (!autoDestroy) return;
    // A one-shot has no use for the entry durations, just for the last delay: 0.4 gives 0.65
    // seconds, a timer of 650 ms.
    if (oneShotEmission) {
        double lastDelay = 0;
        for (const auto& [type, entry] : particles)
            lastDelay = std::max(lastDelay, seconds(entry.delay, 0));
        duration = lastDelay + kOneShotEnd;
    }
    // Starting again restarts the countdown; otherwise the earlier timer would end the new
    // emission too soon.
    if (autoDestroyTimer) autoDestroyTimer->cancel();
    auto self = sharedSelf<ParticleEmitter>();
    // The timer keeps the emitter alive until it fires: nobody else holds it.
    autoDestroyTimer = tnt::newTimer(duration * 1000, [self](const tnt::TimerEvent&) {
        if (!self->alive()) return;
        // Timers run before particles in a frame: what falls due in this very
        // frame is still emitted.
        self->endingByItself_ = true;
        self->destroy();
    });
}

void ParticleEmitter::stop() {
    // The auto-destroy timer is left running, so a stopped emitter is still destroyed when its
    // time comes.
    if (inert_ || !alive()) return;
    handle_.stop();
}

void ParticleEmitter::setPosition(const vec2& position) {
    handle_.setPosition(position.x, position.y);
}

void ParticleEmitter::setRotation(double degrees) {
    handle_.setRotation(degrees);
}

// Scales the rates stored in the entries, not the current ones, so calls do not add up: with a
// rate of 40, calling it twice with 0.5 gives 20 both times. setParticles() goes back to the plain
// rates.
void ParticleEmitter::setParticleRatio(double ratio) {
    for (const auto& [type, entry] : particles)
        handle_.setRate(type, entry.rate * ratio, entry.ignoreFps);
}

void ParticleEmitter::purgeRogueElements() {
    // Touches just the emitters that wait for their auto-destroy timer; one without such a timer
    // belongs to an owner who ends it.
    if (!autoDestroyTimer || autoDestroyTimer->finished()) return;
    stop();
    destroy();
}

void ParticleEmitter::onDestroy() {
    purge_.reset();
    // The timer's callback holds a shared pointer to this emitter, which in turn holds the timer.
    // Cancelling and dropping it here breaks that circle.
    if (autoDestroyTimer) autoDestroyTimer->cancel();
    autoDestroyTimer.reset();
    // Set when the timer ran out, which lets particles due in this frame still appear. Both calls
    // need the handle and the group, so those are emptied afterwards.
    if (endingByItself_)
        handle_.retire(group);
    else
        handle_.remove(group);
    handle_ = {};
    emitter.reset();
    group.reset();
    particles.clear();
    Object::onDestroy();
}

}  // namespace tessomar
