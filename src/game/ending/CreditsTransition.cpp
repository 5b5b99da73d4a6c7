/*
 * Runs one credits page: create() puts up the texts, queues the animals and, with the dog along,
 * sets a timer for a bark. enterFrame() then moves the avatar and its companion left by the same
 * step until the avatar's x falls below 0. Walking off and skipping both reach endTransition(),
 * where only the first of them sends the event. The page does not destroy itself and keeps moving
 * until its owner does.
 */
#include "game/ending/CreditsTransition.h"

#include <nlohmann/json.hpp>

#include "App.h"
#include "game/Dovu.h"
#include "game/GestureDetector.h"
#include "game/Spawner.h"
#include "game/ending/EndingEvents.h"
#include "hud/WoodText.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

using tessomar::vec2;

struct TextPlaces {
    vec2 title;
    vec2 names;
    double namesSize;
};

// The title hangs above its point and the names below theirs, so the two points nearly meet. A
// credit's offset shifts both: on a medium page (0, 40) gives (160, 98) and (160, 99).
TextPlaces placesOf(CreditsPage::Size size) {
    switch (size) {
        case CreditsPage::Size::Large:
            return {{160, 70}, {160, 72}, 20};
        case CreditsPage::Size::Medium:
            return {{160, 58}, {160, 59}, 16};
        case CreditsPage::Size::Small:
        default:
            // A unit below the title: at one point the bordered Japanese lines overlap.
            return {{160, 43}, {160, 44}, 12};
    }
}

constexpr double kTitleSize = 17.5;

}  // namespace

int CreditsTransition::nextBark() {
    // For as long as the game runs, page after page.
    static int bark = 0;
    // The remainder is taken before adding 1, which keeps the number from 1 to 3: 0 gives 1, 2
    // gives 3, and 3 gives 1 again.
    bark = bark % 3 + 1;
    return bark;
}

std::shared_ptr<CreditsTransition> CreditsTransition::create(const Options& o) {
    auto self = make<CreditsTransition>();
    // noAnimals overrides a companion passed along with it. This and `glitch` must be set before
    // the layout's avatar entry reaches loadAvatar(), which reads both.
    self->animalType = o.noAnimals ? std::nullopt : o.animal;
    self->glitch = o.glitch;
    self->skippable = o.skippable;
    // It holds the team members' looks, and the companions.
    tessomar::Sprite::loadSheet("team");
    self->super({.id = o.page.id, .skippable = o.skippable, .layouts = o.layouts});
    self->addTexts(o.page);

    // Has to exist before queueAnimals(), which uses it without a check.
    self->ownFirst(self->spawner, Spawner::create({.environment = self->sharedSelf<Environment>(),
                                                   .modifiers = RunModifiers{.glitch = o.glitch},
                                                   .quiet = true,
                                                   .kinds = o.kinds}));
    // Only a run without animals gets the "alone" face. A page that merely has no companion keeps
    // the neutral one, and its team members still pop out.
    if (o.noAnimals) {
        if (self->dovu) self->dovu->setHead("alone");
    } else {
        self->queueAnimals(o.page);
    }
    if (self->animalType == CompanionKind::Dog) {
        auto& platform = tessomar::ctx().platform;
        const double wait = 1000 + platform.random() * 3000;
        // The bark's number is taken now, not when the timer fires, so a page destroyed before its
        // bark has still used one up. The wait starts at 1000; a random value of 0.5 makes it
        // 2500.
        self->own(tnt::newTimer(wait, [bark = nextBark()](const tnt::TimerEvent&) {
            tessomar::Sound::create("dog_bark_" + std::to_string(bark));
        }));
    }
    self->ownFirst(self->gestureDetector, GestureDetector::create());
    return self;
}

// Only the entry's y counts, 177 when it gives none; the walk starts at x 320 whatever its x. At
// 60 units a second the avatar needs about 5.3 seconds to reach 0, when a dog 70 units behind it
// is still in view.
void CreditsTransition::loadAvatar(const ContentEntry& entry) {
    dovu.clear();
    animal.clear();
    const vec2 at(320, entry.avatarPosition.value_or(Vec2(0, 177)).y);
    auto pair = walkingLeft(layer(), at, glitch, animalType);
    ownFirst(dovu, std::move(pair.dovu));
    ownFirst(animal, std::move(pair.companion));
}

// The texts go into the HUD group, not the stage's layer, but the page owns them, so they go when
// it does. Titles are looked up as language keys; names are shown unchanged.
void CreditsTransition::addTexts(const CreditsPage& page) {
    const auto places = placesOf(page.size);
    auto* hud = &app().groups[Layer::Hud];
    for (const auto& credit : page.texts) {
        texts.push_back(own(WoodText::create({.style = "orange",
                                              .text = tessomar::translate(credit.title),
                                              .group = hud,
                                              .position = places.title + credit.offset,
                                              .size = kTitleSize,
                                              .anchor = "bc",
                                              .align = platform::TextAlign::Center})));
        texts.push_back(own(WoodText::create({.style = "light",
                                              .text = credit.people,
                                              .group = hud,
                                              .position = places.names + credit.offset,
                                              .size = places.namesSize,
                                              .anchor = "tc",
                                              .align = platform::TextAlign::Center})));
    }
}

// Each request gets its own delay, so animals with the same range need not appear together.
void CreditsTransition::queueAnimals(const CreditsPage& page) {
    auto& utils = tessomar::ctx().utils;
    for (const auto& a : page.animals) {
        Spawner::AnimalRequest request;
        request.delay = utils.extractValue(a.delay);
        request.speed = a.speed;
        request.spawnPoint = a.spawnPoint;
        request.attributes = {
            {"type", a.type}, {"noAutoHit", true}, {"doNotSendMistake", true}, {"teamMember", 1}};
        request.autoAdd = true;
        spawner->createAnimal(request);
    }
}

// The spawner and the gesture detector run first and may lead to the page's destruction; `keep`
// holds the object meanwhile, and alive() is checked before the walkers are touched.
void CreditsTransition::enterFrame(const Frame& frame) {
    const auto keep = sharedSelf<CreditsTransition>();
    if (auto s = spawner.shared()) s->enterFrame(frame);
    if (auto d = gestureDetector.shared()) d->enterFrame(frame);
    if (!alive()) return;
    const vec2 step(-kWalkSpeed * frame.dt, 0);
    if (dovu) dovu->setPosition(dovu->position + step);
    if (animal) {
        animal->setPosition(animal->position + step);
        animal->followShadow();
    }
    // ended_ keeps this from running again while the avatar walks on beyond 0. Sending the event
    // may destroy the page, which is why alive() is asked once more before the base's frame.
    if (!ended_ && dovu && dovu->position.x < 0) {
        disableSkippable();
        endTransition(false);
    }
    if (alive()) Environment::enterFrame(frame);
}

// A skipped page skips the pages left too.
void CreditsTransition::skip() {
    endTransition(true);
}

// ended_ is set before the event goes out, so a call made while it is being handled does nothing,
// nor does walking off after a skip. `skipped` is set either way; the event's flag tells the two
// endings apart.
void CreditsTransition::endTransition(bool skipping) {
    if (ended_) return;
    ended_ = true;
    skipped = true;
    tessomar::ctx().bus.send(CreditsTransitionEnded{.skip = skipping});
}

}  // namespace pb
