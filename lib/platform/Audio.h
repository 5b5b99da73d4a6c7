#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Console;

// Sound data the audio facility can play: decoded whole into memory, or a
// file that every play streams from its own decoder.
class AudioClip;
using AudioClipHandle = std::shared_ptr<const AudioClip>;

struct AudioCompletion {
    int channel = 0;         // 0 when the play never got a channel
    bool completed = false;  // played to its end (or its duration); false when cut short
};
using AudioCompletionHandler = std::function<void(const AudioCompletion&)>;

struct AudioPlay {
    int channel = 0;        // 0: the lowest free channel that is not reserved
    int loops = 0;          // extra repetitions after the first; -1 repeats until stopped
    double durationMs = 0;  // above 0: stop after this long
    double fadeInMs = 0;    // above 0: rise from silence to the channel's volume
    AudioCompletionHandler onComplete;
};

// What one channel is doing; for tests and developer tools.
struct AudioChannelState {
    int channel = 0;
    bool reserved = false;
    bool active = false;  // playing or paused
    bool paused = false;
    std::string path;  // the file on the channel, empty when idle
    bool stream = false;
    int loopsLeft = 0;
    double volume = 1;  // the channel's volume now, fades included, before the master volume
    bool fading = false;
    bool stopping = false;  // fading out towards a stop
    double fadeTarget = 1;
    double fadeEndMs = 0;
    double pitch = 1;
    std::array<double, 3> position{};
    double rolloff = 1;
    double referenceDistance = 1;
    double maxDistance = 0;
    double positionMs = 0;  // playback position in the file
};

// The platform's audio on OpenAL Soft, files decoded by libsndfile.
//
// Channels are numbered from 1. Each has one positional source: the listener
// sits at the origin facing +y with +z up, under the clamped inverse-distance
// model. Completion notices are queued and delivered by `update`, which the
// platform runs in the input phase of every frame, so game code always hears
// them on the main thread, in the frame. Without an output device (headless,
// or a window that found none) sounds go to OpenAL Soft's loopback output,
// kept in step with the platform's clock. Nobody hears it, so by default it
// only keeps time: every sound's position, completion and log line come as
// mixing would bring them, and no sample is rendered. `Settings::mix` renders
// the samples instead, for the tests and benchmarks that read them.
class Audio {
public:
    struct Settings {
        bool useDevice = false;  // false: the loopback output, never a device
        // Without a device: render the samples rather than only keep time.
        bool mix = false;
        std::string deviceName;  // empty: the system's default output
        int channels = 32;
        int sampleRate = 44100;  // of the loopback output
    };

    Audio(Console& console, const Settings& settings);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Unique within the process, so modules can tell one output from the next.
    std::uint64_t serial() const;
    // True when sound reaches a real output device.
    bool hasDevice() const;
    std::string outputName() const;

    // nullptr with `error` naming the path when the file cannot be read.
    AudioClipHandle loadSound(const std::filesystem::path& path, std::string& error);
    AudioClipHandle loadStream(const std::filesystem::path& path, std::string& error);
    // Drops the caller's hold: the data goes once no channel plays it any more.
    static void release(AudioClipHandle& clip) { clip.reset(); }
    static double durationMs(const AudioClip& clip);
    static const std::filesystem::path& path(const AudioClip& clip);
    static bool isStream(const AudioClip& clip);

    int channelCount() const;
    // Channels 1..count are played only when asked for by number.
    void reserveChannels(int count);
    int reservedChannels() const;
    // Channels neither playing nor paused, with and without the reserved ones.
    int freeChannelCount() const;
    int unreservedFreeChannelCount() const;
    // The lowest free unreserved channel, 0 when there is none.
    int findFreeChannel() const;
    bool isChannelActive(int channel) const;
    bool isChannelPlaying(int channel) const;
    bool isChannelPaused(int channel) const;

    // Starts the clip; returns its channel, or 0 when no channel is free or the
    // clip cannot play (its handler then hears "not completed" at the next update).
    // A channel asked for by number is taken over: its sound stops first.
    int play(const AudioClipHandle& clip, AudioPlay options);
    // For a play the caller turned down itself: the handler hears "not
    // completed" at the next update, like a play that found no channel.
    void refuse(AudioCompletionHandler handler);
    // Channel 0 means every channel.
    void stop(int channel = 0);
    void pause(int channel = 0);
    void resume(int channel = 0);
    void rewind(int channel);
    // Every channel playing the clip goes back to its start.
    void rewind(const AudioClip& clip);
    void seek(int channel, double ms);

    // Per-channel volume (0..1); setting it cancels a fade.
    void setVolume(int channel, double volume);
    double volume(int channel) const;
    void setMasterVolume(double volume);
    double masterVolume() const;
    // Moves the channel's volume to `volume` over `timeMs`.
    void fade(int channel, double volume, double timeMs);
    // Fades the channel to silence over `timeMs`, then stops it; its volume comes back after.
    void fadeOut(int channel, double timeMs);

    // The channel's positional source.
    void setPitch(int channel, double pitch);
    void setPosition(int channel, double x, double y, double z);
    void setDistances(int channel, double rolloff, double referenceDistance, double maxDistance);

    AudioChannelState channelState(int channel) const;
    std::vector<AudioChannelState> activeChannels() const;
    // Loopback output only: the loudest sample mixed per side during the last update.
    std::array<float, 2> outputPeak() const;

    // Mixes (loopback), refills streams, runs fades and durations up to `nowMs`,
    // then delivers the completion notices.
    void update(double nowMs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
