#include "hud/StageClear.h"

#include "App.h"
#include "game/Dovu.h"
#include "hud/Fader.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

using tessomar::vec2;

std::shared_ptr<const tessomar::Timeline> clearTimeline() {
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
    self->onStageClearEnd_ = o.onStageClearEnd;
    self->fader = Fader::create({.group = &a.groups[pb::Layer::Night]});
    self->yellowStars = starBurst("yellowStars", {179, 56.5});
    self->pinkStars = starBurst("pinkStars", {133, 64});
    self->avatar = Dovu::create({.position = vec2{155, 110},
                                 .group = hud,
                                 .ground = "rainbow",
                                 .body = "weapons",
                                 .head = "success",
                                 .visible = false});
    // Unseen before it rises, from below its resting place.
    self->title = Text::create({.style = "orangeRed",
                                .text = o.text,
                                .group = hud,
                                .position = kTitleStart,
                                .size = 24,
                                .rotation = -5,
                                .opacity = 0,
                                .fixSize = true});
    self->timeline_ = tessomar::TimelinePlayer::create(
        {.timeline = clearTimeline(), .target = self, .delay = o.delay});
    self->timeline_->play();
    StageClear* raw = self.get();
    self->frame_ = tessomar::ctx().bus.on<tessomar::EnterFrame>(
        [raw](const tessomar::EnterFrame& e) { raw->timeline_->enterFrame(e.dt); });
    return self;
}

const tessomar::ActionTable& StageClear::actions() const {
    static const tessomar::ActionTable table({
        {"playSound", &StageClear::playSound},
        {"showText", &StageClear::showText},
        {"showRainbow", &StageClear::showRainbow},
        {"bounceRainbow", &StageClear::bounceRainbow},
        {"emitYellowStars", &StageClear::emitYellowStars},
        {"emitPinkStars", &StageClear::emitPinkStars},
        {"showScore", &StageClear::showScore},
    });
    return table;
}

void StageClear::fadeOut(std::shared_ptr<StageClear>&& banner) {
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
    tessomar::Sound::create(levelType == "arcade" ? "jingle_level_end" : "jingle_boss_end");
    fader->fadeOut({.to = 0.2});
}

void StageClear::showText(const tessomar::TimelineCall& call) {
    const double p = call.progress.value_or(1);
    title->setOpacity(p);
    title->setPosition(tessomar::Utils::interpolateLinear(kTitleStart, kTitle, p));
}

void StageClear::showRainbow(const tessomar::TimelineCall& call) {
    if (call.firstFrame) avatar->show();
    const double p = call.progress.value_or(1);
    avatar->setScale(tessomar::Utils::interpolateLinear(0.05, 1.25, p));
    avatar->setPosition(tessomar::Utils::interpolateLinear(vec2{155, 110}, vec2{155, 65}, p));
}

void StageClear::bounceRainbow(const tessomar::TimelineCall& call) {
    const double p = call.progress.value_or(1);
    avatar->setScale(tessomar::Utils::interpolateLinear(1.25, 1.0, p));
    avatar->setPosition(tessomar::Utils::interpolateLinear(vec2{155, 65}, vec2{155, 75}, p));
}

void StageClear::emitYellowStars(const tessomar::TimelineCall&) {
    yellowStars->start();
}

void StageClear::emitPinkStars(const tessomar::TimelineCall&) {
    pinkStars->start();
}

void StageClear::showScore(const tessomar::TimelineCall&) {
    auto end = onStageClearEnd_;
    if (end) end();
}

void StageClear::onDestroy() {
    frame_.reset();
    if (timeline_ && timeline_->alive()) timeline_->destroy();
    if (title && title->alive()) title->destroy();
    if (avatar && avatar->alive()) avatar->destroy();
    for (auto* e : {&yellowStars, &pinkStars})
        if (*e && (*e)->alive()) (*e)->destroy();
    if (fader && fader->alive()) fader->destroy();
    onStageClearEnd_ = nullptr;
    Object::onDestroy();
}

}  // namespace pb
