/*
 * Plays the whole game headlessly with seeded random input and reports the first failure, together
 * with event counts and the console trace. Each frame the hand queues touches, keys and system
 * events according to the scene shown, the platform advances one step, the console output is
 * gathered, and the state is checked for bad transforms and runaway object counts. When the game
 * asks to exit, platform, game and player are torn down and rebuilt on the same data directory, so
 * saved state carries over. A replayed run takes its input from the recording, and the hand stays
 * idle.
 */
#include "GameMonkey.h"

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "config/Badges.h"
#include "config/DataFile.h"
#include "config/Debug.h"
#include "game/Badge.h"
#include "game/BadgeUnlockedWindow.h"
#include "game/BadgeUnlocker.h"
#include "game/GameOverTransition.h"
#include "game/ending/EndTransition.h"
#include "game/levels/Level.h"
#include "game/modes/ArcadeMode.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "hud/Button.h"
#include "hud/Slider.h"
#include "hud/SmallButton.h"
#include "main.h"
#include "menus/ConfirmWindow.h"
#include "menus/GameOverWindow.h"
#include "menus/ModalWindow.h"
#include "menus/PauseMenu.h"
#include "menus/ResumeSavedGameWindow.h"
#include "platform/Input.h"
#include "platform/Particles.h"
#include "platform/Platform.h"
#include "scenes/Arcade.h"
#include "scenes/Avatar.h"
#include "scenes/Badges.h"
#include "scenes/Credits.h"
#include "scenes/Game.h"
#include "scenes/Language.h"
#include "scenes/OptionsScene.h"
#include "scenes/SceneSwitcher.h"
#include "scenes/TextCredits.h"
#include "scenes/Title.h"
#include "src/scenes/MenuRun.h"
#include "src/scenes/ScriptedPlayer.h"
#include "support/TestRuntime.h"
#include "tnt/Tnt.h"
#include "tutorials/UnlockTutorial.h"

namespace pbtest {

namespace {

// Ceilings that a run must not exceed at the end of a frame; passing one is reported as a failure,
// which catches objects that pile up over a long run. The timer limit serves for transitions as
// well.
constexpr std::size_t kMaxNodes = 4000;
constexpr std::size_t kMaxTimers = 2000;
constexpr std::size_t kMaxParticles = 20000;

// Walks the display tree; the first bad transform, if any.
std::optional<std::string> badTransform(const platform::DisplayObject& node, std::size_t& count) {
    // The count runs on through the recursion, so after a full walk it holds the size of the whole
    // tree. A bad node ends the walk early and leaves it partial, which does no harm because
    // check() then fails before comparing it.
    ++count;
    for (double v : {node.x, node.y, node.rotation, node.xScale, node.yScale, node.alpha})
        if (!std::isfinite(v)) return "a transform of \"" + node.name + "\" is not a number";
    if (const auto* group = dynamic_cast<const platform::Group*>(&node))
        for (const auto& child : group->children())
            if (auto bad = badTransform(*child, count)) return bad;
    return std::nullopt;
}

// Owns one run from first start to cleanup. The platform, game and player are replaced at each
// restart, while the random generator, result, console buffer and data directory last for the
// whole run.
class GameMonkey {
public:
    // The hand has a generator of its own, seeded from the run's seed but with a different value:
    // seed 3 gives 3 * 7919 + 17 = 23774, while the platform receives 3. Its draws therefore do
    // not advance the platform's random sequence.
    explicit GameMonkey(const GameMonkeyRun& run)
        : run_(run), hand_(run.seed * 7919 + 17), dataDir_(makeTempDir("pb-game-monkey")) {}
    // The order matters: the player uses the platform's input and reads the current scene through
    // main_, and main_ was built on the platform. The directory goes last, once nothing is left
    // that could still write to it.
    ~GameMonkey() {
        player_.reset();
        main_.reset();
        platform_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    // Runs until the frame budget is spent or a failure is recorded. The result is moved out at
    // the end, so this can be called once per object.
    MonkeyResult go() {
        start();
        for (frame_ = 0; frame_ < run_.frames && !result_.failure; ++frame_) {
            if (run_.replayFile.empty()) act();
            try {
                platform_->step();
            } catch (const std::exception& e) {
                fail(std::string("an error escaped: ") + e.what());
            }
            // Gathered even after a failed step, so that the trace includes the lines printed just
            // before the error.
            collect();
            if (!result_.failure) check();
            if (!result_.failure && platform_->exitRequested()) restart();
        }
        // Picks up what a restart on the last frame printed after that frame's own gathering.
        collect();
        return std::move(result_);
    }

private:
    void start() {
        useBuildTreeAssets();
        platform::Options o;
        o.headless = true;
        o.mode = platform::RunMode::Simulator;
        o.device = run_.device;
        // The same directory is used at each start, which lets a run saved before an exit be found
        // and resumed afterwards.
        o.dataDir = dataDir_;
        o.seed = run_.seed;
        o.consoleStream = &console_;
        // Only the first start records or replays: a restart is part of the same run.
        if (starts_ == 0) {
            o.recordFile = run_.recordFile;
            o.replayFile = run_.replayFile;
        }
        platform_ = std::make_unique<platform::Platform>(o);
        main_ = std::make_unique<pb::Main>(*platform_);
        main_->setFixture(run_.fixture);
        // The scene is looked up at each call, since it changes during play. The player is also
        // bound to this platform's input, so it has to be rebuilt whenever the platform is.
        player_ = std::make_unique<ScriptedPlayer>(
            [this] { return main_->app().sceneSwitcher->current(); }, platform_->input(),
            ScriptedPlayer::Options{});
        // Odd seeds start on the test level through the title's developer jump,
        // with every mode open (nightmare, challenges, speedrun); even seeds play
        // as a player does, outside developer mode, so records are kept and a
        // run can be saved at a result table and resumed.
        if (run_.ending && starts_ == 0) {
            // The badges are stored before the start event is posted, so they are already there
            // when the game handles it.
            main_->app().data().store("badges", badgesWith({"arcade_hard_continue"}));
        } else if (run_.fixture.empty() && run_.recordFile.empty() && run_.replayFile.empty()) {
            // Fixtures, recordings and replays keep the debug settings they loaded with. A
            // restarted run comes through here again, so the seed gives it the same mode of play
            // as before.
            auto& debug = main_->app().config.debug;
            if (run_.seed % 2 == 1) {
                debug.testAnimals = true;
                debug.unlockModes = true;
            } else {
                debug.activated = false;
            }
        }
        platform_->postSystemEvent(platform::SystemEventType::ApplicationStart);
        ++starts_;
        ++result_.counts["start"];
    }

    // Lets the game handle its exit while its objects still exist, gathers what it printed, and
    // only then tears down and starts again. An error during the exit ends the run instead of
    // restarting it.
    void restart() {
        ++result_.counts["exit"];
        try {
            platform_->deliverExit();
        } catch (const std::exception& e) {
            fail(std::string("exit threw: ") + e.what());
            return;
        }
        collect();
        // A replayed run ends with its recording; its restarts are not recorded.
        if (!run_.replayFile.empty()) {
            // Spending the whole frame budget makes the loop in go() stop after this frame.
            frame_ = run_.frames;
            return;
        }
        player_.reset();
        main_.reset();
        platform_.reset();
        start();
    }

    // Each call draws from hand_, so adding, removing or reordering calls changes what a given
    // seed plays from that point on. The short-circuit conditions around the calls count too: a
    // test that fails first takes no draw.
    bool chance(double p) { return std::uniform_real_distribution<>(0, 1)(hand_) < p; }
    double uniform(double low, double high) {
        return std::uniform_real_distribution<>(low, high)(hand_);
    }
    platform::Input& input() { return platform_->input(); }

    // The touch begins and ends within one frame, before the platform steps, and at the same
    // point, so it cannot turn into a drag.
    void tapAt(platform::Point p) {
        const auto id = input().touchBegan(p);
        input().touchEnded(id, p);
        ++result_.counts["tap"];
    }

    // A button at random of those given (the null ones and the hidden ones left out).
    template <class B>
    void pressOneOf(std::initializer_list<B*> buttons, const char* what) {
        std::vector<B*> shown;
        for (auto* b : buttons)
            if (b && b->visible()) shown.push_back(b);
        if (shown.empty()) return;
        // Truncation turns the draw into an index, and the 0.001 keeps it below the size: three
        // buttons give a value between 0 and 2.999, hence 0, 1 or 2. The button's local origin,
        // converted to content coordinates, is where the tap lands.
        const auto at = shown[static_cast<std::size_t>(uniform(0, double(shown.size()) - 0.001))]
                            ->displayGroup()
                            .localToContent({0, 0});
        tapAt({at.x, at.y});
        ++result_.counts[what];
    }
    // Like pressOneOf, for the buttons of a modal window, but without a visibility test. A null or
    // empty modal is ignored and counts nothing.
    void pressModal(pb::ModalWindow* modal, const char* what) {
        if (!modal || modal->buttons().empty()) return;
        const auto& buttons = modal->buttons();
        const auto& b =
            buttons[static_cast<std::size_t>(uniform(0, double(buttons.size()) - 0.001))];
        const auto at = b->displayGroup().localToContent({0, 0});
        tapAt({at.x, at.y});
        ++result_.counts[what];
    }

    // An arcade run: on some levels the hand plays them as a careful player
    // would, on the others it only fools about; it answers the result table
    // and the game-over window.
    void actInArcade(pb::ArcadeMode& mode) {
        // The mode's address is part of the identity, so beginning a new run at the same level
        // number counts as a new level.
        const std::pair<const pb::ArcadeMode*, int> now{&mode, mode.levelId};
        if (mode.level() && now != level_) {
            level_ = now;
            // Drawn once when the level changes and then kept, so about seven levels in ten are
            // played in earnest from beginning to end.
            playing_ = chance(0.7);
            const std::string difficulty =
                mode.testAnimals ? "test" : std::string(pb::difficultyName(mode.difficulty));
            ++result_.counts["level"];
            ++result_.counts["level " + difficulty + " " + std::to_string(mode.levelId)];
            // Unlike the tallies around it, this entry keeps a maximum.
            auto& best = result_.counts["highest level"];
            best = std::max(best, mode.levelId);
        }
        // There may be no level between two of them, and the scripted player is then left alone
        // even if the last one was played in earnest.
        focused_ = playing_ && mode.level();
        if (focused_) player_->touch();
        // The level's lesson: OK, sooner or later, when fooling about.
        if (auto* level = mode.level();
            !focused_ && level && level->tutorial && level->tutorial->alive() && chance(0.02))
            pressOneOf<pb::SmallButton>({&level->tutorial->okButton()}, "lessonButton");
        if (auto* table = mode.scoreTable(); table && chance(0.02)) {
            // An open confirmation is answered before the table's own buttons. Without a save
            // button OK is the sole choice; with one, OK is pressed six times in ten and save
            // otherwise.
            if (auto* confirm = table->confirmation())
                pressModal(&confirm->modal(), "tableButton");
            else if (!table->saveButton() || chance(0.6))
                pressOneOf<pb::SmallButton>({&table->okButton()}, "tableButton");
            else
                pressOneOf<pb::SmallButton>({table->saveButton()}, "tableButton");
        }
        // The cast gives null for another kind of transition or for none, and the window may not
        // exist yet, so both are tested before use. Inside, the topmost question is answered
        // first: the quit confirmation, then the end menu, then OK.
        auto* over = dynamic_cast<pb::GameOverTransition*>(mode.transition());
        if (auto* window = over ? over->window.get() : nullptr; window && chance(0.02)) {
            ++result_.counts["gameOverWindow"];
            if (auto* confirm = window->quitConfirmation())
                pressModal(&confirm->modal(), "gameOverButton");
            else if (auto* menu = window->endMenu())
                pressModal(menu, "gameOverButton");
            else
                pressOneOf<pb::SmallButton>({&window->okButton()}, "gameOverButton");
        }
    }

    // The ending: its skip button once a touch has shown it, the victory window's OK.
    void actInCredits(pb::Credits& credits) {
        auto* now = credits.transition.get();
        if (!now || !chance(0.03)) return;
        if (now->skipButton && now->skipButtonShown())
            pressOneOf<pb::SmallButton>({now->skipButton.get()}, "skipButton");
        if (auto* end = dynamic_cast<pb::EndTransition*>(now); end && end->window)
            pressOneOf<pb::SmallButton>({&end->window->okButton()}, "victoryButton");
    }

    // What can be tapped on the settings screens: flags, characters, buttons.
    static std::vector<platform::Point> settingsPoints(pb::Scene* scene) {
        std::vector<platform::Point> at;
        const auto add = [&](platform::DisplayObject& o) {
            at.push_back(o.localToContent({0, 0}));
        };
        if (auto* language = dynamic_cast<pb::Language*>(scene))
            for (const auto& [code, flag] : language->flags()) add(flag->getDisplayObject());
        if (auto* avatar = dynamic_cast<pb::Avatar*>(scene)) {
            add(avatar->dovuButton().displayGroup());
            add(avatar->zididButton().displayGroup());
            add(avatar->backButton().displayGroup());
        }
        if (auto* options = dynamic_cast<pb::OptionsScene*>(scene)) {
            for (auto* b :
                 {&options->backButton(), &options->vibrationsButton(), &options->rateButton()})
                add(b->displayGroup());
            add(options->creditsButton().displayGroup());
            add(options->flag().getDisplayObject());
            add(options->character().getDisplayObject());
            add(options->volumeBar().bar().getDisplayObject());
        }
        if (auto* badges = dynamic_cast<pb::Badges*>(scene)) {
            for (auto* b : {&badges->backButton(), &badges->helpButton(), &badges->leftButton(),
                            &badges->rightButton()})
                add(b->displayGroup());
            for (const auto& page : pb::Badges::pages())
                for (const char* key : page) add(badges->badge(key)->slot().getDisplayObject());
        }
        if (auto* credits = dynamic_cast<pb::TextCredits*>(scene))
            for (auto* b :
                 {&credits->backButton(), &credits->leftButton(), &credits->rightButton()})
                add(b->displayGroup());
        return at;
    }

    void act() {
        auto& switcher = *main_->app().sceneSwitcher;
        auto* scene = switcher.current();
        // Cleared each frame and set again only by actInArcade, so leaving the level or pausing
        // brings back the full rate of random input.
        focused_ = false;
        // The ending, once, from the first title.
        if (run_.ending && !endingShown_ && dynamic_cast<pb::Title*>(scene) && !switcher.busy()) {
            endingShown_ = true;
            pb::SceneSwitcher::gotoScene(
                pb::CreditsOptions{.score = 1000, .level = 16, .difficulty = pb::Difficulty::Hard});
        }
        if (auto* credits = dynamic_cast<pb::Credits*>(scene)) actInCredits(*credits);
        // A badge-unlocked window over any scene.
        if (auto& unlocker = main_->app().badgeUnlocker; unlocker)
            if (auto* window = unlocker->window(); window && window->alive() && chance(0.03))
                pressOneOf<pb::SmallButton>({&window->okButton()}, "badgeWindowButton");
        // What is shown: a button of a menu screen, a button of the pause menu.
        if (const auto menu = settingsPoints(scene); !menu.empty() && chance(0.03)) {
            tapAt(menu[static_cast<std::size_t>(uniform(0, double(menu.size()) - 0.001))]);
            ++result_.counts["choice"];
        }
        if (auto* title = dynamic_cast<pb::Title*>(scene); title && chance(0.03)) {
            std::vector<platform::Point> at;
            for (auto* b : {title->playButton(), title->arcadeButton(), title->speedrunButton(),
                            title->challengesButton()})
                if (b) at.push_back(b->displayGroup().localToContent({0, 0}));
            using pb::TitleSmallButton;
            for (const auto which :
                 {TitleSmallButton::Leaderboards, TitleSmallButton::Badges, TitleSmallButton::Rate,
                  TitleSmallButton::Options, TitleSmallButton::Close, TitleSmallButton::Back})
                if (auto* b = title->smallButton(which))
                    at.push_back(b->displayGroup().localToContent({0, 0}));
            if (!at.empty()) {
                tapAt(at[static_cast<std::size_t>(uniform(0, double(at.size()) - 0.001))]);
                ++result_.counts["menuButton"];
            }
        }
        if (auto* arcade = dynamic_cast<pb::Arcade*>(scene); arcade && chance(0.03)) {
            // A saved run's window (resume, erase and its confirmation), nightmare's lock.
            if (auto* resume = arcade->resumeWindow()) {
                if (auto confirm = resume->confirmation())
                    pressModal(&confirm->modal(), "resumeButton");
                else
                    pressModal(&resume->modal(), "resumeButton");
            }
            if (auto* lock = arcade->unlockWindow())
                pressOneOf<pb::SmallButton>({&lock->okButton()}, "menuButton");
            // The rows are gathered even while a window is open above them, so taps also fall on
            // covered buttons.
            std::vector<platform::Point> at;
            for (const auto d : pb::Arcade::kDifficulties)
                if (auto* b = arcade->row(d))
                    at.push_back(b->displayGroup().localToContent({0, 0}));
            for (auto* b : {arcade->badgesButton(), arcade->backButton()})
                if (b) at.push_back(b->displayGroup().localToContent({0, 0}));
            if (!at.empty()) {
                tapAt(at[static_cast<std::size_t>(uniform(0, double(at.size()) - 0.001))]);
                ++result_.counts["menuButton"];
            }
        }
        if (auto* game = dynamic_cast<pb::Game*>(scene)) {
            ++result_.counts["gameFrame"];
            // A mode of another kind gives null and is left to the random fingers. A paused game
            // is not played, so the level's hand does not act behind the pause menu.
            if (auto* mode = dynamic_cast<pb::ArcadeMode*>(game->gameMode());
                mode && !game->paused())
                actInArcade(*mode);
            if (game->paused()) ++result_.counts["pausedFrame"];
            if (auto* pause = game->pauseMenu(); pause && chance(0.03)) {
                const auto& buttons = pause->modal().buttons();
                if (!buttons.empty()) {
                    const auto& b = buttons[static_cast<std::size_t>(
                        uniform(0, double(buttons.size()) - 0.001))];
                    const auto at = b->displayGroup().localToContent({0, 0});
                    tapAt({at.x, at.y});
                    ++result_.counts["pauseButton"];
                }
            }
        }
        // A level played in earnest is touched at random, paused and left far less often.
        const double calm = focused_ ? 0.1 : 1;
        // Random fingers over the whole screen, letterbox included.
        if (chance(0.04 * calm)) tapAt({uniform(-40, 360), uniform(-30, 230)});
        // One finger at most is held across frames, besides the single-frame taps. Once down it
        // drifts by up to 12 units a frame each way, with no limit at the screen edge. It lifts
        // with a chance of 0.1, or is cancelled with 0.02 of the remaining 0.9, so a touch lasts
        // about 8 or 9 frames on average.
        if (!finger_ && chance(0.02 * calm)) {
            fingerAt_ = {uniform(0, 320), uniform(0, 200)};
            finger_ = input().touchBegan(fingerAt_);
        } else if (finger_) {
            fingerAt_.x += uniform(-12, 12);
            fingerAt_.y += uniform(-12, 12);
            if (chance(0.1)) {
                input().touchEnded(*finger_, fingerAt_);
                finger_.reset();
            } else if (chance(0.02)) {
                input().touchCancelled(*finger_);
                finger_.reset();
            } else {
                input().touchMoved(*finger_, fingerAt_);
            }
        }
        if (chance(0.004 * calm)) {
            input().pressKey();
            ++result_.counts["back"];
        }
        // The flag keeps suspend and resume strictly alternating. The resume chance of 0.05 means
        // some 20 frames in the suspended state on average, during which the platform is still
        // stepped and checked.
        if (!suspended_ && chance(0.002 * calm)) {
            platform_->postSystemEvent(platform::SystemEventType::ApplicationSuspend);
            suspended_ = true;
            ++result_.counts["suspend"];
        } else if (suspended_ && chance(0.05)) {
            platform_->postSystemEvent(platform::SystemEventType::ApplicationResume);
            suspended_ = false;
        }
        if (chance(0.0005)) platform_->postSystemEvent(platform::SystemEventType::MemoryWarning);
    }

    // Runs after each step that did not fail. The tests stop at the first breach, and the scene
    // tally at the end is reached only by a healthy frame, so it counts frames spent in each
    // scene.
    void check() {
        std::size_t nodes = 0;
        if (auto bad = badTransform(platform_->stage(), nodes)) return fail(*bad);
        if (nodes > kMaxNodes) return fail(std::to_string(nodes) + " display nodes");
        if (tnt::registeredTimers() > kMaxTimers)
            return fail(std::to_string(tnt::registeredTimers()) + " timers");
        if (tnt::registeredTransitions() > kMaxTimers)
            return fail(std::to_string(tnt::registeredTransitions()) + " transitions");
        if (platform_->particles().liveParticles() > kMaxParticles)
            return fail(std::to_string(platform_->particles().liveParticles()) + " particles");
        if (auto name = pb::SceneSwitcher::getSceneName())
            ++result_.counts[std::string(pb::sceneName(*name))];
    }

    void collect() {
        // Copies the buffer and then empties it, so each line enters the trace once however often
        // this is called. An unfinished last line is taken as it stands.
        std::istringstream in(console_.str());
        console_.str("");
        for (std::string line; std::getline(in, line);) {
            // A run that comes to a level the game cannot play yet ends at the title.
            if (line.rfind("[Arcade] Level ", 0) == 0 &&
                line.find("no class yet") != std::string::npos)
                ++result_.counts["level without its class"];
            for (const char* what : {"[Arcade] Save game", "[Arcade] Restore game",
                                     "[GameOver] Continue", "[GameOver] Restart"})
                if (line == what) ++result_.counts[what];
            result_.trace.push_back(line);
        }
    }

    // Keeps the first failure, since later ones may merely follow from it. The seed and frame go
    // into the message so that the run can be repeated.
    void fail(const std::string& what) {
        if (result_.failure) return;
        result_.failure = "game monkey seed " + std::to_string(run_.seed) + ", frame " +
                          std::to_string(frame_) + ": " + what;
    }

    GameMonkeyRun run_;
    std::mt19937_64 hand_;
    std::filesystem::path dataDir_;
    // Declared before the platform, which holds a pointer to it, so the buffer outlives the
    // platform during destruction as well.
    std::ostringstream console_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<pb::Main> main_;
    std::unique_ptr<ScriptedPlayer> player_;
    // The mode and level number last seen. The pointer is compared and never followed, so it may
    // refer to a mode that is gone.
    std::pair<const pb::ArcadeMode*, int> level_{nullptr, 0};
    bool playing_ = false;
    bool focused_ = false;
    MonkeyResult result_;
    int frame_ = 0;
    int starts_ = 0;
    // The id of the held touch, or empty when no finger is down; the same id must be used to move,
    // end or cancel it.
    std::optional<std::uint64_t> finger_;
    platform::Point fingerAt_;
    bool suspended_ = false;
    bool endingShown_ = false;
};

}  // namespace

MonkeyResult runGameMonkey(const GameMonkeyRun& run) {
    // The monkey is a temporary: its destructor removes the data directory before the caller
    // receives the result, so only the counts, trace and failure text remain of the run, besides a
    // recording if one was asked for.
    return GameMonkey(run).go();
}

}  // namespace pbtest
