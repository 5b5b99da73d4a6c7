/*
 * Turns damage figures into heart animations. updateHPs changes the count at once and starts the
 * animations; when one ends, the sprite's event leads to animationEnded, which chooses what
 * follows from the count as it is by then. The count therefore runs ahead of the picture. Hearts
 * are numbered from 1 in play and heart, but from 0 in the vectors.
 */
#include "hud/HitPointsPanel.h"

#include <algorithm>
#include <string>

namespace pb {

namespace {
constexpr double kSpacing = 17;
}  // namespace

std::shared_ptr<HitPointsPanel> HitPointsPanel::create(const Options& o) {
    auto self = make<HitPointsPanel>();
    // A negative maximum becomes 0, which gives an empty row and keeps the bounds of the clamp
    // below in order.
    self->maxHitPoints = std::max(0, o.maxHitPoints);
    self->hitPoints = std::clamp(o.hitPoints, 0, self->maxHitPoints);
    const tessomar::vec2 first = o.centered ? tessomar::vec2{90, 12} : tessomar::vec2{50, 12};
    for (int i = 0; i < self->maxHitPoints; ++i) {
        // Container and heart share a place, so a lost heart leaves its container showing. The
        // third pair of an uncentered row is at x = 50 + 2 * 17 = 84.
        const tessomar::vec2 at = first + tessomar::vec2{kSpacing * i, 0};
        self->containers.push_back(
            self->own(tessomar::Sprite::create({.spriteSet = "heart",
                                                .animation = "container",
                                                .display = {.group = o.group, .position = at}})));
        auto heart = self->own(tessomar::Sprite::create(
            {.spriteSet = "heart",
             .animation = std::string(platform::nameOf(HeartAnimation::Create)),
             .display = {.group = o.group, .position = at}}));
        // The listener keeps the index, not the sprite: a shared pointer to the heart inside its
        // own listener would keep it alive.
        const auto index = static_cast<std::size_t>(i);
        heart->addEventListener(
            "tessomarSprite", self->callback<HitPointsPanel>([index](HitPointsPanel& panel,
                                                                     tessomar::DisplayEvent& e) {
                if (e.spritePhase != platform::SpritePhase::Ended) return false;
                const auto& name = panel.hearts[index]->animation;
                if (const auto ended = platform::fromName<HeartAnimation>(name.value_or("")))
                    panel.animationEnded(index, *ended);
                return false;
            }));
        if (i >= self->hitPoints) heart->hide();
        self->hearts.push_back(heart);
    }
    return self;
}

void HitPointsPanel::play(int number, HeartAnimation animation) {
    heart(number).play(std::string(platform::nameOf(animation)));
}

void HitPointsPanel::updateHPs(const Update& u) {
    if (u.damage > 0) {
        // Hearts go from the top down. With 5 full and a damage of 3, hearts 5, 4 and 3 play
        // "destroy" and heart 2 beats; at 0 the loop stops and no heart beats.
        for (int i = 0; i < u.damage && hitPoints > 0; ++i) {
            play(hitPoints, HeartAnimation::Destroy);
            --hitPoints;
        }
        if (hitPoints > 0) play(hitPoints, HeartAnimation::Beat);
    } else if (u.damage < 0) {
        if (hitPoints > 0) play(hitPoints, HeartAnimation::Idle);
        for (int i = 0; i < -u.damage && hitPoints < maxHitPoints; ++i) {
            ++hitPoints;
            play(hitPoints, HeartAnimation::Create);
            heart(hitPoints).show();
        }
    }
}

void HitPointsPanel::animationEnded(std::size_t index, HeartAnimation animation) {
    const int number = static_cast<int>(index) + 1;
    if (animation == HeartAnimation::Create) {
        // After a gain of several hearts only the topmost may beat, so each compares itself with
        // the current count when its "create" ends.
        play(number, number == hitPoints ? HeartAnimation::Beat : HeartAnimation::Idle);
    } else if (animation == HeartAnimation::Destroy) {
        heart(number).hide();
        play(number, HeartAnimation::Idle);
    }
}

}  // namespace pb
