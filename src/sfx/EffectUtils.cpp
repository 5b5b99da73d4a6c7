#include "sfx/EffectUtils.h"

#include "App.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb::effects {

platform::Group& layer(std::string_view name) {
    return app().groups[name];
}

void playPanned(const std::string& key, const tessomar::vec2& position) {
    tessomar::Sound::create(key, {.pan = app().gameUtils.computePan(position)});
}

long randomInt(long low, long high) {
    return tessomar::ctx().platform.randomInt(low, high);
}

double randomReal(double low, double high) {
    return low + (high - low) * tessomar::ctx().platform.random();
}

double livingAnimalBlood() {
    return app().config.game.flowerAnimal.particleQuantity;
}

void burst(const BurstOptions& o) {
    tessomar::ParticleEmitter::create({.name = o.name,
                                       .position = o.position,
                                       .rotation = o.rotation,
                                       .particles = o.particles,
                                       .group = &layer(o.layer),
                                       .autoDestroy = true,
                                       .oneShotEmission = o.oneShot});
}

void endWithAnimation(tessomar::Sprite& sprite, std::weak_ptr<tessomar::Object> effect) {
    sprite.addEventListener("tessomarSprite", [effect](tessomar::DisplayEvent& e) {
        if (e.phase != "ended") return false;
        if (auto owner = effect.lock(); owner && owner->alive()) owner->destroy();
        return false;
    });
}

std::shared_ptr<tessomar::Text> woodLabel(const WoodLabelOptions& o) {
    const auto& wood = app().config.hud.woodText;
    tessomar::Colour fill{255, 255, 255, 255}, border{0, 0, 0, 255};
    if (auto it = wood.styles.find(o.style); it != wood.styles.end()) {
        fill = it->second.fill;
        border = it->second.border;
    }
    const double d = std::max(1.0, o.size / 16);
    std::vector<tessomar::Text::Shadow> outline;
    for (const tessomar::vec2 offset : {tessomar::vec2{-d, 0}, {d, 0}, {0, -d}, {0, d}})
        outline.push_back({.offset = offset, .color = border});
    return tessomar::Text::create({.text = o.text,
                                   .font = wood.font,
                                   .size = o.size,
                                   .color = fill,
                                   .shadows = outline,
                                   .align = "center",
                                   .group = o.group,
                                   .anchor = tessomar::Anchor(o.anchor),
                                   .position = o.position});
}

}  // namespace pb::effects
