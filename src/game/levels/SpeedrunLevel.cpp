/*
 * Plays a race to kill a set number of animals, steered by one progress value. Kills raise it,
 * while hurts and time lower it; updateLevel derives from it the speed, the crowd allowed on the
 * field and the look of the stage. Waves fill a shuffled queue that trySpawn empties, except for
 * bosses, which go straight to the spawner. A change of look runs as a timeline calling fadeIn,
 * transitionMid and transitionComplete, and a change asked for meanwhile waits its turn. The kill
 * that brings the count to zero ends the run.
 */
#include "game/levels/SpeedrunLevel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "App.h"
#include "config/Badges.h"
#include "config/Game.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "game/animals/AnimalOptions.h"
#include "game/items/AmbientItems.h"
#include "game/items/FlowerItems.h"
#include "game/items/Hive.h"
#include "game/items/StageItem.h"
#include "game/scorers/SpeedrunScoreTable.h"
#include "game/stats/SpeedrunStats.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

// The look's eight layers: sprite animation and stage group of one id.
struct LookLayer {
    const char* id;
    const char* anchor;
    tessomar::vec2 position;
};
constexpr LookLayer kLayers[] = {
    {"sky", "tl", {0, 0}},         {"background", "tl", {0, 51}},
    {"foreground", "tl", {0, 0}},  {"bush_center", "bl", {133, 200}},
    {"bush_left", "bl", {0, 200}}, {"rock", "bl", {80, 200}},
    {"trunk", "bl", {225, 200}},   {"foliage", "tl", {137, 0}},
};

const std::vector<std::string> kLightnings = {"lightning_left", "lightning_center",
                                              "lightning_right"};
const std::vector<std::string> kMushrooms = {"mushroom_green", "mushroom_red", "mushroom_blue"};
constexpr int kLeavesPoints = 4;

// The progress a kill, a boss kill and a hurt are worth, and its decay a second.
constexpr double kKillProgress = 0.02, kBossProgress = 0.1, kHurtProgress = 0.1;
// A share of the current progress, not a fixed amount. At 0.8 it takes 0.02 a second, so one
// ordinary kill a second just holds the level there.
constexpr double kDecay = 0.025;
// More waiting than this and the next wave can wait too.
constexpr int kLowQueue = 5;
// Seconds counted only once the bear has left its waiting phase.
constexpr double kFirstHive = 4;

// What each look brings beside its name's images, music and emitter: the
// speed it adds and its leaves.
struct Look {
    double baseSpeed;
    const char* leaves;
};
// Indexed by the numeric value of the style, so the rows must keep the order of the enum.
constexpr Look kLooks[] = {
    {0, "grayLeafSpawn"}, {0.25, "greenLeafSpawn"}, {0.5, "shinyGreenLeafSpawn"}};
const Look& lookOf(SpeedrunStyle style) {
    return kLooks[static_cast<std::size_t>(style)];
}
// The name is also part of the ids of the music, the stage sprites and the emitters, so renaming a
// style means renaming those.
std::string named(SpeedrunStyle style) {
    return std::string(platform::nameOf(style));
}

// A stage without the item is left as it is.
void showItem(Environment& stage, const std::string& id, bool shown) {
    if (auto item = stage.find<StageItem>(id)) shown ? item->show() : item->hide();
}

}  // namespace

const std::vector<SpeedrunLevel::Wave>& SpeedrunLevel::waves() {
    using C = std::vector<std::string>;
    // A line gives preset, count, costumes, boss health, helmet and whether the boss brings the
    // hives. Without the porcupines the counts add up to 200. The run ends when the counter that
    // starts from kAnimalsToKill reaches zero, so the table and that constant must change
    // together.
    static const std::vector<Wave> all = {
        {{"fox", 5}, {"porcupine", 1, C{"fox"}}},
        {{"fox", 5}, {"flowerfox", 5}, {"porcupine", 2, C{"fox"}}},
        {{"fox", 3}, {"flowerfox", 4}, {"rabbit", 8}, {"porcupine", 3, C{"fox", "rabbit"}}},
        {{"fox", 5}, {"flowerfox", 4}, {"rabbit", 5}, {"flowerrabbit", 5}, {"wildboar", 1, {}, 50}},
        {{"fox", 3},
         {"flowerfox", 3},
         {"rabbit", 3},
         {"flowerrabbit", 3},
         {"tortoise", 3},
         {"porcupine", 3, C{"fox", "rabbit", "tortoise"}}},
        {{"fox", 2},
         {"flowerfox", 3},
         {"rabbit", 2},
         {"flowerrabbit", 3},
         {"tortoise", 2},
         {"flowertortoise", 1},
         {"bird", 2},
         {"porcupine", 3, C{"fox", "rabbit", "tortoise", "bird"}}},
        {{"fox", 3},
         {"flowerfox", 3},
         {"rabbit", 3},
         {"flowerrabbit", 4},
         {"tortoise", 2},
         {"flowertortoise", 2},
         {"bird", 1},
         {"flowerbird", 1},
         {"armadillo", 1, {}, 10}},
        {{"fox", 2},
         {"flowerfox", 3},
         {"rabbit", 2},
         {"flowerrabbit", 2},
         {"tortoise", 1},
         {"flowertortoise", 1},
         {"bird", 1},
         {"flowerbird", 1},
         {"skunk", 2},
         {"porcupine", 3, C{"fox", "rabbit", "tortoise", "bird"}}},
        {{"fox", 2},
         {"flowerfox", 2},
         {"flowerrabbit", 1},
         {"tortoise", 1},
         {"flowertortoise", 1},
         {"bird", 1},
         {"flowerbird", 1},
         {"skunk", 1},
         {"flowerskunk", 1},
         {"raccoon", 4},
         {"porcupine", 3, C{"fox", "rabbit", "tortoise", "bird", "raccoon"}}},
        {{"flowerfox", 1},
         {"rabbit", 1},
         {"flowerrabbit", 1},
         {"tortoise", 1},
         {"flowertortoise", 1},
         {"bird", 1},
         {"flowerbird", 1},
         {"skunk", 1},
         {"flowerskunk", 1},
         {"raccoon", 1},
         {"flowerraccoon", 1},
         {"wolf", 4},
         {"porcupine", 3, C{"fox", "rabbit", "tortoise", "bird", "raccoon", "wolf"}}},
        {{"fox", 1},
         {"flowerfox", 1},
         {"rabbit", 1},
         {"flowerrabbit", 1},
         {"tortoise", 1},
         {"flowertortoise", 2},
         {"bird", 1},
         {"flowerbird", 1},
         {"skunk", 1},
         {"flowerskunk", 1},
         {"raccoon", 2},
         {"flowerraccoon", 2},
         {"wolf", 4},
         {"snake", 1, {}, 20}},
        {{"fox", 1},
         {"flowerfox", 1},
         {"rabbit", 1},
         {"flowerrabbit", 1},
         {"tortoise", 1},
         {"flowertortoise", 1},
         {"flowerbird", 1},
         {"skunk", 1},
         {"flowerskunk", 1},
         {"raccoon", 1},
         {"flowerraccoon", 1},
         {"wolf", 1},
         {"flowerwolf", 1},
         {"bat", 2},
         {"porcupine", 3, C{"fox", "rabbit", "tortoise", "bird", "raccoon", "wolf"}}},
        {{"fox", 1},
         {"flowerfox", 1},
         {"rabbit", 1},
         {"flowerrabbit", 1},
         {"tortoise", 1},
         {"flowertortoise", 1},
         {"bird", 1},
         {"flowerbird", 1},
         {"skunk", 1},
         {"flowerskunk", 1},
         {"raccoon", 1},
         {"flowerraccoon", 1},
         {"wolf", 1},
         {"flowerwolf", 2},
         {"bat", 2},
         {"frog", 2},
         {"bear", 1, {}, 10, "shogun", true}},
    };
    return all;
}

double SpeedrunLevel::baseSpeedOf(SpeedrunStyle style) {
    return lookOf(style).baseSpeed;
}

std::shared_ptr<SpeedrunLevel> SpeedrunLevel::create(const Options& options) {
    auto self = make<SpeedrunLevel>();
    // Created first: the base initialiser already reports to it.
    self->stats = self->own(SpeedrunStats::create());
    if (!options.definition.is_object())
        self->levelDefinition = nlohmann::json{{"name", "Speedrun"}};
    self->super(options);
    tessomar::ctx().bus.send(SetAnimalCount{.count = kAnimalsToKill});
    if (auto& stage = self->environment) {
        // Hides the extras that belong to single looks; the transitions show them when their look
        // comes.
        if (auto rainbow = stage->find<tessomar::Sprite>("rainbow")) rainbow->hide();
        for (const char* id : {"cloud", "butterfly_yellow", "butterfly_blue", "dragonfly"})
            showItem(*stage, id, false);
    }
    // Comes before the first wave, and its transition is finished at once, so the stage is never
    // seen without a look.
    self->setStyle(SpeedrunStyle::Bad);
    self->showTutorial("speedrun");
    // Only fills the queue. Nothing is placed from it until updateLevel runs.
    self->sendWave(1);
    return self;
}

const tessomar::ActionTable& SpeedrunLevel::actions() const {
    // The keys must match the action names in the timeline built by setStyle.
    static const tessomar::ActionTable table({
        {"fadeIn", &SpeedrunLevel::fadeIn},
        {"transitionMid", &SpeedrunLevel::transitionMid},
        {"transitionComplete", &SpeedrunLevel::transitionComplete},
    });
    return table;
}

// --- running -------------------------------------------------------------------------

void SpeedrunLevel::startLevel() {
    if (levelStarted) return;
    auto& bus = tessomar::ctx().bus;
    animalDead_ = bus.on<AnimalDead>(callback(&SpeedrunLevel::animalDead));
    playerHurt_ = bus.on<PlayerHurt>(callback(&SpeedrunLevel::playerHurt));
    Level::startLevel();
    bus.send(SetCounterSpeedVisible{.visible = true});
    MusicPlayer::play("music_speedrun_" + named(style));
    // From now on a change of look also changes the music. The first look is set before this, so
    // it plays none.
    musicStarted = true;
}

void SpeedrunLevel::stopLevel(LevelStatus status) {
    if (!levelStarted) return;
    // Unsubscribed first, so kills and hurts during the shutdown no longer change the result.
    animalDead_.reset();
    playerHurt_.reset();
    MusicPlayer::stop();
    // Statistics go out only for a finished run, and dropping the object keeps later calls from
    // reporting to it.
    if (status == LevelStatus::Finish && stats) {
        stats->send(time);
        stats.reset();
    }
    Level::stopLevel(status);
}

void SpeedrunLevel::updateLevel(const Frame& frame) {
    // A paused run stands still: no clock, no decay, no spawning.
    if (frame.paused) return;
    // The transition's end is only flagged from inside the timeline, and the timeline is removed
    // here, after its frame has returned.
    if (timeline) {
        timeline->enterFrame(frame.dt);
        if (transitionEnded_) endTransition();
    }
    auto& bus = tessomar::ctx().bus;
    bus.send(SetTime{.time = time});
    // Decay comes before the thresholds and the speed, so both use this frame's value.
    progress *= 1 - kDecay * frame.dt;
    applyThresholds();
    // The slowest run is 0.5, in the first look with no progress. The last look at full progress
    // gives 0.5 + 0.5 + 0.75 = 1.75.
    speed = baseSpeed + 0.5 + 0.75 * progress;
    delay -= frame.dt;
    trySpawn();
    if (!alive() || !levelStarted) return;
    driveHives(frame.dt);
    bus.send(SetCounterSpeedValue{.value = progress});
}

// The bounds for going up and down differ, so the look does not flicker around one value. Bad
// turns to Normal above 0.4 but comes back only below 0.3, so 0.35 keeps whichever is on. Shiny
// begins above 0.7 and ends below 0.6.
void SpeedrunLevel::applyThresholds() {
    using S = SpeedrunStyle;
    // A queued look counts as the current one, or the same change would be asked for again each
    // frame.
    const S current = nextStyle.value_or(style);
    if (current == S::Bad && progress > 0.4)
        setStyle(S::Normal);
    else if (current == S::Normal && progress > 0.7)
        setStyle(S::Shiny);
    else if (current == S::Normal && progress < 0.3)
        setStyle(S::Bad);
    else if (current == S::Shiny && progress < 0.6)
        setStyle(S::Normal);
}

// --- waves and spawning ------------------------------------------------------------------

void SpeedrunLevel::sendWave(int wave) {
    const auto& all = waves();
    if (wave < 1 || wave > static_cast<int>(all.size())) return;
    waveId = wave;
    // The last wave also starts the hives; they still need a living bear.
    if (wave == static_cast<int>(all.size())) {
        spawnHives = true;
        hiveDelay = kFirstHive;
    }
    tessomar::ctx().utils.print("[Level] Send wave #" + std::to_string(wave));
    if (stats) stats->sendWave(wave, time);
    const auto& presets = app().config.game.animals.presets;
    for (const auto& line : all[static_cast<std::size_t>(wave - 1)]) {
        const auto it = presets.find(line.preset);
        if (it == presets.end()) {
            tessomar::ctx().utils.softError("[Speedrun] Unknown preset " + line.preset);
            continue;
        }
        // The record is built anew for each line, so costumes or health set below do not leak into
        // the next one.
        auto attributes = AnimalOptions::presetRecord(it->second);
        if (!line.costumes.empty()) {
            attributes["costumes"] = line.costumes;
            attributes["flower"] = wave != 1;
        }
        // Ordinary animals wait in the queue as attributes only; they are created when trySpawn
        // finds room for them.
        if (!line.bossHealth) {
            for (int i = 0; i < line.count; ++i) animals.push_back(attributes);
            continue;
        }
        attributes["health"] = *line.bossHealth;
        if (line.helmet) attributes["helmet"] = *line.helmet;
        const std::string& kind = it->second.type;
        if (!spawner->kinds().has(kind)) {
            // Without its class the boss cannot come: the run still ends.
            tessomar::ctx().utils.print("[Speedrun] The animal kind " + kind +
                                        " has no class yet: its wave comes without it");
            // An animal that never appears can't be killed, so it is taken off the count here.
            remainingAnimalCount -= line.count;
            tessomar::ctx().bus.send(SetAnimalCount{.count = remainingAnimalCount});
            continue;
        }
        // A boss skips the queue and is asked for once, whatever the line's count says; in the
        // table that count is 1.
        Spawner::AnimalRequest request;
        request.speed = speed;
        request.prioritary = true;
        request.autoAdd = true;
        request.attributes = attributes;
        if (auto boss = spawner->createAnimal(request)) {
            // Lets animalDead tell a boss kill, which is worth five times the progress.
            bosses_.insert(boss->id());
            if (line.hiveBoss) bear = boss;
        }
    }
    // Animals left from the wave before are shuffled in with the new ones.
    animals = tessomar::ctx().utils.shuffleArray(animals);
    waitingAnimalCount = static_cast<int>(animals.size());
}

void SpeedrunLevel::sendNextWave() {
    if (waveId < static_cast<int>(waves().size())) sendWave(waveId + 1);
}

void SpeedrunLevel::trySpawn() {
    const int hittable = spawner->hittableAnimalCount;
    // An empty field spawns at once, whatever the delay. Otherwise the delay must be over and the
    // field not too full: with progress 0 another may come while 1 is hittable, with 0.5 while 5
    // are, and with 1 while 9 are.
    if (hittable > 0 && (hittable > progress * 8 + 1 || delay > 0)) return;
    bool placed = false;
    // Takes the first animal from the back that fits. Those without room stay in the queue, so one
    // blocked kind does not hold up the others.
    for (auto it = animals.rbegin(); it != animals.rend(); ++it) {
        if (!place(*it)) continue;
        // Turns the reverse iterator into a forward one for the same element. Erasing spoils the
        // loop's iterators, so the loop must end right after.
        animals.erase(std::next(it).base());
        placed = true;
        break;
    }
    waitingAnimalCount = static_cast<int>(animals.size());
    // After a placement the next wave comes only when the queue is empty. If nothing fitted, it
    // comes with 5 or fewer waiting, since its animals may find room where these did not.
    if (placed ? animals.empty() : waitingAnimalCount <= kLowQueue) sendNextWave();
    // Set even when nothing was placed. At speed 0.5 it is 2 s, at 1.75 about 0.57 s.
    delay = 1 / speed;
}

// Returns false when there is no room or the spawner makes no animal, and the caller then keeps
// the entry in its queue.
bool SpeedrunLevel::place(const nlohmann::json& attributes) {
    const std::string type = attributes.value("type", "");
    Spawner::AnimalRequest request;
    request.speed = speed;
    request.autoAdd = true;
    request.attributes = attributes;
    if (spawner->kinds().traits(type).startingPosition) {
        // A flyer needs room in the sky, not a spawn point.
        const auto capacity = environment ? environment->flyingCapacity() : std::nullopt;
        // A stage that gives no capacity sets no limit on flyers.
        if (capacity && spawner->birdCount >= *capacity) return false;
    } else {
        const auto point =
            environment ? environment->findAvailableSpawnPoint({.animalType = type}) : nullptr;
        if (!point) return false;
        request.spawnPoint = point->index;
    }
    return spawner->createAnimal(request) != nullptr;
}

// --- the bear's hives ---------------------------------------------------------------------

void SpeedrunLevel::driveHives(double dt) {
    auto boss = bear.lock();
    // Needs the last wave and a bear that still has health; after its death no hive is added or
    // driven.
    if (!spawnHives || !boss || !boss->alive() || boss->hp <= 0) return;
    // While the bear waits the countdown stands still, but hives already falling are still handled
    // below.
    if (boss->phase != AnimalPhase::Waiting) {
        hiveDelay -= dt;
        if (hiveDelay <= 0) {
            // Added to the remainder rather than set, so a late frame does not stretch the rhythm.
            // The gap is 1 s at speed 1 and about 0.78 s at 1.75.
            hiveDelay += 1 / std::pow(speed, 0.45);
            const double x = tessomar::ctx().utils.extractValue(tessomar::Range(150, 270));
            auto hive = Hive::create({.position = {x, -30},
                                      .maxSpeed = 120 * std::sqrt(speed),
                                      .bearPosition = boss->getPosition()});
            hives[hive->id()] = hive;
        }
    }
    // The map does not keep hives alive. Those that are gone are dropped here, and erase returns
    // the next position, so the loop steps on by itself only for living ones.
    for (auto it = hives.begin(); it != hives.end();) {
        auto hive = it->second.lock();
        if (!hive || !hive->alive()) {
            it = hives.erase(it);
            continue;
        }
        hive->strike(*boss);
        ++it;
    }
}

// --- kills and hurts ------------------------------------------------------------------------

void SpeedrunLevel::animalDead(const AnimalDead& event) {
    // What can't be killed counts for nothing (the porcupines).
    if (!event.animal || !spawner->kinds().traits(event.animal->type).target) return;
    auto& bus = tessomar::ctx().bus;
    // Erasing tells whether the id was a boss and forgets it in the same step.
    const bool boss = bosses_.erase(event.animal->id()) > 0;
    progress = std::min(1.0, progress + (boss ? kBossProgress : kKillProgress));
    const auto* badge = app().config.badges.find("speedrun_speed");
    // Used when the badge or its number is missing from the configuration. The unlock is sent
    // again for each kill made at or above the target.
    const double target = badge && badge->targetNumber() ? *badge->targetNumber() : 0.95;
    if (progress >= target) bus.send(UnlockBadge{.id = "speedrun_speed"});
    remainingAnimalCount = std::max(0, remainingAnimalCount - 1);
    bus.send(SetAnimalCount{.count = remainingAnimalCount});
    if (remainingAnimalCount > 0) return;
    // Sent before the stop, while the run still counts as started.
    bus.send(EndGame{.mode = GameModeId::Speedrun, .time = time, .style = named(style)});
    stopLevel(LevelStatus::Finish);
}

void SpeedrunLevel::playerHurt(const PlayerHurt&) {
    // One hurt costs as much as five ordinary kills bring, and progress does not fall below 0.
    progress = std::max(0.0, progress - kHurtProgress);
}

// --- the looks ------------------------------------------------------------------------------

void SpeedrunLevel::setStyle(SpeedrunStyle s) {
    // Ignores the look that is on or already queued. The first call gets through because styled_
    // is still false, whatever style holds by default.
    if (styled_ && (s == style || nextStyle == s)) return;
    tessomar::ctx().utils.print("[Speedrun] Set style " + named(s));
    if (timeline) {
        // A running transition is not broken off. A later request replaces the queued one, and
        // endTransition starts it.
        nextStyle = s;
    } else {
        // Marks the look as set and reads the earlier mark in one step, so the first call has no
        // old style to fade from.
        oldStyle = std::exchange(styled_, true) ? std::optional(style) : std::nullopt;
        // The old images stay visible beneath the fade until transitionComplete destroys them.
        oldImages = std::move(images);
        // A moved-from vector has no promised contents, so it is emptied before new images are
        // added.
        images.clear();
        // Must be set before createImages, which picks its sprites by the current style.
        style = s;
        baseSpeed = baseSpeedOf(s);
        createImages();
        sendWeather(oldStyle, style);
        own(timeline,
            tessomar::TimelinePlayer::create(
                {.timeline = tessomar::makeTimeline({{.action = "fadeIn", .from = 0, .to = 2},
                                                     {.action = "transitionMid", .at = 1},
                                                     {.action = "transitionComplete", .at = 2}}),
                 .target = sharedSelf<SpeedrunLevel>()}));
        timeline->play();
        // The very first look stands at once.
        if (!oldStyle) runTimeline(true);
    }
    if (stats) stats->setStyle(named(s), time);
}

void SpeedrunLevel::createImages() {
    if (!environment) return;
    for (const auto& layer : kLayers) {
        auto group = environment->find<platform::Group>(layer.id);
        // A stage without this group goes without the layer. The images start invisible, and
        // fadeIn brings them up.
        if (!group) continue;
        images.push_back(own(tessomar::Sprite::create({.spriteSet = "stage_" + named(style),
                                                       .animation = layer.id,
                                                       .display = {.group = group.get(),
                                                                   .anchor = layer.anchor,
                                                                   .position = layer.position,
                                                                   .opacity = 0}})));
    }
}

// Handles what changes at the start of a transition: lightning on or off, and the old look's
// extras hidden. The new look's extras are shown later, by transitionMid and transitionComplete.
void SpeedrunLevel::sendWeather(std::optional<SpeedrunStyle> from, SpeedrunStyle to) {
    using S = SpeedrunStyle;
    if (!environment) return;
    auto& stage = *environment;
    const auto lightnings = [&](bool on) {
        for (const auto& id : kLightnings)
            if (auto l = stage.find<Lightning>(id)) on ? l->startLightning() : l->stopLightning();
    };
    if (to == S::Bad) {
        lightnings(true);
        showItem(stage, "butterfly_yellow", false);
        showItem(stage, "cloud", false);
    }
    if (from == S::Bad) lightnings(false);
    if (from == S::Normal) showItem(stage, "cloud", false);
    if (from == S::Shiny) {
        showItem(stage, "butterfly_blue", false);
        showItem(stage, "dragonfly", false);
    }
}

void SpeedrunLevel::runTimeline(bool finish) {
    if (!timeline) return;
    if (finish) timeline->finish();
    if (transitionEnded_) endTransition();
}

void SpeedrunLevel::fadeIn(const tessomar::TimelineCall& call) {
    auto rainbow = environment ? environment->find<tessomar::Sprite>("rainbow") : nullptr;
    if (call.firstFrame) {
        if (musicStarted) {
            MusicPlayer::stop(kCrossfade);
            // The new track enters where the run's clock stands in the loop. With a loop of 30 s,
            // a change at 70 s would start it at 10 s.
            MusicPlayer::play(
                "music_speedrun_" + named(style),
                {.fadeIn = tessomar::Range(kCrossfade), .seek = std::fmod(time, kLoopLength)});
        }
        if (style == SpeedrunStyle::Shiny && rainbow) {
            rainbow->setOpacity(0);
            rainbow->show();
            tessomar::Sound::create("speedrun_rainbow");
        }
    }
    const double p = call.progress.value_or(1);
    for (auto& image : images) image->setOpacity(p);
    if (!rainbow) return;
    if (style == SpeedrunStyle::Shiny) {
        // The rainbow appears only in the second half of the fade: invisible up to p = 0.5, half
        // there at 0.75.
        if (2 * p - 1 > 0) rainbow->setOpacity(2 * p - 1);
    } else if (oldStyle == SpeedrunStyle::Shiny) {
        // Stays full for the first half and is gone at p = 1, where it is hidden as well.
        rainbow->setOpacity(std::min(1.0, 2 - 2 * p));
        if (p >= 1) rainbow->hide();
    }
}

void SpeedrunLevel::transitionMid(const tessomar::TimelineCall&) {
    if (!environment) return;
    auto& stage = *environment;
    if (style == SpeedrunStyle::Normal) showItem(stage, "butterfly_yellow", true);
    if (style == SpeedrunStyle::Shiny) {
        showItem(stage, "butterfly_blue", true);
        showItem(stage, "dragonfly", true);
    }
    for (const auto& id : kMushrooms)
        if (auto mushroom = stage.find<Mushroom>(id)) mushroom->setStyle(named(style));
    const tessomar::ParticleEntries leaves = {
        {lookOf(style).leaves, {.rate = 20, .duration = 0.5}}};
    // The points are numbered from 1, and a missing point or one without an emitter is passed
    // over.
    for (int i = 1; i <= kLeavesPoints; ++i)
        if (auto point = stage.find<SpawnPoint>("leaves_spawn_point_" + std::to_string(i));
            point && point->showEmitter)
            point->showEmitter->setParticles({.particles = leaves});
}

void SpeedrunLevel::transitionComplete(const tessomar::TimelineCall&) {
    for (auto& image : oldImages)
        if (image->alive()) image->destroy();
    oldImages.clear();
    if (environment) {
        // The old emitter keeps running through the whole fade and stops only now, as the new one
        // starts.
        auto& stage = *environment;
        if (oldStyle)
            if (auto old = stage.find<EmitterItem>("emitter_" + named(*oldStyle))) old->stop();
        if (auto now = stage.find<EmitterItem>("emitter_" + named(style))) now->start();
        if (style == SpeedrunStyle::Normal) showItem(stage, "cloud", true);
    }
    // The player that calls this goes once its frame is over.
    transitionEnded_ = true;
}

void SpeedrunLevel::endTransition() {
    transitionEnded_ = false;
    // Must go before the call below; with a timeline still present, setStyle would only queue the
    // look again.
    timeline.clear();
    // The queue is emptied before setStyle sees the look, which it would otherwise ignore as
    // already queued.
    if (const auto next = std::exchange(nextStyle, std::nullopt)) setStyle(*next);
}

std::shared_ptr<SpeedrunScoreTable> SpeedrunLevel::showScoreWindow(
    const ScoreWindowOptions& options) {
    return SpeedrunScoreTable::create(
        {.time = time, .onHide = options.onHide, .onWindowOut = options.onWindowOut});
}

void SpeedrunLevel::onDestroy() {
    // Stops the music even when play is not on, since stopLevel does nothing in that case.
    MusicPlayer::stop();
    Level::onDestroy();
}

}  // namespace pb
