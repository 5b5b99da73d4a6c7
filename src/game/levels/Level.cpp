/*
 * Carries a level from set-up to its end. `super` settles the definition, fields and modifiers and
 * creates the spawner; `showTutorial` leads to `startLevel` when the lesson's window goes out or,
 * without a lesson, by a timer. Starting subscribes to the bus and creates the gesture detector,
 * after which `enterFrame` drives the clock, gestures, `updateLevel` and scorer in that order.
 * Missed gestures and escaped animals become `Mistake` events. `levelStarted` guards both ends, so
 * a repeated start or stop does nothing.
 */
#include "game/levels/Level.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Levels.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/GestureDetector.h"
#include "game/MissedGestures.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/scorers/Scorer.h"
#include "hud/UiEvents.h"
#include "sfx/GestureMistake.h"
#include "sfx/HiddenMistake.h"
#include "sfx/MissedPush.h"
#include "sfx/MissedSlice.h"
#include "sfx/MissedTap.h"
#include "sfx/Stroke.h"
#include "tessomar/Context.h"
#include "tessomar/Logger.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"
#include "tutorials/TutorialTable.h"

namespace pb {

tessomar::aabb Level::screenBox(const platform::Viewport& viewport, double tolerance) {
    // The origin is negative where the letterbox shows more than the content.
    const double ox = viewport.screenOriginX();
    const double oy = viewport.screenOriginY();
    // With an origin of (-20, 0) and a tolerance of 5, x runs from -15 to `kContentWidth` + 15, so
    // the box takes in the extra strip on both sides.
    return {{ox + tolerance, oy + tolerance},
            {platform::kContentWidth - ox - tolerance, platform::kContentHeight - oy - tolerance}};
}

void Level::super(const Options& options) {
    auto& game = app();
    player = options.player;
    environment = options.environment;
    tutorials_ = options.tutorials ? options.tutorials : &TutorialTable::game();
    // A definition set before this call wins over the options', and their ready-made fields are
    // then passed over as well, since they would describe another record.
    const bool ownDefinition = !levelDefinition.is_null();
    if (!ownDefinition) levelDefinition = options.definition;
    // Null or any other non-object becomes an empty object, so what reads the record can count on
    // an object.
    if (!levelDefinition.is_object()) levelDefinition = nlohmann::json::object();
    fields = options.fields && !ownDefinition
                 ? *options.fields
                 : LevelFields::fromRecord(levelDefinition, recordType());
    modifiers = ownModifiers.value_or(RunModifiers{});
    if (options.modifiers) modifiers = modifiers.mergedWith(*options.modifiers);

    std::map<std::string, int> limits;
    // Stays empty for a level without a difficulty; a kind with no number for the current
    // difficulty is left out.
    if (difficulty) {
        for (const auto& [kind, perDifficulty] : game.config.game.animals.limits)
            if (const int* n = perDifficulty.find(*difficulty)) limits[kind] = *n;
    }
    own(spawner, Spawner::create({.environment = environment,
                                  .modifiers = modifiers,
                                  .limits = std::move(limits),
                                  .quiet = false,
                                  .kinds = options.kinds}));

    screenHitBox =
        screenBox(tessomar::ctx().platform.stage().viewport, game.config.game.sideScreenTolerance);
    if (game.config.debug.drawBounds) {
        screenHitBox.draw({.colour = tessomar::DebugColour{0, 255, 255}});
        // Remembered so that `onDestroy` removes the drawing only if it was made.
        drawnBounds_ = true;
    }
    tessomar::ctx().bus.send(SetHudVisible{.visible = true});
}

std::string Level::name() const {
    return fields.name;
}

// --- the lesson ------------------------------------------------------------------

void Level::showTutorial(const std::optional<std::string>& key,
                         const std::optional<std::string>& title) {
    auto& fw = tessomar::ctx();
    const bool switchedOff = app().config.debug.noTutorial;
    // A missing key, the debug switch and a key the table lacks all fall through to the timer
    // below.
    if (key && !switchedOff && tutorials_->has(*key)) {
        fw.utils.print("[Level] Show tutorial", *key);
        own(tutorial, tutorials_->create(*key, {.levelId = id,
                                                .glitch = modifiers.glitchActive(),
                                                .title = title,
                                                .onWindowIn = callback<Level>([](Level& level) {
                                                    level.incomingAnimation.clear();
                                                }),
                                                .onWindowOut = callback<Level>([](Level& level) {
                                                    // Cleared before the start, so `back` and
                                                    // `enterFrame` no longer find a lesson once the
                                                    // level runs.
                                                    level.tutorial.clear();
                                                    level.startLevel();
                                                })}));
        // If `create` gave nothing, the timer still gets the level going.
        if (tutorial) return;
    }
    if (key && !switchedOff) fw.utils.print("[Level] No tutorial for", *key);
    // One millisecond later rather than now, so the caller can finish its set-up before
    // `startLevel` runs.
    own(tnt::newTimer(
        1, callback<Level>([](Level& level, const tnt::TimerEvent&) { level.startFromTimer(); })));
}

void Level::startFromTimer() {
    // The level may have been started by other means before the timer fired.
    if (!levelStarted) startLevel();
}

// True when a living lesson took the action; false leaves it to the caller.
bool Level::back() {
    if (!tutorial || !tutorial->alive()) return false;
    tessomar::ctx().utils.print("[Back] Tutorial.Back: Skip tutorial");
    tutorial->actionPerformed();
    return true;
}

// --- running ---------------------------------------------------------------------

void Level::startLevel() {
    if (levelStarted) return;
    auto& fw = tessomar::ctx();
    fw.utils.print("[Level] Start", name());
    auto& bus = fw.bus;
    animalHidden_ = bus.on<AnimalHidden>(callback(&Level::animalHidden));
    bossHidden_ = bus.on<BossHidden>(callback(&Level::bossHidden));
    gestureMissed_ = bus.on<GestureMissed>(callback(&Level::gestureMissed));
    mistakesEnabled_ =
        bus.on<SetGestureMistakesEnabled>(callback(&Level::setGestureMistakesEnabled));
    bus.send(SetPauseVisible{.visible = true});
    // After a quick restart the old detector may still be here, because `stopLevel` removes it by
    // a timer.
    gestureDetector.clear();
    fw.platform.input().startScreen();
    own(gestureDetector, GestureDetector::create());
    gestureMistakesEnabled = true;
    // Set before `LevelStarted` goes out, so a listener already finds the level running and may
    // stop it.
    levelStarted = true;
    bus.send(LevelStarted{});
    fw.utils.printMemory();
    if (fw.logger) fw.logger->writeFile();
    if (app().config.debug.startProfiler) startProfile();
}

void Level::enterFrame(const Frame& frame) {
    if (!alive()) return;
    // The lesson and the spawner get their frames before the level starts and while it is paused;
    // the lines after the next check need a started level.
    if (tutorial && tutorial->alive()) tutorial->enterFrame(frame);
    if (spawner && spawner->alive()) spawner->enterFrame(frame);
    if (!alive() || !levelStarted) return;
    // Advanced ahead of the gestures and `updateLevel`, so both see this frame's time: 2.0 with a
    // `dt` of 0.5 is 2.5 for them. A pause or `blockTime` holds it.
    if (!frame.paused && !blockTime) time += frame.dt;
    if (gestureDetector && gestureDetector->alive()) gestureDetector->enterFrame(frame);
    // A gesture's hit may have ended the level.
    if (!alive() || !levelStarted) return;
    // Reached on paused frames too, so an override that must stand still checks `frame.paused`
    // itself.
    updateLevel(frame);
    // Checked once more because `updateLevel` may have stopped or destroyed the level.
    if (alive() && levelStarted && scorer && scorer->alive()) scorer->updateLevel(frame);
}

void Level::stopLevel(LevelStatus status) {
    if (!levelStarted) return;
    auto& fw = tessomar::ctx();
    fw.utils.print("[Level] Stop level");
    fw.bus.send(SetPauseVisible{.visible = false});
    // Cleared before `LevelStopped` is sent, so a listener that stops or destroys the level in
    // reply does not cause a second stop.
    levelStarted = false;
    animalHidden_.reset();
    bossHidden_.reset();
    gestureMissed_.reset();
    mistakesEnabled_.reset();
    fw.bus.send(LevelStopped{.status = status, .scorer = scorer});
    // Not now: this is often reached from inside a gesture's own hit.
    own(tnt::newTimer(1, callback<Level>([](Level& level, const tnt::TimerEvent&) {
                          // If the level was started again meanwhile, the detector is the new
                          // run's and must stay.
                          if (!level.levelStarted) level.destroyDetector();
                      })));
}

void Level::destroyDetector() {
    gestureDetector.clear();
}

void Level::startProfile() {
    // A frame count and the mean frame time over the level's time plus 1.5 s.
    const double* time = readAttribute(fields.time);
    // A time of 60 gives 60 * 1000 + 1500 = 61500 ms; without a readable time it is 1500 ms.
    const double ms = time ? *time * 1000 + 1500 : 1500;
    const std::string label = name();
    const double start = tessomar::ctx().platform.millis();
    tessomar::ctx().utils.print("[Profiler] Start", label, ms);
    own(tnt::newTimer(ms, [label, start](const tnt::TimerEvent&) {
        const double spent = tessomar::ctx().platform.millis() - start;
        tessomar::ctx().utils.print("[Profiler] End", label, spent);
    }));
}

// --- mistakes ----------------------------------------------------------------------

void Level::setGestureMistakesEnabled(const SetGestureMistakesEnabled& event) {
    gestureMistakesEnabled = event.status;
}

void Level::gestureMissed(const GestureMissed& event) {
    if (!vulnerable || !event.gesture) return;
    const Gesture& gesture = *event.gesture;
    const auto& type = gesture.type();
    const bool swipe = type == GestureType::Swipe;
    const auto& points = gesture.points();
    // A swipe counts if at least one of its points lies in the box, even when it ends outside;
    // other gestures are judged by their last point alone.
    const bool inside =
        swipe ? std::any_of(points.begin(), points.end(),
                            [&](const auto& p) { return screenHitBox.containsPoint(p); })
              : screenHitBox.containsPoint(gesture.lastPoint());
    if (!inside) {
        tessomar::ctx().utils.print("[Gesture] Ignore " + std::string(platform::nameOf(type)) +
                                    ": outside screen hit box");
        return;
    }
    // On easy a miss is still shown and reported, but without damage. An unset difficulty compares
    // unequal to `Easy`, so it does damage.
    const bool damaging = !event.noDamage && difficulty != Difficulty::Easy;
    // A swipe is marked halfway between its ends: (10, 20) to (30, 40) gives (20, 30).
    const tessomar::vec2 marker =
        swipe ? (gesture.firstPoint() + gesture.lastPoint()) * 0.5 : gesture.lastPoint();
    if (!lcdHandheld) {
        if (swipe)
            MissedSlice::create({.gesture = Stroke::of(gesture)});
        else if (type == GestureType::Push)
            MissedPush::create({.position = marker});
        else
            MissedTap::create({.position = marker});
    }
    // With mistakes switched off the miss effect above has still played, but nothing is reported
    // or charged.
    if (!gestureMistakesEnabled) return;
    tessomar::ctx().bus.send(
        Mistake{.type = MissedGestures::missedMistake(type), .noDamage = !damaging});
    if (damaging) GestureMistake::create({.position = marker, .lcdHandheld = lcdHandheld});
}

void Level::animalHidden(const AnimalHidden& event) {
    // An animal that `canEscape` may leave without it counting as a mistake.
    if (!vulnerable || !event.animal || event.animal->canEscape) return;
    escaped(event.animal, event.spawnPoint, event.position, event.rotation);
}

void Level::bossHidden(const BossHidden& event) {
    if (!vulnerable || !event.animal || event.animal->canEscape) return;
    // A boss passes no rotation, so without a spawn point its marker gets 0.
    escaped(event.animal, event.spawnPoint, event.position, std::nullopt);
}

void Level::escaped(const std::shared_ptr<AnimalInterface>& animal,
                    const std::shared_ptr<SpawnPoint>& spawnPoint, const tessomar::vec2& position,
                    std::optional<double> rotation) {
    auto& fw = tessomar::ctx();
    fw.utils.print("[Mistake] Animal hidden", animal->type, static_cast<double>(animal->id()));
    // Sent before a marker is chosen, so the escape counts even if nothing is drawn.
    fw.bus.send(Mistake{.type = MistakeType::Hidden});
    if (!spawnPoint) {
        HiddenMistake::create(
            {.position = position, .rotation = rotation.value_or(0), .lcdHandheld = lcdHandheld});
        return;
    }
    // The spawn point's own pose replaces the animal's position; a spawn point without one gets no
    // marker.
    if (const auto& pose = spawnPoint->mistake()) {
        HiddenMistake::create(
            {.position = pose->position, .rotation = pose->rotation, .lcdHandheld = lcdHandheld});
        if (lcdHandheld) tessomar::Sound::create("lcd_mistake");
    }
}

// --- the end -----------------------------------------------------------------------

void Level::onDestroy() {
    // A level destroyed while running still goes through the whole stop, overrides included, so
    // listeners hear `LevelStopped` with the status `Destroy`.
    if (levelStarted) stopLevel(LevelStatus::Destroy);
    if (drawnBounds_) screenHitBox.destroy();
    Object::onDestroy();
}

}  // namespace pb
