/*
 * Builds a challenge's card in one pass: it looks up the definition and the saved best, sets up
 * the base window, then places the sprites, texts and Start button in the window's group. After
 * that the card only reacts: Start calls the caller's callback, and a touch on the dimmed area
 * closes it. Closing goes through hideWindow(), which releases the locked tiles before the base
 * class hides the window.
 */
#include "menus/ChallengeWindow.h"

#include "App.h"
#include "config/Challenges.h"
#include "config/SaveData.h"
#include "hud/Button.h"
#include "hud/UiEvents.h"
#include "hud/WoodText.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sprite.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {
using tessomar::vec2;
// Same order as the thresholds array in create(): one index picks both the medal's sprite and its
// result.
constexpr const char* kMedalNames[] = {"gold", "silver", "bronze"};
}  // namespace

std::string ChallengeWindow::resultText(const ChallengeDefinition& challenge, double result) {
    // The negated test also turns a NaN into "-", which a plain "result <= 0" would let through.
    if (!(result > 0)) return "-";
    if (challenge.score) return tessomar::Utils::numberText(result);
    return tessomar::Utils::toReadableTime(result, true);
}

std::shared_ptr<ChallengeWindow> ChallengeWindow::create(const Options& o) {
    auto self = make<ChallengeWindow>();
    self->panel = WindowPanel::Small;
    self->fadeOpacity = 0.5;
    auto& game = app();
    const ChallengeDefinition* challenge = game.config.challenges.find(o.id);
    const ChallengeDefinition fallback;
    // An unknown id gets a default definition, so the card is still built. The reference may point
    // at this local, so no callback below may capture it.
    const ChallengeDefinition& def = challenge ? *challenge : fallback;
    const double best = SavedHighscores(SaveData(game.data()).highscores()).challenge(o.id);
    // A touch on the dimmed area closes it through the same path as the tiles'.
    self->super({.autoDestroy = o.autoDestroy,
                 .onFaderTouch = self->callback<ChallengeWindow>(
                     [](ChallengeWindow& w, const platform::DisplayEvent&) {
                         // Touches outside the Idle phase are ignored.
                         if (w.phase() == Phase::Idle) w.hideWindow();
                     })});
    auto* group = self->group.get();
    const auto sprite = [&self, group](const char* set, const std::string& animation, vec2 at,
                                       double scale = 1) {
        return self->own(tessomar::Sprite::create(
            {.spriteSet = set,
             .animation = animation,
             .display = {.group = group, .position = at, .scale = scale}}));
    };
    self->frame_ = sprite("challenge", "background", {48, 38});
    self->picture_ = sprite("challenge", o.id, {48, 38});
    // The record and its laurels keep to the room right of the picture's frame.
    self->wreath_ = sprite("icon", "laurels", {116, 25}, 0.6);
    self->best_ = self->own(WoodText::create({.style = "orange",
                                              .text = resultText(def, best),
                                              .group = group,
                                              .position = vec2(116, 45),
                                              .size = 18,
                                              .fitWidth = 60}));
    const double thresholds[] = {def.medals.gold, def.medals.silver, def.medals.bronze};
    for (std::size_t i = 0; i < 3; ++i) {
        // Rows run downwards from gold: y is 73, 93 and 113, and each text sits 34 to the right
        // and 2 higher, so gold's is at (86, 71).
        const vec2 at(52, 73 + static_cast<double>(i) * 20);
        self->medals_[i] = sprite("medal", kMedalNames[i], at);
        self->thresholds_[i] = self->own(WoodText::create({.style = "light",
                                                           .text = resultText(def, thresholds[i]),
                                                           .group = group,
                                                           .position = at + vec2(34, -2),
                                                           .size = 15,
                                                           .anchor = "cl"}));
    }
    self->start_ =
        self->own(Button::create({.group = group,
                                  .position = {75, 138},
                                  .text = tessomar::translate("start"),
                                  .forceSmall = true,
                                  .actionPerformed = [id = o.id, onStart = o.onStart](Button&) {
                                      // The id and the callback are copied into the action, so it
                                      // needs neither the options nor the window. An empty onStart
                                      // leaves just the narration. Nothing here hides the card or
                                      // unlocks the tiles.
                                      Narrator::say("challenge");
                                      if (onStart) onStart(id);
                                  }}));
    return self;
}

void ChallengeWindow::hideWindow() {
    // The unlock goes out first, so the tiles need not wait for the hiding to end.
    tessomar::ctx().bus.send(UnlockChallenges{});
    hide();
}

}  // namespace pb
