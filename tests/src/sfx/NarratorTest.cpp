/*
 * Starts narrator lines and checks that the "game" sound group drops to 0.75 while a line counts
 * as speaking and returns to 1 once none does. The tests end a line in different ways: it plays
 * out, finds no channel, is unloaded or has an unknown name. Most share a fixture that registers
 * three short tones and moves the clock by hand, so what they read depends on the times passed to
 * `at`.
 */
#include "sfx/Narrator.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "config/Sounds.h"
#include "platform/Audio.h"
#include "support/SoundFiles.h"
#include "support/TestRuntime.h"
#include "tessomar/Sound.h"

namespace {

using pb::Narrator;
using tessomar::Sound;

// Two narrator lines of 400 ms and a game loop, on the headless loopback output.
struct NarratorFixture : ::testing::Test {
    pbtest::TestRuntime rt{{.withApp = false}};
    std::filesystem::path dir = pbtest::makeTempDir("pb-narrator");

    void SetUp() override {
        for (const char* name : {"narrator_pause", "narrator_quit", "music"})
            pbtest::writeTone(dir / (std::string(name) + ".wav"), 400);
        Sound::setup(
            {.soundsPath = dir.string() + "/",
             .soundsData = tessomar::SoundCatalogue::fromJson(nlohmann::ordered_json::parse(R"({
                        "game": {"music": {"extension": "wav", "loops": -1, "volume": 0.8}},
                        "narrator": {"narrator_pause": {"extension": "wav"},
                                     "narrator_quit": {"extension": "wav"}}})"))});
        // Starts the clock at 0, so the times in the tests count from here.
        at(0);
    }
    void TearDown() override {
        // The sounds go before the folder that holds their files.
        Sound::tearDown();
        std::filesystem::remove_all(dir);
    }
    // The time is absolute, not a step: at(100) then at(450) ends at 450 ms, not 550.
    void at(double ms) { rt.platform().step(ms); }
    double gameGroup() const { return Sound::groupVolume("game"); }
};

TEST_F(NarratorFixture, OverlappingLinesDuckTheGameGroupOnceAndTheLastOneRestoresIt) {
    auto music = Sound::create("music");
    Narrator::say("pause");
    EXPECT_DOUBLE_EQ(gameGroup(), Narrator::kDuckVolume);
    // A channel plays at its catalogue volume times its group's: 0.8 * 0.75 = 0.6.
    EXPECT_NEAR(rt.platform().audio().volume(music->channel()), 0.8 * 0.75, 1e-9);
    at(100);
    Narrator::say("quit");
    EXPECT_EQ(Narrator::speaking(), 2);
    EXPECT_DOUBLE_EQ(Sound::groupVolume("narrator"), 1) << "the voice itself stays up";
    // The first line ran from 0 to 400 ms and the second runs from 100 to 500, so at 450 one is
    // left and the group must stay ducked.
    at(450);
    EXPECT_EQ(Narrator::speaking(), 1);
    EXPECT_DOUBLE_EQ(gameGroup(), 0.75);
    at(550);
    EXPECT_EQ(Narrator::speaking(), 0);
    EXPECT_DOUBLE_EQ(gameGroup(), 1);
    EXPECT_NEAR(rt.platform().audio().volume(music->channel()), 0.8, 1e-9);
}

TEST_F(NarratorFixture, ALineThatFindsNoChannelStillLiftsTheDucking) {
    // The music loops without end, so the channels it takes stay taken.
    std::vector<std::shared_ptr<Sound>> busy;
    while (rt.platform().audio().freeChannelCount() > 0) busy.push_back(Sound::create("music"));
    Narrator::say("pause");
    EXPECT_DOUBLE_EQ(gameGroup(), 0.75);
    // The ducking is set even without a channel and is lifted by the next step, not inside say().
    at(16);
    EXPECT_EQ(Narrator::speaking(), 0);
    EXPECT_DOUBLE_EQ(gameGroup(), 1);
    EXPECT_NEAR(rt.platform().audio().volume(busy.front()->channel()), 0.8, 1e-9);
}

TEST_F(NarratorFixture, ALineUnloadedWhileItSpeaksStillLiftsTheDucking) {
    Narrator::say("pause");
    at(100);
    Sound::unloadSound("narrator_pause");  // a scene's unload list, or a memory warning
    // No step comes between, so the unload itself must end the line.
    EXPECT_EQ(Narrator::speaking(), 0);
    EXPECT_DOUBLE_EQ(gameGroup(), 1);
}

TEST_F(NarratorFixture, MutingLetsTheCurrentLineFinishAndSilencesTheNextOnes) {
    Narrator::say("pause");
    Narrator::mute();
    at(450);
    EXPECT_DOUBLE_EQ(gameGroup(), 1);
    Narrator::say("quit");
    EXPECT_EQ(Narrator::speaking(), 0);
    EXPECT_DOUBLE_EQ(gameGroup(), 1);
    // No music was started here, so even one active channel would be the muted line.
    EXPECT_TRUE(rt.platform().audio().activeChannels().empty());
    Narrator::unmute();
    Narrator::say("quit");
    EXPECT_EQ(Narrator::speaking(), 1);
}

TEST_F(NarratorFixture, AnUnknownLineNeverLeavesTheGameDucked) {
    EXPECT_THROW(Narrator::say("nothing"), tessomar::SoftError);  // the simulator raises
    EXPECT_EQ(Narrator::speaking(), 0);
    EXPECT_DOUBLE_EQ(gameGroup(), 1);
}

TEST(Narrator, OnADeviceAnUnknownLineIsLoggedAndTheDuckingLifted) {
    // Device mode logs the unknown name instead of throwing, so the ducking lasts until the next
    // step.
    pbtest::TestRuntime rt({.withApp = false, .mode = platform::RunMode::Device});
    Sound::setup({.soundsPath = "/nowhere/", .soundsData = {}});
    rt.platform().step(0);
    Narrator::say("nothing");
    EXPECT_DOUBLE_EQ(Sound::groupVolume("game"), 0.75);
    rt.platform().step(16);
    EXPECT_DOUBLE_EQ(Sound::groupVolume("game"), 1);
    // The narrator puts "narrator_" before the name it is given.
    EXPECT_EQ(rt.takeLines(), (std::vector<std::string>{"[Sound] Unknown sound narrator_nothing"}));
    Sound::tearDown();
}

}  // namespace
