/*
 * Plays a boss's entrance from a fixed timeline. The create method makes the sprites hidden and
 * the title clear, dims the layer and starts the timeline. From then on each timeline entry names
 * an action, which actions() maps to a method; the methods with a time span turn the call's
 * progress into scale, opacity, rotation or position. The first call of a span also shows the
 * sprite and starts its sound, so these happen once.
 */
#include "hud/IncomingAnimation.h"

#include "App.h"
#include "config/Paths.h"
#include "game/MusicPlayer.h"
#include "hud/Fader.h"
#include "platform/Assets.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

using tessomar::vec2;

// Built on first use and then shared by every entrance, which is why it is const. Entries with
// from and to run over a span, those with at happen once. Spans may overlap: the burst starts at
// 0.75 s, while the boss is still rising until 1 s. Each action name here needs its entry in
// actions().
std::shared_ptr<const tessomar::Timeline> incomingTimeline() {
    // At 2 s the owner hears of the end before the fader starts to clear.
    static const auto timeline = tessomar::makeTimeline({
        {.action = "showBush", .from = 0, .to = 0.25},
        {.action = "showText", .from = 0.25, .to = 0.5},
        {.action = "showAnimal", .from = 0.6, .to = 1},
        {.action = "narrator", .at = 1.2},
        {.action = "showBackground", .from = 0.75, .to = 1},
        {.action = "showSign", .from = 0.95, .to = 1.15},
        {.action = "callback", .at = 2},
        {.action = "fadeIn", .at = 2},
    });
    return timeline;
}

}  // namespace

std::shared_ptr<IncomingAnimation> IncomingAnimation::create(const Options& o) {
    auto self = make<IncomingAnimation>();
    auto& a = app();
    auto* layer = &a.groups[pb::Layer::Tutorial];
    self->animalName = o.animal;
    self->fader = self->own(Fader::create({.group = layer}));
    self->background = self->own(tessomar::Sprite::create(
        {.spriteSet = "incoming",
         .animation = "background",
         .display = {.group = layer, .position = {145, 95}, .scale = 0, .visible = false}}));
    // Unlike the other sprites the boss has no zero scale, since it enters by moving behind a
    // mask. The position given here is its final one; showAnimal sets the starting point on its
    // first call.
    self->animal = self->own(tessomar::Sprite::create(
        {.spriteSet = o.animal,
         .animation = "idle",
         .display = {.group = layer, .position = {150, 90}, .rotation = -10, .visible = false},
         .mask = tessomar::Sprite::Mask{
             .image = (platform::assetRoot() / a.config.paths.maskPath("cut")).string()}}));
    self->sign = self->own(tessomar::Sprite::create({.spriteSet = "sign",
                                                     .animation = "danger",
                                                     .display = {.group = layer,
                                                                 .position = {198, 93.5},
                                                                 .scale = 0,
                                                                 .rotation = 20,
                                                                 .visible = false}}));
    self->bush = self->own(tessomar::Sprite::create(
        {.spriteSet = "incoming",
         .animation = "bush",
         .display = {.group = layer, .position = {160, 125}, .scale = 0, .visible = false}}));
    self->title = self->own(Text::create({.style = "orangeRed",
                                          .text = tessomar::translate("incomingBoss"),
                                          .group = layer,
                                          .position = vec2{160, 130},
                                          .size = 28,
                                          .rotation = -5,
                                          .opacity = 0,
                                          .fixSize = true}));
    // A light dimming that is complete after 0.2 s, before the bush has grown to full size at 0.25
    // s. It stays until the timeline's "fadeIn" at 2 s.
    self->fader->fadeOut({.to = 0.2, .duration = 0.2});
    // The end callback goes along with the timeline and is due at its "callback" entry, not when
    // the fader has cleared.
    self->play(incomingTimeline(), 0, o.onAnimationEnd);
    // Quiet for the entrance: the boss level starts its own music.
    MusicPlayer::stop();
    return self;
}

// One table serves all instances, as it holds member pointers and no object. All but callOwner are
// defined in this class.
const tessomar::ActionTable& IncomingAnimation::actions() const {
    static const tessomar::ActionTable table({
        {"showBush", &IncomingAnimation::showBush},
        {"showText", &IncomingAnimation::showText},
        {"showAnimal", &IncomingAnimation::showAnimal},
        {"narrator", &IncomingAnimation::narrator},
        {"showBackground", &IncomingAnimation::showBackground},
        {"showSign", &IncomingAnimation::showSign},
        {"callback", &IncomingAnimation::callOwner},
        {"fadeIn", &IncomingAnimation::fadeIn},
    });
    return table;
}

void IncomingAnimation::showBush(const tessomar::TimelineCall& call) {
    // The bush was created at scale 0, and its scale is set in this same call, so it grows from
    // nothing instead of flashing at full size.
    if (call.firstFrame) bush->show();
    bush->setScale(progressOf(call));
}

void IncomingAnimation::showText(const tessomar::TimelineCall& call) {
    // The title was never hidden, only created with opacity 0, so it needs no show call.
    title->setOpacity(progressOf(call));
}

void IncomingAnimation::showAnimal(const tessomar::TimelineCall& call) {
    if (call.firstFrame) {
        animal->show();
        tessomar::Sound::create(animalName + "_spawn");
    }
    // The boss rises out of the bush while its mask slides down.
    const double p = progressOf(call);
    // Halfway, at p = 0.5, the boss is at (152.5, 120) and the mask at (0, 24). Over the whole
    // span the boss climbs 60 units while the mask goes down 80, so changing one path calls for a
    // look at the other.
    animal->setPosition(tessomar::Utils::interpolateLinear(vec2{155, 150}, vec2{150, 90}, p));
    animal->setMaskPosition(tessomar::Utils::interpolateLinear(vec2{0, -16}, vec2{0, 64}, p));
}

void IncomingAnimation::narrator(const tessomar::TimelineCall&) {
    // Straight to the sound: a muted narrator still announces a boss.
    tessomar::Sound::create("narrator_boss");
}

void IncomingAnimation::showBackground(const tessomar::TimelineCall& call) {
    if (call.firstFrame) background->show();
    const double p = progressOf(call);
    background->setScale(p);
    // One full turn over the span: a quarter of the way in, the burst has scale 0.25 and stands at
    // 90 degrees. It ends at 360, which looks the same as unrotated.
    background->setRotation(360 * p);
}

void IncomingAnimation::showSign(const tessomar::TimelineCall& call) {
    if (call.firstFrame) {
        tessomar::Sound::create("boss_incoming");
        sign->show();
    }
    const double p = progressOf(call);
    sign->setScale(p);
    // The sign grows and moves up together; at p = 0.5 it is at (194, 106.75) with half its size.
    // The end point repeats the position given in create, so change both together.
    sign->setPosition(tessomar::Utils::interpolateLinear(vec2{190, 120}, vec2{198, 93.5}, p));
}

// Uses the fader's defaults, a fade to 0 in the HUD table's time. Only the cover clears; the
// sprites and the title stay.
void IncomingAnimation::fadeIn(const tessomar::TimelineCall&) {
    fader->fadeIn();
}

}  // namespace pb
