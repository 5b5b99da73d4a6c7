/*
 * Runs the sparks, blood and motor sound of a chainsaw hit between start() and stop(). All hits
 * share one Motor, which counts them and holds their sound, while each hit has its own spark
 * sprites, timelines and emitters. The frame event advances the timelines, which call back into
 * zoom() and dezoom() with the index of a spark. In handheld mode a hit has only its share of the
 * motor.
 */
#include "sfx/ChainsawHit.h"

#include "App.h"
#include "config/Game.h"
#include "config/Particles.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalInterface.h"
#include "sfx/EffectUtils.h"
#include "sfx/RunState.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

// The count covers the hits between start() and stop(). The sound may have died in the meantime,
// so read it through motor().
struct Motor {
    int count = 0;
    std::shared_ptr<tessomar::Sound> sound;
};

Motor& motorState() {
    static RunState<Motor> state;
    return state.get();
}

// Built anew for each spark, since the index travels in the parameters and lets one pair of
// actions serve them all.
std::shared_ptr<const tessomar::Timeline> sparkTimeline(int spark) {
    return tessomar::makeTimeline({
        {.action = "zoom", .from = 0, .to = 0.1, .parameters = {{"spark", spark}}},
        {.action = "dezoom", .from = 0.1, .to = 0.2, .parameters = {{"spark", spark}}},
    });
}

}  // namespace

std::shared_ptr<ChainsawHit> ChainsawHit::create(const Options& o) {
    auto self = make<ChainsawHit>();
    self->lcd_ = o.lcdHandheld;
    // A type without a kind leaves the positions empty: start() then makes no spark sprites, but
    // still the emitters and the motor.
    if (const auto* kind = app().config.game.kind(o.animalType))
        self->sparkPositions_ = kind->chainsawSparks;
    self->own(tessomar::ctx().bus.on<tessomar::EnterFrame>(
        self->callback<ChainsawHit>([](ChainsawHit& c, const tessomar::EnterFrame& f) {
            if (!c.started_) return;
            for (auto& t : c.timelines_) t->enterFrame(f.dt);
        })));
    return self;
}

int ChainsawHit::running() {
    return motorState().count;
}

std::shared_ptr<tessomar::Sound> ChainsawHit::motor() {
    auto& m = motorState();
    return m.sound && m.sound->alive() ? m.sound : nullptr;
}

const tessomar::ActionTable& ChainsawHit::actions() const {
    static const tessomar::ActionTable table(
        {{"zoom", &ChainsawHit::zoom}, {"dezoom", &ChainsawHit::dezoom}});
    return table;
}

void ChainsawHit::start(const StartOptions& o) {
    // A repeated start() must not count twice, as stop() gives back only one share.
    if (started_ || !alive()) return;
    started_ = true;
    auto& m = motorState();
    // A sound that died while others still run is replaced too. The hit that creates it picks the
    // variant, and later hits share it whatever their own mode.
    if (m.count == 0 || !motor())
        m.sound = tessomar::Sound::create(lcd_ ? "lcd_chainsaw_hit" : "chainsaw_hit");
    // The shared sound is panned to the latest hit to start; updatePosition() leaves it alone.
    m.sound->pan(app().gameUtils.computePan(o.position));
    // Equality sends the event on the step from 4 to 5 and not at 6. Falling back to 4 and rising
    // again sends it again.
    if (++m.count == 5) tessomar::ctx().bus.send(UnlockBadge{"chainsaw"});
    if (lcd_) return;

    // The spark positions are offsets within this group, so updatePosition() moves and turns all
    // the sparks by setting the group alone.
    group_ = platform::Group::create();
    group_->x = o.position.x;
    group_->y = o.position.y;
    group_->rotation = o.rotation;
    effects::layer(Layer::Blood).insert(group_);
    auto self = sharedSelf<ChainsawHit>();
    for (std::size_t i = 0; i < sparkPositions_.size(); ++i) {
        const int k = static_cast<int>(i);
        sparks_.push_back(tessomar::Sprite::create(
            {.spriteSet = "impact",
             .animation = "push",
             .display = {.group = group_.get(),
                         .position = sparkPositions_[i],
                         .scale = 0.5,
                         .rotation = static_cast<double>(effects::randomInt(1, 360))}}));
        // The delays stagger the pulses: spark 0 waits 0.05 and spark 3 waits 0.2.
        auto t = tessomar::TimelinePlayer::create(
            {.timeline = sparkTimeline(k), .target = self, .delay = 0.05 * (k + 1), .loop = true});
        t->play();
        timelines_.push_back(std::move(t));
    }
    // The emitters sit directly in the blood layer, not in group_, because they follow the finger
    // and not the animal.
    for (const auto& [type, rate] : {std::pair{"sparks", 50.0}, std::pair{"bloodSplatter", 10.0}})
        emitters_.push_back(
            tessomar::ParticleEmitter::create({.name = "sparks",
                                               .position = o.position,
                                               .rotation = o.rotation,
                                               .loop = true,
                                               .particles = {{type, {.rate = rate}}},
                                               .group = &effects::layer(Layer::Blood)}));
}

void ChainsawHit::updatePosition(const tessomar::vec2& hit, const tessomar::vec2& animalPosition,
                                 double animalRotation) {
    // group_ exists only between start() and stop() outside handheld mode, so this test also
    // guards the dereferences below.
    if (lcd_ || !started_) return;
    for (auto& e : emitters_) e->setPosition(hit);
    group_->x = animalPosition.x;
    group_->y = animalPosition.y;
    group_->rotation = animalRotation;
}

void ChainsawHit::updatePosition(const tessomar::vec2& hit, const AnimalInterface& animal) {
    updatePosition(hit, animal.getPosition(), animal.rotation);
}

// Scales from 0.5 to 2, with 1.25 halfway. A call without progress counts as complete.
void ChainsawHit::zoom(const tessomar::TimelineCall& call) {
    const auto k = static_cast<std::size_t>(call.parameters.value("spark", 0));
    if (k < sparks_.size()) sparks_[k]->setScale(0.5 + 1.5 * call.progress.value_or(1));
}

// Runs from 2 back to 0.5, where zoom() begins, so the loop has no jump.
void ChainsawHit::dezoom(const tessomar::TimelineCall& call) {
    const auto k = static_cast<std::size_t>(call.parameters.value("spark", 0));
    if (k < sparks_.size()) sparks_[k]->setScale(2 - 1.5 * call.progress.value_or(1));
}

void ChainsawHit::stop() {
    if (!started_) return;
    // Cleared first, so that a nested or second stop() returns at once and the share is given back
    // once.
    started_ = false;
    auto& m = motorState();
    if (m.count > 0 && --m.count == 0) {
        if (auto sound = motor()) sound->stop();
        m.sound.reset();
    }
    if (lcd_) return;
    for (auto& e : emitters_)
        if (e->alive()) e->destroy();
    for (auto& t : timelines_)
        if (t->alive()) t->destroy();
    for (auto& s : sparks_)
        if (s->alive()) s->destroy();
    emitters_.clear();
    timelines_.clear();
    sparks_.clear();
    if (group_) group_->removeSelf();
    group_.reset();
}

void ChainsawHit::onDestroy() {
    // A hit destroyed while running must still leave the count, or the motor would never reach
    // zero and stop.
    stop();
    Effect::onDestroy();
}

}  // namespace pb
