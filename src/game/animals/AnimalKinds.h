#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Registry.h"
#include "game/animals/AnimalOptions.h"

namespace pb {

class AnimalInterface;
struct GameConfig;
struct StartingPosition;

// What a stuffed or hatted porcupine shows of a kind it is dressed as, beside
// the kind's "<kind>_hat".
struct PorcupineHat {
    std::vector<std::string> extras;  // attached after the hat, in order
    bool arrow = false;               // an arrow stuck in at a random angle
    bool wings = false;               // it flies: one winged porcupine at a time
    std::string decoyExtra;           // what a stuffed one in this costume holds
};

// What shared code needs to know of a kind, said once where the kind
// registers, so that no shared class tests a kind by its name.
struct KindTraits {
    // A kind the player should kill. One that is not (the porcupine) is no
    // company for a lone animal, and in the walks dies only when a badge says.
    bool target = true;
    // A flyer: its entry x and height in the gameplay table.
    const StartingPosition* (*startingPosition)(const GameConfig&) = nullptr;
    // Laid over a level's start animal of the kind, stronger than its badge.
    nlohmann::json startAttributes = nlohmann::json::object();
    PorcupineHat hat;
    // A finger kept on it is what kills it (the tortoise, the armadillo); the
    // animals fixture holds one down by hand.
    bool killedByHold = false;
};

// Kind name -> how to create an animal of that kind from its option record,
// and the kind's traits. The spawner creates every animal through one of
// these tables: the game's own (`game()`), or one a test or a cut-scene
// fills with kinds of its own.
class AnimalKinds {
public:
    // Returns the animal in the phase "waiting", not shown yet.
    using Create = std::function<std::shared_ptr<AnimalInterface>(const AnimalOptions&)>;

    // The kinds of the game, one line each in AnimalKinds.cpp.
    static const AnimalKinds& game();

    // A kind added again replaces the earlier one. Without traits, the kind
    // keeps the game's traits of that name (a test's fox is still a fox).
    AnimalKinds& add(std::string kind, Create create);
    AnimalKinds& add(std::string kind, Create create, KindTraits traits);
    // Whether the kind has a class.
    bool has(std::string_view kind) const;
    std::vector<std::string> names() const;
    // Defaults for a kind nobody described.
    const KindTraits& traits(std::string_view kind) const;

    // The animal of `options.type`. A kind that is not in the table, or a
    // creator that gives nothing back, is a soft error naming the kind, and
    // the result is nothing: the caller goes without that animal.
    std::shared_ptr<AnimalInterface> create(const AnimalOptions& options) const;

private:
    struct Kind {
        Create create;
        KindTraits traits;
    };
    Registry<Kind> kinds_;
};

}  // namespace pb
