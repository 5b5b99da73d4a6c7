/*
 * Builds the small window that tells how many bronze medals open a challenge tile, and announces
 * the unlocking as it closes. The factory sets the window's look, runs super, then places the
 * pieces from top to bottom in the window's group. The OK button and the dimmed area both lead to
 * hideWindow, which sends the event and then hides. Code that closes this window should go through
 * hideWindow too, since hide alone does not send the event from this class.
 */
#include "tutorials/UnlockChallengeTutorial.h"

#include "hud/SmallButton.h"
#include "hud/UiEvents.h"
#include "hud/WoodText.h"
#include "tessomar/Context.h"
#include "tessomar/Sprite.h"

namespace pb {

std::shared_ptr<UnlockChallengeTutorial> UnlockChallengeTutorial::create(const Options& o) {
    auto self = make<UnlockChallengeTutorial>();
    self->panel = WindowPanel::Small;
    self->fadeOpacity = 0.2;
    // A touch on the dimmed area closes it through the same path as OK.
    self->super({.autoDestroy = o.autoDestroy,
                 .onFaderTouch = self->callback<UnlockChallengeTutorial>(
                     [](UnlockChallengeTutorial& w, const platform::DisplayEvent&) {
                         // Only an idle window reacts, so a touch in another phase neither sends
                         // the event nor hides again.
                         if (w.phase() == Phase::Idle) w.hideWindow();
                     })});
    // The group the pieces below are placed in; it is read once super has run.
    auto* group = self->group.get();
    // No singular form: "1 x" like any other count.
    self->count_ = self->own(WoodText::create({.style = "orange",
                                               .text = std::to_string(o.neededMedals) + " x",
                                               .group = group,
                                               .position = tessomar::vec2(75, 25),
                                               .size = 20,
                                               .anchor = "cr"}));
    // The medal stands 15 to the right of the count's anchor point. With neededMedals = 12 the row
    // reads "12 x" and then the medal.
    self->medal_ =
        self->own(tessomar::Sprite::create({.spriteSet = "medal",
                                            .animation = "bronze",
                                            .display = {.group = group, .position = {90, 25}}}));
    self->arrow_ =
        self->own(tessomar::Sprite::create({.spriteSet = "icon",
                                            .animation = "arrow",
                                            .display = {.group = group, .position = {75, 54}}}));
    self->background_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "challenge",
         .animation = "locked",
         .display = {.group = group, .position = {75, 91}, .scale = 0.8}}));
    // Has the tile's own centre, (75, 91), and is created after it, so the padlock comes to lie
    // over the tile.
    self->lock_ =
        self->own(tessomar::Sprite::create({.spriteSet = "icon",
                                            .animation = "unlock",
                                            .display = {.group = group, .position = {75, 91}}}));
    // The handler gets the window as w and captures nothing. Capturing self instead would let the
    // window keep itself alive through its own button.
    self->okButton_ =
        self->own(SmallButton::create({.position = {75, 138},
                                       .group = group,
                                       .spriteSet = "button",
                                       .animation = "ok",
                                       .shake = true,
                                       .once = true,
                                       .actionPerformed = self->callback<UnlockChallengeTutorial>(
                                           [](UnlockChallengeTutorial& w) { w.hideWindow(); })}));
    return self;
}

void UnlockChallengeTutorial::hideWindow() {
    tessomar::ctx().bus.send(UnlockChallenges{});
    hide();
}

}  // namespace pb
