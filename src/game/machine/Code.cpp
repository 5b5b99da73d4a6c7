/*
 * Builds a pad of symbol buttons and checks taps against the record's code. create pairs a hit
 * box, a pad sprite and an icon under one index, the same index that record_.layout uses for the
 * symbols. tapDetected looks up the next symbol through progress and steps it on a match; a wrong
 * pad changes nothing and does not reset the progress.
 */
#include "game/machine/Code.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {
constexpr tessomar::vec2 kPadPositions[Code::kPads] = {
    {-32, -64}, {-2, -64}, {-32, -44}, {-2, -44}};
constexpr tessomar::vec2 kIconOffset{-2, -2};
}  // namespace

std::shared_ptr<Code> Code::create(const Options& o) {
    auto self = make<Code>();
    self->record_ = o.record;
    const auto& box = app().config.game.machine.code.hitBox;
    const bool draw = app().config.debug.drawBounds;
    for (std::size_t i = 0; i < kPads; ++i) {
        // The boxes come straight from the config, not from kPadPositions, so moving the sprites
        // does not move them.
        const tessomar::vec2 at = i < box.positions.size()
                                      ? tessomar::vec2{box.positions[i].x, box.positions[i].y}
                                      : tessomar::vec2{0, 0};
        self->boxes_[i] = tessomar::aabb(at, at + tessomar::vec2{box.width, box.height});
        if (draw) self->boxes_[i].draw();
        self->pads_[i] = self->own(tessomar::Sprite::create(
            {.spriteSet = "machine_code_button",
             .animation = "off",
             .display = {.group = o.group, .position = kPadPositions[i]}}));
        // The fallback only picks a picture: tapDetected skips pads beyond the end of the layout.
        const std::string symbol = i < o.record.layout.size() ? o.record.layout[i] : "circle";
        self->icons_[i] = self->own(tessomar::Sprite::create(
            {.spriteSet = "machine_code_" + symbol,
             .animation = "off",
             .display = {.group = o.group, .position = kPadPositions[i] + kIconOffset}}));
    }
    self->own(
        tessomar::ctx().bus.on<TapDetected>(self->callback<Code>([](Code& c, const TapDetected& e) {
            if (e.gesture) c.tapDetected(*e.gesture);
        })));
    return self;
}

tessomar::vec2 Code::getPosition() const {
    return boxes_[kPads - 1].min;
}

void Code::tapDetected(Gesture& gesture) {
    // progress counts from 1, so with a code of four it is 5 once done and the index below would
    // run off the end.
    if (!active_ || progress > static_cast<int>(record_.code.size())) return;
    const std::string& next = record_.code[static_cast<std::size_t>(progress - 1)];
    for (std::size_t i = 0; i < kPads; ++i) {
        // A symbol that stands on two pads is accepted on either, since the loop goes on when the
        // point is outside the first one's box.
        if (i >= record_.layout.size() || record_.layout[i] != next) continue;
        if (!boxes_[i].containsPoint(gesture.firstPoint())) continue;
        gesture.addHit(HitType::Tap);
        gesture.registerTap(sharedSelf<Code>(), kTapPriority);
        ++progress;
        pads_[i]->play("on");
        icons_[i]->play("on");
        icons_[i]->move({1, 1});
        tessomar::Sound::create("machine_button");
        if (progress > static_cast<int>(record_.code.size())) complete();
        return;
    }
}

void Code::onDestroy() {
    for (auto& b : boxes_) b.destroy();
    MachineControl::onDestroy();
}

}  // namespace pb
