/*
 * Plays the end scene from a timeline: one night sequence is joined to one of four endings, and
 * the table in actions() maps the entries' action names to methods here or in EndingCutScene.
 * create() builds the sky, the spawner and the texts, with those that fade in later at opacity 0,
 * and starts the timeline last, because the actions use these objects directly. enterFrame() then
 * drives the timeline, the spawner and the base scene, in that order. The window beat of the
 * timeline and a skip meet in showWindow(), where windowShown lets only the first one through to
 * the badges and the window.
 */
#include "game/ending/EndTransition.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "App.h"
#include "game/CutSceneAnimals.h"
#include "game/Dovu.h"
#include "game/FlyingDovu.h"
#include "game/GameEvents.h"
#include "game/Spawner.h"
#include "game/animals/AnimalKinds.h"
#include "game/items/RockingSprite.h"
#include "hud/WoodText.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

using ending::face;
using ending::playing;
using ending::walk;
using ending::xy;
using tessomar::vec2;

// The double braces matter: nlohmann::json makes an object from a list of key and value pairs,
// while a single pair of braces would give the array ["index", i], on which value() throws.
nlohmann::json index(int i) {
    return {{"index", i}};
}

struct Star {
    const char* animation;
    vec2 position;
    double scale;
};
// showStar's index i picks entry i - 1. The size 6 is repeated in the stars array of the class and
// in the loop of night(), so a star added here needs both changed.
constexpr std::array<Star, 6> kStars{{{"pink", {200, 15}, 1},
                                      {"pink", {235, 45}, 0.8},
                                      {"yellow", {110, 30}, 0.6},
                                      {"pink", {115, 75}, 0.9},
                                      {"yellow", {235, 75}, 1},
                                      {"pink", {40, 10}, 0.9}}};

// The moon climbs from above the top left corner, turning about a point
// below the left edge.
const vec2 kMoonStart{0, -30};
const vec2 kMoonPivot{-20, 200};
// In degrees; showMoon turns it into radians.
constexpr double kMoonTurn = 45;
const vec2 kShootingFrom{205, 50}, kShootingTo{275, 10};
// Where the figures leave the meadow: far enough left that none of them shows.
constexpr double kGone = -40;

// The part shared by all endings, on the same clock as the ending's own entries, so it runs while
// the figures walk. The stars start a quarter of a second apart and overlap: star 1 fades in from
// 4 to 4.5, star 6 from 5.25 to 5.75, just after the moon has come to rest at 5.5.
void night(tessomar::Timeline& t) {
    t.push_back({.action = "darken", .from = 1.5, .to = 4.5});
    t.push_back({.action = "showMoon", .from = 1.5, .to = 5.5});
    for (int i = 1; i <= 6; ++i) {
        const double from = 4 + 0.25 * (i - 1);
        t.push_back({.action = "showStar", .from = from, .to = from + 0.5, .parameters = index(i)});
    }
}

// Takes the start times in seconds; both texts fade in over half a second. The showWindow entry
// added here is the one windowTime looks up, so each ending has to call this once.
void texts(tessomar::Timeline& t, double title, double text, double window) {
    t.push_back({.action = "showEndingTitle", .from = title, .to = title + 0.5});
    t.push_back({.action = "showEndingText", .from = text, .to = text + 0.5});
    t.push_back({.action = "showWindow", .at = window});
}

// The opening of the dog's and the slug's endings. The avatar covers 250 units in 4.5 seconds, and
// both callers give their companion the same 250 units in the same time, so the gap between the
// two stays constant: 70 for the dog, 100 for the slug.
void meeting(tessomar::Timeline& t) {
    t.push_back(
        {.action = "dovuWalk", .from = 0, .to = 4.5, .parameters = walk(320, 177, 70, 177)});
    t.push_back({.action = "dovuStop", .at = 4.5});
    t.push_back({.action = "animalStop", .at = 4.5});
    t.push_back({.action = "dovuReverse", .at = 4.75});
    // The streak lasts half a second: it fades in during the first tenth, moves all the way
    // through, and fades out during the last tenth. The two fades must not overlap, as both set
    // the same opacity.
    t.push_back({.action = "showShootingStar", .from = 6.5, .to = 6.6});
    t.push_back({.action = "moveShootingStar", .from = 6.5, .to = 7});
    t.push_back({.action = "hideShootingStar", .from = 6.9, .to = 7});
}

// The avatar leaves the screen first, then animals show up in two waves with the flying avatar
// between them. Indices are 1-based and name both a spawn point and an entry of the layout's
// animalTypes.
tessomar::Timeline easy() {
    tessomar::Timeline t;
    t.push_back(
        {.action = "dovuWalk", .from = 0, .to = 5.5, .parameters = walk(320, 177, kGone, 177)});
    for (const auto& [at, i] : {std::pair{5.5, 1}, {6.5, 2}, {7.5, 3}})
        t.push_back({.action = "showAnimal", .at = at, .parameters = index(i)});
    // The first three points are emptied by 9, because the second wave uses the same points again
    // from 10 on.
    t.push_back({.action = "hideAnimal", .at = 7, .parameters = index(1)});
    t.push_back({.action = "hideAnimal", .at = 9, .parameters = index(2)});
    t.push_back({.action = "hideAnimal", .at = 9, .parameters = index(3)});
    t.push_back({.action = "killDovu", .at = 9.5});
    // The second wave fills points 1 to 7 in order, with gaps that shrink from 0.5 to 0.25
    // seconds. An index beyond the layout's animalTypes is skipped by showAnimal.
    int i = 1;
    for (const double at : {10.0, 10.5, 11.0, 11.35, 11.65, 12.0, 12.25})
        t.push_back({.action = "showAnimal", .at = at, .parameters = index(i++)});
    texts(t, 14, 16, 21.5);
    return t;
}

// The avatar turns round at 4.75 to face the dog behind it, and turns back at 6, before it walks
// off to the left. The dog sets out at 7, while the avatar is still walking, and is gone by 8.5,
// ahead of the title at 9.
tessomar::Timeline dog() {
    tessomar::Timeline t;
    meeting(t);
    t.push_back(
        {.action = "animalWalk", .from = 0, .to = 4.5, .parameters = walk(390, 154, 140, 154)});
    t.push_back({.action = "davyhead", .at = 4.5, .parameters = face("neutral")});
    t.push_back({.action = "playSound", .at = 4.8, .parameters = {{"sound", "dog_bark_3"}}});
    // A position instead of from and to makes animalJump hop on the spot. It is where the dog's
    // walk ended; another point would make the dog jump there at once.
    const nlohmann::json hop = {{"position", xy(140, 154)}, {"height", 10}};
    t.push_back({.action = "animalJump", .from = 4.8, .to = 5, .parameters = hop});
    t.push_back({.action = "animalJump", .from = 5, .to = 5.2, .parameters = hop});
    // Brings back the idle pose, since animalJump leaves the companion in its jump animation.
    t.push_back({.action = "animalStop", .at = 5.2});
    t.push_back({.action = "davyhead", .at = 5.4, .parameters = face("success")});
    t.push_back({.action = "dovuReverse", .at = 6});
    t.push_back(
        {.action = "dovuWalk", .from = 6.25, .to = 7.25, .parameters = walk(70, 177, kGone, 177)});
    t.push_back(
        {.action = "animalWalk", .from = 7, .to = 8.5, .parameters = walk(140, 154, kGone, 157)});
    texts(t, 9, 11, 16.5);
    return t;
}

// The same course as the dog's, with a crawling sound that must be stopped and started along with
// the walk.
tessomar::Timeline slug() {
    tessomar::Timeline t;
    meeting(t);
    t.push_back(
        {.action = "animalWalk", .from = 0, .to = 4.5, .parameters = walk(420, 152, 170, 152)});
    // Ends the sound handed over in the options, which has been running since before this scene.
    // The entry at 8 starts a new one for the way out.
    t.push_back({.action = "stopSlugWalkSound", .at = 4.5});
    t.push_back({.action = "davyhead", .at = 4.5, .parameters = face("confused")});
    const nlohmann::json hop = {{"position", xy(170, 152)}, {"height", 5}};
    // Each hop lasts 0.4 seconds, so the first ends at 5.9 and the slug is on the ground for a
    // tenth of a second before the second starts at 6.
    for (const double at : {5.5, 6.0}) {
        t.push_back({.action = "playSound", .at = at, .parameters = {{"sound", "slug_jump"}}});
        t.push_back({.action = "animalJump", .from = at, .to = at + 0.4, .parameters = hop});
    }
    t.push_back({.action = "animalStop", .at = 6.5});
    t.push_back({.action = "davyhead", .at = 6.5, .parameters = face("fail")});
    t.push_back({.action = "dovuReverse", .at = 7});
    t.push_back(
        {.action = "dovuWalk", .from = 7.5, .to = 8.5, .parameters = walk(70, 177, kGone, 177)});
    t.push_back({.action = "playSlugWalkSound", .at = 8});
    t.push_back(
        {.action = "animalWalk", .from = 8, .to = 10, .parameters = walk(170, 152, kGone, 152)});
    t.push_back({.action = "stopSlugWalkSound", .at = 10});
    texts(t, 10.5, 12, 17.5);
    return t;
}

tessomar::Timeline alone() {
    tessomar::Timeline t;
    t.push_back({.action = "davyhead", .at = 0, .parameters = face("alone")});
    t.push_back(
        {.action = "dovuWalk", .from = 0, .to = 4.5, .parameters = walk(320, 177, 70, 177)});
    t.push_back({.action = "dovuStop", .at = 4.5});
    t.push_back({.action = "dovuReverse", .at = 4.75});
    t.push_back({.action = "dovuReverse", .at = 8});
    t.push_back(
        {.action = "dovuWalk", .from = 8.25, .to = 10, .parameters = walk(70, 177, kGone, 177)});
    texts(t, 11, 13, 18.5);
    return t;
}

// The night sequence, then the ending's own.
std::shared_ptr<const tessomar::Timeline> timelineOf(EndTransition::Ending ending) {
    const auto build = [](tessomar::Timeline own) {
        tessomar::Timeline t;
        night(t);
        t.insert(t.end(), own.begin(), own.end());
        return tessomar::makeTimeline(std::move(t));
    };
    // The order must follow the Ending enum, whose value is the index: Alone 0, Easy 1, Hard 2,
    // Nightmare 3. The timelines are built on the first call and shared as const by later scenes
    // and by windowTime.
    static const std::array<std::shared_ptr<const tessomar::Timeline>, 4> timelines{
        build(alone()), build(easy()), build(dog()), build(slug())};
    return timelines[static_cast<std::size_t>(ending)];
}

struct EndingTexts {
    const char* title;
    const char* text;
};
// Returns keys for tessomar::translate, not the texts themselves. A value outside the enum falls
// back to the easy ending.
EndingTexts textsOf(EndTransition::Ending ending) {
    switch (ending) {
        case EndTransition::Ending::Alone:
            return {"aloneEndingTitle", "aloneEndingText"};
        case EndTransition::Ending::Hard:
            return {"hardEndingTitle", "hardEndingText"};
        case EndTransition::Ending::Nightmare:
            return {"nightmareEndingTitle", "nightmareEndingText"};
        case EndTransition::Ending::Easy:
        default:
            return {"easyEndingTitle", "easyEndingText"};
    }
}

}  // namespace

// noAnimals wins over a companion that is also given. Without either the ending is Easy, and a
// companion other than the dog leads to Nightmare.
EndTransition::Ending EndTransition::endingOf(const std::optional<CompanionKind>& animal,
                                              bool noAnimals) {
    if (noAnimals) return Ending::Alone;
    if (!animal) return Ending::Easy;
    return *animal == CompanionKind::Dog ? Ending::Hard : Ending::Nightmare;
}

GameOverWindowType EndTransition::windowType(Ending ending) {
    return ending == Ending::Hard || ending == Ending::Nightmare ? GameOverWindowType::Victory
                                                                 : GameOverWindowType::HalfVictory;
}

double EndTransition::windowTime(Ending ending) {
    for (const auto& entry : *timelineOf(ending))
        if (entry.action == "showWindow") return entry.at.value_or(0);
    return 0;
}

// The order of the steps counts: the options are stored first, super() sets up the layout, then
// come the objects drawn over it, and the timeline starts at the end.
std::shared_ptr<EndTransition> EndTransition::create(const Options& o) {
    auto self = make<EndTransition>();
    self->ending = endingOf(o.animal, o.noAnimals);
    // Dropped when noAnimals is set, so that the figures built by loadAvatar agree with the Alone
    // ending. loadAvatar reads this and glitch, so both are stored before super().
    self->animalType = o.noAnimals ? std::nullopt : o.animal;
    self->goodEnding = o.goodEnding;
    self->glitch = o.glitch;
    self->windowOptions = o.windowOptions;
    // The scene takes over a sound that may already be playing; stopSlugWalkSound or onDestroy
    // ends it.
    self->slugWalkSound = o.slugWalkSound;
    self->skippable = o.skippable;
    self->kinds_ = o.kinds ? o.kinds : &AnimalKinds::game();
    // The moon and the companions.
    tessomar::Sprite::loadSheet("team");
    if (self->animalType == CompanionKind::Slug) tessomar::Sound::loadSound("slug_jump");
    self->super({.id = kLayout, .skippable = o.skippable, .layouts = o.layouts});

    auto& groups = app().groups;
    auto* nightLayer = &groups[Layer::Night];
    // Created before the moon and the stars, which share its group, so that it darkens the meadow
    // and not them.
    self->night = self->own(
        tessomar::Rectangle::create({.width = 320,
                                     .height = 200,
                                     .display = {.group = nightLayer,
                                                 .anchor = "tl",
                                                 .opacity = 0,
                                                 .color = tessomar::Colour{4, 7, 21, 255}}}));
    self->moon = self->own(
        RockingSprite::create({.sprite = {.spriteSet = "moon",
                                          .animation = "sleep",
                                          .display = {.group = nightLayer, .position = kMoonStart}},
                               .rotationAngle = 15,
                               .rotationPeriod = 2}));
    // Fully transparent until showStar fades them in. Position and scale come from the table, the
    // rocking is the same for all six.
    for (std::size_t i = 0; i < kStars.size(); ++i)
        self->stars[i] =
            self->own(RockingSprite::create({.sprite = {.spriteSet = "star",
                                                        .animation = kStars[i].animation,
                                                        .display = {.group = nightLayer,
                                                                    .position = kStars[i].position,
                                                                    .scale = kStars[i].scale,
                                                                    .opacity = 0}},
                                             .rotationAngle = 8,
                                             .rotationPeriod = 2}));
    self->shootingStar = self->own(tessomar::Sprite::create(
        {.spriteSet = "star",
         .animation = "speed",
         .display = {
             .group = nightLayer, .position = kShootingFrom, .rotation = 55, .opacity = 0}}));
    // Takes no part until showAnimal queues something, which only the easy timeline does.
    self->ownFirst(self->spawner, Spawner::create({.environment = self->sharedSelf<Environment>(),
                                                   .modifiers = RunModifiers{.glitch = o.glitch},
                                                   .quiet = true,
                                                   .kinds = self->kinds_}));
    const auto keys = textsOf(self->ending);
    auto* hud = &groups[Layer::Hud];
    self->endingTitle = self->own(WoodText::create({.style = "white",
                                                    .text = tessomar::translate(keys.title),
                                                    .group = hud,
                                                    .position = vec2(160, 93),
                                                    .size = 28,
                                                    .opacity = 0}));
    self->endingText = self->own(WoodText::create({.style = "light",
                                                   .text = tessomar::translate(keys.text),
                                                   .group = hud,
                                                   .position = vec2(160, 110),
                                                   .size = 12,
                                                   .anchor = "tc",
                                                   .align = platform::TextAlign::Center,
                                                   .opacity = 0}));
    // Last, because darken, showMoon, showStar and the text actions use their objects without a
    // null test.
    self->playTimeline(timelineOf(self->ending));
    return self;
}

// Builds the figures at the right edge, where the walks of the timelines begin. Clearing the slots
// first means a repeated call replaces the figures instead of adding a second set.
void EndTransition::loadAvatar(const ContentEntry&) {
    // The layout only says where in the drawing order the figures stand.
    dovu.clear();
    animal.clear();
    auto pair = walkingLeft(layer(), vec2(320, 177), glitch, animalType);
    ownFirst(dovu, std::move(pair.dovu));
    ownFirst(animal, std::move(pair.companion));
    flyingDovu.clear();
    // Only prepared here; it waits for start(), which killDovu calls in the easy ending.
    ownFirst(flyingDovu, FlyingDovu::create({.group = &layer(),
                                             .startX = 10,
                                             .endX = 180,
                                             .floorY = 167,
                                             .ceilY = 127,
                                             .glitch = glitch,
                                             .bloodGroup = &app().groups[Layer::Foreground]}));
}

// Adds this scene's actions to those of the base table. The strings have to match the action names
// pushed in the timelines above. The table is static and holds member pointers, so one serves
// every instance.
const tessomar::ActionTable& EndTransition::actions() const {
    static const tessomar::ActionTable table(
        EndingCutScene::actions(), {
                                       {"darken", &EndTransition::darken},
                                       {"showMoon", &EndTransition::showMoon},
                                       {"showStar", &EndTransition::showStar},
                                       {"showShootingStar", &EndTransition::showShootingStar},
                                       {"moveShootingStar", &EndTransition::moveShootingStar},
                                       {"hideShootingStar", &EndTransition::hideShootingStar},
                                       {"killDovu", &EndTransition::killDovu},
                                       {"showAnimal", &EndTransition::showAnimal},
                                       {"hideAnimal", &EndTransition::hideAnimal},
                                       {"showEndingTitle", &EndTransition::showEndingTitle},
                                       {"showEndingText", &EndTransition::showEndingText},
                                       {"playSlugWalkSound", &EndTransition::playSlugWalkSound},
                                       {"stopSlugWalkSound", &EndTransition::stopSlugWalkSound},
                                       {"showWindow", &EndTransition::showWindow},
                                   });
    return table;
}

// The timeline goes first, so an animal queued by showAnimal reaches the spawner within the same
// frame.
void EndTransition::enterFrame(const Frame& frame) {
    // An action may end the scene. This reference keeps the object in memory until the method
    // returns, and the alive() tests skip the steps that are left.
    const auto keep = sharedSelf<EndTransition>();
    if (auto t = timeline.shared()) t->enterFrame(frame.dt);
    if (auto s = spawner.shared(); s && alive()) s->enterFrame(frame);
    if (alive()) Environment::enterFrame(frame);
}

// Stops at 0.6, so the meadow stays visible through the night; halfway through the fade the
// opacity is 0.3. Here and in the other actions a call without progress counts as finished.
void EndTransition::darken(const tessomar::TimelineCall& call) {
    night->setOpacity(0.6 * call.progress.value_or(1));
}

// The sine eases the climb: it starts fast and slows to a halt. At half time the moon has already
// turned by about 32 of its 45 degrees.
void EndTransition::showMoon(const tessomar::TimelineCall& call) {
    const double a = kMoonTurn * std::sin(call.progress.value_or(1) * std::numbers::pi / 2) *
                     std::numbers::pi / 180;
    // The arm from the pivot to the start is (20, -230). Unturned, it gives the start (0, -30);
    // turned by 45 degrees it becomes about (176.8, -148.5), so the moon comes to rest near
    // (156.8, 51.5).
    const vec2 d = kMoonStart - kMoonPivot;
    moon->setPosition(kMoonPivot + vec2(d.x * std::cos(a) - d.y * std::sin(a),
                                        d.x * std::sin(a) + d.y * std::cos(a)));
}

// A missing index reads as 0 and is ignored like one that is out of range. The star fades up to
// 0.9, not to full opacity.
void EndTransition::showStar(const tessomar::TimelineCall& call) {
    const int i = call.parameters.value("index", 0);
    if (i < 1 || i > static_cast<int>(stars.size())) return;
    stars[static_cast<std::size_t>(i - 1)]->setOpacity(0.9 * call.progress.value_or(1));
}

void EndTransition::showShootingStar(const tessomar::TimelineCall& call) {
    shootingStar->setOpacity(call.progress.value_or(1));
}

// Along a straight line at even speed: at progress 0.5 the star is at (240, 30).
void EndTransition::moveShootingStar(const tessomar::TimelineCall& call) {
    const double p = call.progress.value_or(1);
    shootingStar->setPosition(kShootingFrom + (kShootingTo - kShootingFrom) * p);
}

// Runs showShootingStar backwards, from opacity 1 to 0, so the sprite stays in place but can't be
// seen.
void EndTransition::hideShootingStar(const tessomar::TimelineCall& call) {
    shootingStar->setOpacity(1 - call.progress.value_or(1));
}

void EndTransition::killDovu(const tessomar::TimelineCall&) {
    if (flyingDovu) flyingDovu->start();
}

// Queues the animal with the spawner instead of creating it. An index that is missing or beyond
// the layout's list is ignored, as is a call without a spawner.
void EndTransition::showAnimal(const tessomar::TimelineCall& call) {
    const int i = call.parameters.value("index", 0);
    const auto& types = definition->animalTypes;
    if (i < 1 || i > static_cast<int>(types.size()) || !spawner) return;
    Spawner::Entry when;
    when.speed = definition->animalSpeed.value_or(1);
    // The same number picks the type and the place, so hideAnimal with this index finds this
    // animal again.
    when.spawnPoint = i;
    // It never leaves by itself; the timeline sends it away.
    static const nlohmann::json stays = {
        {"doNotHide", true}, {"doNotProtect", true}, {"doNotFart", true}, {"noAutoHit", true}};
    CutSceneAnimals::queuePreset(*spawner, {.layout = *definition,
                                            .preset = types[static_cast<std::size_t>(i - 1)],
                                            .base = {},
                                            .attributes = stays,
                                            .when = when,
                                            .kinds = *kinds_});
}

// Does nothing when there is no such spawn point.
void EndTransition::hideAnimal(const tessomar::TimelineCall& call) {
    if (auto point = getSpawnPoint(call.parameters.value("index", 0))) point->hideAnimal();
}

void EndTransition::showEndingTitle(const tessomar::TimelineCall& call) {
    endingTitle->setOpacity(call.progress.value_or(1));
}

void EndTransition::showEndingText(const tessomar::TimelineCall& call) {
    endingText->setOpacity(call.progress.value_or(1));
}

// The old sound is stopped first, since replacing the pointer alone would leave it playing with
// nothing here to stop it.
void EndTransition::playSlugWalkSound(const tessomar::TimelineCall& call) {
    stopSlugWalkSound(call);
    slugWalkSound = tessomar::Sound::create("slug_walk");
}

// Harmless when nothing plays: the sound may be absent, finished or stopped elsewhere, which
// playing() tests. The reference is dropped in either case.
void EndTransition::stopSlugWalkSound(const tessomar::TimelineCall&) {
    if (playing(slugWalkSound)) slugWalkSound->stop();
    slugWalkSound.reset();
}

// The timeline isn't stopped, so its own window beat still comes later; windowShown then turns it
// away.
void EndTransition::skip() {
    showWindow();
}

// At the window beat, or from a skip: the first one opens it.
void EndTransition::showWindow() {
    if (windowShown) return;
    windowShown = true;
    disableSkippable();
    // Opening is put off into a callback, because the badges may take time to show.
    auto open = callback(&EndTransition::openWindow);
    auto& bus = tessomar::ctx().bus;
    if (bus.listenerCount<SaveBadges>() == 0) {
        // No badge unlocker (a test, a fixture): nothing to show first.
        open();
        return;
    }
    // From here the listener is in charge: the window opens when it runs the callback.
    bus.send(SaveBadges{.callback = open});
}

// The second guard, for a callback that runs more than once.
void EndTransition::openWindow() {
    if (window) return;
    // Changes a copy, so the stored options stay as given. The type set by the caller is
    // overwritten by that of the ending.
    auto options = windowOptions;
    options.type = windowType(ending);
    window = own(GameOverWindow::create(options));
}

// The crawling sound is stopped before its data is unloaded, and the base class tears down the
// rest last.
void EndTransition::onDestroy() {
    if (playing(slugWalkSound)) slugWalkSound->stop();
    tessomar::Sound::unloadSounds(
        {"dog_bark_1", "dog_bark_2", "dog_bark_3", "slug_walk", "slug_jump"});
    EndingCutScene::onDestroy();
}

}  // namespace pb
