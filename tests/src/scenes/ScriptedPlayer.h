#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tessomar/math/vec2.h"

namespace pb {
class AnimalInterface;
class Hive;
class ArcadeMode;
class ChallengeMode;
class SpeedrunMode;
class Environment;
class Level;
class Scene;
class SmallButton;
class Window;
}  // namespace pb

namespace platform {
class Input;
}  // namespace platform

namespace pbtest {

class MenuRun;

// Plays an arcade level or a challenge the way a careful player would, for the whole-game
// tests: every frame it looks at the live animals of the running level (kind,
// place, whether they can be hurt, whether a wolf is covered) and sends the
// gesture that kills each through the headless input: a tap for the tap
// animals, a slice across the slice animals (along a raccoon's arrow), a
// finger held on the hold animals until they die, circles around the circle
// animals, two fingers pulled apart on the frog, a rub over the armadillo, quick taps on the
// wildboar, and beehives slung at the bear. It never touches a porcupine, and can also let
// every animal go. On the machine level it also works the machine, one
// instruction at a time: taps the big button and the code pad's symbols in
// order, throws the lever, pumps, turns the valve, and tunes the dial and
// holds it on the station. In the follow-snake challenge it holds one finger
// where the snake's eyes look and moves it with them; in the rabbit-slicing
// challenge it cuts each thrown rabbit with a quick slice that keeps clear of
// the porcupines. It closes each lesson and each badge-unlocked window with its
// OK once it shows, and never touches the pause button's corner (a bird over
// it waits).
class ScriptedPlayer {
public:
    struct Options {
        bool letEscape = false;  // touch nothing: the animals escape
        // Frames an animal has been open to a hit before it is touched (a person's reaction).
        int reactionFrames = 0;
    };

    explicit ScriptedPlayer(MenuRun& run) : ScriptedPlayer(run, Options{}) {}
    ScriptedPlayer(MenuRun& run, Options options);
    // Over a game someone else runs frame by frame (the whole-game monkey):
    // `scene` says what is on the screen, touches go to `input`.
    ScriptedPlayer(std::function<pb::Scene*()> scene, platform::Input& input, Options options);

    // The arcade run of the Game scene on the screen, if any.
    pb::ArcadeMode* mode() const;
    // The challenge of the Game scene on the screen, if any.
    pb::ChallengeMode* challenge() const;
    // The speedrun of the Game scene on the screen, if any.
    pb::SpeedrunMode* speedrun() const;
    // The level and stage of any of them.
    pb::Level* level() const;
    pb::Environment* environment() const;
    // Moves the open gestures on and starts this frame's, without running it.
    void touch();
    // touch(), then one frame of the MenuRun.
    void frame();
    // Plays until `done` holds or `seconds` have passed; false on the timeout.
    template <class Done>
    bool playUntil(Done done, double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    int gesturesSent() const { return gestures_; }
    // Frames played so far.
    int frames() const { return frame_; }
    // Lessons closed with their OK button (pressed once it has shown).
    int lessonsClosed() const { return lessonsClosed_; }
    // The badges whose unlocked window it closed with OK, in turn.
    const std::vector<std::string>& badgesAnnounced() const { return badgesAnnounced_; }
    // The animals of the level well inside the screen now (coming out,
    // idling, going back or dying), and the frames since the last gesture began.
    std::size_t animalsOut() const;
    int framesSinceGesture() const { return gestures_ ? frame_ - lastGesture_ : -1; }
    // "seed S, frame F": where a failure happened.
    std::string where() const;

private:
    struct Stroke {
        std::uint64_t finger = 0;
        std::vector<tessomar::vec2> points;  // the touch-down point first
        std::size_t next = 1;
    };

    // Taps the window's OK once it has shown, once per window (`last`).
    bool pressOk(pb::Window& window, pb::SmallButton& ok, std::uint64_t& last);
    void closeLesson();
    void closeBadgeWindow();
    void startGestures();
    void startMachineGesture();
    void followSnake();
    void sliceThrown();
    void advance();
    bool crossesPorcupine(const tessomar::vec2& a, const tessomar::vec2& b) const;
    // Falling beehives slung at the bear, each once.
    void swipeHives(const std::vector<std::shared_ptr<pb::Hive>>& hives,
                    const std::shared_ptr<pb::AnimalInterface>& bear);
    std::vector<std::shared_ptr<pb::AnimalInterface>> liveAnimals() const;

    MenuRun* run_ = nullptr;
    std::function<pb::Scene*()> scene_;
    platform::Input* input_ = nullptr;
    Options options_;
    std::vector<Stroke> strokes_;
    std::map<std::uint64_t, int> lastTouched_;  // animal id -> frame of its last gesture
    std::map<std::uint64_t, int> firstOpen_;    // animal id -> frame it was first seen vulnerable
    std::set<std::uint64_t> swipedHives_;
    int frame_ = 0;
    int gestures_ = 0;
    int lastGesture_ = 0;
    std::uint64_t lastLesson_ = 0;
    int lessonsClosed_ = 0;
    std::uint64_t lastBadgeWindow_ = 0;
    std::vector<std::string> badgesAnnounced_;
    std::uint64_t machineFinger_ = 0;
    int machineLifted_ = -1000;      // frame the machine's finger lifts (or lifted)
    std::uint64_t snakeFinger_ = 0;  // the finger held on the follow snake, 0 when none
    tessomar::vec2 snakeAt_;
};

}  // namespace pbtest
