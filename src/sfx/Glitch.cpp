/*
 * Blinks a sprite through a chain of single timers: each one flips the visibility and arms the
 * next with a fresh random wait.
 */
#include "sfx/Glitch.h"

#include "tessomar/Context.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {
// Seconds a flash stays on, and the longer gaps between flashes.
constexpr double kShownMin = 0.05, kShownMax = 0.3;
constexpr double kHiddenMin = 0.05, kHiddenMax = 0.5;
}  // namespace

std::shared_ptr<Glitch> Glitch::create(const Options& options) {
    auto self = make<Glitch>();
    self->sprite = self->own(tessomar::Sprite::create(
        {.spriteSet = "glitch",
         .animation = "idle",
         .display = {.group = options.group, .position = options.position, .visible = false}}));
    self->start();
    return self;
}

void Glitch::start() {
    // Clearing first makes a second start harmless: one chain runs, and it begins from hidden.
    stop();
    arm();
}

void Glitch::stop() {
    visible = false;
    // The sprite may be unset or already destroyed here.
    if (sprite && sprite->alive()) sprite->hide();
    timer_.clear();
}

void Glitch::arm() {
    auto& platform = tessomar::ctx().platform;
    const double low = visible ? kShownMin : kHiddenMin;
    const double high = visible ? kShownMax : kHiddenMax;
    // Uses the state just entered. While hidden, a draw of 0.5 waits 0.05 + 0.45 * 0.5 = 0.275 s.
    const double wait = low + (high - low) * platform.random();
    own(timer_,
        tnt::newTimer(wait * 1000, callback<Glitch>([](Glitch& self, const tnt::TimerEvent&) {
                          self.visible = !self.visible;
                          self.sprite->setVisible(self.visible);
                          self.arm();
                      })));
}

}  // namespace pb
