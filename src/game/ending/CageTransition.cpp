/*
 * Plays the cage scene from a fixed timeline chosen by the freed animal. create() puts the sprites
 * where that timeline begins, enterFrame() advances it, and its entries are matched by name in
 * actions(), which adds the cage's handlers to the inherited ones. The handlers share the animal,
 * the height of its shadow and the crawl loop between calls. The timeline's end and a skip both
 * lead to end(), which passes the slug's crawl on with the event, so that onDestroy() stops only a
 * loop still kept here.
 */
#include "game/ending/CageTransition.h"

#include <nlohmann/json.hpp>

#include "App.h"
#include "game/Dovu.h"
#include "game/MusicPlayer.h"
#include "game/ending/EndingEvents.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

using ending::face;
using ending::playing;
using ending::walk;
using ending::xy;
using tessomar::TimelineEntry;

// Gives a sound the gate's pan. The bark at 5.5, when the dog stands at x 155, is written without
// it and so carries no pan.
nlohmann::json atGate(const char* sound) {
    return {{"sound", sound}, {"pan", CageTransition::kGatePan}};
}

// The avatar's way in and to the gate, the same in every cage scene.
void walkIn(tessomar::Timeline& t, const char* look) {
    // A walk takes its start x and y, then its end x and y: 100 units in 2 seconds here. walkOut()
    // starts from the same (100, 185), so the two must change together.
    t.push_back({.action = "dovuWalk", .from = 0, .to = 2, .parameters = walk(0, 185, 100, 185)});
    t.push_back({.action = "davyhead", .at = 1.25, .parameters = face(look)});
    t.push_back({.action = "dovuStop", .at = 2});
    t.push_back({.action = "playSound", .at = 2, .parameters = atGate("cage_open")});
    // The gate is fully up at 3. The dog passes its x of 268 in the jump that starts at 3.2 and
    // the slug after 3.6, so a slower opening would let them through a gate still rising.
    t.push_back({.action = "openCage", .from = 2, .to = 3});
}

// The walk takes 2 seconds, and each timeline puts its transitionEnd 0.25 before it finishes: from
// 6.5 it lasts until 8.5, with the end at 8.25. The event thus goes out while the avatar is still
// moving.
void walkOut(tessomar::Timeline& t, double from) {
    t.push_back({.action = "dovuReverse", .at = from});
    t.push_back(
        {.action = "dovuWalk", .from = from, .to = from + 2, .parameters = walk(100, 185, 0, 185)});
}

// Built on the first call and shared by every later dog scene, so it must hold nothing that
// belongs to one scene. Each leg starts where the last one stopped: x 296 to 275, the jump to 240,
// the walk to 155. Moving a point means changing both legs that meet there, and the first must
// match the position in create().
std::shared_ptr<const tessomar::Timeline> dogTimeline() {
    static const auto timeline = [] {
        tessomar::Timeline t;
        t.push_back({.action = "playSound", .at = 0.5, .parameters = atGate("dog_bark_2")});
        walkIn(t, "surprised");
        t.push_back({.action = "animalWalk",
                     .from = 2.8,
                     .to = 3.2,
                     .parameters = walk(296, 150, 275, 150)});
        t.push_back({.action = "animalJump",
                     .from = 3.2,
                     .to = 3.7,
                     .parameters = {{"from", xy(275, 150)}, {"to", xy(240, 160)}, {"height", 10}}});
        // Falls inside the jump, which lasts from 3.2 to 3.7, so the shadow changes floors while
        // the dog is in the air.
        t.push_back({.action = "shadowOut", .at = 3.4});
        t.push_back({.action = "animalWalk",
                     .from = 3.7,
                     .to = 5.2,
                     .parameters = walk(240, 160, 155, 160)});
        t.push_back({.action = "animalStop", .at = 5.2});
        t.push_back({.action = "davyhead", .at = 5.2, .parameters = face("neutral")});
        t.push_back({.action = "playSound", .at = 5.5, .parameters = {{"sound", "dog_bark_3"}}});
        const nlohmann::json hop = {{"position", xy(155, 160)}, {"height", 10}};
        t.push_back({.action = "animalInPlaceJump", .from = 5.5, .to = 5.75, .parameters = hop});
        t.push_back({.action = "animalInPlaceJump", .from = 5.75, .to = 6, .parameters = hop});
        t.push_back({.action = "davyhead", .at = 5.75, .parameters = face("success")});
        t.push_back({.action = "animalStop", .at = 6});
        walkOut(t, 6.5);
        // Runs past the transitionEnd at 8.25: the dog keeps walking towards x 0 until 10, unless
        // the scene is destroyed first.
        t.push_back(
            {.action = "animalWalk", .from = 7, .to = 10, .parameters = walk(155, 160, 0, 160)});
        t.push_back({.action = "transitionEnd", .at = 8.25});
        return tessomar::makeTimeline(std::move(t));
    }();
    return timeline;
}

std::shared_ptr<const tessomar::Timeline> slugTimeline() {
    static const auto timeline = [] {
        tessomar::Timeline t;
        walkIn(t, "surprised");
        const nlohmann::json crawl = {{"sound", "slug_walk"}};
        t.push_back({.action = "playLoopSound", .at = 2.8, .parameters = crawl});
        t.push_back({.action = "animalWalk",
                     .from = 2.8,
                     .to = 3.6,
                     .parameters = walk(305, 145, 270, 145)});
        t.push_back({.action = "animalWalk",
                     .from = 3.6,
                     .to = 4.1,
                     .parameters = walk(270, 145, 250, 155)});
        t.push_back({.action = "davyhead", .at = 4.1, .parameters = face("confused")});
        t.push_back(
            {.action = "animalWalk", .from = 4.1, .to = 6, .parameters = walk(250, 155, 175, 160)});
        t.push_back({.action = "animalStop", .at = 6});
        t.push_back({.action = "davyhead", .at = 6, .parameters = face("sick")});
        walkOut(t, 7);
        // Starts the crawl anew for the way out, so that a loop is there to hand over when end()
        // runs at 8.75.
        t.push_back({.action = "playLoopSound", .at = 8, .parameters = crawl});
        t.push_back(
            {.action = "animalWalk", .from = 8, .to = 11, .parameters = walk(175, 160, 0, 155)});
        t.push_back({.action = "transitionEnd", .at = 8.75});
        return tessomar::makeTimeline(std::move(t));
    }();
    return timeline;
}

// No entry moves an animal, since create() makes none for this scene. Between the change of face
// at 4 and the turn at 6.5 the timeline starts nothing.
std::shared_ptr<const tessomar::Timeline> emptyTimeline() {
    static const auto timeline = [] {
        tessomar::Timeline t;
        walkIn(t, "confused");
        t.push_back({.action = "davyhead", .at = 4, .parameters = face("alone")});
        walkOut(t, 6.5);
        t.push_back({.action = "transitionEnd", .at = 8.25});
        return tessomar::makeTimeline(std::move(t));
    }();
    return timeline;
}

}  // namespace

std::shared_ptr<CageTransition> CageTransition::create(const Options& o) {
    auto self = make<CageTransition>();
    self->animalType = o.animal;
    self->glitch = o.glitch;
    self->skippable = o.skippable;

    tessomar::Sound::loadSound("cage_open");
    if (o.animal == CompanionKind::Dog)
        tessomar::Sound::loadSounds({"dog_bark_1", "dog_bark_2", "dog_bark_3"});
    else
        tessomar::Sound::loadSound("slug_walk");
    MusicPlayer::stop();
    tessomar::Sprite::loadSheet("team");
    self->super({.id = kLayout, .skippable = o.skippable, .layouts = o.layouts});

    auto* level = &self->layer();
    if (o.animal) {
        const bool dog = *o.animal == CompanionKind::Dog;
        // These are the first points of dogTimeline() and slugTimeline(); with others the animal
        // would leap when its first walk begins at 2.8.
        self->ownFirst(self->animal,
                       Companion::create({.kind = *o.animal,
                                          .group = level,
                                          .position = dog ? Vec2(296, 150) : Vec2(305, 145),
                                          .animation = "idle"}));
        // Overrides the place Companion::create() gave the shadow: the dog's moves from (302, 169)
        // to (301, 170), while the slug's stays at (307, 167).
        self->repositionShadow();
    }
    self->ownFirst(self->dovu, Dovu::create({.position = Vec2(0, 185),
                                             .group = level,
                                             .body = "walking",
                                             .head = "neutral",
                                             .glitch = o.glitch}));
    // Shadow, avatar, companion, then the cage over them.
    if (self->animal) level->toFront(&self->animal->sprite->getDisplayGroup());
    self->cageForeground = self->own(tessomar::Sprite::create(
        {.spriteSet = "cage",
         .animation = "foreground",
         .display = {.group = level, .anchor = "tr", .position = {321, 97}}}));
    self->cageGate = self->own(tessomar::Sprite::create(
        {.spriteSet = "cage",
         .animation = "gate",
         .display = {.group = level, .anchor = "bc", .position = {kGateX, kGateClosedY}}}));

    // Comes last because the handlers use what was made above; openCage(), for one, uses cageGate
    // without a check.
    self->playTimeline(!o.animal                         ? emptyTimeline()
                       : *o.animal == CompanionKind::Dog ? dogTimeline()
                                                         : slugTimeline());
    return self;
}

// One table serves all cage scenes, as it holds member pointers and no instance. Timeline names
// not listed here, such as "animalWalk", have to come from the base table. The hop on the spot
// reuses the inherited animalJump().
const tessomar::ActionTable& CageTransition::actions() const {
    static const tessomar::ActionTable table(
        EndingCutScene::actions(), {
                                       {"openCage", &CageTransition::openCage},
                                       {"animalInPlaceJump", &CageTransition::animalJump},
                                       {"shadowOut", &CageTransition::shadowOut},
                                       {"playLoopSound", &CageTransition::playLoopSound},
                                       {"transitionEnd", &CageTransition::transitionEnd},
                                       {"repositionShadow", &CageTransition::repositionShadow},
                                   });
    return table;
}

// An entry can end the scene, and whoever hears of it may destroy it, so `keep` and `t` hold the
// scene and its timeline until the call returns. A scene destroyed on the way skips the base's
// frame.
void CageTransition::enterFrame(const Frame& frame) {
    const auto keep = sharedSelf<CageTransition>();
    if (auto t = timeline.shared()) t->enterFrame(frame.dt);
    if (alive()) Environment::enterFrame(frame);
}

// Without a progress value the gate goes straight to open. Its y falls as it rises: halfway it is
// 189 + (130 - 189) * 0.5 = 159.5.
void CageTransition::openCage(const tessomar::TimelineCall& call) {
    const double p = call.progress.value_or(1);
    cageGate->setPosition({kGateX, kGateClosedY + (kGateOpenY - kGateClosedY) * p});
}

void CageTransition::shadowOut(const tessomar::TimelineCall&) {
    shadowY_ = 180;  // the floor outside the cage
    repositionShadow();
}

// The dog's shadow follows its x but takes the floor's y, so the jump from y 150 to 160 does not
// drag it along: at (240, 160), after shadowOut(), it lies at (245, 180). The slug's shadow
// follows both coordinates and ignores shadowY_.
void CageTransition::repositionShadow() {
    if (!animal) return;
    const auto& at = animal->position;
    if (animal->kind == CompanionKind::Dog)
        animal->setShadowPosition({at.x + 5, shadowY_});
    else
        animal->setShadowPosition({at.x + 2, at.y + 22});
}

// An entry that names no sound leaves the current loop playing. Otherwise the old loop is stopped
// first, since overwriting the pointer would lose the means to stop it.
void CageTransition::playLoopSound(const tessomar::TimelineCall& call) {
    const auto sound = call.parameters.value("sound", std::string());
    if (sound.empty()) return;
    companionStops();
    loopSound = tessomar::Sound::create(sound);
}

// A stopped loop fades out: forgotten at once, so it is never handed over.
void CageTransition::companionStops() {
    if (playing(loopSound)) loopSound->stop();
    loopSound.reset();
}

void CageTransition::skip() {
    end();
}

void CageTransition::transitionEnd(const tessomar::TimelineCall&) {
    end();
}

// From the timeline or a skip; after a skip the timeline may reach its own end too.
void CageTransition::end() {
    // Moving a playing loop to handedOver puts it out of reach of companionStops(). A skip before
    // the crawl begins at 2.8 has no loop to move, so a new one is made; a second call keeps a
    // handed-over loop that still plays. For the dog and the empty cage the event carries no
    // sound.
    if (animalType == CompanionKind::Slug) {
        if (playing(loopSound))
            handedOver = std::move(loopSound);
        else if (!playing(handedOver))
            handedOver = tessomar::Sound::create("slug_walk");
        loopSound.reset();
    }
    ++endsSent;
    tessomar::ctx().bus.send(CageTransitionEnded{.slugWalkSound = handedOver});
}

void CageTransition::onDestroy() {
    companionStops();
    EndingCutScene::onDestroy();
}

}  // namespace pb
