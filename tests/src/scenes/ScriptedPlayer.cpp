/*
 * Plays the game through touch input: it reads the live game state, works out a gesture for each
 * target it can handle and sends it as finger positions. On each call touch() presses OK in
 * waiting windows, sends the next point of the strokes under way, then starts new ones, whose
 * fingers go down at once and move on later calls. The frame counter is the clock for the reaction
 * and retouch waits, so touch() has to run once per game frame; frame() does that and steps the
 * run if there is one.
 */
#include "src/scenes/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "game/BadgeUnlockedWindow.h"
#include "game/BadgeUnlocker.h"
#include "game/Environment.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/NinjaRabbit.h"
#include "game/animals/Raccoon.h"
#include "game/animals/SnakeFollow.h"
#include "game/animals/Wolf.h"
#include "game/items/Hive.h"
#include "game/levels/BearLevel.h"
#include "game/levels/Level.h"
#include "game/levels/MachineLevel.h"
#include "game/levels/RabbitNinja.h"
#include "game/levels/SnakeFollowChallenge.h"
#include "game/levels/SpeedrunLevel.h"
#include "game/levels/SuperBear.h"
#include "game/machine/Code.h"
#include "game/machine/Lever.h"
#include "game/machine/Pump.h"
#include "game/machine/Radio.h"
#include "game/machine/Valve.h"
#include "game/modes/ArcadeMode.h"
#include "game/modes/ChallengeMode.h"
#include "game/modes/SpeedrunMode.h"
#include "hud/Hud.h"
#include "hud/SmallButton.h"
#include "platform/Input.h"
#include "scenes/Game.h"
#include "src/scenes/MenuRun.h"

namespace pbtest {

namespace {

using tessomar::vec2;

// A slice: long enough to cut any box, short and quick enough to stay a swipe.
constexpr double kSliceLength = 56;
// Five points 14 units apart, one sent per frame.
constexpr int kSliceFrames = 4;

// These tests choose the gesture in startGestures(). A type that none of them names, such as the
// porcupine, is left alone there.
bool isTapKind(const std::string& type) {
    return type == "fox" || type == "wolf" || type == "bird" || type == "wildboar";
}
bool isSliceKind(const std::string& type) {
    return type == "rabbit" || type == "raccoon" || type == "bat";
}
bool isHoldKind(const std::string& type) {
    return type == "tortoise";
}
bool isCircleKind(const std::string& type) {
    return type == "skunk" || type == "snake";
}
bool isPullKind(const std::string& type) {
    return type == "frog";
}
bool isTickleKind(const std::string& type) {
    return type == "armadillo";
}
// The drilled boss takes taps as fast as they come.
int retouchFrames(const std::string& type) {
    // The wait counts from the planned lift. A tap begun at frame 100 is noted as 102, so a
    // wildboar can be tapped again at 108 and a fox at 122.
    return type == "wildboar" ? 6 : 20;
}
// A hold: the warm-up, the health in seconds and a few frames to spare.
constexpr double kHoldWarmUp = 0.1;
// With 1 health this makes (1 + 0.1) * 60 = 66 frames and 6 to spare: 72 points on the same spot.
constexpr int kHoldSpareFrames = 6;
// Circles: this far from the centre, a full turn in this many frames, and a
// quarter turn more than the health asks.
constexpr double kCircleRadius = 25;
// A step is 15 degrees. Health 2 asks for 2.25 turns, which is 54 steps and 55 points.
constexpr int kCircleFrames = 24;
// A pull: two fingers beside the centre, drawn apart along x.
constexpr double kPullStart = 5, kPullEnd = 35;
// Each finger moves (35 - 5) / 6 = 5 units a frame.
constexpr int kPullFrames = 6;
// A tickle: rubbed this far each frame across this width, for the warm-up
// frames and the health in seconds, and a few frames to spare.
constexpr double kTickleStep = 5, kTickleWidth = 20;
// With 1 health the rubbing lasts 12 + 60 + 10 = 82 frames.
constexpr int kTickleWarmUpFrames = 12, kTickleSpareFrames = 10;
// A hive is slung once it is well in view, by a stroke from it toward the
// bear, aimed above the bear by what the hive's fall takes off on the way.
constexpr double kHiveTop = 10, kHiveBottom = 150, kHiveStroke = 40;
// The machine: a look at the screen between instructions, past the lever's
// lines, turns this far out in steps the dial and valve take whole, and a
// hold on the station longer than the lock-on.
constexpr int kMachineReactionFrames = 8;
constexpr double kLeverDown = 112, kLeverUp = 84;
constexpr double kTurnRadius = 30, kTurnStep = 20;
constexpr int kRadioHoldFrames = 40;
// The follow snake: the held finger stays this far out from its head, along
// where the eyes look.
constexpr double kFollowRadius = 40;
// A thrown rabbit is cut once it is this far inside the screen, by a slice
// across its flight that keeps up with it for its three points.
constexpr double kThrownMargin = 20, kThrownSlice = 60;
// The points lie at -30, 0 and +30 units across the flight.
constexpr int kThrownPoints = 3;
// The pause button's corner, where a touch pauses the game (a bird flies over
// it): a gesture waits until its animal is out of it.
constexpr tessomar::vec2 kPauseCorner{pb::Hud::kPauseShown.x + 40, pb::Hud::kPauseShown.y + 35};

// The area is open toward the top left: a point is in it when it lies both left of and above the
// corner.
bool onPauseButton(const vec2& p) {
    return p.x < kPauseCorner.x && p.y < kPauseCorner.y;
}

}  // namespace

// The run is kept by address and captured by reference, so it must outlive the player.
ScriptedPlayer::ScriptedPlayer(MenuRun& run, Options options)
    : run_(&run),
      scene_([&run] { return run.scene(); }),
      input_(&run.rt->platform().input()),
      options_(options) {}

// Without a run, frame() sends the touches but does not step the game, which is then up to the
// caller; where() reports seed 0.
ScriptedPlayer::ScriptedPlayer(std::function<pb::Scene*()> scene, platform::Input& input,
                               Options options)
    : scene_(std::move(scene)), input_(&input), options_(options) {}

// Looked up afresh on each call, because the scene can change between frames. Null outside a game
// and in another mode.
pb::ArcadeMode* ScriptedPlayer::mode() const {
    auto* game = dynamic_cast<pb::Game*>(scene_());
    return game ? dynamic_cast<pb::ArcadeMode*>(game->gameMode()) : nullptr;
}

pb::ChallengeMode* ScriptedPlayer::challenge() const {
    auto* game = dynamic_cast<pb::Game*>(scene_());
    return game ? dynamic_cast<pb::ChallengeMode*>(game->gameMode()) : nullptr;
}

pb::SpeedrunMode* ScriptedPlayer::speedrun() const {
    auto* game = dynamic_cast<pb::Game*>(scene_());
    return game ? dynamic_cast<pb::SpeedrunMode*>(game->gameMode()) : nullptr;
}

// At most one of the three modes matches, since they are casts of the same game mode; a scene
// other than the game gives null.
pb::Level* ScriptedPlayer::level() const {
    if (auto* m = mode()) return m->level();
    if (auto* c = challenge()) return c->level();
    if (auto* s = speedrun()) return s->level();
    return nullptr;
}

pb::Environment* ScriptedPlayer::environment() const {
    if (auto* m = mode()) return m->environment();
    if (auto* c = challenge()) return c->environment();
    if (auto* s = speedrun()) return s->environment();
    return nullptr;
}

// The shared pointers keep the animals alive for the caller even if a touch it sends makes the
// game drop one. Birds are added apart, because they belong to the level's spawner and not to a
// spawn point.
std::vector<std::shared_ptr<pb::AnimalInterface>> ScriptedPlayer::liveAnimals() const {
    std::vector<std::shared_ptr<pb::AnimalInterface>> out;
    auto* stage = environment();
    if (!stage) return out;
    for (const auto& point : stage->spawnPoints)
        if (point->animal && point->animal->alive()) out.push_back(point->animal);
    if (auto* level = this->level(); level && level->spawner && level->spawner->alive())
        for (const auto& [id, flyer] : level->spawner->birds)
            if (flyer && flyer->alive()) out.push_back(flyer);
    return out;
}

// Counts what a person would see as out: the centre of the hit area has to be more than 10 units
// inside the 320 by 200 screen.
std::size_t ScriptedPlayer::animalsOut() const {
    std::size_t n = 0;
    for (const auto& animal : liveAnimals()) {
        if (animal->phase == pb::AnimalPhase::Waiting || animal->phase == pb::AnimalPhase::Fading)
            continue;
        const auto at = animal->hitArea().center;
        if (at.x > 10 && at.x < 310 && at.y > 10 && at.y < 190) ++n;
    }
    return n;
}

// With both ends equal this tests a single point, which is how taps, holds and tickles use it.
bool ScriptedPlayer::crossesPorcupine(const vec2& a, const vec2& b) const {
    for (const auto& animal : liveAnimals())
        if (animal->type == "porcupine" && animal->hitArea().collideLine(a, b).collides)
            return true;
    return false;
}

// Starts at most one gesture per animal and call, but serves several animals in the same frame
// with a finger for each. An animal passed over by one of the checks is looked at again on the
// next call.
void ScriptedPlayer::startGestures() {
    if (options_.letEscape || !level()) return;
    auto& input = *input_;
    for (const auto& animal : liveAnimals()) {
        if (!animal->vulnerable || animal->hp <= 0 || animal->canEscape) continue;
        // The first frame on which the animal was found open is stored once and not renewed, so
        // the reaction time is paid a single time. With a reaction of 10 frames, an animal first
        // open at frame 50 can be touched from 60 on, even if it closed in between.
        if (const auto open = firstOpen_.try_emplace(animal->id(), frame_).first->second;
            frame_ - open < options_.reactionFrames)
            continue;
        // The stored frame is the planned lift and may lie ahead. The difference is then negative,
        // which also keeps a second finger off while the first is down.
        if (auto it = lastTouched_.find(animal->id());
            it != lastTouched_.end() && frame_ - it->second < retouchFrames(animal->type))
            continue;
        if (auto* wolf = dynamic_cast<pb::Wolf*>(animal.get()); wolf && wolf->isProtected) continue;
        const auto area = animal->hitArea();
        Stroke stroke;
        if (isTapKind(animal->type)) {
            // A tap on a porcupine's box would be claimed by the animal above it.
            if (crossesPorcupine(area.center, area.center)) continue;
            // Two equal points: the finger goes down on the first and the last one lifts it,
            // without a move that could turn the tap into a swipe.
            stroke.points = {area.center, area.center};
        } else if (isSliceKind(animal->type)) {
            // The slice runs along the animal's own angle. A raccoon keeps its heading apart from
            // its rotation, so the two are added.
            double angle = animal->rotation;
            if (auto* raccoon = dynamic_cast<pb::Raccoon*>(animal.get()))
                angle = raccoon->direction + raccoon->rotation;
            // At angle 0 the slice goes from 28 units left of the centre to 28 right of it.
            const vec2 half = vec2{kSliceLength / 2, 0}.rotate(angle);
            const vec2 from = area.center - half, to = area.center + half;
            if (crossesPorcupine(from, to)) continue;
            for (int i = 0; i <= kSliceFrames; ++i)
                stroke.points.push_back(from + (to - from) * (double(i) / kSliceFrames));
        } else if (isHoldKind(animal->type)) {
            if (crossesPorcupine(area.center, area.center)) continue;
            const int frames =
                static_cast<int>(std::ceil((animal->hp + kHoldWarmUp) * 60)) + kHoldSpareFrames;
            stroke.points.assign(static_cast<std::size_t>(frames), area.center);
        } else if (isCircleKind(animal->type)) {
            // Circles go round where it stands: not while it slides.
            if (animal->phase == pb::AnimalPhase::Showing ||
                animal->phase == pb::AnimalPhase::Hiding)
                continue;
            // Health is rounded up to whole turns before the extra quarter, so 1.5 asks for as
            // much as 2.
            const int frames = static_cast<int>((std::ceil(animal->hp) + 0.25) * kCircleFrames);
            for (int i = 0; i <= frames; ++i) {
                const double a = 2 * M_PI * i / kCircleFrames;
                stroke.points.push_back(area.center +
                                        vec2{std::cos(a), std::sin(a)} * kCircleRadius);
            }
            bool nearPorcupine = false;
            // Later turns repeat the points of the first, so the first alone is looked at. Health
            // above 0 gives at least 31 points, so these indices exist.
            for (std::size_t i = 0; i + 1 < kCircleFrames && !nearPorcupine; ++i)
                nearPorcupine = crossesPorcupine(stroke.points[i], stroke.points[i + 1]);
            if (nearPorcupine) continue;
        } else if (isTickleKind(animal->type)) {
            if (crossesPorcupine(area.center, area.center)) continue;
            const int frames = kTickleWarmUpFrames + static_cast<int>(std::ceil(animal->hp * 60)) +
                               kTickleSpareFrames;
            double x = 0, direction = 1;
            stroke.points.push_back(area.center);
            for (int i = 0; i < frames; ++i) {
                x += direction * kTickleStep;
                // Going right, x runs 5, 10 and then 15, which is past the edge at 10: the
                // direction flips and x becomes 15 - 10 = 5, so the finger still moves 5 units
                // from where it was.
                if (std::abs(x) > kTickleWidth / 2) {
                    direction = -direction;
                    x += 2 * direction * kTickleStep;
                }
                stroke.points.push_back(area.center + vec2{x, 0});
            }
        } else if (isPullKind(animal->type)) {
            Stroke second;
            for (int i = 0; i <= kPullFrames; ++i) {
                const double x = kPullStart + (kPullEnd - kPullStart) * i / kPullFrames;
                stroke.points.push_back(area.center - vec2{x, 0});
                second.points.push_back(area.center + vec2{x, 0});
            }
            // Both starts are tested before a finger goes down. The test after the branches comes
            // too late for a pull: by then the second finger would be pressed without its partner.
            if (onPauseButton(stroke.points[0]) || onPauseButton(second.points[0])) continue;
            second.finger = input.touchBegan({second.points[0].x, second.points[0].y});
            strokes_.push_back(std::move(second));
        } else {
            continue;  // a kind the script does not know how to kill
        }
        // The start decides, because putting a finger down there is what pauses the game; a stroke
        // may pass over the corner later.
        if (onPauseButton(stroke.points[0])) continue;
        stroke.finger = input.touchBegan({stroke.points[0].x, stroke.points[0].y});
        // Not touched again before this finger has lifted (counted before the
        // stroke is moved away).
        lastTouched_[animal->id()] = frame_ + static_cast<int>(stroke.points.size());
        strokes_.push_back(std::move(stroke));
        lastGesture_ = frame_;
        ++gestures_;
    }
    // The bear levels and the speedrun's last wave drop hives for the bear.
    std::vector<std::shared_ptr<pb::Hive>> hives;
    std::shared_ptr<pb::AnimalInterface> bear;
    // A bear that is waiting, flying or falling is no target yet, since the aim is taken at the
    // place where it is now.
    const auto standing = [](const pb::AnimalInterface& b) {
        return b.alive() && b.hp > 0 && b.phase != pb::AnimalPhase::Waiting &&
               b.phase != pb::AnimalPhase::Flying && b.phase != pb::AnimalPhase::Falling;
    };
    // The levels with a bear store their hives and bears in different ways; this brings them to
    // one list and one bear. The hives are held weakly, so those already gone drop out at the
    // lock.
    if (auto* bears = dynamic_cast<pb::BearLevel*>(level())) {
        for (const auto& weak : bears->hives)
            if (auto hive = weak.lock()) hives.push_back(hive);
        // With several bosses, the first one standing becomes the target for the hives of this
        // call.
        for (const auto& [id, boss] : bears->bosses)
            if (!bear && standing(*boss)) bear = boss;
    } else if (auto* speedrun = dynamic_cast<pb::SpeedrunLevel*>(level())) {
        for (const auto& [id, weak] : speedrun->hives)
            if (auto hive = weak.lock()) hives.push_back(hive);
        if (auto b = speedrun->bear.lock(); b && standing(*b)) bear = b;
    } else if (auto* superBear = dynamic_cast<pb::SuperBear*>(level())) {
        for (const auto& [id, weak] : superBear->hives)
            if (auto hive = weak.lock()) hives.push_back(hive);
        if (superBear->bear && standing(*superBear->bear)) bear = superBear->bear;
    }
    // Without a standing bear the hives are not marked as swiped, so they can still be used once
    // one stands.
    if (bear) swipeHives(hives, bear);
}

// Slings idle hives at the bear. A hive's id is remembered when its stroke starts, so it gets one
// swipe even if that misses.
void ScriptedPlayer::swipeHives(const std::vector<std::shared_ptr<pb::Hive>>& hives,
                                const std::shared_ptr<pb::AnimalInterface>& bear) {
    for (const auto& hive : hives) {
        if (!hive->alive() || hive->phase() != pb::Hive::Phase::Idle ||
            swipedHives_.count(hive->id()))
            continue;
        const vec2 at = hive->hitBox().center;
        if (at.y < kHiveTop || at.y > kHiveBottom || onPauseButton(at)) continue;
        const vec2 target = bear->hitArea().center;
        // The flight time is that of a straight line at throw speed, and the fall over it is 0.5 *
        // g * t * t. For instance, 100 units at speed 200 take 0.5 s; with a gravity of 400 the
        // aim goes 50 units above the bear. Subtracting raises it, as y grows downward.
        const double t = at.distance(target) / pb::Hive::kThrowSpeed;
        const vec2 aim = target - vec2{0, 0.5 * pb::Hive::kGravity * t * t};
        const vec2 direction = (aim - at).norm();
        Stroke stroke;
        for (int i = 0; i <= kSliceFrames; ++i)
            stroke.points.push_back(at + direction * (kHiveStroke * i / kSliceFrames));
        stroke.finger = input_->touchBegan({at.x, at.y});
        strokes_.push_back(std::move(stroke));
        swipedHives_.insert(hive->id());
        lastGesture_ = frame_;
        ++gestures_;
    }
}

// Reads the current instruction and builds one stroke that carries it out. A control that is not
// ready ends the call with nothing recorded, so the next frame tries again.
void ScriptedPlayer::startMachineGesture() {
    auto* level = dynamic_cast<pb::MachineLevel*>(this->level());
    if (options_.letEscape || !level || !level->machine || !level->machine->alive()) return;
    // One finger at a time works the machine: as long as its stroke is in the list, no new one
    // starts.
    if (std::any_of(strokes_.begin(), strokes_.end(),
                    [&](const Stroke& s) { return s.finger == machineFinger_; }))
        return;
    auto& machine = *level->machine;
    // Instructions count from 1, and 0 means that none has been given yet; this check also keeps
    // the index below from going under zero.
    if (machine.finish || machine.timedOut || machine.currentInstruction < 1) return;
    // A moment between two instructions, as a person looks at the screen.
    if (frame_ - machineLifted_ < kMachineReactionFrames) return;
    const auto& record =
        machine.instructions[static_cast<std::size_t>(machine.currentInstruction - 1)];
    // Gives the control that the block of this instruction's part holds at the moment, or null
    // while there is none or it is not active.
    const auto hosted = [&]() -> pb::MachineControl* {
        // The casts give both branches the common block type, which the conditional needs.
        auto& block = pb::partOf(record.type) == pb::MachinePart::Vertical
                          ? static_cast<pb::InstructionBlock&>(machine.verticalBlock())
                          : static_cast<pb::InstructionBlock&>(machine.mainBlock());
        return block.instruction && block.instruction->active() ? block.instruction.get() : nullptr;
    };
    Stroke stroke;
    // Puts points on a circle, at most 20 degrees apart: a turn of 50 degrees takes 3 steps and 4
    // points. A start at 90 lies left of the centre, and positive degrees go up from there,
    // clockwise on the screen. At least one step is made, so even a turn of 0 yields two points.
    const auto around = [&](vec2 center, double from, double degrees) {
        const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(degrees) / kTurnStep)));
        for (int i = 0; i <= steps; ++i) {
            const double a = -(from + degrees * i / steps) * M_PI / 180;
            stroke.points.push_back(center + vec2{std::sin(a), std::cos(a)} * kTurnRadius);
        }
    };
    switch (record.type) {
        case pb::ControlType::BigButton: {
            const vec2 c = machine.bigButton().hitCircle().center;
            stroke.points = {c, c, c};
            break;
        }
        case pb::ControlType::Lever: {
            auto* lever = dynamic_cast<pb::Lever*>(hosted());
            if (!lever) return;
            const auto& box = lever->hitBox();
            // A raised lever is gripped 10 units below the top of its box and drawn down to 112; a
            // lowered one is gripped 10 units above the bottom and pushed up to 84.
            const vec2 from{(box.min.x + box.max.x) / 2,
                            lever->up ? box.min.y + 10 : box.max.y - 10};
            const vec2 to{from.x, lever->up ? kLeverDown : kLeverUp};
            for (int i = 0; i <= 4; ++i) stroke.points.push_back(from + (to - from) * (i / 4.0));
            break;
        }
        case pb::ControlType::Pump: {
            auto* pump = dynamic_cast<pb::Pump*>(hosted());
            if (!pump) return;
            const vec2 top = pump->hitCircle().center;
            stroke.points.push_back(top);
            // One round for each stroke still missing, down to 24 and back above the start. From
            // count 1 to target 3 that is 2 rounds, 11 points in all. With none missing the single
            // point is dropped by the size check below.
            for (int s = pump->count; s < pump->target; ++s)
                for (const double y : {8.0, 16.0, 24.0, 12.0, -2.0})
                    stroke.points.push_back(top + vec2{0, y});
            break;
        }
        case pb::ControlType::Valve: {
            auto* valve = dynamic_cast<pb::Valve*>(hosted());
            if (!valve) return;
            // Turns one step further than what is left: from 60 to a target of 180 this is 140
            // degrees, so the last step is sure to pass the target.
            const double left = valve->target - valve->current + kTurnStep;
            around(valve->wheel().getWorldCoordinates(), 90, left * valve->targetDirection);
            break;
        }
        case pb::ControlType::Code: {
            auto* code = dynamic_cast<pb::Code*>(hosted());
            // Progress counts from 1 and is past the code's length once the code is complete.
            if (!code || code->progress > static_cast<int>(record.code.size())) return;
            const auto& next = record.code[static_cast<std::size_t>(code->progress - 1)];
            // The layout says which pad carries which entry, so the pad is searched for by value.
            // One entry is pressed per stroke; the next call reads the new progress.
            for (int pad = 0; pad < pb::Code::kPads; ++pad)
                if (record.layout[static_cast<std::size_t>(pad)] == next) {
                    const auto& box = code->padBox(pad);
                    const vec2 c = (box.min + box.max) * 0.5;
                    stroke.points = {c, c, c};
                }
            break;
        }
        case pb::ControlType::Radio: {
            auto* radio = dynamic_cast<pb::Radio*>(hosted());
            if (!radio) return;
            // The difference in stations, times the degrees per station, carries the sign of the
            // turn.
            around(radio->hitCircle().center, 90,
                   (radio->target - radio->current) * pb::Radio::kDegreesPerStation);
            // Held on the station until it has locked on.
            stroke.points.insert(stroke.points.end(), kRadioHoldFrames, stroke.points.back());
            break;
        }
    }
    // An empty or single-point stroke means that there is nothing to do, so no finger goes down.
    if (stroke.points.size() < 2) return;
    // The controls follow the finger frame by frame: the last point is held a
    // frame before it lifts, which only reports where the finger left.
    stroke.points.push_back(stroke.points.back());
    stroke.finger = input_->touchBegan({stroke.points[0].x, stroke.points[0].y});
    machineFinger_ = stroke.finger;
    // Holds the planned lift, so the reaction pause starts when the finger leaves and not when it
    // lands.
    machineLifted_ = frame_ + static_cast<int>(stroke.points.size());
    strokes_.push_back(std::move(stroke));
    lastGesture_ = frame_;
    ++gestures_;
}

// Keeps one finger on the screen for as long as the snake is to be led. It is not in the stroke
// list, because its path depends on the snake and cannot be laid out ahead, so it is moved here.
void ScriptedPlayer::followSnake() {
    auto* challenge = dynamic_cast<pb::SnakeFollowChallenge*>(level());
    const auto snake = challenge ? challenge->snake.shared() : nullptr;
    const bool holds = !options_.letEscape && challenge && challenge->levelStarted && snake &&
                       snake->alive() && snake->hp > 0;
    if (!holds) {
        // Lifts at the last known place, as the snake may be gone by now. A finger of 0 stands for
        // none held.
        if (snakeFinger_) input_->touchEnded(snakeFinger_, {snakeAt_.x, snakeAt_.y});
        snakeFinger_ = 0;
        return;
    }
    // The eyes' angle is a vec2 angle: 0 down the screen, 90 along +x.
    const double a = snake->eyesRotation * M_PI / 180;
    // With the eyes at 90 degrees the offset is (1, 0) * 40, so the finger is 40 units to the
    // right of the head.
    snakeAt_ = snake->hitArea().center + vec2{std::sin(a), std::cos(a)} * kFollowRadius;
    if (snakeFinger_) {
        input_->touchMoved(snakeFinger_, {snakeAt_.x, snakeAt_.y});
        return;
    }
    snakeFinger_ = input_->touchBegan({snakeAt_.x, snakeAt_.y});
    lastGesture_ = frame_;
    ++gestures_;
}

// Thrown animals are taken from the level's own list and get a slice that moves with their flight,
// since a slice laid over the present spot would trail behind them.
void ScriptedPlayer::sliceThrown() {
    auto* ninja = dynamic_cast<pb::RabbitNinja*>(level());
    if (options_.letEscape || !ninja || !ninja->levelStarted || ninja->hurt) return;
    const auto inside = [](const vec2& p) {
        return p.x > kThrownMargin && p.x < 320 - kThrownMargin && p.y > kThrownMargin &&
               p.y < 200 - kThrownMargin;
    };
    for (const auto& [id, animal] : ninja->animals) {
        // An id in the touch record is skipped for good here: a thrown animal gets one slice, with
        // no second try after a wait.
        if (!animal || !animal->alive() || animal->hp <= 0 || animal->delay > 0 ||
            dynamic_cast<pb::NinjaPorcupine*>(animal.get()) || lastTouched_.count(id))
            continue;
        const vec2 at = animal->hitBox.center;
        if (!inside(at) || animal->velocity.length() <= 0) continue;
        // Across its flight, each point where it will be on that frame.
        const vec2 across = vec2{-animal->velocity.y, animal->velocity.x}.norm() * kThrownSlice;
        Stroke stroke;
        for (int i = 0; i < kThrownPoints; ++i) {
            // Velocity is per second, so point i is set where the animal will be i frames from
            // now; gravity over so few frames is left out.
            const vec2 there = at + animal->velocity * (i / 60.0);
            const double t = double(i) / (kThrownPoints - 1) - 0.5;
            stroke.points.push_back(there + across * t);
        }
        bool clear = true;
        for (const auto& [otherId, other] : ninja->animals) {
            auto* porcupine = dynamic_cast<pb::NinjaPorcupine*>(other.get());
            if (!porcupine || !porcupine->alive() || !porcupine->stillAlive) continue;
            for (int i = 0; i + 1 < kThrownPoints && clear; ++i) {
                auto box = porcupine->hitBox;
                // The porcupine's box is moved on by its own velocity to the frame at which this
                // piece of the slice ends, as both are in flight.
                box.center = box.center + porcupine->velocity * ((i + 1) / 60.0);
                clear = !box.collideLine(stroke.points[static_cast<std::size_t>(i)],
                                         stroke.points[static_cast<std::size_t>(i + 1)])
                             .collides;
            }
        }
        if (!clear) continue;
        stroke.finger = input_->touchBegan({stroke.points[0].x, stroke.points[0].y});
        lastTouched_[id] = frame_;
        strokes_.push_back(std::move(stroke));
        lastGesture_ = frame_;
        ++gestures_;
    }
}

// Sends one point per stroke and call; the last point lifts the finger. Finished strokes are
// erased after the loop, so the list does not change while it is walked.
void ScriptedPlayer::advance() {
    auto& input = *input_;
    for (auto& stroke : strokes_) {
        const auto& p = stroke.points[stroke.next];
        if (stroke.next + 1 == stroke.points.size())
            input.touchEnded(stroke.finger, {p.x, p.y});
        else
            input.touchMoved(stroke.finger, {p.x, p.y});
        ++stroke.next;
    }
    std::erase_if(strokes_, [](const Stroke& s) { return s.next >= s.points.size(); });
}

// Presses OK once per window. The id of the pressed window goes into last, so a window still
// closing on the next frames is not pressed again, while a new one with another id is.
bool ScriptedPlayer::pressOk(pb::Window& window, pb::SmallButton& ok, std::uint64_t& last) {
    if (window.id() == last || window.phase() != pb::Window::Phase::Idle) return false;
    // Pressed once it has faded in, as a person would.
    if (!ok.visible() || ok.displayGroup().alpha < 1) return false;
    // The button's own origin, turned into screen coordinates, is where the finger lands.
    const auto at = ok.displayGroup().localToContent({0, 0});
    const auto finger = input_->touchBegan({at.x, at.y});
    input_->touchEnded(finger, {at.x, at.y});
    last = window.id();
    return true;
}

// The lesson is counted when its press is sent, and the remembered id keeps it from being counted
// twice.
void ScriptedPlayer::closeLesson() {
    auto* level = this->level();
    auto* lesson =
        level && level->tutorial && level->tutorial->alive() ? level->tutorial.get() : nullptr;
    if (lesson && pressOk(*lesson, lesson->okButton(), lastLesson_)) ++lessonsClosed_;
}

void ScriptedPlayer::closeBadgeWindow() {
    auto& unlocker = pb::app().badgeUnlocker;
    auto* window = unlocker ? unlocker->window() : nullptr;
    // The badge is noted together with the press, so the list follows the order in which the
    // windows were answered.
    if (window && window->alive() && pressOk(*window, window->okButton(), lastBadgeWindow_))
        badgesAnnounced_.push_back(window->badgeId());
}

void ScriptedPlayer::touch() {
    closeLesson();
    closeBadgeWindow();
    // Comes before the new gestures, so a finger put down on this frame first moves on the next
    // one, and a machine stroke that ends here no longer blocks startMachineGesture().
    advance();
    startGestures();
    startMachineGesture();
    followSnake();
    sliceThrown();
    ++frame_;
}

void ScriptedPlayer::frame() {
    // The touches go in before the game steps, so the frame that follows already reacts to them.
    touch();
    if (run_) run_->frames(1);
}

// Names the seed and the frame, which together tell where in a run something happened.
std::string ScriptedPlayer::where() const {
    return "seed " + std::to_string(run_ ? run_->seed : 0) + ", frame " + std::to_string(frame_);
}

}  // namespace pbtest
