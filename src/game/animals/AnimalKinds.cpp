/*
 * Maps a kind's name to a creator function and its traits, and makes animals from that table. The
 * game's own table is built on the first call of `game` and is const from then on; other tables
 * start empty and borrow its traits when `add` gets none. Spawning goes through `create`, which
 * looks up the option record's type, runs the creator and returns null with a soft error if either
 * step gives nothing.
 */
#include "game/animals/AnimalKinds.h"

#include "config/Game.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/Armadillo.h"
#include "game/animals/ArmadilloOverheatVersion.h"
#include "game/animals/Bat.h"
#include "game/animals/Bear.h"
#include "game/animals/Bird.h"
#include "game/animals/Fox.h"
#include "game/animals/Frog.h"
#include "game/animals/Porcupine.h"
#include "game/animals/Rabbit.h"
#include "game/animals/Raccoon.h"
#include "game/animals/Skunk.h"
#include "game/animals/Snake.h"
#include "game/animals/Tortoise.h"
#include "game/animals/Wildboar.h"
#include "game/animals/Wolf.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

// Wraps the static `create` of T in a plain function object, so classes with no common factory
// share one table type. A class without a matching `create` fails to compile here.
template <class T>
AnimalKinds::Create creator() {
    return [](const AnimalOptions& o) { return T::create(o); };
}

// Where each flyer enters, in the gameplay table.
const StartingPosition* porcupineEntry(const GameConfig& g) {
    // Points into the given config, so the result is valid only as long as that config is.
    return &g.porcupine.startingPosition;
}
const StartingPosition* birdEntry(const GameConfig& g) {
    return &g.bird.startingPosition;
}
const StartingPosition* batEntry(const GameConfig& g) {
    return &g.bat.startingPosition;
}

}  // namespace

const AnimalKinds& AnimalKinds::game() {
    // Every line gives its traits: a line without them would read this table
    // while it is being built. A kind without a class yet (nullptr) is here
    // for what other kinds already need of it: a porcupine wears its hat, a
    // test flyer enters where it would.
    static const AnimalKinds kinds = [] {
        AnimalKinds k;
        k.add("fox", creator<Fox>(), {});
        k.add("rabbit", creator<Rabbit>(), {});
        k.add("raccoon", creator<Raccoon>(),
              {.startAttributes = {{"hideOnCounter", false}}, .hat = {.arrow = true}});
        k.add("porcupine", creator<Porcupine>(),
              {.target = false, .startingPosition = porcupineEntry});
        k.add("wolf", creator<Wolf>(), {});
        k.add("tortoise", creator<Tortoise>(),
              {.hat = {.extras = {"tortoise_straps", "tortoise_shell"}}, .killedByHold = true});
        k.add("armadillo", creator<Armadillo>(),
              {.hat = {.extras = {"tortoise_straps", "tortoise_shell"}}, .killedByHold = true});
        k.add("bird", creator<Bird>(),
              {.startingPosition = birdEntry,
               .hat = {.extras = {"bird_wings"}, .wings = true, .decoyExtra = "stick"}});
        k.add("bat", creator<Bat>(), {.startingPosition = batEntry});
        // Traits are not taken over from the armadillo line: with {} this kind has no hat extras
        // and killedByHold stays false.
        k.add("armadilloOverheat", creator<ArmadilloOverheatVersion>(), {});
        k.add("skunk", creator<Skunk>(), {});
        k.add("frog", creator<Frog>(), {});
        k.add("wildboar", creator<Wildboar>(), {});
        k.add("bear", creator<Bear>(), {});
        k.add("snake", creator<Snake>(), {.hat = {.extras = {"snake_tongue"}}});
        return k;
    }();
    return kinds;
}

AnimalKinds& AnimalKinds::add(std::string kind, Create create) {
    // Copies the traits while `kind` still holds its text, since the next line moves it away. A
    // name the game does not know gets default traits.
    KindTraits traits = game().traits(kind);
    return add(std::move(kind), std::move(create), std::move(traits));
}

AnimalKinds& AnimalKinds::add(std::string kind, Create create, KindTraits traits) {
    kinds_.add(std::move(kind), {std::move(create), std::move(traits)});
    return *this;
}

// An entry added with a null creator still answers `traits`, but counts as absent here and in
// `names`.
bool AnimalKinds::has(std::string_view kind) const {
    const Kind* k = kinds_.find(kind);
    return k && k->create;
}

std::vector<std::string> AnimalKinds::names() const {
    auto out = kinds_.names();
    std::erase_if(out, [&](const std::string& kind) { return !has(kind); });
    return out;
}

const KindTraits& AnimalKinds::traits(std::string_view kind) const {
    // A static, so the reference returned for an unknown kind stays valid after the call.
    static const KindTraits none;
    const Kind* k = kinds_.find(kind);
    return k ? k->traits : none;
}

std::shared_ptr<AnimalInterface> AnimalKinds::create(const AnimalOptions& options) const {
    auto& utils = tessomar::ctx().utils;
    const Kind* kind = kinds_.find(options.type);
    // Calling an empty std::function would throw, so an entry without a creator is reported like a
    // missing one.
    if (!kind || !kind->create) {
        utils.softError("[Spawner] Unknown animal kind \"" + options.type + "\"");
        return nullptr;
    }
    auto animal = kind->create(options);
    if (!animal) utils.softError("[Spawner] The kind \"" + options.type + "\" made no animal");
    return animal;
}

}  // namespace pb
