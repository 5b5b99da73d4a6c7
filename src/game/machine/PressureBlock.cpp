/*
 * Builds the gauge in a group of its own and animates it by frame time. setPressure turns the
 * needle at once, setLightStatus shows or hides the beacon, and enterFrame shakes the whole group
 * and moves the beacon while it is lit. Neither movement builds on the last frame: both are worked
 * out afresh from frame.time.
 */
#include "game/machine/PressureBlock.h"

#include <cmath>

#include "sfx/EffectUtils.h"

namespace pb {

namespace {
constexpr double kBeaconY = -24;
constexpr double kBeaconFrom = -10, kBeaconTo = 10;
}  // namespace

std::shared_ptr<PressureBlock> PressureBlock::create(const Options& o) {
    auto self = make<PressureBlock>();
    self->rotation = o.rotation;
    self->group_ = self->own(platform::Group::create());
    if (o.group) o.group->insert(self->group_);
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    self->group_->rotation = o.rotation;
    auto* g = self->group_.get();
    self->block_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "machine_block", .animation = "pressure", .display = {.group = g}}));
    self->beacon_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "machine_light",
         .animation = "beacon",
         .display = {.group = g, .position = {-0.25, kBeaconY}, .visible = false}}));
    // The beacon sweeps behind a window that stays put.
    self->beacon_->setMask({.image = effects::maskFile("machineBeacon"), .fixed = true});
    self->needle_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "machine_arrow",
         .animation = "pressure",
         .display = {.group = g, .anchor = tessomar::vec2{0.5, 0.8}, .position = {0, 25}}}));
    self->foreground_ =
        self->own(tessomar::Sprite::create({.spriteSet = "machine_block",
                                            .animation = "pressure_foreground",
                                            .display = {.group = g, .position = {0, 27.25}}}));
    self->setPressure(0);
    return self;
}

void PressureBlock::setLightStatus(bool on) {
    lightOn = on;
    beacon_->setVisible(on);
}

void PressureBlock::setPressure(double v) {
    // 0.5 gives 0 degrees, 1 gives 60 and 1.5 gives 120.
    needle_->setRotation(-60 + 120 * v);
}

void PressureBlock::enterFrame(const MachineFrame& frame) {
    // Swings about the resting angle, so it cannot drift: half a degree each way at shake 0, 1.5
    // degrees at shake 1. The period must not be 0.
    group_->rotation =
        rotation + std::sin((frame.time + 0.5) / frame.shakePeriod) * (0.5 + 1.0 * frame.shake);
    if (!lightOn) return;
    // The fraction of a half-second cycle: time 0.75 gives 1.5 - 1 = 0.5, which puts the beacon at
    // x 0.
    const double sweep = frame.time * 2 - std::floor(frame.time * 2);
    beacon_->setPosition({kBeaconFrom + (kBeaconTo - kBeaconFrom) * sweep, kBeaconY});
}

}  // namespace pb
