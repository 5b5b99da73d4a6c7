/*
 * Carries a beaten boss through its flight, up to a point above the screen and down to its
 * landing, moving the animal directly. The phase set by start selects the branch in step, which
 * switches to the fall at the top and reports the landing.
 */
#include "game/animals/BossFlight.h"

#include "game/animals/Animal.h"

namespace pb {

void BossFlight::makeShadow(tessomar::Object& boss,
                            const std::weak_ptr<platform::Group>& deadBossGroup) {
    auto group = deadBossGroup.lock();
    if (!group) return;
    shadow = boss.own(tessomar::Sprite::create(
        {.spriteSet = "shadow",
         .animation = "black",
         .display = {
             .group = group.get(), .position = path_.shadowPosition, .scale = 0.0, .opacity = 0}}));
}

void BossFlight::start(Animal& animal) {
    animal.phase = AnimalPhase::Flying;
    animal.updateColor(std::nullopt);
    animal.scale = 1;
    const tessomar::vec2 top{path_.x, kTopY};
    animal.position = animal.getPosition();
    // The distance itself serves as the speed, up to the cap: 100 units away gives 100 a second,
    // 300 gives 150.
    velocity = (top - animal.position).capLength(kFlightSpeed);
    rotationSpeed = top.x > animal.position.x ? kFlightSpin : -kFlightSpin;
    if (auto group = animal.deadBossGroup.lock()) group->insert(animal.group);
    animal.updateGroup();
}

bool BossFlight::step(Animal& animal, double dt) {
    const double sign = rotationSpeed < 0 ? -1 : 1;
    bool landed = false;
    animal.position += velocity * dt;
    if (animal.phase == AnimalPhase::Flying) {
        if (animal.position.y > kTopY) {
            animal.rotation += rotationSpeed * dt;
        } else {
            animal.phase = AnimalPhase::Falling;
            animal.position = {path_.x, kTopY};
            animal.rotation = 0;
            // Keeps the turning direction of the way up; only the rate changes.
            rotationSpeed = sign * path_.fallSpin;
            velocity = {0, kFallSpeed};
        }
    } else if (animal.phase == AnimalPhase::Falling) {
        if (animal.position.y < path_.landingY) {
            animal.rotation += rotationSpeed * dt;
            // Halfway down, at y 7.5 for a landing at 115, f is 0.5 and the opacity 0.375.
            const double f = (animal.position.y - kTopY) / (path_.landingY - kTopY);
            if (shadow) {
                shadow->setOpacity(f * kShadowOpacity);
                shadow->setScale(f);
            }
        } else {
            animal.position = {path_.x, path_.landingY};
            animal.rotation = 0;
            // The phase stays Falling, so the caller must change it or the next step lands again.
            landed = true;
        }
    }
    animal.updateGroup();
    return landed;
}

}  // namespace pb
