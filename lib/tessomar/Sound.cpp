#include "tessomar/Sound.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "platform/Platform.h"
#include "tessomar/Context.h"
#include "tnt/Tnt.h"

namespace tessomar {

namespace {

// Every started sound's source: a source placed at distance 1 by `pan` is
// never attenuated, only its direction changes.
constexpr double kRolloff = 1;
constexpr double kReferenceDistance = 2;
constexpr double kMaxDistance = 4;
// After this many seconds of refused plays every channel is freed.
constexpr double kFailureThreshold = 1;
// Completion callbacks that start sounds on the channel being taken over get
// this many turns before the new sound gives up.
constexpr int kTakeOverTurns = 8;

platform::Platform& runningPlatform() {
    return platform::Platform::current();
}

std::uint64_t gSessions = 0;

}  // namespace

struct Sound::Module {
    struct Entry {
        SoundDefinition definition;
        bool loaded = false;
        int lastVariation = 0;  // 1-based, 0 before the first play
        std::vector<platform::AudioClipHandle> handles;
    };

    std::uint64_t audioSerial = 0;
    std::uint64_t session = 0;
    std::string soundsPath;
    std::unordered_map<std::string, Entry> catalogue;
    std::map<std::string, double> groupVolumes;
    std::map<int, std::shared_ptr<Sound>> registry;
    std::optional<double> firstFailure;  // seconds
    double master = 1;
    bool tearingDown = false;

    std::vector<std::shared_ptr<Sound>> liveInstances() const {
        std::vector<std::shared_ptr<Sound>> out;
        for (const auto& [ch, s] : registry)
            if (s->alive()) out.push_back(s);
        return out;
    }
};

// The state follows the running platform's audio output: a new output (a new
// run, or the next test) starts from an empty module.
Sound::Module& Sound::module() {
    static Module m;
    if (auto* p = platform::Platform::currentOrNull(); p && p->audio().serial() != m.audioSerial) {
        m = Module{};
        m.audioSerial = p->audio().serial();
        m.session = ++gSessions;
    }
    return m;
}

platform::Audio& Sound::audio() const {
    return runningPlatform().audio();
}

std::uint64_t Sound::session() {
    return module().session;
}

// --- the module ----------------------------------------------------------------

void Sound::setup(const SetupOptions& options) {
    auto& m = module();
    m.soundsPath = options.soundsPath;
    m.catalogue.clear();
    m.groupVolumes.clear();
    for (const auto& group : options.soundsData.groups) m.groupVolumes[group] = 1;
    for (const auto& d : options.soundsData.sounds) m.catalogue[d.name] = Module::Entry{d};
    if (options.soundsData.reserve)
        runningPlatform().audio().reserveChannels(*options.soundsData.reserve);
}

void Sound::loadSound(const std::string& key) {
    auto& m = module();
    const auto it = m.catalogue.find(key);
    if (it == m.catalogue.end()) {
        ctx().utils.softError("[Sound] Unknown sound " + key);
        return;
    }
    auto& e = it->second;
    if (e.loaded) return;
    ctx().utils.print("[Sound] load sound   " + key);
    auto& output = runningPlatform().audio();
    std::vector<platform::AudioClipHandle> handles;
    for (const auto& v : e.definition.variations) {
        const std::string path = m.soundsPath + key + v.suffix + "." + v.settings.extension;
        std::string error;
        auto handle =
            v.settings.stream ? output.loadStream(path, error) : output.loadSound(path, error);
        if (!handle) throw std::runtime_error("Cannot load sound (" + path + ")");
        handles.push_back(std::move(handle));
    }
    e.handles = std::move(handles);
    e.loaded = true;
}

void Sound::loadSounds(const std::vector<std::string>* keys) {
    if (!keys) return;
    for (const auto& key : *keys) loadSound(key);
}

void Sound::unloadSound(const std::string& key) {
    auto& m = module();
    const auto it = m.catalogue.find(key);
    if (it == m.catalogue.end() || !it->second.loaded) return;
    auto& e = it->second;
    e.loaded = false;
    ctx().utils.print("[Sound] unload sound " + key);
    // Taken first: a callback below may load the sound afresh.
    auto handles = std::move(e.handles);
    e.handles.clear();
    // The instance whose own destroy unloads the sound is already on its way out.
    // The others are cut short, and their callers hear it (outside teardown), so
    // nobody waits for an end that never comes, like the narrator's ducking.
    for (const auto& s : m.liveInstances()) {
        if (s->key_ != key || !s->alive() || s->destroying_) continue;
        if (!m.tearingDown) s->onSoundComplete(SoundNotice{false});
        if (s->alive()) s->destroy();
    }
    // Channels still fading a file out keep it until they end.
    for (auto& h : handles) platform::Audio::release(h);
}

void Sound::unloadSounds(const std::vector<std::string>* keys) {
    if (!keys) return;
    for (const auto& key : *keys) unloadSound(key);
}

void Sound::setGlobalVolume(double volume) {
    auto& m = module();
    m.master = std::clamp(volume, 0.0, 1.0);
    if (platform::Platform::currentOrNull()) runningPlatform().audio().setMasterVolume(m.master);
}

double Sound::globalVolume() {
    return module().master;
}

void Sound::setGroupVolume(const std::string& groupId, double volume) {
    auto& m = module();
    m.groupVolumes[groupId] = volume;
    for (const auto& s : m.liveInstances())
        if (s->groupId_ == groupId) s->resetSoundsVolume();
}

double Sound::groupVolume(const std::string& groupId) {
    const auto& g = module().groupVolumes;
    const auto it = g.find(groupId);
    return it == g.end() ? 1 : it->second;
}

void Sound::purgeSounds() {
    std::vector<std::string> purgeable;
    for (const auto& [key, e] : module().catalogue)
        if (e.definition.purgeable && e.loaded) purgeable.push_back(key);
    for (const auto& key : purgeable) unloadSound(key);
}

void Sound::tearDown() {
    auto& m = module();
    if (platform::Platform::currentOrNull()) runningPlatform().audio().stop();
    std::vector<std::string> keys;
    for (const auto& [key, e] : m.catalogue) keys.push_back(key);
    m.tearingDown = true;
    for (const auto& key : keys) unloadSound(key);
    m.tearingDown = false;
    for (const auto& s : m.liveInstances()) s->destroy();
    m.catalogue.clear();
    m.registry.clear();
    m.groupVolumes.clear();
    m.firstFailure.reset();
    m.session = ++gSessions;
}

bool Sound::knows(const std::string& key) {
    return module().catalogue.count(key) != 0;
}

bool Sound::isLoaded(const std::string& key) {
    const auto& c = module().catalogue;
    const auto it = c.find(key);
    return it != c.end() && it->second.loaded;
}

std::shared_ptr<Sound> Sound::onChannel(int channel) {
    const auto& r = module().registry;
    const auto it = r.find(channel);
    return it != r.end() && it->second->alive() ? it->second : nullptr;
}

// --- playing -------------------------------------------------------------------

namespace {

template <class T>
T pick(const std::optional<T>& option, const T& setting) {
    return option ? *option : setting;
}

template <class T>
std::optional<T> pick(const std::optional<T>& option, const std::optional<T>& setting) {
    return option ? option : setting;
}

}  // namespace

std::shared_ptr<Sound> Sound::create(const std::string& key, const Options& o) {
    auto& m = module();
    auto& u = ctx().utils;
    auto self = make<Sound>();
    self->key_ = key;
    self->callback_ = o.onSoundComplete;

    // A sound that cannot play says so, and its caller still hears the end of
    // it, in the next frame, as "not completed".
    auto refuse = [&] {
        self->playing_ = false;
        // The notice holds the instance: nobody else may keep a refused sound.
        runningPlatform().audio().refuse(
            [self](const auto&) { self->onSoundComplete(SoundNotice{false}); });
        return self;
    };

    const auto found = m.catalogue.find(key);
    if (found == m.catalogue.end()) {
        u.softError("[Sound] Unknown sound " + key);
        return refuse();
    }
    auto& e = found->second;
    self->groupId_ = e.definition.groupId;
    self->playing_ = true;
    if (!e.loaded) loadSound(key);
    auto& output = runningPlatform().audio();

    // The variation: the one asked for, else never the previous one twice in a row.
    const auto& variations = e.definition.variations;
    const int count = static_cast<int>(variations.size());
    int choice = 1;
    if (o.variation) {
        choice = std::clamp(*o.variation, 1, count);
    } else if (count >= 2) {
        do {
            choice = static_cast<int>(runningPlatform().randomInt(1, count));
        } while (choice == e.lastVariation);
    }
    const SoundVariation& variation = variations[static_cast<std::size_t>(choice - 1)];
    const SoundSettings& s = variation.settings;
    const std::optional<int> wanted = pick(o.channel, s.channel);
    // The instance holds its file, so unloading the sound never cuts it off.
    self->handle_ = e.handles[static_cast<std::size_t>(choice - 1)];

    auto noChannel = [&] {
        u.print("[Tessomar:Sound] Sound " + key +
                " could not be played because all channels are in use.");
        const double now = u.getTime();
        if (!m.firstFailure) {
            m.firstFailure = now;
        } else if (now - *m.firstFailure > kFailureThreshold) {
            u.print("[Tessomar:Sound] No channels were free for at least ", kFailureThreshold,
                    " second(s), ", "stop all sounds and free all channels.");
            output.stop();
            m.firstFailure.reset();
        }
        return refuse();
    };
    if (!wanted && output.unreservedFreeChannelCount() == 0) return noChannel();

    // The channel. Whoever was last started on it completes before the new
    // sound starts, once; its callback may itself take the channel again.
    int ch = 0;
    for (int turn = 0; turn < kTakeOverTurns; ++turn) {
        ch = wanted ? *wanted : output.findFreeChannel();
        if (ch == 0) break;
        const auto owner = m.registry.find(ch);
        if (owner == m.registry.end()) break;
        const auto old = owner->second;
        m.registry.erase(owner);
        if (old->alive() && !old->completed_)
            old->onSoundComplete(SoundNotice{old->playing_ && !output.isChannelActive(ch)});
    }
    if (ch == 0 || m.registry.count(ch) || (!wanted && output.isChannelActive(ch)))
        return noChannel();

    m.firstFailure.reset();
    e.lastVariation = choice;
    self->variation_ = choice;
    self->isStream_ = pick(o.stream, s.stream);
    self->autoDestroy_ = pick(o.autoDestroy, s.autoDestroy);
    self->autoUnload_ = pick(o.autoUnload, s.autoUnload);
    self->fadeOut_ = pick(o.fadeOut, s.fadeOut);
    const auto duration = pick(o.duration, s.duration);
    const auto fadeIn = pick(o.fadeIn, s.fadeIn);
    const double drawnFadeIn = fadeIn ? u.extractValue(*fadeIn) : 0;

    const std::weak_ptr<Sound> weak = self;
    const int started =
        output.play(self->handle_, {.channel = ch,
                                    .loops = pick(o.loops, s.loops),
                                    .onComplete = [weak, ch](const platform::AudioCompletion& c) {
                                        const auto sound = weak.lock();
                                        if (!sound || !sound->alive() || !sound->ownsChannel())
                                            return;
                                        if (sound->audio().isChannelActive(ch)) return;
                                        sound->onSoundComplete(SoundNotice{c.completed});
                                    }});
    if (started == 0) return noChannel();
    self->channel_ = ch;
    m.registry[ch] = self;

    output.setDistances(ch, kRolloff, kReferenceDistance, kMaxDistance);
    const Range volume = pick(o.volume, s.volume);
    if (drawnFadeIn > 0) {
        output.setVolume(ch, 0);
        self->setVolume(volume, drawnFadeIn);
    } else {
        self->setVolume(volume);
    }
    // A channel keeps its source's place: a sound without a pan plays centred.
    if (o.pan)
        self->pan(*o.pan);
    else
        output.setPosition(ch, 0, 0, 0);
    self->setPitch(pick(o.pitch, s.pitch));
    if (o.seek) self->seek(*o.seek);
    if (duration) {
        const double seconds = u.extractValue(*duration);
        if (seconds <= 0)
            self->stop();
        else
            self->startDurationTimer(seconds);
    }
    return self;
}

void Sound::startDurationTimer(double seconds) {
    const auto weak = weakSelf<Sound>();
    durationTimer_ = tnt::newTimer(seconds * 1000, [weak](const tnt::TimerEvent&) {
        if (const auto s = weak.lock(); s && s->alive()) s->stop();
    });
}

bool Sound::ownsChannel() const {
    if (channel_ == 0) return false;
    const auto& r = module().registry;
    const auto it = r.find(channel_);
    return it != r.end() && it->second.get() == this;
}

double Sound::groupFactor() const {
    return groupVolume(groupId_);
}

void Sound::pause() {
    if (!ownsChannel() || completed_) return;
    audio().pause(channel_);
    if (durationTimer_) durationTimer_->pause();
    playing_ = false;
}

void Sound::resume() {
    if (!ownsChannel() || completed_) return;
    audio().resume(channel_);
    if (durationTimer_) durationTimer_->resume();
    playing_ = true;
}

// Each play reads its own stream, so a stream and a whole file both go back
// to the start on their channel.
void Sound::rewind() {
    if (ownsChannel()) audio().rewind(channel_);
}

void Sound::seek(double seconds) {
    if (ownsChannel()) audio().seek(channel_, seconds * 1000);
}

void Sound::setVolume(std::optional<Range> volume, double time) {
    if (!volume || !ownsChannel()) return;
    volume_ = ctx().utils.extractValue(*volume);
    const double target = volume_ * groupFactor();
    if (time > 0)
        audio().fade(channel_, target, time * 1000);
    else
        audio().setVolume(channel_, target);
}

void Sound::setPitch(Range pitch) {
    if (!ownsChannel()) return;
    pitch_ = ctx().utils.extractValue(pitch);
    audio().setPitch(channel_, pitch_);
}

void Sound::pan(double p) {
    if (!ownsChannel()) return;
    const double theta = (-90 - 90 * (1 + p)) * M_PI / 180;
    audio().setPosition(channel_, std::sin(theta), std::cos(theta), 0);
}

void Sound::stop(std::optional<double> fade) {
    if (!ownsChannel()) return;
    if (durationTimer_) {
        durationTimer_->cancel();
        durationTimer_.reset();
    }
    const double seconds = fade ? *fade : fadeOut_.value_or(0);
    if (seconds > 0) {
        audio().fadeOut(channel_, seconds * 1000);
    } else {
        playing_ = false;
        audio().stop(channel_);
    }
}

// A fade in progress keeps going to the new level over the time it has left.
void Sound::resetSoundsVolume() {
    if (!ownsChannel()) return;
    const auto state = audio().channelState(channel_);
    if (!state.active || state.stopping) return;
    const double target = volume_ * groupFactor();
    const double left = state.fadeEndMs - runningPlatform().millis();
    if (state.fading && left > 0)
        audio().fade(channel_, target, left);
    else
        audio().setVolume(channel_, target);
}

void Sound::onSoundComplete(const SoundNotice& notice) {
    if (!alive() || completed_) return;
    const auto keep = shared_from_this();
    completed_ = true;
    playing_ = false;
    if (durationTimer_) {
        durationTimer_->cancel();
        durationTimer_.reset();
    }
    if (const auto callback = callback_) callback(notice);
    if (autoDestroy_ && alive()) destroy();
}

void Sound::onDestroy() {
    destroying_ = true;
    if (durationTimer_) {
        durationTimer_->cancel();
        durationTimer_.reset();
    }
    // A paused sound stops at once: its fade-out would never run.
    if (ownsChannel() && audio().isChannelActive(channel_))
        stop(audio().isChannelPaused(channel_) ? std::optional<double>(0) : std::nullopt);
    if (autoUnload_) unloadSound(key_);
    auto& m = module();
    if (ownsChannel()) m.registry.erase(channel_);
    callback_ = nullptr;
    handle_.reset();
    key_.clear();
    channel_ = 0;
    playing_ = false;
    Object::onDestroy();
}

}  // namespace tessomar
