/*
 * Runs a spawn point through its cycle of open, occupied and resting. Building it prepares the
 * display group, the optional clipping container and the emitters. After that reserve closes the
 * point, free starts the cooldown, and enterFrame counts it down and opens the point again, so
 * `available` stays false from the show to the end of the rest.
 */
#include "game/SpawnPoint.h"

#include <algorithm>

#include "App.h"
#include "config/Game.h"
#include "config/Particles.h"
#include "game/animals/AnimalInterface.h"
#include "tessomar/ParticleEmitter.h"

namespace pb {

namespace {

bool holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::shared_ptr<tessomar::ParticleEmitter> makeEmitter(const char* name,
                                                       const std::optional<EmitterDescription>& d,
                                                       platform::Group* group) {
    if (!d) return nullptr;
    return tessomar::ParticleEmitter::create({.name = name,
                                              .position = d->position,
                                              .rotation = d->rotation,
                                              .particles = d->particles,
                                              .group = group,
                                              .autoStart = false});
}

void startEmitter(const std::shared_ptr<tessomar::ParticleEmitter>& emitter) {
    // Accepts null, since a point has emitters only for the effects its record describes.
    if (emitter && emitter->alive()) emitter->start();
}

}  // namespace

std::shared_ptr<SpawnPoint> SpawnPoint::create(const Options& options) {
    auto self = make<SpawnPoint>();
    self->build(options);
    return self;
}

void SpawnPoint::build(const Options& options) {
    index = options.index;
    definition = options.record;
    platform::Group& layer = options.layer ? *options.layer : app().groups[Layer::Level];
    group = own(platform::Group::create());
    if (const auto& c = definition.container) {
        // The animal keeps stage coordinates and is clipped to the rectangle.
        container = own(platform::Container::create(c->width, c->height));
        container->anchorX = container->anchorY = 0;
        container->x = c->position.x;
        container->y = c->position.y;
        layer.insert(container);
        // Cancels the container's own offset: with the container at (100, 50) the group sits at
        // (-100, -50), so an animal at stage (120, 60) lies at (20, 10) in the container.
        group->x = -c->position.x;
        group->y = -c->position.y;
        container->insert(group);
        safetyRectangle =
            own(platform::RectShape::create(platform::kContentWidth, platform::kContentHeight));
        safetyRectangle->anchorX = safetyRectangle->anchorY = 0;
        safetyRectangle->fill.colour =
            c->debug ? platform::Rgba{0, 1, 0, 128.0f / 255} : platform::Rgba{0, 0, 0, 1.0f / 255};
        group->insert(safetyRectangle);
    } else {
        layer.insert(group);
    }
    showEmitter = makeEmitter("showEmitter", definition.showEmitter, group.get());
    hideEmitter = makeEmitter("hideEmitter", definition.hideEmitter, group.get());
    killEmitter = makeEmitter("killEmitter", definition.killEmitter, group.get());
    for (const auto* emitter : {&showEmitter, &hideEmitter, &killEmitter})
        if (*emitter) own(*emitter);
}

void SpawnPoint::reserve(std::shared_ptr<AnimalInterface> newcomer) {
    animal = std::move(newcomer);
    available = false;
    startEmitter(showEmitter);
}

void SpawnPoint::free(const FreeOptions& options) {
    // A second call for the same animal ends here, so it neither restarts the cooldown nor plays
    // another effect.
    if (!animal) return;
    // The kind is read and the animal's link to the point is cut while the pointer is still held;
    // the reset after that may drop the last reference.
    cooldown = options.noCooldown ? 1.0 : app().config.game.cooldownTime(animal->type);
    animal->spawnPoint.reset();
    animal.reset();  // one leaving from inside its destroy is kept alive by it
    startEmitter(options.dead ? killEmitter : hideEmitter);
    available = false;
}

bool SpawnPoint::accept(const Request& request) const {
    // The kind is tested against a list of refusals, the group against a list of admissions. A
    // field missing from the request skips its test, so an empty request is accepted.
    if (request.animalType && holds(definition.reject, *request.animalType)) return false;
    // A point without groups refuses every request that names one.
    if (request.spawnGroup && !holds(definition.spawnGroups, *request.spawnGroup)) return false;
    return true;
}

const SpawnPoses& SpawnPoint::getPosition(const std::string& kind) const {
    const auto& specific = definition.position.specific;
    if (const auto it = specific.find(kind); it != specific.end()) return it->second;
    return definition.position;
}

void SpawnPoint::hideAnimal() {
    // The copy keeps the animal alive through the call, even if hiding it leads to free, which
    // clears the member.
    if (auto a = animal) a->hide();
}

void SpawnPoint::destroyAnimal() {
    if (auto a = animal) {
        if (a->alive()) a->destroy();  // its destroy frees the point
        // After a destroy that freed the point the member is already empty. The comparison clears
        // only this same animal, not another that took the point meanwhile.
        if (animal == a) animal.reset();
    }
}

void SpawnPoint::enterFrame(const Frame& frame) {
    if (auto a = animal) a->enterFrame(frame);
    // The animal above gets paused frames too, but the rest stands still during a pause. An
    // occupied point with no cooldown running also returns here, so it is not opened under its
    // animal.
    if (frame.paused || cooldown <= 0) return;
    cooldown -= frame.dt;
    // With 1 s of rest and frames of 0.4 s the count goes 0.6, 0.2, -0.2; the third frame sets it
    // to 0 and opens the point.
    if (cooldown <= 0) {
        cooldown = 0;
        available = true;
    }
}

void SpawnPoint::onDestroy() {
    destroyAnimal();
    Object::onDestroy();
}

}  // namespace pb
