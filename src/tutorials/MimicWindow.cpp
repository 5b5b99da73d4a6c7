/*
 * Lays out a numbered row of animal portraits on a lesson panel that plays no timeline. The number
 * of animals picks a scale and a vertical offset from two tables. Each slot is a group holding its
 * number, shadow and animal, so one scale on the group shrinks all three. The stored lists run in
 * parallel: the slot numbered i sits at index i - 1 in each of them.
 */
#include "tutorials/MimicWindow.h"

#include <algorithm>

#include "App.h"
#include "config/Game.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

using tessomar::vec2;

// How the kind stands in its slot: its own table's portrait, or the common one.
const Portrait& portraitOf(const std::string& kind) {
    // Static, so the reference returned for a kind without a table of its own stays valid after
    // the call.
    static const Portrait common;
    const auto* k = app().config.game.kind(kind);
    return k ? k->portrait : common;
}

// Lengths outside 3 to 8 take the nearest entry, which keeps both table lookups in bounds: 5 gives
// index 2, 10 gives index 5.
std::size_t rowIndex(int n) {
    return static_cast<std::size_t>(std::clamp(n, 3, 8) - 3);
}

}  // namespace

double MimicWindow::slotScale(int n) {
    return kScales[rowIndex(n)];
}

// Spreads the row evenly about kRowCentre. For n = 5 the step is 55 * 0.85 = 46.75, so slot 1 lies
// at x = 145 - 93.5 = 51.5 and slot 3 at 145, all at y = 14.
tessomar::vec2 MimicWindow::slotPosition(int i, int n) {
    const double step = kSlotSpacing * slotScale(n);
    return {kRowCentre - (n - 1) * 0.5 * step + (i - 1) * step, kOffsets[rowIndex(n)]};
}

std::shared_ptr<MimicWindow> MimicWindow::create(const Options& o) {
    auto self = make<MimicWindow>();
    self->fadeOpacity = 0.2;
    self->super({.onWindowOut = o.onWindowOut});
    auto* panel = self->group.get();
    self->title_ = self->own(WoodText::create({.style = "orange",
                                               .text = o.title,
                                               .group = panel,
                                               .position = vec2(32, 34),
                                               .anchor = "cl",
                                               .fixSize = true}));
    const int n = static_cast<int>(o.animals.size());
    for (int i = 1; i <= n; ++i) {
        const std::string& kind = o.animals[static_cast<std::size_t>(i - 1)];
        const auto& portrait = portraitOf(kind);
        auto slot = self->own(platform::Group::create());
        const vec2 at = slotPosition(i, n);
        slot->x = at.x;
        slot->y = at.y;
        slot->xScale = slot->yScale = slotScale(n);
        panel->insert(slot);
        self->numbers_.push_back(self->own(WoodText::create({.style = "orange",
                                                             .text = std::to_string(i),
                                                             .group = slot.get(),
                                                             .position = vec2(0, 48)})));
        self->shadows_.push_back(
            self->own(tessomar::Sprite::create({.spriteSet = "shadow",
                                                .animation = "black",
                                                .display = {.group = slot.get(),
                                                            .position = portrait.shadow,
                                                            .scale = 0.75,
                                                            .opacity = 0.6}})));
        auto animal = self->own(tessomar::Sprite::create(
            {.spriteSet = kind,
             .animation = "idle",
             .display = {.group = slot.get(), .anchor = "bc", .position = portrait.position}}));
        for (const auto& attachment : portrait.attachments) animal->attach(attachment);
        self->animals_.push_back(std::move(animal));
        // Moved last, because the sprites above still take their group from slot.
        self->slots_.push_back(std::move(slot));
    }
    // The lesson window's own OK, under the row and shown at once.
    self->okButton().setPosition({self->width / 2, self->height - 22});
    // With no timeline there is no showOk beat, so OK has to be revealed here.
    self->revealOk();
    return self;
}

}  // namespace pb
