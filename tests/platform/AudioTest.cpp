/*
 * Moves a hand-driven clock through the audio output and checks channel numbers, positions,
 * volumes and completion notices against it. Sounds are tones written into a temporary folder, so
 * their lengths are known and each check can sit just before or just after an expected end.
 * Starting, stopping or seeking acts at the time of the last update, while notices arrive during a
 * later update, so the order of update and play calls matters throughout. The fixture cases share
 * one output and one list of notices; the last two tests build their own, one to compare the
 * silent and mixing outputs, one to go through the headless platform.
 */
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Platform.h"
#include "support/SoundFiles.h"
#include "support/TestRuntime.h"

namespace {

using platform::Audio;
using platform::AudioClipHandle;
using platform::AudioCompletion;

// A loopback output of its own, driven by hand: update(ms) mixes up to that
// time. Every case runs on the mixing output and on the silent one (the
// parameter: whether it mixes), which must keep the same time.
struct AudioFixture : ::testing::TestWithParam<bool> {
    std::filesystem::path dir = pbtest::makeTempDir("pb-audio");
    // The console writes to this stream and the output is built on the console, so the three are
    // declared in that order and destroyed in reverse.
    std::ostringstream lines;
    platform::Console console{&lines};
    std::unique_ptr<Audio> audio;
    std::vector<AudioCompletion> heard;

    // The channel numbers and free counts expected in the cases below rest on these four channels.
    void SetUp() override { makeAudio(4); }
    void TearDown() override {
        // The output goes first, since streamed clips are loaded from files in the folder removed
        // next.
        audio.reset();
        std::filesystem::remove_all(dir);
    }
    void makeAudio(int channels) {
        // The old output is destroyed before the new one is built, so two never exist side by
        // side. Clips loaded from the old one become stale.
        audio.reset();
        audio =
            std::make_unique<Audio>(console, Audio::Settings{.mix = mixes(), .channels = channels});
    }

    // The tone is written once per name: a second call with the same name reuses the file and
    // ignores ms, so a different length needs a different name. A failed load is reported here,
    // but the empty clip is still returned.
    AudioClipHandle tone(const std::string& name, double ms, bool stream = false) {
        const auto path = dir / (name + ".wav");
        if (!std::filesystem::exists(path)) pbtest::writeTone(path, ms);
        std::string error;
        auto clip = stream ? audio->loadStream(path, error) : audio->loadSound(path, error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    bool mixes() const { return GetParam(); }
    // The handler keeps a pointer to the fixture and copies each notice into heard, in the order
    // of delivery.
    platform::AudioCompletionHandler recorder() {
        return [this](const AudioCompletion& c) { heard.push_back(c); };
    }
    // Mixes in 1/60 s frames from `fromMs` to `toMs`.
    void run(double fromMs, double toMs) {
        // The small allowance keeps the last frame when added rounding puts it just past toMs:
        // 1000 to 1500 is 30 steps and should end on 1500.
        for (double t = fromMs; t <= toMs + 1e-9; t += 1000.0 / 60) audio->update(t);
    }
};

TEST_P(AudioFixture, AWholeSoundPlaysToItsEndAndReportsCompletionInTheFrameAfter) {
    auto clip = tone("beep", 500);
    EXPECT_NEAR(Audio::durationMs(*clip), 500, 0.05);
    audio->update(0);
    const int ch = audio->play(clip, {.onComplete = recorder()});
    // Channels are numbered from 1, which leaves 0 free to mean that no channel was found.
    ASSERT_EQ(ch, 1);
    EXPECT_EQ(audio->channelState(ch).path, (dir / "beep.wav").string());
    EXPECT_TRUE(audio->isChannelPlaying(ch));
    EXPECT_EQ(audio->freeChannelCount(), 3);

    // The 500 ms tone started at 0, so 490 and 510 lie on either side of its end.
    audio->update(490);
    EXPECT_TRUE(heard.empty());
    if (mixes())
        EXPECT_GT(audio->outputPeak()[0], 0.2f);  // the tone is really mixed
    else
        EXPECT_EQ(audio->outputPeak()[0], 0.0f);  // and here it is not
    EXPECT_NEAR(audio->channelState(ch).positionMs, 490, 10);

    audio->update(510);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].channel, ch);
    EXPECT_TRUE(heard[0].completed);
    EXPECT_FALSE(audio->isChannelActive(ch));
    EXPECT_EQ(audio->freeChannelCount(), 4);
}

TEST_P(AudioFixture, LoopsRepeatTheSoundAndMinusOneRepeatsUntilStopped) {
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "streamed" : "whole");
        heard.clear();
        // A new output for each pass gives the streamed clip idle channels and a clock that starts
        // at 0 again.
        makeAudio(4);
        auto clip = tone(stream ? "loopS" : "loopW", 100, stream);
        audio->update(0);
        // loops counts the repeats after the first pass: 2 means three passes of 100 ms, so the
        // end falls at 300, between the updates at 290 and 310.
        const int twice = audio->play(clip, {.loops = 2, .onComplete = recorder()});
        const int forever = audio->play(clip, {.loops = -1, .onComplete = recorder()});
        audio->update(290);
        EXPECT_TRUE(heard.empty());
        audio->update(310);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].channel, twice);
        // One update jumps almost 4.7 seconds, many passes of the clip, and the endless loop must
        // survive it.
        audio->update(5000);
        EXPECT_TRUE(audio->isChannelPlaying(forever));
        audio->stop(forever);
        EXPECT_FALSE(audio->isChannelActive(forever));
        EXPECT_EQ(heard.size(), 1u) << "a stop is heard at the next update, not inside stop()";
        audio->update(5016);
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[1].channel, forever);
        EXPECT_FALSE(heard[1].completed);
    }
}

TEST_P(AudioFixture, ReservedChannelsAreOnlyPlayedByNumber) {
    auto clip = tone("beep", 1000);
    // Reserves channels 1 and 2, so automatic choice is left with 3 and 4.
    audio->reserveChannels(2);
    EXPECT_EQ(audio->unreservedFreeChannelCount(), 2);
    EXPECT_EQ(audio->play(clip, {}), 3);
    EXPECT_EQ(audio->play(clip, {}), 4);
    // Both unreserved channels are now busy. The automatic search answers 0 although the plain
    // free count still includes the two reserved ones.
    EXPECT_EQ(audio->findFreeChannel(), 0);
    EXPECT_EQ(audio->freeChannelCount(), 2);
    EXPECT_EQ(audio->play(clip, {.onComplete = recorder()}), 0);
    // Naming the channel is what gets past the reservation.
    EXPECT_EQ(audio->play(clip, {.channel = 2}), 2);
    EXPECT_TRUE(audio->channelState(2).reserved);

    audio->update(16);
    ASSERT_EQ(heard.size(), 1u) << "a play that found no channel still hears its end";
    EXPECT_EQ(heard[0].channel, 0);
    EXPECT_FALSE(heard[0].completed);
}

TEST_P(AudioFixture, PlayingOnABusyChannelTakesItOverAndEndsTheOldSoundFirst) {
    auto clip = tone("beep", 1000);
    std::vector<std::string> order;
    // The notices are written as text, with completed as 1 or 0, so a single comparison checks
    // both their order and how each sound ended.
    audio->play(clip, {.channel = 2, .onComplete = [&](const AudioCompletion& c) {
                           order.push_back("old " + std::to_string(c.completed));
                       }});
    audio->update(100);
    audio->play(clip, {.channel = 2, .onComplete = [&](const AudioCompletion& c) {
                           order.push_back("new " + std::to_string(c.completed));
                       }});
    // The new sound starts from its beginning at once, though the old one's notice waits for the
    // next update.
    EXPECT_NEAR(audio->channelState(2).positionMs, 0, 1);
    audio->update(116);
    EXPECT_EQ(order, (std::vector<std::string>{"old 0"}));
    // The second sound began at 100 and lasts 1000 ms, so it has run out by 1200.
    audio->update(1200);
    EXPECT_EQ(order, (std::vector<std::string>{"old 0", "new 1"}));
}

TEST_P(AudioFixture, FadesReachTheirVolumeAtTheirTimeAndStandStillWhilePaused) {
    auto clip = tone("long", 5000);
    audio->update(1000);
    const int ch = audio->play(clip, {});
    audio->setVolume(ch, 0.8);
    // From 0.8 to 0.2 in 600 ms: halfway, at 1300, the volume is 0.8 - 0.3 = 0.5.
    audio->fade(ch, 0.2, 600);
    audio->update(1300);
    EXPECT_NEAR(audio->volume(ch), 0.5, 1e-9);
    // The pause from 1300 to 2000 must not use up the fade. Its remaining 300 ms start at the
    // resume, so it ends at 2300 instead of 1600.
    audio->pause(ch);
    audio->update(2000);
    EXPECT_NEAR(audio->volume(ch), 0.5, 1e-9);
    audio->resume(ch);
    audio->update(2299);
    EXPECT_TRUE(audio->channelState(ch).fading);
    audio->update(2300);
    EXPECT_NEAR(audio->volume(ch), 0.2, 1e-9);
    EXPECT_FALSE(audio->channelState(ch).fading);

    // A fade-out stops the channel at its end and gives the channel its volume back.
    audio->play(clip, {.channel = ch, .onComplete = recorder()});
    // Fading starts from the channel's 0.2 at 2300, which gives 0.1 at 2500 and silence at 2700.
    audio->fadeOut(ch, 400);
    audio->update(2500);
    EXPECT_NEAR(audio->volume(ch), 0.1, 1e-9);
    EXPECT_TRUE(audio->channelState(ch).stopping);
    EXPECT_TRUE(audio->isChannelPlaying(ch));
    audio->update(2700);
    EXPECT_FALSE(audio->isChannelActive(ch));
    // The first play on this channel had no handler, so the one notice belongs to the faded sound,
    // which counts as cut and not as completed.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FALSE(heard[0].completed);
    EXPECT_NEAR(audio->volume(ch), 0.2, 1e-9);
}

TEST_P(AudioFixture, AFadeInRisesFromSilenceToTheChannelVolume) {
    auto clip = tone("long", 5000);
    // The volume is set while the channel is idle and must still be there when play starts. The
    // fade-in climbs to it: 0.3 after 100 of 200 ms, then 0.6.
    audio->setVolume(3, 0.6);
    audio->update(0);
    const int ch = audio->play(clip, {.channel = 3, .fadeInMs = 200});
    EXPECT_NEAR(audio->volume(ch), 0, 1e-9);
    audio->update(100);
    EXPECT_NEAR(audio->volume(ch), 0.3, 1e-9);
    audio->update(200);
    EXPECT_NEAR(audio->volume(ch), 0.6, 1e-9);
}

TEST_P(AudioFixture, DurationStopsTheSoundAsCompleted) {
    auto clip = tone("long", 5000);
    audio->update(0);
    // The 5000 ms tone is cut at 250, and reaching that limit counts as completed, unlike a stop
    // or a fade-out. The update at exactly 250 already reports it.
    audio->play(clip, {.durationMs = 250, .onComplete = recorder()});
    audio->update(249);
    EXPECT_TRUE(heard.empty());
    audio->update(250);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].completed);
}

TEST_P(AudioFixture, SeekAndRewindMoveThePlaybackPosition) {
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "streamed" : "whole");
        heard.clear();
        makeAudio(4);
        auto clip = tone(stream ? "seekS" : "seekW", 1000, stream);
        audio->update(0);
        const int ch = audio->play(clip, {.onComplete = recorder()});
        audio->update(100);
        // Seeking to 700 at time 100 leaves 300 ms, which moves the end from 1000 to 400; the
        // updates at 350 and 410 lie on either side.
        audio->seek(ch, 700);
        EXPECT_NEAR(audio->channelState(ch).positionMs, 700, 1);
        audio->update(350);
        EXPECT_TRUE(heard.empty());
        audio->update(410);
        ASSERT_EQ(heard.size(), 1u) << "300 ms were left after the seek";

        const int again = audio->play(clip, {});
        audio->update(900);
        // Rewinding takes the clip and not a channel: the channel playing it goes back to 0 from
        // about 490 ms.
        audio->rewind(*clip);
        EXPECT_NEAR(audio->channelState(again).positionMs, 0, 1);
    }
}

// Both channels play the same streamed clip, so each must keep its own position and volume. The
// first ends with its fade at 2000, the second by running out at 4000, which fixes the order of
// the notices.
TEST_P(AudioFixture, SeveralStreamsPlayAtOnceAndCrossFade) {
    auto clip = tone("music", 3000, true);
    audio->update(0);
    const int a = audio->play(clip, {.onComplete = recorder()});
    audio->update(1000);
    const int b = audio->play(clip, {.fadeInMs = 1000, .onComplete = recorder()});
    audio->fadeOut(a, 1000);
    run(1000, 1500);
    EXPECT_NEAR(audio->volume(a), 0.5, 0.02);
    EXPECT_NEAR(audio->volume(b), 0.5, 0.02);
    EXPECT_NEAR(audio->channelState(a).positionMs, 1500, 25);
    EXPECT_NEAR(audio->channelState(b).positionMs, 500, 25);
    run(1500, 2100);
    EXPECT_FALSE(audio->isChannelActive(a));
    EXPECT_TRUE(audio->isChannelPlaying(b));
    run(2100, 4100);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].channel, a);
    EXPECT_EQ(heard[1].channel, b);
    EXPECT_TRUE(heard[1].completed);
}

TEST_P(AudioFixture, APositionedSourcePansAndIsNotAttenuatedInsideItsReferenceDistance) {
    if (!mixes()) GTEST_SKIP() << "reads the mixed samples";
    auto clip = tone("long", 5000);
    audio->update(0);
    const int ch = audio->play(clip, {});
    // The source is placed at distance 1 below, inside the reference distance of 2, so its level
    // must not drop.
    audio->setDistances(ch, 1, 2, 4);
    // The output glides to a new place over a few milliseconds: measure after it.
    auto peakAt = [&](double ms) {
        // The first update lets the glide pass, and the second mixes the 50 ms that are measured.
        audio->update(ms - 50);
        audio->update(ms);
        return audio->outputPeak();
    };
    audio->setPosition(ch, -1, 0, 0);  // the listener faces +y: -x is its left
    const auto left = peakAt(100);
    EXPECT_GT(left[0], 2 * left[1]) << left[0] << " " << left[1];
    audio->setPosition(ch, 1, 0, 0);
    const auto right = peakAt(200);
    EXPECT_GT(right[1], 2 * right[0]) << right[0] << " " << right[1];
    EXPECT_NEAR(left[0], 0.5, 0.02) << "the tone's own level: no distance loss";
    EXPECT_NEAR(right[1], left[0], 0.02);
    audio->setPosition(ch, 0, -1, 0);  // centred: both sides alike
    const auto centre = peakAt(300);
    EXPECT_NEAR(centre[0], centre[1], 0.02);

    // Master volume silences the output but must leave the channel's own distances and position as
    // they were set.
    audio->setMasterVolume(0);
    EXPECT_EQ(peakAt(400)[1], 0.0f);
    const auto state = audio->channelState(ch);
    EXPECT_DOUBLE_EQ(state.referenceDistance, 2);
    EXPECT_EQ(state.position, (std::array<double, 3>{0, -1, 0}));
}

TEST_P(AudioFixture, PitchChangesHowFastTheSoundRunsOut) {
    auto clip = tone("beep", 500);
    audio->update(0);
    const int ch = audio->play(clip, {.onComplete = recorder()});
    // At double pitch the 500 ms tone runs out in 250 ms, between the updates at 240 and 270.
    audio->setPitch(ch, 2);
    EXPECT_DOUBLE_EQ(audio->channelState(ch).pitch, 2);
    audio->update(240);
    EXPECT_TRUE(heard.empty());
    audio->update(270);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_P(AudioFixture, BadFilesNameTheirPathAndStaleClipsAreHarmless) {
    std::string error;
    EXPECT_FALSE(audio->loadSound(dir / "missing.mp3", error));
    EXPECT_NE(error.find((dir / "missing.mp3").string()), std::string::npos) << error;
    { std::ofstream(dir / "junk.mp3") << "not a sound"; }
    EXPECT_FALSE(audio->loadStream(dir / "junk.mp3", error));
    EXPECT_NE(error.find("junk.mp3"), std::string::npos) << error;

    // A clip that outlives its output is released without touching the next one.
    auto old = tone("beep", 200);
    // The clip in old now belongs to an output that is gone. Playing it on the new one finds no
    // channel but still sends a notice, and releasing it must leave channel 1 free for the fresh
    // clip.
    makeAudio(4);
    auto fresh = tone("beep", 200);
    EXPECT_EQ(audio->play(old, {.onComplete = recorder()}), 0);
    old.reset();
    audio->update(16);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(audio->play(fresh, {}), 1);
}

TEST_P(AudioFixture, WithoutADeviceItLogsOneLineAndPlaysOnTheLoopbackOutput) {
    audio.reset();
    lines.str("");
    // An output name that does not exist makes opening the device fail even on a machine that has
    // sound.
    audio = std::make_unique<Audio>(
        console,
        Audio::Settings{.useDevice = true, .mix = mixes(), .deviceName = "no such output"});
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_EQ(lines.str(), "") << "said in the first frame, where the log keeps it";
    auto clip = tone("beep", 100);
    audio->update(0);
    audio->update(16);
    EXPECT_EQ(lines.str(), "[Audio] No audio device, the game runs silently\n");
    EXPECT_EQ(audio->play(clip, {.onComplete = recorder()}), 1);
    audio->update(200);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(lines.str(), "[Audio] No audio device, the game runs silently\n") << "once";
}

// Bool() supplies false and true, so each fixture case runs once silent and once mixing. The
// naming function replaces the plain index in the test's name.
INSTANTIATE_TEST_SUITE_P(Outputs, AudioFixture, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& output) {
                             return output.param ? "Mixing" : "Silent";
                         });

// A script of plays of every kind, the completion notices heard at each
// frame and the positions seen: the silent output must hear the same notices
// in the same frames and see the same positions, within one mixing step.
TEST(AudioOutputs, TheSilentOutputKeepsTheMixingOutputsTime) {
    const auto dir = pbtest::makeTempDir("pb-audio");
    pbtest::writeTone(dir / "short.wav", 300);
    pbtest::writeTone(dir / "long.wav", 2000);
    struct Trace {
        std::vector<std::string> notices;
        std::vector<double> positions;
    };
    // Runs the whole script on one kind of output. Since both runs share this code, a difference
    // in the traces can come from nothing but the mix setting.
    const auto play = [&](bool mix) {
        std::ostringstream lines;
        platform::Console console{&lines};
        Audio audio(console, Audio::Settings{.mix = mix, .channels = 8});
        std::string error;
        auto beep = audio.loadSound(dir / "short.wav", error);
        auto tone = audio.loadSound(dir / "long.wav", error);
        auto music = audio.loadStream(dir / "long.wav", error);
        Trace trace;
        // Declared outside the loop because the handlers read it by reference, to stamp a notice
        // with the frame in which it is heard.
        int frame = 0;
        const auto heard = [&](const char* what) {
            return [&trace, &frame, what](const AudioCompletion& c) {
                trace.notices.push_back(std::to_string(frame) + " " + what + " " +
                                        std::to_string(c.channel) +
                                        (c.completed ? " done" : " cut"));
            };
        };
        // Zero stands for a channel not started yet; its position is recorded as 0, so both traces
        // keep the same length.
        int looped = 0, streamed = 0, seeked = 0, paused = 0, pitched = 0;
        for (frame = 0; frame < 400; ++frame) {
            // Computed from the frame number and not summed up, so rounding does not build up over
            // the 400 frames.
            const double now = frame * 1000.0 / 60;
            audio.update(now);
            switch (frame) {
                case 1:
                    audio.play(beep, {.onComplete = heard("beep")});
                    looped = audio.play(beep, {.loops = 2, .onComplete = heard("thrice")});
                    streamed = audio.play(music, {.loops = 1, .onComplete = heard("music")});
                    audio.play(tone, {.durationMs = 700, .onComplete = heard("cut short")});
                    break;
                case 5:
                    seeked = audio.play(tone, {.onComplete = heard("seeked")});
                    pitched = audio.play(beep, {.loops = -1, .onComplete = heard("forever")});
                    audio.setPitch(pitched, 1.5);
                    break;
                case 20:
                    audio.seek(seeked, 1500);
                    paused = audio.play(tone, {.onComplete = heard("paused")});
                    break;
                case 30:
                    audio.pause(paused);
                    // The fade runs from 500 to 3500 ms, so the seek at frame 90 (1500 ms) happens
                    // in the middle of it.
                    audio.fadeOut(streamed, 3000);
                    break;
                case 90:
                    // Played from 333 to 500 ms and resumed at 1500, the 2000 ms tone has about
                    // 1833 ms left and ends near 3333.
                    audio.resume(paused);
                    audio.seek(streamed, 1800);
                    break;
                case 200:
                    audio.stop(pitched);
                    break;
                default:
                    break;
            }
            if (frame % 10 == 0)
                for (int ch : {looped, streamed, seeked, paused, pitched})
                    trace.positions.push_back(ch ? audio.channelState(ch).positionMs : 0);
        }
        return trace;
    };
    const Trace mixed = play(true), silent = play(false);
    EXPECT_EQ(silent.notices, mixed.notices);
    // The script starts seven sounds, each with a handler. Without this check, two empty traces
    // would also count as equal.
    EXPECT_GE(mixed.notices.size(), 7u);
    ASSERT_EQ(silent.positions.size(), mixed.positions.size());
    for (std::size_t i = 0; i < mixed.positions.size(); ++i)
        EXPECT_NEAR(silent.positions[i], mixed.positions[i], 12) << "sample " << i;
    std::filesystem::remove_all(dir);
}

// Headless, sound is only mixed when the run asks for it; either way it keeps
// step with the clock.
TEST(PlatformAudio, TheHeadlessPlatformKeepsTimeInStepWithItsClock) {
    const auto dir = pbtest::makeTempDir("pb-audio");
    pbtest::writeTone(dir / "beep.wav", 100);
    for (const auto& [mix, name] : {std::pair{false, "silent"}, std::pair{true, "loopback"}}) {
        SCOPED_TRACE(name);
        pbtest::TestRuntime rt({.withContext = false, .mixAudio = mix});
        auto& audio = rt.platform().audio();
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_EQ(audio.outputName(), name);
        std::string error;
        auto clip = audio.loadSound(dir / "beep.wav", error);
        int completions = 0;
        rt.platform().step(0);
        audio.play(clip, {.onComplete = [&](const AudioCompletion&) { ++completions; }});
        rt.platform().step(90);
        EXPECT_EQ(completions, 0);
        rt.platform().step(110);
        EXPECT_EQ(completions, 1);
        // The step in which the beep ends still mixes its last part, so the peak is above zero
        // when mixing and stays 0 when silent.
        EXPECT_EQ(audio.outputPeak()[0] > 0, mix);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
