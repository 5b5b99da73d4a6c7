#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/Console.h"
#include "platform/Device.h"
#include "platform/Display.h"
#include "platform/Token.h"

namespace platform {

enum class RunMode { Device, Simulator };

// One platform frame runs these phases in this order, in both backends.
enum class FramePhase { Input, Timers, Tweens, Sprites, Particles, EnterFrame, Draw };
inline constexpr int kFramePhaseCount = 7;

inline constexpr double kFramesPerSecond = 60;
inline constexpr double kFrameStepMs = 1000.0 / kFramesPerSecond;

enum class SystemEventType {
    ApplicationStart,
    ApplicationExit,
    ApplicationSuspend,
    ApplicationResume,
    MemoryWarning
};
template <>
struct EnumNames<SystemEventType> {
    static constexpr std::string_view what = "system event";
    static constexpr std::array<std::string_view, 5> names = {"applicationStart", "applicationExit",
                                                              "applicationSuspend",
                                                              "applicationResume", "memoryWarning"};
};

struct SystemEvent {
    SystemEventType type = SystemEventType::ApplicationStart;
};

struct Options {
    bool headless = false;
    int frames = -1;  // stop after that many frames; -1 runs until exit
    RunMode mode = RunMode::Device;
    DeviceProfile device;
    std::filesystem::path dataDir;  // empty: $XDG_DATA_HOME/pounceberry
    std::optional<std::uint64_t> seed;
    // Headless only: system events injected at the start of a given frame (0-based).
    std::vector<std::pair<int, SystemEventType>> scheduledSystemEvents;
    std::ostream* consoleStream = nullptr;  // nullptr: standard output
    bool openDataDir = true;                // tests that need no files switch it off
    // The game's own run: the data folder's lock is taken before any window
    // is made, so a second game on the folder shows nothing but why it stops.
    bool lockDataDir = false;
    // Pixels per content unit that picks the "@2x"/"@4x" images; unset: the
    // window's scale, or 1 (the base images) headless.
    std::optional<double> imageScale;
    // Writes the run's touches, keys and system events, with the seed, to this
    // file (Replay.h); a run without a seed gets one from the clock.
    std::filesystem::path recordFile;
    // Plays a recorded run back headless, with its seed, and stops at its end
    // unless `frames` is set.
    std::filesystem::path replayFile;
    // "local": the desktop's services (no outside service); "silent": they never answer.
    std::string gameServices = "local";
    // Headless: the button that answers every alert at once (from 1); unset leaves it open.
    std::optional<int> alertAnswer;
    // Without an audio device, mix every sound's samples (for whoever reads
    // them); otherwise that output only keeps the sounds' time.
    bool mixAudio = false;
};

// An error that escaped a callback of the game.
struct UnhandledError {
    std::string errorMessage;
    std::string stackTrace;  // where it was caught: the frame and the callback
};

class Audio;
class Backend;
class DataFolderLock;
class Dialogs;
class GameServices;
class Input;
class Particles;
class Platform;
class ReplayRecorder;
class StoreRating;
struct ReplayFrame;
class SpriteAnimator;
class Timers;
class Tweens;

// The old name of the hook token.
using HookHandle = Token;

// The running platform: clock, device, display tree, console, system events
// and the frame loop. One lives at a time; `Platform::current()` reaches it.
class Platform {
public:
    explicit Platform(Options options);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    static Platform& current();
    static Platform* currentOrNull();

    const Options& options() const { return options_; }
    const DeviceProfile& device() const { return options_.device; }
    bool isSimulator() const { return options_.mode == RunMode::Simulator; }
    // "simulator" or "device"
    std::string environment() const { return isSimulator() ? "simulator" : "device"; }
    std::string backendName() const;
    std::string buildId() const;
    int maxTextureSize() const;

    // Milliseconds since start, as of the current frame.
    double millis() const { return nowMs_; }
    // Real milliseconds since the platform started, for measuring work done within a frame.
    double realMillis() const;
    long frameCount() const { return frameCount_; }
    Console& console() { return console_; }
    Stage& stage() { return *stage_; }
    // Touches and keys (injectable in the headless run).
    Input& input() { return *input_; }
    // The playing sprites, advanced in the sprite phase.
    SpriteAnimator& spriteAnimator() { return *spriteAnimator_; }
    // Pixels per content unit for choosing image densities.
    double imageScaleFactor() const;
    // Writes the stage to a PNG or JPEG file (by extension); false with `error` set.
    bool saveScreenshot(const std::filesystem::path& path, std::string& error);
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Empty when the data folder is usable, else the message that names it.
    const std::string& dataDirError() const { return dataDirError_; }
    // Empty when this run holds the data folder's lock (or asked for none),
    // else why not: another game has it, or it cannot be made. Such a run
    // opens no window; its alerts show in the desktop's own message box.
    const std::string& folderLockError() const { return folderLockError_; }
    // Empty when the record and replay files (if any) are usable, else the message.
    const std::string& replayError() const { return replayError_; }

    // The process-wide random generator (seeded from the clock or --seed).
    double random();                      // [0, 1)
    long randomInt(long low, long high);  // both ends included
    void seedFromClock();
    std::mt19937_64& rng() { return rng_; }

    // Frame phases.
    using FrameHook = std::function<void(double nowMs)>;
    [[nodiscard]] Token addFrameHook(FramePhase phase, FrameHook hook);
    // Delayed calls (timer phase) and property tweens (tween phase): Timers.h, Tweens.h.
    Timers& timers() { return *timers_; }
    Tweens& tweens() { return *tweens_; }
    // The particle-effects facility (particle phase): Particles.h.
    Particles& particles() { return *particles_; }

    // System events, delivered in the input phase of the next frame.
    using SystemListener = std::function<void(const SystemEvent&)>;
    [[nodiscard]] Token addSystemListener(SystemListener listener);
    void postSystemEvent(SystemEventType type);

    // Errors that escape a callback (a frame phase, a system listener, a piece
    // of input, a timer) are caught there: the error listeners hear them. On a
    // device the frame goes on; in the simulator the error then goes on up.
    using ErrorListener = std::function<void(const UnhandledError&)>;
    [[nodiscard]] Token addErrorListener(ErrorListener listener);
    template <class F>
    void guard(const char* where, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            unhandled(where, e.what());
        } catch (...) {
            unhandled(where, "unknown error");
        }
    }

    // Native dialogs and the mail composer stand-in (Dialogs.h).
    Dialogs& dialogs() { return *dialogs_; }
    // The device's game services (GameServices.h) and store-rating popup
    // (StoreRating.h); a test puts scripted ones in their place.
    GameServices& gameServices() { return *gameServices_; }
    void setGameServices(std::unique_ptr<GameServices> services);
    StoreRating& storeRating() { return *storeRating_; }
    void setStoreRating(std::unique_ptr<StoreRating> rating);

    // The desktop has no motor: a vibration is a console line, and counted.
    void vibrate();
    long vibrations() const { return vibrations_; }

    // Runs frames until exit: the frame count is reached, the window closes or
    // `requestExit` is called. Delivers "applicationStart" in the first frame and
    // "applicationExit" last. Returns the process exit code: the first non-zero
    // one asked for, else 0.
    int run();
    // One frame. Headless: the clock moves one fixed step (or to `atMs`).
    void step(std::optional<double> atMs = std::nullopt);
    void requestExit(int code = 0) {
        exitRequested_ = true;
        if (exitCode_ == 0) exitCode_ = code;
    }
    bool exitRequested() const { return exitRequested_; }
    // Sends "applicationExit" to the system listeners at once.
    void deliverExit();

    Backend& backend() { return *backend_; }
    // Sound: a device in a window, the loopback output when headless or without one.
    Audio& audio() { return *audio_; }

    // Bytes of image memory in use, kept by whoever loads and frees images.
    std::size_t textureMemory() const { return textureBytes_; }
    void addTextureMemory(std::ptrdiff_t bytes) {
        textureBytes_ = static_cast<std::size_t>(
            std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(textureBytes_) + bytes));
    }

private:
    void removeHook(std::uint64_t id);
    Token hookToken(std::uint64_t id);
    void unhandled(const char* where, const std::string& message);
    void deliverSystemEvents();
    void notifySystemListeners(const SystemEvent& event);
    void openDataDir();
    std::vector<ReplayFrame> openReplayFiles();

    struct Hook {
        std::uint64_t id;
        FrameHook fn;
        bool removed = false;
    };
    struct Listener {
        std::uint64_t id;
        SystemListener fn;
        bool removed = false;
    };

    Options options_;
    // First, so it goes last: nothing of this run writes to the folder after it.
    std::unique_ptr<DataFolderLock> folderLock_;
    Console console_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<SpriteAnimator> spriteAnimator_;
    // The platform's own hooks (and the input's default back action) capture
    // `this` or a part it owns: each token and the input are members, so
    // nothing of theirs runs once the platform is gone.
    Token spriteHook_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Audio> audio_;
    std::filesystem::path dataDir_;
    std::string dataDirError_;
    std::string folderLockError_;
    std::string replayError_;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::mt19937_64 rng_;
    double nowMs_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::size_t textureBytes_ = 0;
    long frameCount_ = 0;
    long vibrations_ = 0;
    bool exitRequested_ = false;
    int exitCode_ = 0;
    bool exitDelivered_ = false;
    // Deques: a hook or listener added during a walk never moves the one being called.
    std::deque<Hook> hooks_[kFramePhaseCount];
    std::deque<Listener> systemListeners_;
    struct ErrorEntry {
        std::uint64_t id;
        ErrorListener fn;
        bool removed = false;
    };
    std::vector<ErrorEntry> errorListeners_;
    bool reportingError_ = false;
    std::vector<SystemEventType> pendingSystemEvents_;
    std::uint64_t nextHookId_ = 1;
    int walking_ = 0;
    bool dirty_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<Timers> timers_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Particles> particles_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<GameServices> gameServices_;
    std::unique_ptr<StoreRating> storeRating_;
    Token audioHook_;
};

// The folder for the player's data: --data-dir, else $XDG_DATA_HOME/pounceberry,
// else ~/.local/share/pounceberry.
std::filesystem::path defaultDataDir();

}  // namespace platform
