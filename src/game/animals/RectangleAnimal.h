#pragma once

#include "config/Game.h"
#include "game/animals/Animal.h"
#include "tessomar/math/obb.h"

namespace pb {

// A ground animal hit inside an oriented box: the `hitBox` of its kind's
// record in the gameplay table, turned with the animal. The box keeps its
// size when the animal is scaled.
class RectangleAnimal : public Animal {
public:
    HitBox hitBoxOffset;
    tessomar::obb hitBox;

    void updateHitBox() override;
    bool collide(const tessomar::vec2& point) const override { return hitBox.containsPoint(point); }
    tessomar::obb hitArea() const override { return hitBox; }

protected:
    // The animal's initialiser, then the box: from the record of `hitBoxName`,
    // else the sprite set's, else the type's.
    void init(const AnimalOptions& options);
    // Not a release: the box's outline is no object.
    void onDestroy() override;
};

}  // namespace pb
