/*
 * Plays sounds on numbered channels through OpenAL, each with one source and a queue of pieces:
 * clips decoded whole into one buffer, or files decoded bit by bit with libsndfile. Calls such as
 * play or stop change a channel at once; `update` does the rest, freeing played pieces, refilling,
 * running fades and ends, and last delivering completion notices. Without a device a loopback
 * context takes over, which mixes on demand or, when silent, only moves playing positions by
 * arithmetic. Times are on one clock, `nowMs`, which moves in `update`, and the output's context
 * must be current before OpenAL is called.
 */
#include "platform/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string_view>
#include <utility>

#include "platform/Console.h"

namespace platform {

namespace {

constexpr int kStreamBufferFrames = 8192;  // about 0.19 s at 44.1 kHz
// Four pieces queued ahead give a stream about 0.74 s at 44.1 kHz (4 * 8192 / 44100) before a late
// update makes it run dry.
constexpr int kStreamBuffers = 4;
// Whole plays queued ahead, so that a short sound repeats without a gap between two updates; the
// rest wait in `playsToQueue`.
constexpr std::size_t kStaticQueueDepth = 3;
// A loopback output services its channels once per chunk, so fades and ends there fall on steps of
// about 5.8 ms at 44.1 kHz (256 / 44100).
constexpr int kRenderChunkFrames = 256;
// A window without a device mixes into nothing; after a long stall it skips ahead.
constexpr double kSilentCatchUpMs = 250;

struct SndFileCloser {
    void operator()(SNDFILE* f) const {
        if (f) sf_close(f);
    }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// The audio libraries print their failures while a device is probed; the game
// reports a missing device in one line of its own.
class QuietStderr {
public:
    // Redirects descriptor 2 of the whole process, so anything else printed to stderr meanwhile is
    // lost too. The flush lets text already buffered reach the real stderr first.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, 2);
            ::close(devNull);
        }
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Opens a file for reading and fills `info`, or returns null with a full sentence in `error`.
// Files of more than two channels are refused here, which is why `formatFor` needs to tell only
// mono from stereo.
SndFilePtr openSoundFile(const std::filesystem::path& path, SF_INFO& info, std::string& error) {
    // libsndfile expects the format field to be zero when it opens a file for reading, except for
    // raw data.
    info = SF_INFO{};
    SNDFILE* file = nullptr;
    {
        QuietStderr quiet;  // the decoders print their own notes on a bad file
        file = sf_open(path.c_str(), SFM_READ, &info);
    }
    if (!file) {
        error = "Cannot read " + path.string() + ": " + sf_strerror(nullptr);
        return {};
    }
    // Owned before the channel check, so the early return there closes the file.
    SndFilePtr owned(file);
    if (info.channels < 1 || info.channels > 2) {
        error = "Cannot play " + path.string() + ": " + std::to_string(info.channels) +
                " channels (mono or stereo only)";
        return {};
    }
    return owned;
}

ALenum formatFor(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

}  // namespace

// The facts of a sound file and, for a clip decoded whole, its OpenAL buffer. A stream has no
// buffer here, as each play decodes into buffers of its channel. A channel holds a handle while it
// plays a clip, so the buffer outlives its use by the source.
class AudioClip {
public:
    std::filesystem::path path;
    bool stream = false;
    int channels = 1;
    int sampleRate = 44100;
    sf_count_t frames = 0;
    // Mutable because `close` zeroes it through a handle to a const clip. Zero means there is
    // nothing to delete: a stream, a clip loaded without an output, or one whose output has
    // closed.
    mutable ALuint buffer = 0;  // clips decoded whole
    // Refers to the output's `alive` flag and expires with it; `play` also compares the two to
    // refuse a clip loaded by another output.
    std::weak_ptr<bool> engine;
    ALCcontext* context = nullptr;  // valid while `engine` lives

    AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    // Buffer names belong to a context, so the clip's own is made current before the delete. Once
    // the output is gone the context pointer means nothing, and the `engine` test returns before
    // it is used.
    ~AudioClip() {
        if (!buffer || engine.expired()) return;
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
        alDeleteBuffers(1, &buffer);
    }
    // 66150 frames at 44100 per second make 1500 ms.
    double durationMs() const { return sampleRate > 0 ? 1000.0 * frames / sampleRate : 0; }
};

namespace {

// One entry of a channel's queue, kept in the order of the buffers queued on the source, so that
// an offset into that queue can be turned back into a place in the file.
struct QueuedPiece {
    ALuint buffer = 0;
    sf_count_t startFrame = 0;  // where in the file the piece begins
    sf_count_t frames = 0;
};

// A straight line from one volume to another on the `nowMs` clock. With `stopAtEnd` the channel
// finishes where the line ends.
struct Fade {
    bool on = false;
    double from = 0;
    double to = 0;
    double startMs = 0;
    double endMs = 0;
    bool stopAtEnd = false;
    double restore = 1;  // the channel's volume after a fade-out stop
};

// What a source would be doing on the silent output: no samples, only the
// playing position, moved as mixing would move it.
struct SilentVoice {
    enum class State { Initial, Playing, Paused, Stopped } state = State::Initial;
    double offset = 0;     // source frames into the queue
    double nextStart = 0;  // where the next play starts (a seek sets it)
};

// One voice of the output. Clip, decoder, queue, counters, fade and handler belong to the current
// sound; volume, pitch, position and distances belong to the channel and carry over, as `play`
// does not reset them.
struct Channel {
    int number = 0;
    ALuint source = 0;
    SilentVoice voice;
    bool reserved = false;
    std::vector<ALuint> streamBuffers;  // made at the channel's first stream
    // The stream buffers not in the queue now. Between them, this list and the queue hold each of
    // `streamBuffers` once.
    std::vector<ALuint> idleStreamBuffers;

    AudioClipHandle clip;
    SndFilePtr decoder;
    bool active = false;
    bool paused = false;
    bool loopForever = false;
    int loopsLeft = 0;     // repetitions still to come after the queued data
    int playsToQueue = 0;  // clips decoded whole: whole plays not queued yet
    // Set when no more data will be queued. It tells a sound that has ended from one whose source
    // merely ran dry.
    bool producerDone = false;
    sf_count_t decodeFrame = 0;
    std::deque<QueuedPiece> queue;
    AudioCompletionHandler onComplete;

    double volume = 1;
    Fade fade;
    double stopAtMs = -1;
    double pausedAtMs = 0;

    double pitch = 1;
    std::array<double, 3> position{};
    double rolloff = 1;
    double referenceDistance = 1;
    double maxDistance = 3.4028234e38;
};

}  // namespace

// Does the work behind `Audio`. The channels are made in `open` and dropped in `close`, so
// pointers and references to them hold in between, even while a handler plays another sound.
struct Audio::Impl {
    Console& console;
    Settings settings;
    std::uint64_t serial = 0;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool silent = false;  // loopback that keeps time but mixes nothing
    bool realDevice = false;
    bool skipAhead = false;
    std::string outputName = "none";
    std::string pendingLine;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    std::vector<Channel> channels;
    int reserved = 0;
    double master = 1;
    double nowMs = 0;
    long long renderedFrames = 0;
    std::array<float, 2> peak{};
    std::vector<float> mixBuffer;
    std::vector<short> decodeBuffer;
    std::vector<std::weak_ptr<const AudioClip>> clips;
    // Notices wait here until `deliver`, so no handler runs in the middle of `finish` or of a loop
    // over the channels.
    std::vector<std::pair<AudioCompletionHandler, AudioCompletion>> notices, spareNotices;

    Impl(Console& c, const Settings& s) : console(c), settings(s) {}

    // Every call works on this output's context, whichever was current before.
    bool bind() const {
        // False when there is no output at all; callers then skip OpenAL work that needs a current
        // context.
        if (!context) return false;
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
        return true;
    }

    // --- output -------------------------------------------------------------

    void open() {
        // Tries the real device first, if the settings ask for it, and falls back to a loopback.
        // Without either, `context` stays null and there are no channels.
        if (settings.useDevice && openDevice()) {
            realDevice = true;
        } else {
            if (settings.useDevice) {
                // Said in the first frame, once the game's log keeps every line.
                pendingLine = "[Audio] No audio device, the game runs silently";
                // The loopback stands in for a device here, so time lost to a stall may be
                // skipped. A loopback chosen by the settings runs through each frame up to the
                // given time.
                skipAhead = true;
            }
            // If this fails too, it replaces the pending line with its own.
            openLoopback();
        }
        if (!context) return;
        alcMakeContextCurrent(context);
        // With this model the gain at distance d is ref / (ref + rolloff * (d - ref)), with d
        // first held between the reference and maximum distances: for ref 1 and rolloff 1, a sound
        // 4 away gets 1 / (1 + 3) = 0.25.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alListener3f(AL_POSITION, 0, 0, 0);
        const ALfloat orientation[6] = {0, 1, 0, 0, 0, 1};  // facing +y, +z up
        alListenerfv(AL_ORIENTATION, orientation);
        alListenerf(AL_GAIN, static_cast<ALfloat>(master));
        makeChannels(settings.channels);
    }

    // Both members are set on success; on failure the device is closed and nulled again, so
    // `openLoopback` starts from nothing.
    bool openDevice() {
        QuietStderr quiet;
        device = alcOpenDevice(settings.deviceName.empty() ? nullptr : settings.deviceName.c_str());
        if (!device) return false;
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        const std::string deviceName = name ? name : "";
        // OpenAL Soft's null output is no device either.
        if (deviceName == "No Output") {
            alcCloseDevice(device);
            device = nullptr;
            return false;
        }
        context = alcCreateContext(device, nullptr);
        if (!context) {
            alcCloseDevice(device);
            device = nullptr;
            return false;
        }
        outputName = deviceName;
        return true;
    }

    // Loopback is an OpenAL extension that renders into memory when told to, so its functions are
    // looked up at run time. A library without them, or a refused context, leaves no output.
    void openLoopback() {
        auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        device = openLoop ? openLoop(nullptr) : nullptr;
        if (!device) {
            pendingLine = "[Audio] No audio output available, sounds are off";
            return;
        }
        renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(device, "alcRenderSamplesSOFT"));
        // Stereo floats are what `mixBuffer` and the peak loop in `update` rely on.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     settings.sampleRate,
                                     0};
        context = renderSamples ? alcCreateContext(device, attributes) : nullptr;
        if (!context) {
            pendingLine = "[Audio] No audio output available, sounds are off";
            alcCloseDevice(device);
            device = nullptr;
            return;
        }
        loopback = true;
        // Nobody hears it: unless asked to mix, it only keeps time.
        silent = !settings.mix;
        outputName = silent ? "silent" : "loopback";
        if (!silent) mixBuffer.resize(2 * kRenderChunkFrames);
    }

    void makeChannels(int count) {
        channels.resize(static_cast<std::size_t>(std::max(count, 0)));
        for (std::size_t i = 0; i < channels.size(); ++i) {
            auto& ch = channels[i];
            // Numbers start at 1, since 0 means "none" as a result and "all" or "pick one" as an
            // argument.
            ch.number = static_cast<int>(i) + 1;
            alGenSources(1, &ch.source);
            if (alGetError() != AL_NO_ERROR) {
                channels.resize(i);  // the output gives no more sources
                break;
            }
        }
    }

    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source. Handlers of sounds cut off here are not called.
    void close() {
        if (!bind()) return;
        for (auto& ch : channels) {
            alSourceStop(ch.source);
            alSourcei(ch.source, AL_BUFFER, 0);
            ch.queue.clear();
            ch.clip.reset();
            ch.decoder.reset();
            alDeleteSources(1, &ch.source);
            if (!ch.streamBuffers.empty())
                alDeleteBuffers(static_cast<ALsizei>(ch.streamBuffers.size()),
                                ch.streamBuffers.data());
        }
        channels.clear();
        // Clips the game still holds outlive the output: free their data now.
        for (auto& weak : clips)
            if (auto clip = weak.lock(); clip && clip->buffer) {
                alDeleteBuffers(1, &clip->buffer);
                // Zeroed so that the clip's destructor, which may run later, does not delete it
                // again.
                clip->buffer = 0;
            }
        *alive = false;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }

    // --- channels -----------------------------------------------------------

    Channel* channel(int number) {
        if (number < 1 || number > static_cast<int>(channels.size())) return nullptr;
        return &channels[static_cast<std::size_t>(number - 1)];
    }
    const Channel* channel(int number) const { return const_cast<Impl*>(this)->channel(number); }

    // Number 0 means each channel, a number out of range none.
    template <class Fn>
    void forChannels(int number, Fn&& fn) {
        if (!bind()) return;
        if (number == 0) {
            for (auto& ch : channels) fn(ch);
        } else if (auto* ch = channel(number)) {
            fn(*ch);
        }
    }

    // --- the source, or its silent stand-in ---------------------------------

    using VoiceState = SilentVoice::State;

    static double queuedFrames(const Channel& ch) {
        double frames = 0;
        for (const auto& piece : ch.queue) frames += static_cast<double>(piece.frames);
        return frames;
    }
    // Such a sound is one queued piece that OpenAL repeats by itself, so the piece does not count
    // as processed and the offset wraps.
    static bool loopsWhole(const Channel& ch) {
        return ch.loopForever && ch.clip && !ch.clip->stream;
    }

    // As in OpenAL, playing a paused source goes on from where it stood, and any other state
    // starts the queue over. The exchange uses up a seek's start, so a later restart begins at 0.
    void sourcePlay(Channel& ch) {
        if (!silent) return alSourcePlay(ch.source);
        auto& v = ch.voice;
        if (v.state != VoiceState::Paused) v.offset = std::exchange(v.nextStart, 0);
        v.state = VoiceState::Playing;
    }
    void sourcePause(Channel& ch) {
        if (!silent) return alSourcePause(ch.source);
        if (ch.voice.state == VoiceState::Playing) ch.voice.state = VoiceState::Paused;
    }
    void sourceStop(Channel& ch) {
        if (!silent) return alSourceStop(ch.source);
        ch.voice.state = VoiceState::Stopped;
    }
    // Drops the whole queue, as setting no buffer does.
    void sourceClear(Channel& ch) {
        if (!silent) return alSourcei(ch.source, AL_BUFFER, 0);
        ch.voice.offset = 0;
    }
    VoiceState sourceState(const Channel& ch) const {
        if (silent) return ch.voice.state;
        ALint state = AL_STOPPED;
        alGetSourcei(ch.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING   ? VoiceState::Playing
               : state == AL_PAUSED  ? VoiceState::Paused
               : state == AL_INITIAL ? VoiceState::Initial
                                     : VoiceState::Stopped;
    }
    // How many pieces at the front of the queue are done. With two pieces of 8192 frames and an
    // offset of 9000, the first ends at 8192 and counts; the second ends at 16384 and stops the
    // loop. A stopped source counts its whole queue, as in OpenAL.
    int processedPieces(const Channel& ch) const {
        if (!silent) {
            ALint processed = 0;
            alGetSourcei(ch.source, AL_BUFFERS_PROCESSED, &processed);
            return processed;
        }
        if (ch.voice.state == VoiceState::Stopped) return static_cast<int>(ch.queue.size());
        if (loopsWhole(ch)) return 0;
        int processed = 0;
        double end = 0;
        for (const auto& piece : ch.queue) {
            end += static_cast<double>(piece.frames);
            if (end > ch.voice.offset) break;
            ++processed;
        }
        return processed;
    }
    long long sampleOffset(const Channel& ch) const {
        if (!silent) {
            ALint offset = 0;
            alGetSourcei(ch.source, AL_SAMPLE_OFFSET, &offset);
            return offset;
        }
        const auto& v = ch.voice;
        if (v.state == VoiceState::Playing || v.state == VoiceState::Paused)
            return static_cast<long long>(v.offset);
        return 0;
    }
    // A seek on a source that is not playing: where its next play starts.
    void setStartOffset(Channel& ch, long long frame) {
        if (!silent) return alSourcei(ch.source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
        ch.voice.nextStart = static_cast<double>(frame);
    }
    // The silent output's mixing: every playing voice moves on by `frames`
    // output frames at its clip's rate and pitch, and stops at its queue's end.
    void advanceSilently(int frames) {
        for (auto& ch : channels) {
            auto& v = ch.voice;
            if (v.state != VoiceState::Playing || !ch.clip) continue;
            // At an output rate of 48000, 256 output frames move a 24000 Hz clip on by 128 source
            // frames at pitch 1 and by 256 at pitch 2.
            v.offset +=
                frames * static_cast<double>(ch.clip->sampleRate) / settings.sampleRate * ch.pitch;
            const double end = queuedFrames(ch);
            if (loopsWhole(ch) && end > 0) {
                // Keeping the remainder, and not going back to 0, holds the position in step with
                // time when a chunk crosses the end.
                v.offset = std::fmod(v.offset, end);
            } else if (v.offset >= end) {
                v.state = VoiceState::Stopped;
                v.offset = 0;
            }
        }
    }

    // A fade from 1 to 0 between 1000 and 3000 ms gives 0.75 at 1500 ms. A paused channel is read
    // at the moment of its pause, because `resume` shifts the fade's times only later.
    double volumeAt(const Channel& ch, double t) const {
        if (!ch.fade.on) return ch.volume;
        if (ch.paused) t = ch.pausedAtMs;
        const double span = ch.fade.endMs - ch.fade.startMs;
        const double progress = span <= 0 ? 1 : std::clamp((t - ch.fade.startMs) / span, 0.0, 1.0);
        return ch.fade.from + (ch.fade.to - ch.fade.from) * progress;
    }

    void applyGain(Channel& ch, double t) {
        alSourcef(ch.source, AL_GAIN, static_cast<ALfloat>(volumeAt(ch, t)));
    }

    void notify(AudioCompletionHandler handler, int number, bool completed) {
        if (handler) notices.emplace_back(std::move(handler), AudioCompletion{number, completed});
    }

    // Ends what the channel plays; its handler hears about it at the next delivery.
    void finish(Channel& ch, bool completed) {
        if (!ch.active) return;
        // The source lets go of its buffers before the clip is reset: dropping the last handle
        // deletes the clip's buffer, which OpenAL refuses while a source uses it.
        sourceStop(ch);
        sourceClear(ch);
        // Needs `ch.clip` to recognise a stream's pieces, so it too runs before the reset.
        clearQueue(ch);
        ch.decoder.reset();
        ch.clip.reset();
        ch.active = false;
        ch.paused = false;
        // A fade-out gives back the volume from before it; a plain fade cut short leaves the
        // channel at the value the fade has at `nowMs`.
        if (ch.fade.on) ch.volume = ch.fade.stopAtEnd ? ch.fade.restore : volumeAt(ch, nowMs);
        ch.fade = Fade{};
        ch.stopAtMs = -1;
        notify(std::move(ch.onComplete), ch.number, completed);
        ch.onComplete = nullptr;
    }

    // A stream's buffers go back to the idle list for the next refill. The buffer of a whole clip
    // belongs to the clip, and may stand in the queue several times.
    void clearQueue(Channel& ch) {
        for (const auto& piece : ch.queue)
            if (ch.clip && ch.clip->stream) ch.idleStreamBuffers.push_back(piece.buffer);
        ch.queue.clear();
    }

    // --- producing data -----------------------------------------------------

    void unqueueProcessed(Channel& ch) {
        // Pieces leave from the front, in step with the source's own queue. The silent offset is
        // counted from that front, so it drops by the piece removed: 9000 becomes 808 after a
        // piece of 8192. A stopped voice is left alone, as its next play sets the offset anew.
        for (int processed = processedPieces(ch); processed > 0 && !ch.queue.empty(); --processed) {
            if (silent) {
                if (ch.voice.state != VoiceState::Stopped)
                    ch.voice.offset -= static_cast<double>(ch.queue.front().frames);
            } else {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(ch.source, 1, &buffer);
            }
            if (ch.clip->stream) ch.idleStreamBuffers.push_back(ch.queue.front().buffer);
            ch.queue.pop_front();
        }
    }

    void queuePiece(Channel& ch, const QueuedPiece& piece) {
        if (!silent) alSourceQueueBuffers(ch.source, 1, &piece.buffer);
        ch.queue.push_back(piece);
    }

    void refill(Channel& ch) {
        if (ch.clip->stream)
            refillStream(ch);
        else
            refillWhole(ch);
    }

    void refillWhole(Channel& ch) {
        if (ch.loopForever) {
            // One piece is enough, as AL_LOOPING repeats it. `producerDone` stays false, since
            // such a sound has no end of its own.
            if (ch.queue.empty()) queuePiece(ch, {ch.clip->buffer, 0, ch.clip->frames});
            return;
        }
        // With `loops` 4, five plays are due: three are queued now, and the other two follow as
        // played pieces leave the queue.
        while (ch.queue.size() < kStaticQueueDepth && ch.playsToQueue > 0) {
            queuePiece(ch, {ch.clip->buffer, 0, ch.clip->frames});
            --ch.playsToQueue;
        }
        ch.producerDone = ch.playsToQueue == 0;
    }

    // Made once and kept until `close`. The silent output makes them too, since its queue hands
    // the same buffers round, though they get no data.
    void ensureStreamBuffers(Channel& ch) {
        if (!ch.streamBuffers.empty()) return;
        ch.streamBuffers.resize(kStreamBuffers);
        alGenBuffers(kStreamBuffers, ch.streamBuffers.data());
        ch.idleStreamBuffers = ch.streamBuffers;
    }

    // The silent output queues the same pieces, counted from the file's
    // length: nothing is decoded.
    void refillStream(Channel& ch) {
        const int channelsInFile = ch.clip->channels;
        if (!silent)
            decodeBuffer.resize(static_cast<std::size_t>(kStreamBufferFrames * channelsInFile));
        // Fills one idle buffer per turn, until none is left or the file has ended for good.
        while (!ch.producerDone && !ch.idleStreamBuffers.empty()) {
            sf_count_t filled = 0;
            // The piece is filed under its first frame even if it wraps: in a looped file of 10000
            // frames, the second piece starts at 8192, takes 1808 frames to the end and 6384 more
            // from the start.
            const sf_count_t start = ch.decodeFrame;
            while (filled < kStreamBufferFrames) {
                const sf_count_t got =
                    silent ? std::min<sf_count_t>(kStreamBufferFrames - filled,
                                                  ch.clip->frames - ch.decodeFrame)
                           : sf_readf_short(ch.decoder.get(),
                                            decodeBuffer.data() + filled * channelsInFile,
                                            kStreamBufferFrames - filled);
                if (got > 0) {
                    filled += got;
                    ch.decodeFrame += got;
                    continue;
                }
                // The end of the file: start again while repetitions remain.
                if ((ch.loopForever || ch.loopsLeft > 0) && ch.clip->frames > 0 &&
                    (silent || sf_seek(ch.decoder.get(), 0, SEEK_SET) == 0)) {
                    // A short file may wrap inside one buffer: 3000 frames with one repetition
                    // left give a single piece of 6000 frames, and then `producerDone` is set.
                    if (!ch.loopForever) --ch.loopsLeft;
                    ch.decodeFrame = 0;
                    continue;
                }
                ch.producerDone = true;
                break;
            }
            // An end that falls exactly on a piece's edge leaves nothing to queue, and the idle
            // buffer stays idle.
            if (filled == 0) break;
            const ALuint buffer = ch.idleStreamBuffers.back();
            ch.idleStreamBuffers.pop_back();
            // OpenAL copies the data, so `decodeBuffer` can be reused for the next piece and
            // shared by the channels.
            if (!silent)
                alBufferData(buffer, formatFor(channelsInFile), decodeBuffer.data(),
                             static_cast<ALsizei>(filled * channelsInFile * sizeof(short)),
                             ch.clip->sampleRate);
            queuePiece(ch, {buffer, start, filled});
        }
    }

    // Refills, notices the end, runs fades and durations at time `t`.
    void service(Channel& ch, double t) {
        if (!ch.active) return;
        // Limits are not tested while paused, as their times are stale until `resume` shifts them.
        // If a fade-out and a duration are both due, the fade-out wins and the handler hears
        // `false`.
        if (!ch.paused) {
            if (ch.fade.on && t >= ch.fade.endMs) {
                if (ch.fade.stopAtEnd) {
                    finish(ch, false);
                    return;
                }
                ch.volume = ch.fade.to;
                ch.fade = Fade{};
            }
            if (ch.stopAtMs >= 0 && t >= ch.stopAtMs) {
                finish(ch, true);
                return;
            }
        }
        // Must come before the refill, which for a stream can fill only idle buffers.
        unqueueProcessed(ch);
        refill(ch);
        // Asked after the refill: a source that ran dry has new pieces by now and only needs
        // starting again, while one with an empty queue and no more data has played to its end.
        if (sourceState(ch) == VoiceState::Stopped && !ch.paused) {
            if (ch.queue.empty() && ch.producerDone) {
                finish(ch, true);
                return;
            }
            sourcePlay(ch);  // ran dry before the next refill
        }
        applyGain(ch, t);
    }

    void serviceAll(double t) {
        for (auto& ch : channels) service(ch, t);
    }

    // --- playing ------------------------------------------------------------

    int play(const AudioClipHandle& clip, AudioPlay options) {
        // Refusals go through `notify` as endings do, so the handler is told at the next delivery
        // and not inside this call. A clip from another output is refused, as its buffer belongs
        // to a different context.
        if (!context || !clip || clip->engine.lock() != alive) {
            notify(std::move(options.onComplete), 0, false);
            return 0;
        }
        // A number given by the caller may name a reserved or busy channel; 0 takes the lowest one
        // that is neither; a negative number finds none.
        Channel* ch = options.channel > 0 ? channel(options.channel) : nullptr;
        if (options.channel == 0) {
            for (auto& c : channels)
                if (!c.reserved && !c.active) {
                    ch = &c;
                    break;
                }
        }
        if (!ch) {
            notify(std::move(options.onComplete), 0, false);
            return 0;
        }
        finish(*ch, false);  // a channel asked for by number is taken over
        // Each play of a stream opens its own decoder, so one clip can sound on several channels
        // at different places.
        SndFilePtr decoder;
        if (clip->stream) {
            SF_INFO info;
            std::string error;
            decoder = openSoundFile(clip->path, info, error);
            if (!decoder) {
                console.print("[Audio] " + error);
                notify(std::move(options.onComplete), 0, false);
                return 0;
            }
            ensureStreamBuffers(*ch);
        }
        ch->clip = clip;
        ch->decoder = std::move(decoder);
        ch->active = true;
        ch->paused = false;
        ch->loopForever = options.loops < 0;
        ch->loopsLeft = clip->stream ? std::max(options.loops, 0) : 0;
        // `loops` counts repetitions after the first play, so 2 means 3 plays.
        ch->playsToQueue = clip->stream ? 0 : std::max(options.loops, 0) + 1;
        ch->producerDone = false;
        ch->decodeFrame = 0;
        ch->onComplete = std::move(options.onComplete);
        ch->stopAtMs = options.durationMs > 0 ? nowMs + options.durationMs : -1;
        ch->fade = Fade{};
        sourceClear(*ch);
        // Only an endless whole clip loops in OpenAL; a stream looped there would repeat its few
        // queued buffers, not the file.
        alSourcei(ch->source, AL_LOOPING, ch->loopForever && !clip->stream ? AL_TRUE : AL_FALSE);
        refill(*ch);
        // Rises to the channel's standing volume. The gain is applied before the source starts, so
        // the first samples do not come at full level.
        if (options.fadeInMs > 0) startFade(*ch, 0, ch->volume, options.fadeInMs, false);
        applyGain(*ch, nowMs);
        // A new voice is neither paused nor moved, so the silent output starts this sound at frame
        // 0.
        ch->voice = SilentVoice{};
        sourcePlay(*ch);
        return ch->number;
    }

    void startFade(Channel& ch, double from, double to, double timeMs, bool stopAtEnd) {
        // A fade-out started over another keeps the first one's `restore`: a channel at 0.8 that
        // is halfway down at 0.4 still comes back to 0.8.
        const double restore = ch.fade.on && ch.fade.stopAtEnd ? ch.fade.restore : ch.volume;
        ch.fade = Fade{true, from, to, nowMs, nowMs + timeMs, stopAtEnd, restore};
        // A plain fade's target becomes the channel's volume at once, and `volumeAt` hides it
        // until the fade ends. A fade-out begun meanwhile therefore restores the target.
        if (!stopAtEnd) ch.volume = to;
    }

    void seek(Channel& ch, double ms) {
        if (!ch.active) return;
        const auto& clip = *ch.clip;
        // Rounded to the nearest frame and held inside the file: at 44100 Hz, 1500 ms is frame
        // 66150, and a time past the end gives the last frame.
        const sf_count_t frame = std::clamp<sf_count_t>(
            static_cast<sf_count_t>(std::llround(ms * clip.sampleRate / 1000.0)), 0,
            std::max<sf_count_t>(clip.frames - 1, 0));
        // Must precede the stop: a stopped source reports its whole queue as processed, and plays
        // still to come would be dropped without being counted.
        unqueueProcessed(ch);
        sourceStop(ch);
        // With three plays due and the first one over, two pieces are queued; both go back to the
        // count and are queued afresh.
        if (!clip.stream && !ch.loopForever)
            ch.playsToQueue += static_cast<int>(ch.queue.size());  // the current play restarts
        sourceClear(ch);
        clearQueue(ch);
        ch.producerDone = false;
        // A stream jumps in the file before decoding, so its queue begins at the new frame. A
        // whole clip is one buffer, and the source itself has to start inside it.
        if (clip.stream) {
            if (!silent) sf_seek(ch.decoder.get(), frame, SEEK_SET);
            ch.decodeFrame = frame;
            refill(ch);
        } else {
            refill(ch);
            setStartOffset(ch, frame);
        }
        // A paused channel is started and paused again at once, so that the source stands at the
        // new position when `resume` plays it.
        sourcePlay(ch);
        if (ch.paused) sourcePause(ch);
    }

    double positionMs(const Channel& ch) const {
        if (!bind() || !ch.active || ch.queue.empty() || ch.clip->sampleRate <= 0) return 0;
        sf_count_t remaining = sampleOffset(ch);
        for (const auto& piece : ch.queue) {
            if (remaining < piece.frames) {
                // A piece that wraps the end of a looped file is brought back by the remainder: in
                // a file of 10000 frames, 3000 frames into the piece from 8192 is 11192, so frame
                // 1192.
                sf_count_t frame = piece.startFrame + remaining;
                if (ch.clip->frames > 0) frame %= ch.clip->frames;
                return 1000.0 * static_cast<double>(frame) / ch.clip->sampleRate;
            }
            remaining -= piece.frames;
        }
        return ch.clip->durationMs();
    }

    // --- mixing -------------------------------------------------------------

    void update(double now) {
        if (!pendingLine.empty()) console.print(std::exchange(pendingLine, {}));
        // Even with no output the clock moves and notices go out, so handlers of refused sounds
        // are answered.
        if (!bind()) {
            nowMs = now;
            deliver();
            return;
        }
        // A real device mixes on its own; a loopback is moved on here, in whole frames up to
        // `now`.
        if (loopback) {
            const auto rate = static_cast<double>(settings.sampleRate);
            const auto target = static_cast<long long>(std::floor(now * rate / 1000.0));
            const auto skipLimit = static_cast<long long>(kSilentCatchUpMs * rate / 1000.0);
            // After a stall of 1000 ms at 48000 Hz, 48000 frames are due but the limit is 12000,
            // so the count jumps ahead and only the last 250 ms are run.
            if (skipAhead && target - renderedFrames > skipLimit)
                renderedFrames = target - skipLimit;
            peak = {0, 0};
            while (renderedFrames < target) {
                const auto frames = static_cast<int>(
                    std::min<long long>(kRenderChunkFrames, target - renderedFrames));
                // Each chunk is serviced at its own time, so fades and ends fall where they belong
                // within a long update. The maximum keeps the clock from going back, as `target`
                // is rounded down: 10.01 ms at 48000 Hz gives frame 480, which is 10 ms.
                nowMs = std::max(nowMs, 1000.0 * static_cast<double>(renderedFrames) / rate);
                serviceAll(nowMs);
                if (silent) {
                    advanceSilently(frames);
                } else {
                    renderSamples(device, mixBuffer.data(), frames);
                    for (int i = 0; i < frames; ++i) {
                        peak[0] = std::max(peak[0], std::fabs(mixBuffer[2 * i]));
                        peak[1] = std::max(peak[1], std::fabs(mixBuffer[2 * i + 1]));
                    }
                }
                renderedFrames += frames;
            }
        }
        nowMs = now;
        // Once more at the exact time; with a real device this is the only service of the update.
        serviceAll(nowMs);
        deliver();
    }

    // Runs after the loops over the channels, so a handler may play or stop sounds. Notices it
    // causes wait for the next update.
    void deliver() {
        if (notices.empty()) return;
        // The two lists take turns, so neither gives up its room; a handler may queue more.
        auto due = std::exchange(notices, std::move(spareNotices));
        notices.clear();
        for (auto& [handler, notice] : due) handler(notice);
        due.clear();
        spareNotices = std::move(due);
    }
};

Audio::Audio(Console& console, const Settings& settings)
    : impl_(std::make_unique<Impl>(console, settings)) {
    static std::uint64_t outputs = 0;
    impl_->serial = ++outputs;
    impl_->open();
}

Audio::~Audio() {
    impl_->close();
}

std::uint64_t Audio::serial() const {
    return impl_->serial;
}
bool Audio::hasDevice() const {
    return impl_->realDevice;
}
std::string Audio::outputName() const {
    return impl_->outputName;
}

namespace {

std::shared_ptr<AudioClip> describe(const std::filesystem::path& path, const SF_INFO& info,
                                    bool stream, const std::shared_ptr<bool>& engine,
                                    ALCcontext* context) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->stream = stream;
    clip->channels = info.channels;
    clip->sampleRate = info.samplerate;
    clip->frames = info.frames;
    clip->engine = engine;
    clip->context = context;
    return clip;
}

}  // namespace

// Decodes the whole file up front, so that playing it needs no file access. Without an output the
// clip is still returned, with its duration but no buffer, and `play` refuses it.
AudioClipHandle Audio::loadSound(const std::filesystem::path& path, std::string& error) {
    SF_INFO info;
    auto file = openSoundFile(path, info, error);
    if (!file) return nullptr;
    std::vector<short> samples;
    std::vector<short> block(static_cast<std::size_t>(4096 * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_short(file.get(), block.data(), 4096);
        if (got <= 0) break;
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
    }
    if (samples.empty()) {
        error = "Cannot play " + path.string() + ": it holds no sound";
        return nullptr;
    }
    // Counted from what was decoded, in case the header says otherwise: 88200 stereo samples are
    // 44100 frames. Seeks and positions rest on this number.
    info.frames = static_cast<sf_count_t>(samples.size()) / info.channels;
    auto clip = describe(path, info, false, impl_->alive, impl_->context);
    if (impl_->bind()) {
        alGenBuffers(1, &clip->buffer);
        alBufferData(clip->buffer, formatFor(info.channels), samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(short)), info.samplerate);
        // Returning drops the clip, whose destructor deletes the buffer if one was made.
        if (alGetError() != AL_NO_ERROR) {
            error = "Cannot play " + path.string() + ": the output refused its data";
            return nullptr;
        }
    }
    // Forgets clips that are gone, so the list does not grow with each load. `close` uses it to
    // free the buffers of clips still held.
    std::erase_if(impl_->clips, [](const auto& w) { return w.expired(); });
    impl_->clips.push_back(clip);
    return clip;
}

// Opens the file to check it and read its header, then closes it again. The clip is not entered in
// `clips`, as it owns no buffer.
AudioClipHandle Audio::loadStream(const std::filesystem::path& path, std::string& error) {
    SF_INFO info;
    auto file = openSoundFile(path, info, error);
    if (!file) return nullptr;
    return describe(path, info, true, impl_->alive, impl_->context);
}

double Audio::durationMs(const AudioClip& clip) {
    return clip.durationMs();
}
const std::filesystem::path& Audio::path(const AudioClip& clip) {
    return clip.path;
}
bool Audio::isStream(const AudioClip& clip) {
    return clip.stream;
}

int Audio::channelCount() const {
    return static_cast<int>(impl_->channels.size());
}

// Reserves the lowest numbers: with a count of 2, channels 1 and 2 are passed over when a channel
// is picked, though a sound can still be played on them by number.
void Audio::reserveChannels(int count) {
    impl_->reserved = std::clamp(count, 0, channelCount());
    for (auto& ch : impl_->channels) ch.reserved = ch.number <= impl_->reserved;
}

int Audio::reservedChannels() const {
    return impl_->reserved;
}

int Audio::freeChannelCount() const {
    return static_cast<int>(std::count_if(impl_->channels.begin(), impl_->channels.end(),
                                          [](const Channel& c) { return !c.active; }));
}

int Audio::unreservedFreeChannelCount() const {
    return static_cast<int>(
        std::count_if(impl_->channels.begin(), impl_->channels.end(),
                      [](const Channel& c) { return !c.active && !c.reserved; }));
}

int Audio::findFreeChannel() const {
    for (const auto& c : impl_->channels)
        if (!c.active && !c.reserved) return c.number;
    return 0;
}

// True while paused too. It lasts until `finish`, so a sound that has just run out still counts
// until an update notices.
bool Audio::isChannelActive(int channel) const {
    const auto* ch = impl_->channel(channel);
    return ch && ch->active;
}

bool Audio::isChannelPlaying(int channel) const {
    const auto* ch = impl_->channel(channel);
    return ch && ch->active && !ch->paused;
}

bool Audio::isChannelPaused(int channel) const {
    const auto* ch = impl_->channel(channel);
    return ch && ch->active && ch->paused;
}

int Audio::play(const AudioClipHandle& clip, AudioPlay options) {
    impl_->bind();
    return impl_->play(clip, std::move(options));
}

// Answers the handler of a sound that did not get as far as `play`, in the same way as a refused
// one.
void Audio::refuse(AudioCompletionHandler handler) {
    impl_->notify(std::move(handler), 0, false);
}

void Audio::stop(int channel) {
    impl_->forChannels(channel, [&](Channel& ch) { impl_->finish(ch, false); });
}

// The time of the pause is kept for `volumeAt`, which holds the fade there, and for `resume`.
void Audio::pause(int channel) {
    impl_->forChannels(channel, [&](Channel& ch) {
        if (!ch.active || ch.paused) return;
        impl_->sourcePause(ch);
        ch.paused = true;
        ch.pausedAtMs = impl_->nowMs;
    });
}

void Audio::resume(int channel) {
    impl_->forChannels(channel, [&](Channel& ch) {
        if (!ch.active || !ch.paused) return;
        // Fades and durations stand still while paused.
        const double pausedFor = impl_->nowMs - ch.pausedAtMs;
        // Paused at 2000 and resumed at 5000 ms, a fade due to end at 2500 now ends at 5500.
        if (ch.fade.on) {
            ch.fade.startMs += pausedFor;
            ch.fade.endMs += pausedFor;
        }
        if (ch.stopAtMs >= 0) ch.stopAtMs += pausedFor;
        ch.paused = false;
        impl_->sourcePlay(ch);
    });
}

void Audio::rewind(int channel) {
    impl_->bind();
    if (auto* ch = impl_->channel(channel)) impl_->seek(*ch, 0);
}

void Audio::rewind(const AudioClip& clip) {
    impl_->bind();
    for (auto& ch : impl_->channels)
        if (ch.active && ch.clip.get() == &clip) impl_->seek(ch, 0);
}

void Audio::seek(int channel, double ms) {
    impl_->bind();
    if (auto* ch = impl_->channel(channel)) impl_->seek(*ch, ms);
}

void Audio::setVolume(int channel, double volume) {
    impl_->forChannels(channel, [&](Channel& ch) {
        const bool stopping = ch.fade.on && ch.fade.stopAtEnd;
        ch.volume = std::clamp(volume, 0.0, 1.0);
        if (stopping) {
            ch.fade.restore = ch.volume;  // the fade-out goes on; this volume comes back after
        } else {
            // A plain fade is given up, as its next step would override the new volume.
            ch.fade = Fade{};
            impl_->applyGain(ch, impl_->nowMs);
        }
    });
}

// The level at this moment, in the middle of a fade too, and not a plain fade's target, which
// `ch->volume` already holds.
double Audio::volume(int channel) const {
    const auto* ch = impl_->channel(channel);
    return ch ? impl_->volumeAt(*ch, impl_->nowMs) : 0;
}

// Works on the listener, so it scales the channels without touching their own volumes. The value
// is remembered even without an output.
void Audio::setMasterVolume(double volume) {
    impl_->bind();
    impl_->master = std::clamp(volume, 0.0, 1.0);
    if (impl_->context) alListenerf(AL_GAIN, static_cast<ALfloat>(impl_->master));
}

double Audio::masterVolume() const {
    return impl_->master;
}

void Audio::fade(int channel, double volume, double timeMs) {
    impl_->forChannels(channel, [&](Channel& ch) {
        const double to = std::clamp(volume, 0.0, 1.0);
        // An idle channel takes the volume at once, since `service` skips it and a fade would not
        // end.
        if (timeMs <= 0 || !ch.active) {
            setVolume(ch.number, to);
            return;
        }
        impl_->startFade(ch, impl_->volumeAt(ch, impl_->nowMs), to, timeMs, false);
    });
}

void Audio::fadeOut(int channel, double timeMs) {
    impl_->forChannels(channel, [&](Channel& ch) {
        if (!ch.active) return;
        if (timeMs <= 0) {
            impl_->finish(ch, false);
            return;
        }
        // Starts from the present level, so a fade-out begun during a fade-in does not jump up
        // first.
        impl_->startFade(ch, impl_->volumeAt(ch, impl_->nowMs), 0, timeMs, true);
    });
}

// `advanceSilently` reads the field and OpenAL the source's property, so both are set. The lower
// limit keeps the pitch above zero, where a sound would stand still.
void Audio::setPitch(int channel, double pitch) {
    impl_->bind();
    if (auto* ch = impl_->channel(channel)) {
        ch->pitch = std::clamp(pitch, 0.01, 10.0);
        alSourcef(ch->source, AL_PITCH, static_cast<ALfloat>(ch->pitch));
    }
}

// OpenAL by default places only mono buffers in space; a stereo clip ignores the position.
void Audio::setPosition(int channel, double x, double y, double z) {
    impl_->bind();
    if (auto* ch = impl_->channel(channel)) {
        ch->position = {x, y, z};
        alSource3f(ch->source, AL_POSITION, static_cast<ALfloat>(x), static_cast<ALfloat>(y),
                   static_cast<ALfloat>(z));
    }
}

void Audio::setDistances(int channel, double rolloff, double referenceDistance,
                         double maxDistance) {
    impl_->bind();
    if (auto* ch = impl_->channel(channel)) {
        // OpenAL rejects negative values and would keep the old setting, so they are raised to 0.
        ch->rolloff = std::max(rolloff, 0.0);
        ch->referenceDistance = std::max(referenceDistance, 0.0);
        ch->maxDistance = std::max(maxDistance, 0.0);
        alSourcef(ch->source, AL_ROLLOFF_FACTOR, static_cast<ALfloat>(ch->rolloff));
        alSourcef(ch->source, AL_REFERENCE_DISTANCE, static_cast<ALfloat>(ch->referenceDistance));
        alSourcef(ch->source, AL_MAX_DISTANCE, static_cast<ALfloat>(ch->maxDistance));
    }
}

AudioChannelState Audio::channelState(int channel) const {
    AudioChannelState s;
    const auto* ch = impl_->channel(channel);
    if (!ch) return s;
    s.channel = ch->number;
    s.reserved = ch->reserved;
    s.active = ch->active;
    s.paused = ch->paused;
    if (ch->active) {
        s.path = ch->clip->path.string();
        s.stream = ch->clip->stream;
        // -1 stands for endless. For a whole clip the play being heard is still in the queue and
        // is taken off: `loops` 2 queues three pieces, so 0 + 3 - 1 = 2 are left. A stream's count
        // falls when the decoder wraps, ahead of what is heard.
        s.loopsLeft = ch->loopForever ? -1
                      : ch->clip->stream
                          ? ch->loopsLeft
                          : ch->playsToQueue + static_cast<int>(ch->queue.size()) - 1;
        s.positionMs = impl_->positionMs(*ch);
    }
    s.volume = impl_->volumeAt(*ch, impl_->nowMs);
    s.fading = ch->fade.on;
    s.stopping = ch->fade.on && ch->fade.stopAtEnd;
    s.fadeTarget = ch->fade.on ? ch->fade.to : ch->volume;
    s.fadeEndMs = ch->fade.endMs;
    s.pitch = ch->pitch;
    s.position = ch->position;
    s.rolloff = ch->rolloff;
    s.referenceDistance = ch->referenceDistance;
    s.maxDistance = ch->maxDistance;
    return s;
}

std::vector<AudioChannelState> Audio::activeChannels() const {
    std::vector<AudioChannelState> out;
    for (const auto& ch : impl_->channels)
        if (ch.active) out.push_back(channelState(ch.number));
    return out;
}

// Left and right peaks of the chunks mixed in the last update. They stay 0 on a real device and on
// the silent output, where no samples pass through here.
std::array<float, 2> Audio::outputPeak() const {
    return impl_->peak;
}

void Audio::update(double nowMs) {
    impl_->update(nowMs);
}

}  // namespace platform
