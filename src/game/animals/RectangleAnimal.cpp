/*
 * Sets up an oriented hit box from the gameplay table and keeps it aligned with the animal's
 * position and rotation.
 */
#include "game/animals/RectangleAnimal.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"

namespace pb {

void RectangleAnimal::init(const AnimalOptions& options) {
    Animal::init(options);
    const auto& game = app().config.game;
    const AnimalKind* kind = game.kind(hitBoxName.value_or(spriteSet));
    // A handheld set ("lcd_fox") has no record of its own.
    if (!kind) kind = game.kind(type);
    if (kind) hitBoxOffset = kind->hitBox;
    hitBox = tessomar::obb(position, hitBoxOffset.width, hitBoxOffset.height);
    // The box was just built around the bare position; this applies the offset and rotation.
    updateHitBox();
}

void RectangleAnimal::updateHitBox() {
    hitBox.rotation = rotation;
    // The offset turns too, so the box swings around the animal's position.
    hitBox.center = position + hitBoxOffset.position.rotate(rotation);
    if (app().config.debug.drawBounds) hitBox.draw();
}

void RectangleAnimal::onDestroy() {
    hitBox.destroy();
    Animal::onDestroy();
}

}  // namespace pb
