#include "hud/HitPointsPanel.h"

#include <algorithm>

namespace pb {

namespace {
constexpr double kSpacing = 17;
}  // namespace

std::shared_ptr<HitPointsPanel> HitPointsPanel::create(const Options& o) {
    auto self = make<HitPointsPanel>();
    self->maxHitPoints = std::max(0, o.maxHitPoints);
    self->hitPoints = std::clamp(o.hitPoints, 0, self->maxHitPoints);
    const tessomar::vec2 first = o.centered ? tessomar::vec2{90, 12} : tessomar::vec2{50, 12};
    auto weak = self->weakSelf<HitPointsPanel>();
    for (int i = 0; i < self->maxHitPoints; ++i) {
        const tessomar::vec2 at = first + tessomar::vec2{kSpacing * i, 0};
        self->containers.push_back(
            tessomar::Sprite::create({.spriteSet = "heart",
                                      .animation = "container",
                                      .display = {.group = o.group, .position = at}}));
        auto heart = tessomar::Sprite::create({.spriteSet = "heart",
                                               .animation = "create",
                                               .display = {.group = o.group, .position = at}});
        const auto index = static_cast<std::size_t>(i);
        heart->addEventListener("tessomarSprite", [weak, index](tessomar::DisplayEvent& e) {
            auto panel = weak.lock();
            if (panel && panel->alive() && e.spritePhase == platform::SpritePhase::Ended) {
                const auto& animation = panel->hearts[index]->animation;
                panel->animationEnded(index, animation.value_or(""));
            }
            return false;
        });
        if (i >= self->hitPoints) heart->hide();
        self->hearts.push_back(heart);
    }
    return self;
}

void HitPointsPanel::updateHPs(const Update& u) {
    if (u.damage > 0) {
        for (int i = 0; i < u.damage && hitPoints > 0; ++i) {
            heart(hitPoints).play("destroy");
            --hitPoints;
        }
        if (hitPoints > 0) heart(hitPoints).play("beat");
    } else if (u.damage < 0) {
        if (hitPoints > 0) heart(hitPoints).play("idle");
        for (int i = 0; i < -u.damage && hitPoints < maxHitPoints; ++i) {
            ++hitPoints;
            heart(hitPoints).play("create");
            heart(hitPoints).show();
        }
    }
}

void HitPointsPanel::animationEnded(std::size_t index, const std::string& animation) {
    auto& heart = *hearts[index];
    const int number = static_cast<int>(index) + 1;
    if (animation == "create") {
        heart.play(number == hitPoints ? "beat" : "idle");
    } else if (animation == "destroy") {
        heart.hide();
        heart.play("idle");
    }
}

void HitPointsPanel::onDestroy() {
    for (auto* list : {&hearts, &containers}) {
        for (auto& s : *list)
            if (s->alive()) s->destroy();
        list->clear();
    }
    Object::onDestroy();
}

}  // namespace pb
