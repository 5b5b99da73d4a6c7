/*
 * Plays the stage-cleared banner as a timeline of named actions. create builds the fader, star
 * emitters, avatar and title, with the last two unseen, and then hands the timeline, delay and
 * owner's callback to the inherited play(). The action table links each timeline name to a method
 * that moves or starts one of those parts. The banner stays up after the owner is called, until
 * fadeOut takes it over, clears the dimming and destroys it.
 */
#include "hud/StageClear.h"

#include "App.h"
#include "config/Particles.h"
#include "game/Dovu.h"
#include "hud/Fader.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

using tessomar::vec2;

std::shared_ptr<const tessomar::Timeline> clearTimeline() {
    // Times are in seconds. The rainbow starts at 0.45, before the title has settled at 0.5, so
    // the two overlap briefly. The yellow emitter is used twice, at 0.65 and 1.65, with the pink
    // one between. A name used here needs an entry in actions().
    static const auto timeline = tessomar::makeTimeline({
        {.action = "playSound", .at = 0},
        {.action = "showText", .from = 0.2, .to = 0.5},
        {.action = "showRainbow", .from = 0.45, .to = 0.65},
        {.action = "bounceRainbow", .from = 0.65, .to = 0.7},
        {.action = "emitYellowStars", .at = 0.65},
        {.action = "emitPinkStars", .at = 1.15},
        {.action = "emitYellowStars", .at = 1.65},
        {.action = "showScore", .at = 2.25},
    });
    return timeline;
}

// The title's resting place, and where it rises from.
const vec2 kTitle{160, 123};
const vec2 kTitleStart{160, 153};

std::shared_ptr<tessomar::ParticleEmitter> starBurst(const std::string& type, vec2 at) {
    // The emitter waits for start(), and each start gives a single burst, which lets the timeline
    // fire the same emitter again.
    return tessomar::ParticleEmitter::create({.name = "yellowClearStars",
                                              .position = at,
                                              .particles = {{type, {.rate = 8, .ignoreFps = true}}},
                                              .group = &app().groups[pb::Layer::Hud],
                                              .createSubGroup = true,
                                              .autoStart = false,
                                              .oneShotEmission = true});
}

}  // namespace

std::shared_ptr<StageClear> StageClear::create(const Options& o) {
    auto self = make<StageClear>();
    auto& a = app();
    auto* hud = &a.groups[pb::Layer::Hud];
    self->levelType = o.levelType;
    self->fader = self->own(Fader::create({.group = &a.groups[pb::Layer::Night]}));
    self->yellowStars = self->own(starBurst("yellowStars", {179, 56.5}));
    self->pinkStars = self->own(starBurst("pinkStars", {133, 64}));
    self->avatar = self->own(Dovu::create({.position = vec2{155, 110},
                                           .group = hud,
                                           .ground = "rainbow",
                                           .body = "weapons",
                                           .head = "success",
                                           .visible = false}));
    // Unseen before it rises, from below its resting place.
    self->title = self->own(Text::create({.style = "orangeRed",
                                          .text = o.text,
                                          .group = hud,
                                          .position = kTitleStart,
                                          .size = 24,
                                          .rotation = -5,
                                          .opacity = 0,
                                          .fixSize = true}));
    // Comes last, because the timeline's actions use levelType and the parts made above without
    // checking them for null.
    self->play(clearTimeline(), o.delay, o.onStageClearEnd);
    return self;
}

const tessomar::ActionTable& StageClear::actions() const {
    // "showScore" leads to the inherited callOwner instead of a method of this class.
    static const tessomar::ActionTable table({
        {"playSound", &StageClear::playSound},
        {"showText", &StageClear::showText},
        {"showRainbow", &StageClear::showRainbow},
        {"bounceRainbow", &StageClear::bounceRainbow},
        {"emitYellowStars", &StageClear::emitYellowStars},
        {"emitPinkStars", &StageClear::emitPinkStars},
        {"showScore", &StageClear::callOwner},
    });
    return table;
}

void StageClear::fadeOut(std::shared_ptr<StageClear>&& banner) {
    // An empty or already destroyed banner is left alone, and the caller's pointer then keeps its
    // value. It is emptied only by the move below.
    if (!banner || !banner->alive()) return;
    auto self = std::move(banner);
    self->avatar->hide();
    self->title->hide();
    // The fader's callback holds the banner until it is clear.
    self->fader->fadeIn({.fadeEnd = [self] {
        if (self->alive()) self->destroy();
    }});
}

void StageClear::playSound(const tessomar::TimelineCall&) {
    // Any level type other than Arcade gets the boss jingle.
    tessomar::Sound::create(levelType == LevelType::Arcade ? "jingle_level_end"
                                                           : "jingle_boss_end");
    // Dims the game; the fadeIn in StageClear::fadeOut undoes it.
    fader->fadeOut({.to = 0.2});
}

void StageClear::showText(const tessomar::TimelineCall& call) {
    const double p = progressOf(call);
    title->setOpacity(p);
    // Halfway through, the title is at y 138, between 153 and 123, at half opacity.
    title->setPosition(tessomar::Utils::interpolateLinear(kTitleStart, kTitle, p));
}

void StageClear::showRainbow(const tessomar::TimelineCall& call) {
    // Shown in the same call that sets the scale to its small start, so the avatar isn't seen at
    // full size first. Halfway, the scale is 0.65 and y is 87.5.
    if (call.firstFrame) avatar->show();
    const double p = progressOf(call);
    avatar->setScale(tessomar::Utils::interpolateLinear(0.05, 1.25, p));
    avatar->setPosition(tessomar::Utils::interpolateLinear(vec2{155, 110}, vec2{155, 65}, p));
}

void StageClear::bounceRainbow(const tessomar::TimelineCall& call) {
    const double p = progressOf(call);
    // Starts from the scale of 1.25 and the y of 65 where showRainbow ends, then settles at 1 and
    // 75. Change the shared values in both methods, or the avatar will jump between them.
    avatar->setScale(tessomar::Utils::interpolateLinear(1.25, 1.0, p));
    avatar->setPosition(tessomar::Utils::interpolateLinear(vec2{155, 65}, vec2{155, 75}, p));
}

void StageClear::emitYellowStars(const tessomar::TimelineCall&) {
    yellowStars->start();
}

void StageClear::emitPinkStars(const tessomar::TimelineCall&) {
    pinkStars->start();
}

}  // namespace pb
