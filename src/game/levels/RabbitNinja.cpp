/*
 * Runs a slicing score game from touches and bus events. Play begins in startLevel, which
 * subscribes to touches, deaths and mistakes and throws wave 1. Each touch sample lengthens that
 * finger's swipe and hits the animals its newest stretch crosses. The results come back as events:
 * animalDead feeds the combo of the swipe being handled, while animalDestroyed scores a rabbit and
 * counts the wave down. The handlers mostly arm timers, and enterFrame runs these down to clear a
 * spoiled wave, throw the next one, close combos or end play.
 */
#include "game/levels/RabbitNinja.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "ShellEvents.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/NinjaRabbit.h"
#include "hud/UiEvents.h"
#include "hud/WoodText.h"
#include "platform/Input.h"
#include "sfx/Stroke.h"
#include "tessomar/Context.h"
#include "tessomar/Rectangle.h"

namespace pb {

namespace {
using tessomar::vec2;
}  // namespace

std::shared_ptr<RabbitNinja> RabbitNinja::create(const ChallengeOptions& o) {
    auto self = make<RabbitNinja>();
    self->ninja_ = fieldsOf<RabbitNinjaFields>(o);
    self->superChallenge(o, 0);
    // The projectiles are the challenge's own: no spawner counts them.
    self->spawner.clear();
    auto& game = app();
    self->flash = self->own(screenCover(tessomar::Colour{255, 255, 255, 255}));
    self->comboText = self->own(WoodText::create({.style = "light",
                                                  .text = "",
                                                  .group = &game.groups[Layer::Hud],
                                                  .position = vec2(160, 40),
                                                  .size = 24,
                                                  .visible = false}));
    self->sendScore();
    // Projectiles leave play after the stop too, and are counted then.
    self->destroyed_ = tessomar::ctx().bus.on<AnimalDestroyed>(self->callback<RabbitNinja>(
        [](RabbitNinja& r, const AnimalDestroyed& e) { r.animalDestroyed(e); }));
    self->showChallengeTutorial();
    return self;
}

bool RabbitNinja::back() {
    if (!tutorial || !tutorial->alive()) return false;
    tessomar::ctx().utils.print("[Back] Tutorial[" + challenge.id + "].Back: Skip tutorial");
    tutorial->actionPerformed();
    return true;
}

void RabbitNinja::sendScore() {
    tessomar::ctx().bus.send(SetScore{.score = score});
}

// Sets up listeners, music and events itself and does not call the base version. A second call
// during play returns at once, so nothing is subscribed twice.
void RabbitNinja::startLevel() {
    if (levelStarted) return;
    auto& fw = tessomar::ctx();
    touch_ = fw.platform.input().addRuntimeListener(
        "touch", callback<RabbitNinja>([](RabbitNinja& r, platform::DisplayEvent& e) {
            r.touch(e);
            return false;
        }));
    dead_ = fw.bus.on<AnimalDead>(
        callback<RabbitNinja>([](RabbitNinja& r, const AnimalDead& e) { r.animalDead(e); }));
    mistake_ = fw.bus.on<Mistake>(
        callback<RabbitNinja>([](RabbitNinja& r, const Mistake& e) { r.mistake(e); }));
    if (challenge.music) MusicPlayer::play(*challenge.music, {.loops = -1});
    fw.platform.input().startScreen();
    fw.bus.send(SetPauseVisible{.visible = true});
    fw.bus.send(LevelStarted{});
    // Must be true before anything is sliced: touch returns while it is false, and enterFrame runs
    // no timers.
    levelStarted = true;
    sendWave(1);
}

// Drops the three play listeners but leaves destroyed_ in place, so rabbits still in the air go on
// scoring as they leave.
void RabbitNinja::stopLevel(LevelStatus status) {
    if (!levelStarted) return;
    auto& bus = tessomar::ctx().bus;
    touch_.reset();
    dead_.reset();
    mistake_.reset();
    bus.send(SetPauseVisible{.visible = false});
    bus.send(LevelStopped{.status = status});
    MusicPlayer::stop();
    levelStarted = false;
}

void RabbitNinja::sendWave(int n) {
    // Waves are numbered from 1. A number outside the list is ignored and leaves the current wave
    // as it is.
    if (n < 1 || n > static_cast<int>(ninja_.waves.size())) return;
    waveId = n;
    const auto& wave = ninja_.waves[static_cast<std::size_t>(n - 1)];
    // Porcupines are not counted, so a wave can end while some of them are still flying.
    remainingAnimals = wave.rabbits;
    // A cut porcupine made touch deaf; the new wave gives the fingers back.
    hurt = false;
    for (int i = 0; i < wave.rabbits; ++i) spawnAnimal(false);
    for (int i = 0; i < wave.porcupines; ++i) spawnAnimal(true);
}

void RabbitNinja::spawnAnimal(bool porcupine) {
    auto& fw = tessomar::ctx();
    auto& platform = fw.platform;
    const auto uniform = [&](double low, double high) {
        return low + (high - low) * platform.random();
    };
    const double x = uniform(40, 280);
    // Runs from 0 at the left edge of the throw to 1 at the right, and shifts the range of angles.
    // At x = 40 the angle is 0 to 15 degrees, at x = 100 it is -3.75 to 11.25, and at x = 280 it
    // is -15 to 0.
    const double t = (x - 40) / 240;
    // Every throw leans towards the middle.
    const double angle = uniform(-15 * t, 15 * (1 - t));
    const double speed = uniform(250, 300);
    const double radians = angle * M_PI / 180;  // a positive angle leans right
    const auto& wave = ninja_.waves[static_cast<std::size_t>(waveId - 1)];
    // Y grows downwards, so the launch velocity is negative and gravity positive. A speed of 300
    // at 15 degrees gives about (78, -290). The spin takes its sign from the angle, so an animal
    // turns the way it leans.
    const NinjaRabbit::Options options{
        .position = {x, kLaunchY},
        .velocity = vec2(speed * std::sin(radians), -speed * std::cos(radians)),
        .rotationSpeed = angle * uniform(2, 10),
        .gravity = {0, 200},
        .delay = fw.utils.extractValue(wave.delay)};
    std::shared_ptr<NinjaRabbit> animal =
        porcupine ? NinjaPorcupine::create(options) : NinjaRabbit::create(options);
    fw.utils.print("[Ninja] " + animal->type + " #" + std::to_string(animal->id()) + " created");
    // Read before the move below, which leaves animal empty.
    const auto id = animal->id();
    animals[id] = own(std::move(animal));
}

// The current swipe is set for the length of this call, so that kills made by the hits below can
// be credited to the right finger.
void RabbitNinja::touch(const platform::DisplayEvent& e) {
    if (!levelStarted || hurt) return;
    if (e.phase == platform::TouchPhase::Began) {
        // A touch id seen before starts with a fresh record, without its old points or combo.
        swipes[e.id] = Swipe{};
        currentSwipe = e.id;
    } else {
        if (!swipes.count(e.id)) return;  // began before play, or while hurt
        currentSwipe = e.id;
    }
    Swipe& swipe = swipes[e.id];
    const vec2 p(e.x, e.y);
    swipe.points.push_back(p);
    if (e.phase == platform::TouchPhase::Ended || e.phase == platform::TouchPhase::Cancelled)
        swipe.lifted = true;
    // With points at x = 0, 15, 30 and 38, the one at 30 is only 8 away, so the walk stops at 15,
    // which is 23 away. If no point is far enough, the path's first point is used, however near.
    if (swipe.points.size() >= 2) {
        // Back from the newest point to the first one far enough from it.
        std::size_t q = swipe.points.size() - 2;
        while (q > 0 && swipe.points[q].distance(p) <= kMinSegment) --q;
        const vec2 from = swipe.points[q];
        // A projectile cut may end the wave: walk a copy.
        const auto inPlay = animals;
        for (const auto& [id, animal] : inPlay)
            if (animal && animal->alive() && animal->hitBox.collideLine(from, p).collides)
                animal->hit(Stroke::between(from, p));
    }
    // A finger lifted with a combo still open keeps its record, and enterFrame closes the combo
    // later.
    if (swipe.lifted && swipe.comboTimer <= 0) swipes.erase(e.id);
    currentSwipe.reset();
}

void RabbitNinja::animalDead(const AnimalDead& e) {
    if (!e.animal) return;
    tessomar::ctx().utils.print("[Ninja] " + e.animal->type + " #" +
                                std::to_string(e.animal->id()) + " dead");
    // A death outside a touch (none being handled) counts for no combo.
    if (!currentSwipe) return;
    const auto it = swipes.find(*currentSwipe);
    if (it == swipes.end()) return;
    // Every kill restarts the window, so a combo lasts as long as the gaps stay short. Kills at 0,
    // 0.4 and 0.8 s make a combo of 3 that closes at about 1.3 s.
    it->second.comboTimer = kComboWindow;
    ++it->second.combo;
}

void RabbitNinja::animalDestroyed(const AnimalDestroyed& e) {
    if (!e.animal) return;
    // An animal that is not in the map, or was already taken out of it, is not counted.
    const auto it = animals.find(e.animal->id());
    if (it == animals.end()) return;
    tessomar::ctx().utils.print("[Ninja] " + e.animal->type + " #" +
                                std::to_string(e.animal->id()) + " destroyed");
    const bool rabbit = !std::dynamic_pointer_cast<NinjaPorcupine>(it->second);
    animals.erase(it);
    if (!rabbit) return;
    --remainingAnimals;
    // The points are only added here. The display catches up at the next sendScore, for example
    // when the pause between waves runs out.
    score += static_cast<long>(ninja_.points.rabbit);
    if (remainingAnimals == 0) checkLevelEnd();
}

// Only arms a timer for enterFrame, so a second call for the same wave restarts the countdown and
// does not throw two waves.
void RabbitNinja::checkLevelEnd() {
    if (waveId < static_cast<int>(ninja_.waves.size()))
        delay = kWavePause;
    else
        stoplevelDelay = kEndDelay;
}

// Blocks further slicing and turns the screen white at once, but leaves the clearing of the wave
// to the next enterFrame.
void RabbitNinja::mistake(const Mistake& e) {
    if (e.type != MistakeType::Porcupine) return;
    tessomar::ctx().utils.print("[Ninja] Mistake");
    hurt = true;
    willDestroyAnimals = true;
    // Finds the porcupine that was cut, so that the clearing can spare it. If several match, the
    // highest id wins.
    for (const auto& [id, animal] : animals)
        if (auto porcupine = std::dynamic_pointer_cast<NinjaPorcupine>(animal);
            porcupine && !porcupine->stillAlive)
            mistakeId = id;
    flash->setOpacity(1);
}

// The bonus is looked up by the exact number of kills. With entries for 3 and 4 only, a combo of 5
// earns nothing and shows no text.
void RabbitNinja::closeCombo(Swipe& swipe) {
    const auto bonus = ninja_.combo.find(swipe.combo);
    if (bonus != ninja_.combo.end()) {
        const std::string line = "Combo x" + std::to_string(swipe.combo) + ": +" +
                                 std::to_string(static_cast<long>(bonus->second));
        comboText->setText(line);
        comboText->show();
        comboTextTimer = kComboTextTime;
        score += static_cast<long>(bonus->second);
        sendScore();
        tessomar::ctx().utils.print("[Ninja] " + line);
    }
    swipe.combo = 0;
}

void RabbitNinja::enterFrame(const Frame& frame) {
    if (!alive()) return;
    // The tutorial comes before the pause check, so it keeps running while the game is paused.
    if (tutorial && tutorial->alive()) tutorial->enterFrame(frame);
    if (frame.paused) return;
    // A projectile that leaves play ends itself: walk a copy.
    const auto inPlay = animals;
    for (const auto& [id, animal] : inPlay)
        if (animal && animal->alive()) animal->enterFrame(frame);
    // After the stop the projectiles above still fly, but the timers below stand still.
    if (!alive() || !levelStarted) return;
    const double dt = frame.dt;
    if (willDestroyAnimals) {
        willDestroyAnimals = false;
        flashTimer = kFlashFade;
        // The rest of the wave leaves play (and scores); the cut porcupine flies on.
        const auto rest = animals;
        for (const auto& [id, animal] : rest)
            if (id != mistakeId && animal && animal->alive()) animal->destroy();
        tessomar::ctx().bus.send(PurgeRogueElements{});
        score += static_cast<long>(ninja_.points.porcupine);
        sendScore();
        // A wave without rabbits left by now still ends.
        if (remainingAnimals <= 0) checkLevelEnd();
    }
    if (flashTimer > 0) {
        // The fade starts from here and not from the mistake itself. With 0.25 s left of 0.5 the
        // opacity is 0.5.
        flashTimer = std::max(0.0, flashTimer - dt);
        flash->setOpacity(flashTimer / kFlashFade);
    }
    if (delay > 0) {
        delay -= dt;
        if (delay <= 0) {
            sendScore();
            sendWave(waveId + 1);
        }
    }
    if (stoplevelDelay > 0) {
        stoplevelDelay -= dt;
        if (stoplevelDelay <= 0) {
            // A combo still open when play ends counts.
            for (auto& [id, swipe] : swipes)
                if (swipe.comboTimer > 0) {
                    // Zeroed first, so that this combo does not count as open any more.
                    swipe.comboTimer = 0;
                    closeCombo(swipe);
                }
            sendScore();
            stopLevel(LevelStatus::Finish);
            return;
        }
    }
    for (auto it = swipes.begin(); it != swipes.end();) {
        auto& swipe = it->second;
        if (swipe.comboTimer > 0) {
            swipe.comboTimer -= dt;
            if (swipe.comboTimer <= 0) closeCombo(swipe);
        }
        // A record goes once its finger is up and its combo closed.
        if (swipe.lifted && swipe.comboTimer <= 0)
            it = swipes.erase(it);
        else
            ++it;
    }
    if (comboTextTimer > 0) {
        comboTextTimer -= dt;
        if (comboTextTimer <= 0) comboText->hide();
    }
}

void RabbitNinja::onDestroy() {
    // A level that already finished has sent its stop, so Destroy is reported only when play is
    // cut short.
    if (levelStarted) stopLevel(LevelStatus::Destroy);
    destroyed_.reset();
    ChallengeLevel::onDestroy();
}

}  // namespace pb
