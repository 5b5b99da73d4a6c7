#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Groups.h"
#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace pb::effects {

// The display layer of that name.
platform::Group& layer(Layer layer);
// Plays a catalogue sound panned by where it happens on the screen.
void playPanned(const std::string& key, const tessomar::vec2& position);
// Uniform draws from the platform's generator: a whole number, both ends
// included, and a real number in [low, high).
long randomInt(long low, long high);
double randomReal(double low, double high);
// The gameplay table's flower-animal factor: a living animal bleeds this much
// of a kill.
double livingAnimalBlood();

// A particle emitter that destroys itself once its emission is over (at once
// for a one-shot burst); its particles live on.
struct BurstOptions {
    std::string name;
    Layer layer = Layer::Blood;
    tessomar::vec2 position{0, 0};
    double rotation = 0;
    tessomar::ParticleEntries particles;
    bool oneShot = false;
};
void burst(const BurstOptions& options);
// The splash of a boss's final death on the screen.
void bossSplatters(const tessomar::vec2& position);

// The file of a mask of the asset paths ("cut", ...).
std::string maskFile(const std::string& name);

// Destroys the effect when the sprite's animation has played to its end.
void endWithAnimation(tessomar::Sprite& sprite, std::weak_ptr<tessomar::Object> effect);

}  // namespace pb::effects
