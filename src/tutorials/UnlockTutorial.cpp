/*
 * Builds the small window that shows which item must be cleared to open a locked one. The factory
 * sets the look, runs super with the caller's onWindowOut, and then stacks title, requirement,
 * arrow, locked item and OK button down the middle at x = 75. The OK button and actionPerformed
 * both end in a plain hide, and no event is sent from here.
 */
#include "tutorials/UnlockTutorial.h"

#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "tessomar/Lang.h"
#include "tessomar/Sprite.h"

namespace pb {

std::shared_ptr<UnlockTutorial> UnlockTutorial::create(const Options& o) {
    auto self = make<UnlockTutorial>();
    self->panel = WindowPanel::Small;
    self->fadeOpacity = 0.2;
    // No touch handler for the dimmed area is given here, unlike in UnlockChallengeTutorial,
    // because closing needs no step beyond the window's own hiding.
    self->super({.onWindowOut = o.onWindowOut});
    auto* group = self->group.get();
    self->title_ = self->own(WoodText::create({.style = "orangeRed",
                                               .text = o.title,
                                               .group = group,
                                               .position = tessomar::vec2(75, 23),
                                               .size = 20,
                                               .fixSize = true}));
    // Disabled, as is the locked item's button below: both only display a label in the look of a
    // menu button and are not there to be pressed.
    self->requirementButton_ = self->own(Button::create({.group = group,
                                                         .position = {75, 50},
                                                         .text = o.requirement,
                                                         .forceSmall = true,
                                                         .disabled = true}));
    // Placed 53 to the right of the requirement button's centre and slightly above it, so the mark
    // belongs to that item and not to the locked one.
    self->clearedIcon_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "check",
         .animation = "success",
         .display = {.group = group, .position = {128, 46}, .scale = 0.8}}));
    // Stamped across the button's lower edge, below its label.
    self->clearedText_ = self->own(WoodText::create({.style = "orangeRed",
                                                     .text = tessomar::translate("cleared"),
                                                     .group = group,
                                                     .position = tessomar::vec2(116, 70),
                                                     .size = 12,
                                                     .rotation = -15,
                                                     .fixSize = true,
                                                     .fitWidth = 40}));
    // Marks the text as a stamp, apart from ordinary labels, since it overlaps the button on
    // purpose.
    self->clearedText_->setLayoutRole(WoodText::kStampRole);
    // Halfway between the two buttons: (50 + 106) / 2 = 78. Moving either button means moving the
    // arrow too.
    self->arrow_ =
        self->own(tessomar::Sprite::create({.spriteSet = "icon",
                                            .animation = "arrow",
                                            .display = {.group = group, .position = {75, 78}}}));
    self->lockedButton_ = self->own(Button::create({.group = group,
                                                    .position = {75, 106},
                                                    .text = o.locked,
                                                    .forceSmall = true,
                                                    .disabled = true,
                                                    .unlocked = true}));
    // With once set, the button is meant for a single press, which fits a window that starts to
    // hide on it.
    self->okButton_ = self->own(SmallButton::create(
        {.position = {75, 138},
         .group = group,
         .spriteSet = "button",
         .animation = "ok",
         .shake = true,
         .once = true,
         .actionPerformed = self->callback<UnlockTutorial>([](UnlockTutorial& w) { w.hide(); })}));
    return self;
}

void UnlockTutorial::actionPerformed() {
    hide();
}

}  // namespace pb
