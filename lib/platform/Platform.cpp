/*
 * Holds the running game together: it builds the services around a chosen backend, then turns
 * frames until an exit is asked for or the frame limit is reached. The constructor settles the
 * data folder and the replay files first, because the seed and the choice of backend depend on
 * them. run() posts the start event and calls step(), which sets the frame's time, walks the hook
 * lists phase by phase and lets the backend present the stage. Hooks and listeners share one id
 * counter and are only marked when removed; the marked entries are erased once no walk is under
 * way.
 */
#include "platform/Platform.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/DataFolderFile.h"
#include "platform/DataFolderLock.h"
#include "platform/DesktopGameServices.h"
#include "platform/DesktopStoreRating.h"
#include "platform/Dialogs.h"
#include "platform/Input.h"
#include "platform/Particles.h"
#include "platform/Replay.h"
#include "platform/SpriteObject.h"
#include "platform/Timers.h"
#include "platform/Tweens.h"

namespace platform {

namespace {

// Indexed by phase number in step(), so the order must follow the FramePhase values; the entry
// tells guard() where a hook was running.
const char* const kPhaseNames[kFramePhaseCount] = {"input phase",  "timer phase",    "tween phase",
                                                   "sprite phase", "particle phase", "frame event",
                                                   "drawing"};
// The platform constructed last. The destructor clears it only if it still points at the one being
// destroyed.
Platform* gCurrent = nullptr;

template <class List>
void compact(List& list) {
    // Erasing shifts the entries behind, so callers do this only while walking_ is 0; a walk in
    // progress goes by index.
    std::erase_if(list, [](const auto& e) { return e.removed; });
}
}  // namespace

std::filesystem::path defaultDataDir() {
    // A variable that is set but empty counts as unset. With only HOME=/home/u the result is
    // /home/u/.local/share/pounceberry.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "pounceberry";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "pounceberry";
    return std::filesystem::current_path() / "pounceberry-data";
}

Platform::Platform(Options options)
    : options_(std::move(options)),
      console_(options_.consoleStream ? options_.consoleStream : &std::cout),
      stage_(std::make_shared<Stage>()),
      input_(std::make_unique<Input>(*stage_)),
      spriteAnimator_(std::make_unique<SpriteAnimator>()) {
    // Set before the services are built, so whatever they run during construction can already use
    // current().
    gCurrent = this;
    spriteHook_ = addFrameHook(FramePhase::Sprites, [animator = spriteAnimator_.get()](double now) {
        animator->advance(now);
    });
    stage_->viewport = Viewport::letterbox(options_.device.pixelWidth, options_.device.pixelHeight);
    if (options_.openDataDir) openDataDir();
    // Has to come after openDataDir(), whose lock error rules out recording, and before the
    // seeding and the headless test below, since it can set both options.
    auto replay = openReplayFiles();
    rng_.seed(options_.seed.value_or(static_cast<std::uint64_t>(std::time(nullptr))));
    bool window = false;
    // Tested before the folder errors, so a replay, which forces headless, gets its frames even if
    // the data folder was refused.
    if (options_.headless) {
        backend_ = makeHeadlessBackend(std::move(replay));
    } else if (!dataDirError_.empty() || !folderLockError_.empty()) {
        // Refused its data folder, the game stops at once: no window, only the reason.
        backend_ = makeHeadlessBackend({}, showDesktopMessageBox);
    } else {
        std::string error;
        // A null result means no window could be made. `window` then stays false, which also gives
        // the dialogs their preset answer and keeps the audio off the device.
        backend_ = makeWindowBackend(*this, error);
        window = backend_ != nullptr;
        if (!backend_) {
            console_.print("[Platform] No window (" + error + "), running headless");
            backend_ = makeHeadlessBackend();
        }
    }
    nowMs_ = backend_->nowMs();
    timers_ = std::make_unique<Timers>(*this);
    tweens_ = std::make_unique<Tweens>(*this);
    particles_ = std::make_unique<Particles>(*this);
    input_->setBackDefaultAction([this] {
        console_.print("[Platform] Back key not handled: leave the application");
        requestExit();
    });
    dialogs_ = std::make_unique<Dialogs>(
        *this, options_.headless || !window ? options_.alertAnswer : std::optional<int>{});
    gameServices_ = std::make_unique<DesktopGameServices>(
        *this, options_.gameServices == "silent" ? DesktopGameServices::Mode::Silent
                                                 : DesktopGameServices::Mode::Local);
    storeRating_ = std::make_unique<DesktopStoreRating>(console_);
    audio_ = std::make_unique<Audio>(
        console_, Audio::Settings{.useDevice = window, .mix = options_.mixAudio});
    // Completion notices reach the game first thing in the frame.
    audioHook_ = addFrameHook(FramePhase::Input, [this](double ms) { audio_->update(ms); });
}

// A null argument is ignored, so the services already in place stay.
void Platform::setGameServices(std::unique_ptr<GameServices> services) {
    if (services) gameServices_ = std::move(services);
}

void Platform::setStoreRating(std::unique_ptr<StoreRating> rating) {
    if (rating) storeRating_ = std::move(rating);
}

Platform::~Platform() {
    // frameCount_ is the number of steps completed, which makes it the length of the recording.
    if (recorder_) recorder_->finish(frameCount_);
    // Pending callbacks release what they hold while this platform is still current.
    particles_.reset();
    gameServices_.reset();
    storeRating_.reset();
    dialogs_.reset();
    tweens_.reset();
    timers_.reset();
    audio_.reset();
    *alive_ = false;
    // The flag is lowered before this share is given up, so anyone else holding it reads false.
    // Hook tokens are tied to the same object.
    alive_.reset();
    backend_.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

// Throws when no platform exists; code that may run without one asks currentOrNull().
Platform& Platform::current() {
    if (!gCurrent) throw std::logic_error("no platform is running");
    return *gCurrent;
}

Platform* Platform::currentOrNull() {
    return gCurrent;
}

std::string Platform::backendName() const {
    return backend_->name();
}

// The date and time are those at which this source file was compiled, so a build that recompiles
// only other files keeps the old stamp.
std::string Platform::buildId() const {
    return std::string("Build ") + __DATE__ + " " + __TIME__ + " (" + backend_->name() + ")";
}

// An explicit option wins; otherwise a window uses its letterbox scale and everything else 1. The
// null test covers calls made before the constructor has chosen a backend.
double Platform::imageScaleFactor() const {
    if (options_.imageScale) return *options_.imageScale;
    const bool window = backend_ && backend_->name() == "window";
    return window ? stage_->viewport.scale : 1.0;
}

// Real elapsed time, unlike nowMs_, which stands still within a frame and follows the backend's
// clock.
double Platform::realMillis() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
        .count();
}

// A requested headless run answers with the configured device's limit; a run that fell back to
// headless for want of a window asks its backend.
int Platform::maxTextureSize() const {
    return options_.headless ? options_.device.maxTextureSize : backend_->maxTextureSize();
}

// Failures don't throw: they are left in dataDirError_ or folderLockError_, which the constructor
// reads when it picks the backend.
void Platform::openDataDir() {
    dataDir_ = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        dataDirError_ = "Cannot create the data folder " + dataDir_.string() + ": " + ec.message();
        return;
    }
    // Before the probe: a folder in another game's use is not touched.
    if (options_.lockDataDir && !(folderLock_ = DataFolderLock::take(dataDir_, folderLockError_)))
        return;
    const auto probe = dataDir_ / ".write-test";
    std::filesystem::remove(probe, ec);  // a leftover, or a link someone put there
    {
        DataFolderFile out(probe, DataFolderFile::Mode::Truncate);
        if (!out.write("ok")) {
            dataDirError_ = "Cannot write to the data folder " + dataDir_.string();
            return;
        }
    }
    std::filesystem::remove(probe, ec);
}

// Returns the recorded frames for the headless backend, empty without a replay or when the script
// fails to load. In the latter case nothing is recorded either.
std::vector<ReplayFrame> Platform::openReplayFiles() {
    std::vector<ReplayFrame> frames;
    if (!options_.replayFile.empty()) {
        // A replay is the recorded run again: its seed, the fixed step, its length.
        options_.headless = true;
        auto script = ReplayScript::load(options_.replayFile, replayError_);
        if (!script) return frames;
        options_.seed = script->seed;
        // An explicit limit wins over the script's. With frames at -1 and an endFrame of 600,
        // run() steps frames 0 to 599 and stops.
        if (options_.frames < 0) options_.frames = static_cast<int>(script->endFrame);
        frames = std::move(script->frames);
    }
    // Refused its folder, the game records nothing: the file may be the running game's.
    if (!options_.recordFile.empty() && folderLockError_.empty()) {
        // Every reseed must draw the same numbers again when the run is replayed.
        if (!options_.seed) options_.seed = static_cast<std::uint64_t>(std::time(nullptr));
        std::string error;
        recorder_ = ReplayRecorder::open(options_.recordFile, *options_.seed, error);
        // The first error is kept; a recording failure doesn't overwrite one from the replay.
        if (!recorder_ && replayError_.empty()) replayError_ = error;
    }
    return frames;
}

double Platform::random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
}

// Both ends are included and may come in either order: randomInt(6, 1) draws from 1 to 6.
long Platform::randomInt(long low, long high) {
    if (high < low) std::swap(low, high);
    return std::uniform_int_distribution<long>(low, high)(rng_);
}

void Platform::seedFromClock() {
    // With --seed every reseed starts the same sequence, so headless runs repeat.
    rng_.seed(options_.seed.value_or(static_cast<std::uint64_t>(std::time(nullptr))));
}

// The pointer shares ownership with alive_ but holds the platform's address, which is why the
// callback can cast it straight back.
Token Platform::hookToken(std::uint64_t id) {
    // Lives as long as the platform, pointing at it.
    return Token(std::shared_ptr<void>(alive_, this), id, [](void* platform, std::uint64_t hook) {
        static_cast<Platform*>(platform)->removeHook(hook);
    });
}

Token Platform::addFrameHook(FramePhase phase, FrameHook hook) {
    const auto id = nextHookId_++;
    hooks_[static_cast<int>(phase)].push_back(Hook{id, std::move(hook)});
    return hookToken(id);
}

Token Platform::addSystemListener(SystemListener listener) {
    const auto id = nextHookId_++;
    systemListeners_.push_back(Listener{id, std::move(listener)});
    return hookToken(id);
}

Token Platform::addErrorListener(ErrorListener listener) {
    const auto id = nextHookId_++;
    errorListeners_.push_back(ErrorEntry{id, std::move(listener)});
    return hookToken(id);
}

void Platform::unhandled(const char* where, const std::string& message) {
    // An error in the timer phase of frame 12 reads "timer phase, frame 12".
    const UnhandledError error{message,
                               std::string(where) + ", frame " + std::to_string(frameCount_)};
    // An error inside an error listener is not reported again.
    if (!reportingError_) {
        reportingError_ = true;
        // Fixed before the loop, so a listener added while reporting isn't told of this error.
        const auto n = errorListeners_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (errorListeners_[i].removed) continue;
            // A copy, so the callable stays intact if the listener changes the list while it runs.
            auto fn = errorListeners_[i].fn;
            try {
                fn(error);
            } catch (...) {
                console_.print("[Platform] Error while reporting an error");
            }
        }
        reportingError_ = false;
    }
    // Rethrows the exception being handled, so this method must be called from inside a catch
    // block. Outside the simulator the error is printed and the game goes on.
    if (isSimulator()) throw;
    console_.print("[Platform] Unhandled error: " + message + " (" + error.stackTrace + ")");
}

// Ids come from one counter for all three kinds of list, so a single search through them finds the
// right entry and no other.
void Platform::removeHook(std::uint64_t id) {
    for (auto& list : hooks_)
        for (auto& h : list)
            if (h.id == id) h.removed = true;
    for (auto& l : systemListeners_)
        if (l.id == id) l.removed = true;
    for (auto& l : errorListeners_)
        if (l.id == id) l.removed = true;
    dirty_ = true;
    // During a walk the entries stay in place, marked, and are skipped; erasing one now would make
    // the walk's index miss its neighbour. dirty_ leaves the work to the end of step().
    if (walking_ == 0) {
        for (auto& list : hooks_) compact(list);
        compact(systemListeners_);
        compact(errorListeners_);
        dirty_ = false;
    }
}

void Platform::vibrate() {
    ++vibrations_;
    console_.print("[Device] Vibrate");
}

void Platform::postSystemEvent(SystemEventType type) {
    pendingSystemEvents_.push_back(type);
}

void Platform::deliverSystemEvents() {
    // Taken out first, so an event posted by a listener during delivery waits for the next frame
    // instead of growing the list being walked.
    auto events = std::move(pendingSystemEvents_);
    pendingSystemEvents_.clear();
    for (const auto& type : events) {
        if (type == SystemEventType::ApplicationExit) {
            // Only run() looks at this flag, between frames, so the rest of the current frame
            // still takes place.
            exitRequested_ = true;
            continue;  // delivered last, by run()
        }
        notifySystemListeners(SystemEvent{type});
    }
}

// A given time is set as it is. Otherwise the clock advances from the second frame on, so frame 0
// runs at the backend's starting time.
void Platform::step(std::optional<double> atMs) {
    if (atMs) {
        backend_->setTime(*atMs);
    } else if (frameCount_ > 0) {
        backend_->advance();
    }
    nowMs_ = backend_->nowMs();
    backend_->pollEvents(*this);
    // Posted before the input phase, so events scheduled for this frame are delivered in it, and
    // recorded too.
    for (const auto& [frame, type] : options_.scheduledSystemEvents)
        if (frame == frameCount_) postSystemEvent(type);

    ++walking_;
    for (int p = 0; p < kFramePhaseCount; ++p) {
        if (p == static_cast<int>(FramePhase::Input)) {
            // Recorded before delivery, which empties the pending events.
            if (recorder_)
                recorder_->record({frameCount_, pendingSystemEvents_, input_->pending()});
            deliverSystemEvents();
            guard("input", [&] { input_->deliver(nowMs_); });
        }
        auto& list = hooks_[p];
        // Counted after the input delivery above, so an input hook added there still runs this
        // frame, while one added by a hook of the same phase waits for the next.
        const auto n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!list[i].removed) guard(kPhaseNames[p], [&] { list[i].fn(nowMs_); });
        }
    }
    --walking_;
    // Still above 0 when this step was itself called from a hook or listener; the outer walk then
    // does the erasing.
    if (walking_ == 0 && dirty_) {
        for (auto& list : hooks_) compact(list);
        compact(systemListeners_);
        compact(errorListeners_);
        dirty_ = false;
    }
    backend_->present(*stage_);
    // Counted up last, so during a frame this is its index, starting at 0, and between frames the
    // number completed.
    ++frameCount_;
}

// Nothing is saved if the capture yields no pixels; false means that either the capture or the
// saving failed.
bool Platform::saveScreenshot(const std::filesystem::path& path, std::string& error) {
    auto pixels = backend_->capture(*stage_, error);
    return pixels && savePixels(*pixels, path.string(), error);
}

void Platform::deliverExit() {
    if (exitDelivered_) return;
    // Set before notifying, so a listener that leads back here doesn't cause a second delivery.
    exitDelivered_ = true;
    notifySystemListeners(SystemEvent{SystemEventType::ApplicationExit});
}

// Counts as a walk, so listeners can be removed from inside a listener. Marked entries are not
// erased here but left to step() or a later removal.
void Platform::notifySystemListeners(const SystemEvent& event) {
    ++walking_;
    const auto n = systemListeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!systemListeners_[i].removed)
            guard("system event", [&] { systemListeners_[i].fn(event); });
    }
    --walking_;
}

int Platform::run() {
    // Only queued here; listeners get it in the input phase of the first step. With a limit of 0
    // frames no step runs, and they hear only of the exit.
    postSystemEvent(SystemEventType::ApplicationStart);
    while (!exitRequested_) {
        // A negative limit means none.
        if (options_.frames >= 0 && frameCount_ >= options_.frames) break;
        step();
        backend_->waitForNextFrame();
    }
    deliverExit();
    return exitCode_;
}

}  // namespace platform
