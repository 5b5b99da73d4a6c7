#pragma once

#include <string>
#include <utility>

#include "game/animals/AnimalInterface.h"

namespace pbtest {

// An animal that is only its kind and its counts: for code that reads what it
// was made from or what it is, never how it moves.
class StandInAnimal : public pb::AnimalInterface {
public:
    StandInAnimal() = default;
    explicit StandInAnimal(std::string kind) { type = std::move(kind); }
    void show(const pb::AnimalShowOptions&) override {}
    void hide(bool) override {}
    void die(const pb::AnimalDieOptions&) override {}
    bool collide(const tessomar::vec2&) const override { return false; }
    tessomar::obb hitArea() const override { return {}; }
    void enterFrame(const pb::Frame&) override {}
    tessomar::vec2 getPosition() const override { return {}; }
};

}  // namespace pbtest
