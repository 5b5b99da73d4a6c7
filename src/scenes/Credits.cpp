/*
 * Plays the ending as a chain of environments, of which `transition` holds one at a time: a cage
 * scene in some endings, the credits pages, then the end with its result window. build() picks the
 * first link. When a link reports its end on the event bus, the handler fades the screen out, and
 * the fade's callback replaces the environment and fades in again. The choices made in build(),
 * such as the companion and whether skipping is allowed, are handed to each link, and frame events
 * are passed on to the current one.
 */
#include "scenes/Credits.h"

#include <string>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Debug.h"
#include "config/SaveData.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "game/ending/CageTransition.h"
#include "game/ending/EndTransition.h"
#include "game/ending/EndingEvents.h"
#include "hud/Fader.h"
#include "platform/KeyValueStore.h"
#include "scenes/CreditNames.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

using Size = CreditsPage::Size;

constexpr double kFade = 0.25;

// Puts a line break between names but none at either end, so two names give "A\nB" and an empty
// list gives an empty string.
std::string lines(const auto& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : "\n") + std::string(n);
    return out;
}

// Fox and rabbit at any free point, faster from page to page.
std::vector<CreditsPage::Animal> both(double speed) {
    return {{.type = "rabbit", .delay = {0.5, 3}, .speed = speed},
            {.type = "fox", .delay = {0.5, 3}, .speed = speed}};
}

// The order here is the order of showing. Animal speed climbs from 1 on the first two pages
// through 1.5, 2.25, 3.25 and 4.5 to 6 on the last. A page with two texts moves them apart with
// offsets, one up and one down.
std::vector<CreditsPage> buildPages() {
    const auto& c = CreditNames::game();
    return {
        {.id = "transitionSnowyWinter",
         .size = Size::Large,
         .texts = {{.title = "gameDesignAndGameDevelopment", .people = c.design}},
         .animals = {{.type = "rabbit", .spawnPoint = 2, .delay = 0.5, .speed = 1}}},
        {.id = "transitionRainyWinter",
         .size = Size::Large,
         .texts = {{.title = "graphicsAndScenario", .people = c.graphics}},
         .animals = {{.type = "fox", .spawnPoint = 1, .delay = 0.5, .speed = 1}}},
        {.id = "transitionRedFall",
         .size = Size::Medium,
         .texts = {{.title = "soundDesign", .people = c.soundStudio, .offset = {0, -25}},
                   {.title = "voiceActing", .people = lines(c.voices), .offset = {0, 22}}},
         .animals = {{.type = "rabbit", .spawnPoint = 2, .delay = 0.5, .speed = 1.5},
                     {.type = "fox", .spawnPoint = 1, .delay = 1, .speed = 1.5}}},
        {.id = "transitionEarlyFall",
         .size = Size::Small,
         .texts = {{.title = "localization", .people = lines(c.localizationLines(" / "))}},
         .animals = both(2.25)},
        {.id = "transitionEndingSummer",
         .size = Size::Medium,
         .texts = {{.title = "communication", .people = lines(c.communication)}},
         .animals = both(3.25)},
        {.id = "transitionSunnySummer",
         .size = Size::Medium,
         .texts = {{.title = "specialThanks", .people = lines(c.thanks)}},
         .animals = both(4.5)},
        {.id = "transitionShinySpring",
         .size = Size::Medium,
         .texts = {{.title = "specialThanks",
                    .people = lines(std::vector<std::string>{c.lastThanks, c.thanksTogetherLine(),
                                                             "And all the other testers"})}},
         .animals = both(6)},
    };
}

}  // namespace

// Made on first use and then kept. Page n is entry n - 1, and startPage() indexes without a check,
// so the table needs at least kPages entries.
const std::vector<CreditsPage>& Credits::pages() {
    static const auto table = buildPages();
    return table;
}

std::shared_ptr<Scene> Credits::create(const CreditsOptions& options) {
    auto self = make<Credits>();
    self->build(options);
    return self;
}

void Credits::build(const CreditsOptions& o) {
    auto& fw = tessomar::ctx();
    fw.bus.send(tessomar::LogEvent{.id = "creditsScene"});
    options = o;
    // A missing difficulty is played as Easy and so never gives the good ending, while EndGame
    // below still receives the value as it came in.
    difficulty = o.difficulty.value_or(Difficulty::Easy);
    continues = o.continues;
    goodEnding = difficulty != Difficulty::Easy;
    glitch = o.glitch;
    noAnimals = o.noAnimals;
    animal = companionOf(difficulty, noAnimals);
    // Only a player who has seen this ending before may skip it; read before
    // "endGame" marks it seen.
    skippable = SavedBadges(SaveData(app().data()).badges())
                    .unlocked("arcade_" + std::string(difficultyName(difficulty)) + "_continue");
    fw.bus.send(EndGame{.mode = GameModeId::Arcade,
                        .difficulty = o.difficulty,
                        .continues = o.continues,
                        .score = o.score});
    // Needed before the first link starts, because begin() fades in at once.
    fader = own(Fader::create());

    // The cage is shown when there is a companion, and also without animals if the ending is good.
    // The debug skip doesn't remove it: cageEnded() looks at that setting itself and then goes to
    // the end instead of page 1.
    const bool cage = animal || (noAnimals && goodEnding);
    const bool endAtOnce = !cage && app().config.debug.skipCredits;
    if (cage)
        startCage();
    else if (endAtOnce)
        startEnd();
    else
        startPage(1);
    MusicPlayer::play("music_credits");
    // Straight to the end there are no pages to count kills on.
    if (!endAtOnce) fw.bus.send(CreditsStarted{});

    cageEnded_ = fw.bus.on<CageTransitionEnded>(callback(&Credits::cageEnded));
    pageEnded_ = fw.bus.on<CreditsTransitionEnded>(callback(&Credits::pageEnded));
    frame_ = fw.bus.on<tessomar::EnterFrame>(callback(&Credits::enterFrame));
    key_ = fw.platform.input().addKeyListener(callback(&Credits::key));
}

// Takes over the environment and lifts the darkness left by fadeOutThen().
void Credits::begin(std::shared_ptr<Environment> next) {
    own(transition, std::move(next));
    fader->fadeIn({.duration = kFade});
}

void Credits::startCage() {
    // Emptied before the next environment is created. Without this the new one would be built as
    // an argument of begin() while the old one was still held; startPage() and startEnd() do the
    // same.
    transition.clear();
    begin(CageTransition::create({.skippable = skippable, .animal = animal, .glitch = glitch}));
}

void Credits::startPage(int n) {
    transition.clear();
    // Remembered because the end event carries no page number; pageEnded() counts on from here.
    transitionId = n;
    begin(CreditsTransition::create({.skippable = skippable,
                                     .animal = animal,
                                     .glitch = glitch,
                                     .noAnimals = noAnimals,
                                     .page = pages()[static_cast<std::size_t>(n - 1)]}));
}

void Credits::startEnd() {
    transition.clear();
    // Also sent when build() goes straight to the end, in which case no CreditsStarted came before
    // it.
    tessomar::ctx().bus.send(CreditsStopped{});
    GameOverWindow::Options window{.score = static_cast<double>(options.score),
                                   .difficulty = difficulty,
                                   .stats = options.stats,
                                   .level = options.level,
                                   .continues = options.continues};
    // The window looks its scores up by text, so a numeric id such as 2 is stored under "2".
    for (const auto& [id, total] : options.scores) window.scores[std::to_string(id)] = total;
    begin(EndTransition::create({.skippable = skippable,
                                 .animal = animal,
                                 .noAnimals = noAnimals,
                                 .goodEnding = goodEnding,
                                 .windowOptions = window,
                                 .slugWalkSound = slugWalkSound,
                                 .glitch = glitch}));
}

// Runs the step only once the screen is dark. Until then the old environment stays in `transition`
// and goes on receiving frames, so it keeps moving under the fade.
void Credits::fadeOutThen(std::function<void(Credits&)> step) {
    // A fade already under way goes on from its darkness, with the newer step.
    fader->fadeOut({.duration = kFade, .fadeEnd = callback<Credits>(std::move(step))});
}

void Credits::cageEnded(const CageTransitionEnded& event) {
    // Stored at once, as the event may be gone when the fade ends. startEnd() passes it on to the
    // final scene; without a cage it keeps its initial value.
    slugWalkSound = event.slugWalkSound;
    fadeOutThen([](Credits& c) {
        if (app().config.debug.skipCredits)
            c.startEnd();
        else
            c.startPage(1);
    });
}

void Credits::pageEnded(const CreditsTransitionEnded& event) {
    // Kept in a member for the step, which runs after this handler has returned.
    skip = event.skip;
    fadeOutThen([](Credits& c) {
        const int next = c.transitionId + 1;
        // A skip on any page leads to the end, not to the next page. So does finishing the last
        // one, where next is kPages + 1.
        if (c.skip || next > kPages)
            c.startEnd();
        else
            c.startPage(next);
    });
}

void Credits::enterFrame(const tessomar::EnterFrame& e) {
    // The shared pointer keeps the environment alive for the whole call, even if something in that
    // frame empties the slot. With an empty slot the frame is dropped.
    if (auto t = transition.shared()) t->enterFrame({.time = e.time, .dt = e.dt});
}

// The ending never leaves or skips by the back key: the skip button does.
bool Credits::key(platform::KeyEvent& key) {
    // The phase isn't looked at, so both press and release of the back key are caught here. Other
    // keys, and a back key already caught, pass through.
    if (key.keyName != platform::Key::Back || key.caught) return false;
    key.caught = true;
    return true;
}

void Credits::unbindEvents() {
    cageEnded_.reset();
    pageEnded_.reset();
    frame_.reset();
    key_.reset();
}

void Credits::onDestroy() {
    // The handlers use the fader and `transition`, so they are disconnected before the base class
    // takes the scene down.
    unbindEvents();
    Scene::onDestroy();
}

}  // namespace pb
