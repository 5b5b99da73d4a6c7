#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "tessomar/Object.h"
#include "tessomar/Range.h"
#include "tessomar/SoundCatalogue.h"

namespace tnt {
class TntTimer;
}

namespace tessomar {

// What a completion callback hears.
struct SoundNotice {
    // False when the sound did not play to its end: stopped, its channel taken
    // by another sound, or it never found a channel.
    bool completed = true;
};

// The game's sounds: one catalogue of named sounds in volume groups, played
// on the platform's channels. `create` starts a sound and returns its playing
// instance; an instance with `autoDestroy` (the default) destroys itself when
// it completes, the others belong to whoever made them.
class Sound : public Object {
public:
    using Callback = std::function<void(const SoundNotice&)>;

    struct SetupOptions {
        std::string soundsPath;  // folder of the files, with its trailing "/"
        SoundCatalogue soundsData;
    };

    // Each option overrides the chosen variation's setting.
    struct Options {
        std::optional<double> pan;  // -1 left .. 1 right
        std::optional<Range> pitch;
        std::optional<Range> volume;
        std::optional<int> loops;
        std::optional<int> channel;
        std::optional<Range> duration;  // seconds
        std::optional<Range> fadeIn;    // seconds
        std::optional<double> fadeOut;  // seconds
        std::optional<double> seek;     // seconds from the start
        std::optional<int> variation;   // 1 for the first variation
        std::optional<bool> stream;
        std::optional<bool> autoDestroy;
        std::optional<bool> autoUnload;
        Callback onSoundComplete;
    };

    // --- the module ---------------------------------------------------------
    static void setup(const SetupOptions& options);
    static void loadSound(const std::string& key);
    static void loadSounds(const std::vector<std::string>* keys);
    static void loadSounds(const std::vector<std::string>& keys) { loadSounds(&keys); }
    static void unloadSound(const std::string& key);
    static void unloadSounds(const std::vector<std::string>* keys);
    static void unloadSounds(const std::vector<std::string>& keys) { unloadSounds(&keys); }
    // The platform's master volume.
    static void setGlobalVolume(double volume);
    static double globalVolume();
    static void setGroupVolume(const std::string& groupId, double volume);
    static double groupVolume(const std::string& groupId);
    // Unloads every purgeable sound (memory warnings).
    static void purgeSounds();
    // Stops all audio, unloads every sound and empties the catalogue.
    static void tearDown();

    static std::shared_ptr<Sound> create(const std::string& key, const Options& options);
    static std::shared_ptr<Sound> create(const std::string& key) { return create(key, Options{}); }

    static bool isLoaded(const std::string& key);
    // Whether the catalogue holds the key.
    static bool knows(const std::string& key);
    // The instance last started on a channel, while it is alive.
    static std::shared_ptr<Sound> onChannel(int channel);
    // Changes whenever the module starts afresh (a new audio output, or teardown),
    // so services that count sounds can start afresh with it.
    static std::uint64_t session();

    // --- a playing instance -------------------------------------------------
    // The sound key; empty once destroyed.
    const std::string& key() const { return key_; }
    const std::string& groupId() const { return groupId_; }
    bool isPlaying() const { return playing_; }
    bool isStream() const { return isStream_; }
    // The channel it plays on; 0 when it never got one.
    int channel() const { return channel_; }
    // The latest volume set, before the group factor.
    double volume() const { return volume_; }
    double pitch() const { return pitch_; }
    int variation() const { return variation_; }

    void pause();
    void resume();
    void rewind();
    void seek(double seconds);
    // Nothing without a volume; with a time above 0 the channel fades there.
    void setVolume(std::optional<Range> volume, double time = 0);
    void setPitch(Range pitch);
    void pan(double p);
    // With a fade (the argument, else the instance's fadeOut) the sound fades
    // out and stays playing until it completes.
    void stop(std::optional<double> fade = std::nullopt);
    void resetSoundsVolume();
    void onSoundComplete(const SoundNotice& notice);

    Sound() = default;

protected:
    void onDestroy() override;

private:
    struct Module;
    static Module& module();
    // True while this instance is the last one started on its channel.
    bool ownsChannel() const;
    double groupFactor() const;
    platform::Audio& audio() const;
    void startDurationTimer(double seconds);

    std::string key_;
    std::string groupId_;
    bool playing_ = false;
    bool isStream_ = false;
    bool autoDestroy_ = true;
    bool autoUnload_ = false;
    bool completed_ = false;
    bool destroying_ = false;
    std::optional<double> fadeOut_;
    Callback callback_;
    platform::AudioClipHandle handle_;
    int channel_ = 0;
    double volume_ = 1;
    double pitch_ = 1;
    int variation_ = 0;
    std::shared_ptr<tnt::TntTimer> durationTimer_;
};

}  // namespace tessomar
