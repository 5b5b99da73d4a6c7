/*
 * Copies the pose and colour fields onto the display group and sprite, and pans sounds by where
 * the animal is seen. `updateColor` only stores the colour; it reaches the sprite at the next
 * `updateGroup`.
 */
#include "App.h"
#include "game/animals/Animal.h"
#include "game/animals/AnimalSprites.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

// An animal's look and sound: its group's pose, its tint, its attachment.

namespace pb {

tessomar::vec2 Animal::getPosition() const {
    if (animalSprite && animalSprite->alive()) return animalSprite->getWorldCoordinates();
    return position;
}

void Animal::detach() {
    animalSprites::dropAttachment(animalSprite.get(), attachment);
}

void Animal::updateGroup() {
    group->x = position.x;
    group->y = position.y;
    group->rotation = rotation;
    group->xScale = group->yScale = scale;
    if (animalSprite) animalSprite->setColor(color);
}

void Animal::updateColor(const std::optional<tessomar::Colour>& colour) {
    color = colour.value_or(kUntinted);
    if (!color.a) color.a = 255;
    // Applied to the colour just passed in, so repeated calls do not darken it further: at
    // brightness 0.5 a red of 200 gives 100 each time. Alpha is left alone.
    if (brightness) {
        color.r *= *brightness;
        color.g *= *brightness;
        color.b *= *brightness;
    }
}

std::shared_ptr<tessomar::Sprite> Animal::releaseSprite() {
    return animalSprites::handOver(animalSprite, spriteListener_);
}

void Animal::playPanned(const std::string& suffix) const {
    tessomar::Sound::create(soundSet + suffix, {.pan = app().gameUtils.computePan(getPosition())});
}

}  // namespace pb
