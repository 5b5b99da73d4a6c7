/*
 * Stamps a badge and then its label onto the given group. Both are created hidden, and the
 * timeline player calls showBackground and showText through actions(). The owner has to call play
 * and then pass the time of each frame to enterFrame, as nothing here subscribes to frames.
 */
#include "hud/NewRecord.h"

#include "hud/WoodText.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

// Shared by all instances. The label comes at 0.25 s, the moment the badge has landed.
std::shared_ptr<const tessomar::Timeline> stampTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "showBackground", .from = 0, .to = 0.25},
        {.action = "showText", .at = 0.25},
    });
    return timeline;
}

}  // namespace

std::shared_ptr<NewRecord> NewRecord::create(const Options& o) {
    auto self = make<NewRecord>();
    self->badge_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "new_record",
         .animation = "arcade",
         .display = {.group = o.group, .position = {250, 15}, .visible = false}}));
    // Long translations shrink to stay on the screen.
    self->text_ = self->own(WoodText::create({.style = "orangeRed",
                                              .text = tessomar::translate("newRecord"),
                                              .group = o.group,
                                              .position = tessomar::vec2(246, 26),
                                              .size = 15,
                                              .rotation = 16,
                                              .visible = false,
                                              .fitWidth = 56}));
    self->text_->setLayoutRole(WoodText::kStampRole);
    // Made last, because the actions it calls use the badge and the label without a null test.
    self->player_ =
        self->own(tessomar::TimelinePlayer::create({.timeline = stampTimeline(), .target = self}));
    return self;
}

const tessomar::ActionTable& NewRecord::actions() const {
    static const tessomar::ActionTable table({
        {"showBackground", &NewRecord::showBackground},
        {"showText", &NewRecord::showText},
    });
    return table;
}

void NewRecord::play() {
    if (player_) player_->play();
}

void NewRecord::enterFrame(double dt) {
    // The local copy keeps the player alive until its enterFrame returns, even if an action it
    // calls leads to player_ being cleared.
    if (auto player = player_) player->enterFrame(dt);
}

void NewRecord::showBackground(const tessomar::TimelineCall& call) {
    if (call.firstFrame) {
        badge_->show();
        tessomar::Sound::create("jingle_new_record");
    }
    // A call without progress counts as complete. The badge shrinks from double size as it
    // appears: p = 0.5 gives scale 1.5 and opacity 0.5, p = 1 gives 1 and 1.
    const double p = call.progress.value_or(1);
    badge_->setScale(2 - p);
    badge_->setOpacity(p);
}

void NewRecord::showText(const tessomar::TimelineCall&) {
    text_->show();
}

}  // namespace pb
