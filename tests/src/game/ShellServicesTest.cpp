/*
 * Checks two services of the game shell: the music player, reached through static play and stop
 * calls that act on the app's one player, and the framerate regulator, which turns measured frames
 * into a particle quantity, a timing profile and an on-screen meter. Music tests play short tones
 * written to a temporary folder and read the log for what was started and stopped. Regulator tests
 * feed frame times by hand or step the platform's clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShellEvents.h"
#include "config/Debug.h"
#include "config/Sounds.h"
#include "game/FramerateRegulator.h"
#include "game/FuzzletGameNetwork.h"
#include "game/MusicPlayer.h"
#include "support/SoundFiles.h"
#include "support/TestRuntime.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "tessomar/dev/PerformanceWidget.h"

namespace {

using tessomar::Sound;

std::size_t count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Two looping tracks and one that plays once, 300 ms long.
struct MusicFixture : ::testing::Test {
    pbtest::TestRuntime rt;
    std::filesystem::path dir = pbtest::makeTempDir("pb-music");

    void SetUp() override {
        for (const char* name : {"menu", "ambient", "stage"})
            pbtest::writeTone(dir / (std::string(name) + ".wav"), 300);
        Sound::setup(
            {.soundsPath = dir.string() + "/",
             .soundsData = tessomar::SoundCatalogue::fromJson(nlohmann::ordered_json::parse(R"({
                "game": {"menu": {"extension": "wav", "loops": -1, "fadeOut": 0.5},
                         "ambient": {"extension": "wav", "loops": -1, "fadeOut": 0.5},
                         "stage": {"extension": "wav"}}})"))});
        rt.takeLines();
    }
    void TearDown() override {
        // The sounds are shut down before their files disappear.
        Sound::tearDown();
        std::filesystem::remove_all(dir);
    }
    pb::MusicPlayer& music() { return *rt.app().music; }
};

TEST_F(MusicFixture, AskingForThePlayingTrackChangesNothing) {
    pb::MusicPlayer::play("menu");
    rt.frames(5);
    pb::MusicPlayer::play("menu");
    EXPECT_EQ(count(rt.takeLines(), "[Music] Play menu"), 1u);
    EXPECT_EQ(music().currentName(), "menu");
}

TEST_F(MusicFixture, ANewTrackFadesInWhileTheOldOneFadesOut) {
    pb::MusicPlayer::play("menu");
    rt.frames(2);
    // A raw pointer that is good only until the fade ends; after that only the weak pointer may be
    // asked.
    auto* menu = music().current();
    ASSERT_NE(menu, nullptr);
    // The old track is freed once its fade is over: watch it without holding it.
    const std::weak_ptr<tessomar::Object> oldTrack = menu->shared_from_this();
    pb::MusicPlayer::play("ambient");
    EXPECT_EQ(music().currentName(), "ambient");
    std::vector<std::string> lines;
    for (const auto& l : rt.takeLines())
        if (l.rfind("[Music]", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"[Music] Play menu", "[Music] Stop menu",
                                               "[Music] Play ambient"}));
    // This is 0.05 s into a fade of 0.5 s; the 60 frames further down carry it well past its end.
    rt.frames(3);
    // Both play at once for the length of the old one's fade.
    EXPECT_TRUE(menu->isPlaying());
    EXPECT_TRUE(music().current()->isPlaying());
    rt.frames(60);
    // Passes if the track has been freed, or is still held somewhere but no longer alive.
    const auto old = oldTrack.lock();
    EXPECT_TRUE(!old || !old->alive());
}

TEST_F(MusicFixture, ATrackThatEndedByItselfPlaysAgainWhenAskedFor) {
    pb::MusicPlayer::play("stage");
    rt.frames(40);  // its 300 ms are over
    EXPECT_FALSE(music().currentName().has_value());
    // Nothing is playing any more, so this stop must log nothing.
    pb::MusicPlayer::stop();
    pb::MusicPlayer::play("stage");
    const auto lines = rt.takeLines();
    EXPECT_EQ(count(lines, "[Music] Play stage"), 2u);
    EXPECT_EQ(count(lines, "[Music] Stop stage"), 0u) << "an ended track is not stopped";
    ASSERT_NE(music().current(), nullptr);
    EXPECT_TRUE(music().current()->isPlaying());
}

TEST_F(MusicFixture, TheMusicPausesWithTheGameAndMuteOnlyLogs) {
    pb::MusicPlayer::play("menu");
    rt.fw().bus.send(pb::GamePause{true});
    EXPECT_FALSE(music().current()->isPlaying());
    rt.fw().bus.send(pb::GamePause{false});
    EXPECT_TRUE(music().current()->isPlaying());
    // Menu goes before muting, so the null current at the end shows that a muted play starts no
    // track. With none current, the second request is not taken as a repeat and logs again.
    pb::MusicPlayer::stop(0);
    rt.app().config.debug.muteMusic = true;
    rt.takeLines();
    pb::MusicPlayer::play("ambient");
    pb::MusicPlayer::play("ambient");
    EXPECT_EQ(count(rt.takeLines(), "[Music] Play ambient"), 2u);
    EXPECT_EQ(music().current(), nullptr);
}

TEST(FramerateRegulator, ThinsTheParticlesAtOnceAndBringsThemBackSlowly) {
    pbtest::TestRuntime rt;
    auto regulator = pb::FramerateRegulator::create();
    // Feeds one window, which closes just past half a second: 31 frames at 60 fps take 0.517 s and
    // count as 62 a second, 11 at 20 fps take 0.55 s and count as 22.
    const auto window = [&](int frames, double fps) {
        for (int i = 0; i < frames; ++i) regulator->countFrame(1 / fps);
        return regulator->particleQuantity();
    };
    EXPECT_EQ(window(31, 60), 1) << "62 frames a second";
    EXPECT_NEAR(window(11, 20), 22.0 / 30, 1e-9);
    // Each good window gives back about 0.06, starting from 22 / 30: 0.793, 0.853, 0.913, 0.973,
    // then capped at 1.
    const double expected[] = {0.80, 0.86, 0.92, 0.98, 1};
    for (double q : expected) EXPECT_NEAR(window(31, 60), q, 0.01);
    regulator->destroy();
}

// It hears the frame events: a frame of 0.2 s or more sends none and is not counted.
TEST(FramerateRegulator, CountsOnlyTheFramesThatSendAFrameEvent) {
    pbtest::TestRuntime rt;
    auto regulator = pb::FramerateRegulator::create();
    // In milliseconds and never reset, since the platform's clock must keep moving forward from
    // the first loop to the second.
    double now = 0;
    // Four frames a second on the platform's clock: no frame event comes at all.
    for (int i = 0; i < 8; ++i) rt.platform().step(now += 250);
    EXPECT_EQ(regulator->particleQuantity(), 1);
    // Twenty a second: 11 frames fill the window, 22 a second against 30.
    for (int i = 0; i < 11; ++i) rt.platform().step(now += 50);
    EXPECT_NEAR(regulator->particleQuantity(), 22.0 / 30, 1e-9);
    regulator->destroy();
}

TEST(FramerateRegulator, ReportsAProfileOnlyWithTwoFramesOrMore) {
    pbtest::TestRuntime rt;
    auto regulator = pb::FramerateRegulator::create();
    regulator->startProfiling();
    regulator->countFrame(0.02);
    rt.takeLines();
    regulator->stopProfiling();
    EXPECT_EQ(rt.takeLines(), (std::vector<std::string>{
                                  "Stop profiling", "Profiling needs at least two frames, got 1"}));
    // Starts a new count: the report below has 2 frames, without the one from the refused profile.
    regulator->startProfiling();
    regulator->countFrame(0.02);
    regulator->countFrame(0.04);
    rt.takeLines();
    regulator->stopProfiling();
    const auto lines = rt.takeLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "Profiling duration = 0.06 s on 2 frames");
    EXPECT_EQ(lines[2], "Min      = 0.02 s (50 FPS)");
    EXPECT_EQ(lines[4], "Average  = 0.03 s (33.333333333333 FPS)");
    // The mean is 0.03 and each frame is 0.01 away, so the squares add up to 0.0002, divided by n
    // - 1 = 1. With a single frame that divisor would be 0.
    EXPECT_EQ(lines[5], "Variance = 0.0002");
    regulator->destroy();
}

TEST(FramerateRegulator, ShowsOneMeterHowEverOftenItIsAskedFor) {
    pbtest::TestRuntime rt;
    // The layers must exist first, as the meter is added to the debug one.
    rt.app().groups.create(rt.platform().stage());
    auto regulator = pb::FramerateRegulator::create();
    auto& debug = rt.app().groups[pb::Layer::Debug];
    const auto before = debug.numChildren();
    rt.fw().bus.send(pb::SetFpsVisible{true});
    rt.fw().bus.send(pb::SetFpsVisible{true});
    EXPECT_EQ(debug.numChildren(), before + 1);
    rt.fw().bus.send(pb::SetFpsVisible{false});
    EXPECT_EQ(regulator->meter(), nullptr);
    EXPECT_EQ(debug.numChildren(), before);
    regulator->destroy();
}

}  // namespace
