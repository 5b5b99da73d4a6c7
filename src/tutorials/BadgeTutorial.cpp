/*
 * Plays a scripted demonstration on a small badge panel: a hand taps the flower badge, its
 * description appears, and the badge is dragged to an equip slot. create makes all sprites and
 * texts once, keeps hidden those that a later step reveals, and writes a timeline of named beats.
 * The action table turns those names into the methods below, which change what create made, and
 * reset undoes them. Time comes from the frame event that create subscribes to.
 */
#include "tutorials/BadgeTutorial.h"

#include "hud/WoodText.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tutorials/LessonBeats.h"

namespace pb {

namespace {

using tessomar::vec2;

}  // namespace

std::shared_ptr<BadgeTutorial> BadgeTutorial::create(const BadgeOptions& o) {
    auto self = make<BadgeTutorial>();
    self->fadeOpacity = 0.5;
    self->super({.onWindowOut = o.onWindowOut});
    auto* g = self->group.get();
    // The badge screen's top plank, narrowed to lie across the panel.
    self->top_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "badge",
         .animation = "background_top",
         .display =
             {.group = g, .anchor = "tc", .position = {123, 8}, .scale = tessomar::vec2(0.73, 1)},
         .mask = tessomar::Sprite::Mask{.image = effects::maskFile("badgeForegroundTop"),
                                        .position = {0, -24.5}}}));
    for (std::size_t i = 0; i < self->slots_.size(); ++i)
        self->slots_[i] =
            self->own(tessomar::Sprite::create({.spriteSet = "badge",
                                                .animation = "slot",
                                                .display = {.group = g, .position = kSlots[i]}}));
    const std::array<const char*, 4> shown = {"locked", "locked", "flower", "locked"};
    // Badge i sits in kSlots[i + 3]: the flower at i = 2 uses kSlots[5], which is slot 6 and badge
    // 3 in the 1-based numbers of slot() and badge().
    for (std::size_t i = 0; i < self->badges_.size(); ++i)
        self->badges_[i] = self->own(
            tessomar::Sprite::create({.spriteSet = "badge",
                                      .animation = shown[i],
                                      .display = {.group = g, .position = kSlots[i + 3]}}));
    // A second flower does the travelling, so the one in the badge slot can stay behind, dimmed,
    // during the drag.
    self->dragged_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "badge", .animation = "flower", .display = {.group = g, .visible = false}}));
    // A long translation shrinks to the room left of the panel's right edge.
    const auto text = [&self, g](const char* style, std::string line, vec2 at, double size) {
        return self->own(WoodText::create({.style = style,
                                           .text = std::move(line),
                                           .group = g,
                                           .position = at,
                                           .size = size,
                                           .anchor = "tl",
                                           .visible = false,
                                           .fitWidth = 178}));
    };
    self->title_ = text("orange", tessomar::translate("badgeTutorialTitle"), {57, 105}, 12);
    self->requirement_ =
        text("light", tessomar::translate("badgeTutorialRequirement"), {59, 119}, 8);
    self->effect_ = text("green", "> " + tessomar::translate("badgeTutorialEffect"), {59, 130}, 8);
    self->check_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "check",
         .animation = "success",
         .display = {.group = g, .position = {47, 132}, .scale = 0.65, .visible = false}}));

    // The hand stops a little below what it acts on: 165, 110 for the badge at 160, 80, and 95, 60
    // for the equip slot at 92.5, 33. Its second move and dragBadge share the span 3.4 to 3.9;
    // change them together, or the badge leaves the hand.
    const vec2 onBadge{165, 110};
    LessonBeats b;
    b.opening({230, 140})
        .span(0.5, 0.6, "showHand")
        .move(0.7, 1.2, {230, 140}, onBadge)
        .span(1.25, 1.45, "tapHand")
        .at(1.35, "selectBadge")
        .span(1.5, 1.65, "hideHand")
        .span(3.0, 3.1, "showHand")
        .span(3.2, 3.3, "pushHand")
        .move(3.4, 3.9, onBadge, {95, 60})
        .span(3.4, 3.9, "dragBadge")
        .at(3.9, "dropBadge")
        .span(3.9, 4.0, "releaseHand")
        .span(4.1, 4.25, "hideHand")
        .at(5.0, "showOk");
    self->setTimeline(b.take(), 5.5);
    // No pause flag on the frame event: the lesson always moves on.
    self->own(self->everyFrame<BadgeTutorial>([](BadgeTutorial& t, const tessomar::EnterFrame& e) {
        t.Tutorial::enterFrame({e.time, e.dt, false});
    }));
    return self;
}

// A new visible change in selectBadge, dragBadge or dropBadge needs its undo here. The travelling
// badge is just hidden, as dragBadge sets its position on each call.
void BadgeTutorial::reset(const tessomar::TimelineCall& call) {
    for (auto* text : {title_.get(), requirement_.get(), effect_.get()}) text->hide();
    check_->setVisible(false);
    dragged_->setVisible(false);
    slot(kShownSlot).play("slot");
    badge(kShownBadge).setOpacity(1);
    Tutorial::reset(call);
}

void BadgeTutorial::selectBadge(const tessomar::TimelineCall&) {
    for (auto* text : {title_.get(), requirement_.get(), effect_.get()}) text->show();
    slot(kShownSlot).play("slot_selected");
    tessomar::Sound::create("button_tap");
}

void BadgeTutorial::dragBadge(const tessomar::TimelineCall& call) {
    if (call.firstFrame) {
        dragged_->setVisible(true);
        badge(kShownBadge).setOpacity(0.7);
    }
    // A straight line between the two slots: progress 0.5 gives 126.25, 56.5, midway from 160, 80
    // to 92.5, 33. A call without progress counts as finished.
    const vec2 from = kSlots[kShownSlot - 1], to = kSlots[kTargetSlot - 1];
    dragged_->setPosition(from + (to - from) * call.progress.value_or(1));
}

// Leaves the travelling badge where the drag ended; it stays there until reset.
void BadgeTutorial::dropBadge(const tessomar::TimelineCall&) {
    check_->setVisible(true);
    tessomar::Sound::create("badge_attach");
}

const tessomar::ActionTable& BadgeTutorial::actions() const {
    // Built once, on the first call, on top of the base table. A beat name used in create needs an
    // entry here or in Tutorial's table.
    static const tessomar::ActionTable table(Tutorial::actions(),
                                             {{"reset", &BadgeTutorial::reset},
                                              {"selectBadge", &BadgeTutorial::selectBadge},
                                              {"dragBadge", &BadgeTutorial::dragBadge},
                                              {"dropBadge", &BadgeTutorial::dropBadge}});
    return table;
}

}  // namespace pb
