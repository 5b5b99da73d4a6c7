/*
 * Checks the life of a sound from catalogue entry to channel: how volume, pitch and variation are
 * chosen, who gets a channel, and when its end is reported. The fixture tests start from a small
 * catalogue and real WAV files, move a manual clock with at(), then read the result from the audio
 * layer and the log. Group factors and loaded keys belong to Sound as a whole, not to one
 * instance, so SetUp and TearDown must frame each of these tests. A stop is reported in a later
 * frame, while a channel take-over or an unload reports at once.
 */
#include "tessomar/Sound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Sounds.h"
#include "platform/Audio.h"
#include "support/SoundFiles.h"
#include "support/TestRuntime.h"

namespace {

using tessomar::Sound;
using tessomar::SoundNotice;
using ::testing::HasSubstr;

// A small catalogue of WAV tones of known lengths, played on the headless
// platform's loopback output under a manual clock.
struct SoundFixture : ::testing::Test {
    // As a member of the fixture, the runtime is still there when TearDown shuts Sound down.
    pbtest::TestRuntime rt{{.withApp = false}};
    std::filesystem::path dir = pbtest::makeTempDir("pb-sound");

    void SetUp() override {
        pbtest::writeTone(dir / "beep.wav", 500);
        pbtest::writeTone(dir / "long.wav", 300);
        pbtest::writeTone(dir / "music.wav", 2000);
        for (const char* v : {"_1", "_2", "_3"})
            pbtest::writeTone(dir / ("trio" + std::string(v) + ".wav"), 200);
        pbtest::writeTone(dir / "wobble.wav", 100);
        pbtest::writeTone(dir / "voice.wav", 400);
        // ghost has an entry but no file, for the missing-file test. Only voice unloads itself,
        // and only music is purgeable.
        setup(R"({
          "game": {
            "beep": {"extension": "wav", "volume": 0.8},
            "long": {"extension": "wav", "loops": -1, "fadeOut": 0.5},
            "music": {"extension": "wav", "stream": true, "loops": -1, "purgeable": true},
            "trio": {"extension": "wav", "variations": ["_1", "_2", "_3"]},
            "wobble": {"extension": "wav", "pitch": [0.95, 1.1]},
            "ghost": {"extension": "wav"}
          },
          "narrator": {"voice": {"extension": "wav", "autoUnload": true}}
        })");
        // Starts the clock at zero; the log lines of the setup are then dropped, so tests compare
        // only their own.
        at(0);
        rt.takeLines();
    }
    void TearDown() override {
        // Sounds go first, while their files still exist: some may be playing when a test ends.
        Sound::tearDown();
        std::filesystem::remove_all(dir);
    }
    void setup(const std::string& table) {
        Sound::setup({.soundsPath = dir.string() + "/",
                      .soundsData = tessomar::SoundCatalogue::fromJson(
                          nlohmann::ordered_json::parse(table))});
    }
    // Takes an absolute time, not a step: at(480) and then at(520) moves on by 40 ms.
    void at(double ms) { rt.platform().step(ms); }
    platform::Audio& audio() { return rt.platform().audio(); }
};

TEST_F(SoundFixture, ACatalogueKeyPlaysOnAChannelAtItsVolumeTimesItsGroupFactor) {
    Sound::setGroupVolume("game", 0.5);
    // The flag tells a natural end, true, from a sound cut short, false.
    std::vector<bool> heard;
    auto s = Sound::create(
        "beep", {.onSoundComplete = [&](const SoundNotice& n) { heard.push_back(n.completed); }});
    EXPECT_EQ(rt.takeLines(), (std::vector<std::string>{"[Sound] load sound   beep"}));
    ASSERT_EQ(s->channel(), 1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->key(), "beep");
    const auto state = audio().channelState(1);
    EXPECT_EQ(state.path, (dir / "beep.wav").string());
    // 0.8 from the catalogue x 0.5 for the group = 0.4.
    EXPECT_NEAR(state.volume, 0.4, 1e-9);
    EXPECT_EQ(state.position, (std::array<double, 3>{0, 0, 0}));
    EXPECT_DOUBLE_EQ(state.referenceDistance, 2);
    EXPECT_DOUBLE_EQ(state.maxDistance, 4);
    EXPECT_DOUBLE_EQ(state.rolloff, 1);
    EXPECT_EQ(Sound::onChannel(1), s);

    Sound::setGroupVolume("narrator", 0.1);
    EXPECT_NEAR(audio().volume(1), 0.4, 1e-9) << "another group's factor leaves it alone";
    Sound::setGroupVolume("game", 1);
    EXPECT_NEAR(audio().volume(1), 0.8, 1e-9);

    // beep lasts 500 ms, so 480 is just before its end and 520 just after.
    at(480);
    EXPECT_TRUE(heard.empty());
    at(520);
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    EXPECT_FALSE(s->alive()) << "autoDestroy";
    EXPECT_EQ(Sound::onChannel(1), nullptr);
    // beep has no autoUnload, so its key stays loaded after the instance is gone.
    EXPECT_TRUE(Sound::isLoaded("beep"));
}

TEST_F(SoundFixture, VariationsNeverRepeatBackToBackUnlessAskedFor) {
    std::vector<int> chosen;
    std::set<std::string> files;
    // With three variations, a free draw would repeat about once in three plays, so 120 plays are
    // all but certain to show a broken rule.
    for (int i = 0; i < 120; ++i) {
        auto s = Sound::create("trio");
        chosen.push_back(s->variation());
        files.insert(audio().channelState(s->channel()).path);
        s->stop();
        at(20 * (i + 1));
    }
    for (std::size_t i = 1; i < chosen.size(); ++i)
        ASSERT_NE(chosen[i], chosen[i - 1]) << "play " << i;
    EXPECT_EQ(files.size(), 3u);

    EXPECT_EQ(Sound::create("trio", {.variation = 2})->variation(), 2);
    EXPECT_EQ(Sound::create("trio", {.variation = 2})->variation(), 2)
        << "an explicit repeat plays";
    EXPECT_NE(Sound::create("trio")->variation(), 2) << "and becomes the previous choice";
    EXPECT_EQ(Sound::create("beep")->variation(), 1);
    EXPECT_EQ(Sound::create("beep")->variation(), 1);
}

TEST_F(SoundFixture, EachPlayDrawsItsPitchFromItsRange) {
    std::set<double> pitches;
    for (int i = 0; i < 40; ++i) {
        auto s = Sound::create("wobble");
        EXPECT_GE(s->pitch(), 0.95);
        EXPECT_LE(s->pitch(), 1.1);
        EXPECT_DOUBLE_EQ(audio().channelState(s->channel()).pitch, s->pitch());
        pitches.insert(s->pitch());
        s->stop();
        at(20 * (i + 1));
    }
    // Draws from a continuous range hardly ever coincide, while a pitch fixed once per key would
    // leave a single value.
    EXPECT_GT(pitches.size(), 30u);
    auto fixed = Sound::create("wobble", {.pitch = 1.3});
    // A pitch given to create replaces the range and is not clamped to its upper end of 1.1.
    EXPECT_DOUBLE_EQ(fixed->pitch(), 1.3);
}

TEST_F(SoundFixture, ReservedChannelsAreOnlyUsedWhenAskedForByNumber) {
    setup(R"({"settings": {"reserve": 2}, "game": {"beep": {"extension": "wav"}}})");
    EXPECT_EQ(audio().reservedChannels(), 2);
    // Channels 1 and 2 are reserved, so the automatic choice starts at 3 and takes the next free
    // one until none is left; after that the channel is 0.
    for (int expected = 3; expected <= audio().channelCount(); ++expected)
        ASSERT_EQ(Sound::create("beep")->channel(), expected);
    EXPECT_EQ(Sound::create("beep")->channel(), 0);
    EXPECT_EQ(Sound::create("beep", {.channel = 2})->channel(), 2);
}

TEST_F(SoundFixture, NoFreeChannelReportsNotPlayingAndCompletesNextFrameThenFreesEverything) {
    std::vector<std::shared_ptr<Sound>> loops;
    int cut = 0;
    // Endless sounds fill every channel; cut counts those told that they did not play to their
    // end.
    while (audio().freeChannelCount() > 0)
        loops.push_back(Sound::create(
            "long", {.onSoundComplete = [&](const SoundNotice& n) { cut += !n.completed; }}));
    Sound::loadSound("beep");
    // Only the sound module's lines: long frames also log frame-rate warnings.
    auto soundLines = [&] {
        std::vector<std::string> out;
        for (auto& l : rt.takeLines())
            if (l.rfind("[Tessomar:Sound]", 0) == 0) out.push_back(l);
        return out;
    };
    soundLines();

    std::vector<bool> heard;
    // A refused create still returns an instance and reports through the same callback as a normal
    // end, one frame later.
    auto refused = Sound::create(
        "beep", {.onSoundComplete = [&](const SoundNotice& n) { heard.push_back(n.completed); }});
    EXPECT_FALSE(refused->isPlaying());
    EXPECT_EQ(refused->channel(), 0);
    EXPECT_EQ(
        soundLines(),
        (std::vector<std::string>{
            "[Tessomar:Sound] Sound beep could not be played because all channels are in use."}));
    refused->stop();  // harmless without a channel
    EXPECT_TRUE(heard.empty()) << "not inside create";
    at(16);
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    EXPECT_FALSE(refused->alive());

    // Refusals for more than a second in a row stop every sound.
    const std::string refusal =
        "[Tessomar:Sound] Sound beep could not be played because all channels are in use.";
    // The first refusal was at 0 ms. At 1000 exactly one second has passed, which is not yet more
    // than one; at 1100 it is, so that refusal triggers the general stop.
    at(600);
    Sound::create("beep");
    at(1000);
    Sound::create("beep");
    EXPECT_EQ(soundLines(), (std::vector<std::string>{refusal, refusal}));
    at(1100);
    Sound::create("beep");
    EXPECT_EQ(soundLines(),
              (std::vector<std::string>{refusal,
                                        "[Tessomar:Sound] No channels were free for at least \t1\t "
                                        "second(s), \tstop all sounds and free all channels."}));
    EXPECT_EQ(cut, 0);
    // One 16 ms frame is enough although long has a fadeOut of 0.5 s: this stop does not wait for
    // fades.
    at(1116);
    EXPECT_EQ(cut, static_cast<int>(loops.size())) << "every stopped loop heard its end";
    EXPECT_EQ(audio().freeChannelCount(), audio().channelCount());
    EXPECT_EQ(Sound::create("beep")->channel(), 1);
}

TEST_F(SoundFixture, TakingAChannelCompletesItsOldSoundOnceAndFirst) {
    std::vector<std::string> order;
    // autoDestroy is off so that a outlives its end and can still be called after losing its
    // channel.
    auto a = Sound::create(
        "long", {.channel = 3, .autoDestroy = false, .onSoundComplete = [&](const SoundNotice& n) {
                     order.push_back("a " + std::to_string(n.completed));
                 }});
    at(100);
    auto b = Sound::create("beep", {.channel = 3, .onSoundComplete = [&](const SoundNotice&) {
                                        order.push_back("b");
                                    }});
    order.push_back("b started");
    EXPECT_EQ(order, (std::vector<std::string>{"a 0", "b started"}));
    EXPECT_TRUE(a->alive()) << "autoDestroy false: its owner destroys it";
    a->stop();  // no longer its channel: b plays on
    // Calls on a must not reach channel 3 by its number: b keeps its volume of 0.8.
    a->setVolume(0.1);
    EXPECT_TRUE(audio().isChannelPlaying(3));
    EXPECT_NEAR(audio().volume(3), 0.8, 1e-9);
    // b started at 100 and lasts 500 ms, so it has ended at 600.
    at(700);
    EXPECT_EQ(order, (std::vector<std::string>{"a 0", "b started", "b"}));

    // A later take-over does not complete a second time.
    Sound::create("beep", {.channel = 3});
    EXPECT_EQ(order.size(), 3u);
    a->destroy();
}

TEST_F(SoundFixture, AnOldSoundsCallbackAndUnloadCannotCutOffTheNewOne) {
    std::shared_ptr<Sound> fromCallback;
    // The old sound unloads its key when it goes, and its callback plays on the channel.
    Sound::create("beep",
                  {.channel = 2, .autoUnload = true, .onSoundComplete = [&](const SoundNotice&) {
                       fromCallback = Sound::create("long", {.channel = 2});
                   }});
    at(100);
    bool ended = false;
    // One create sets off a chain: the old beep ends, its key is unloaded, and its callback puts
    // long on channel 2, which is then taken over as well. fresh must come out of this holding the
    // channel, with its own file playing.
    auto fresh = Sound::create("beep", {.channel = 2, .onSoundComplete = [&](const SoundNotice& n) {
                                            ended = n.completed;
                                        }});
    EXPECT_FALSE(Sound::isLoaded("beep")) << "the old one unloaded the key";
    ASSERT_TRUE(fromCallback);
    EXPECT_FALSE(fromCallback->alive()) << "the callback's sound was taken over in turn";
    EXPECT_EQ(fresh->channel(), 2);
    EXPECT_EQ(audio().channelState(2).path, (dir / "beep.wav").string());
    // fresh began at 100, so its 500 ms run until 600; an end before that would mean it was cut
    // off.
    at(590);
    EXPECT_FALSE(ended);
    at(620);
    EXPECT_TRUE(ended) << "its file played to the end";
}

TEST_F(SoundFixture, FadesHonourTheGroupFactorAndReachTheirVolumeOnTime) {
    Sound::setGroupVolume("game", 0.5);
    auto music = Sound::create("music", {.volume = 0.8, .fadeIn = 1.0});
    const int ch = music->channel();
    EXPECT_NEAR(audio().volume(ch), 0, 1e-9);
    // Halfway through a 1 s fade towards 0.8 x 0.5 = 0.4, the volume is 0.2.
    at(500);
    EXPECT_NEAR(audio().volume(ch), 0.2, 1e-9);
    at(1000);
    EXPECT_NEAR(audio().volume(ch), 0.4, 1e-9) << "volume x group factor";

    // A new factor during a fade keeps the fade's end time.
    auto second = Sound::create("music", {.volume = 0.8, .fadeIn = 1.0});
    at(1500);
    // music has finished its fade and jumps to 0.8 x 1. second is halfway, at 0.2, and goes on
    // from there to the new goal of 0.8, still due at 2000.
    Sound::setGroupVolume("game", 1);
    EXPECT_NEAR(audio().volume(ch), 0.8, 1e-9);
    EXPECT_NEAR(audio().volume(second->channel()), 0.2, 1e-9);
    at(2000);
    EXPECT_NEAR(audio().volume(second->channel()), 0.8, 1e-9);

    // stop with a fade: playing until the fade ends.
    bool ended = false;
    auto looping =
        Sound::create("long", {.onSoundComplete = [&](const SoundNotice&) { ended = true; }});
    at(5000);
    EXPECT_TRUE(looping->isPlaying()) << "loops -1 plays on";
    // The catalogue's fadeOut of 0.5 s applies: the volume falls from 1 to 0.5 at 5250, and the
    // sound ends at 5500.
    looping->stop();
    at(5250);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_NEAR(audio().volume(looping->channel()), 0.5, 1e-9);
    at(5500);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(looping->isPlaying());
}

TEST_F(SoundFixture, DurationStopsTheSoundAndPausesWithIt) {
    bool ended = false;
    // fadeOut 0.0 replaces the catalogue's 0.5 s, so the stop at the end of the duration is
    // immediate.
    auto s = Sound::create("long", {.duration = 1.0,
                                    .fadeOut = 0.0,
                                    .onSoundComplete = [&](const SoundNotice&) { ended = true; }});
    at(400);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    // The pause from 400 to 900 does not count: 400 ms are played, 600 remain, and the stop falls
    // at 1500.
    at(900);
    s->resume();
    at(1490);
    EXPECT_TRUE(s->isPlaying());
    at(1510);
    EXPECT_FALSE(s->isPlaying()) << "1 s of play, half a second of it paused";
    EXPECT_FALSE(ended) << "the stop is heard in the next frame";
    at(1526);
    EXPECT_TRUE(ended);

    auto once = Sound::create("beep", {.duration = 0.0});
    EXPECT_FALSE(once->isPlaying()) << "a duration of 0 stops at once";
}

TEST_F(SoundFixture, UnloadingStopsAndDestroysItsInstances) {
    auto s = Sound::create("music");
    auto other = Sound::create("beep");
    rt.takeLines();
    // Only keys marked purgeable go; beep is loaded and playing but stays untouched.
    Sound::purgeSounds();
    EXPECT_EQ(rt.takeLines(), (std::vector<std::string>{"[Sound] unload sound music"}));
    EXPECT_FALSE(s->alive());
    EXPECT_TRUE(other->alive());
    EXPECT_FALSE(Sound::isLoaded("music"));

    // An instance that unloads its own sound is destroyed once.
    auto voice = Sound::create("voice");
    // With autoUnload, destroy unloads the key, and unloading destroys the key's instances: that
    // circle must not reach voice a second time.
    EXPECT_NO_THROW(voice->destroy());
    EXPECT_FALSE(Sound::isLoaded("voice"));
}

// A level's unload list may name the music the mode unloads too.
TEST_F(SoundFixture, UnloadingTwiceOrWhatWasNeverLoadedIsNoError) {
    auto s = Sound::create("music");
    rt.takeLines();
    Sound::unloadSound("music");
    EXPECT_NO_THROW(Sound::unloadSound("music"));
    EXPECT_NO_THROW(Sound::unloadSound("noSuchSound"));
    // music is already unloaded and beep was never loaded, so neither adds a log line.
    const std::vector<std::string> list = {"music", "beep"};
    EXPECT_NO_THROW(Sound::unloadSounds(&list));
    EXPECT_NO_THROW(Sound::unloadSounds(nullptr));
    EXPECT_EQ(rt.takeLines(), (std::vector<std::string>{"[Sound] unload sound music"}));
    EXPECT_FALSE(s->alive());
}

TEST_F(SoundFixture, UnloadingCutsItsInstancesShortAndTheirCallersHearIt) {
    std::vector<bool> heard;
    std::shared_ptr<Sound> again;
    auto s = Sound::create("music", {.onSoundComplete = [&](const SoundNotice& n) {
                               heard.push_back(n.completed);
                               // Plays the same key while it is being unloaded.
                               again = Sound::create("music");
                           }});
    // The callback runs inside purgeSounds and plays music anew. The purge must end only the
    // instances it found, or it would destroy again or take away its freshly loaded file.
    Sound::purgeSounds();
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    EXPECT_FALSE(s->alive());
    ASSERT_TRUE(again && again->alive());
    EXPECT_TRUE(Sound::isLoaded("music")) << "loaded afresh by the callback";
    EXPECT_TRUE(audio().isChannelPlaying(again->channel()));
    EXPECT_TRUE(Sound::create("music")->isPlaying()) << "and playable after";

    // Teardown ends everything without calling anyone back.
    heard.clear();
    Sound::create("beep",
                  {.onSoundComplete = [&](const SoundNotice& n) { heard.push_back(n.completed); }});
    Sound::tearDown();
    // Gives a late callback a frame to show up in.
    at(100);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SoundFixture, PanPlacesTheSourceOnACircleAroundTheListener) {
    auto s = Sound::create("music");
    // The places fit x = sin(pan x 90 degrees) and y = -cos(pan x 90 degrees): 0.5 means 45
    // degrees, giving 0.7071 and -0.7071. The distance to the listener stays 1, so panning does
    // not alter distance attenuation.
    const struct {
        double pan;
        std::array<double, 3> place;
    } cases[] = {{-1, {-1, 0, 0}}, {0, {0, -1, 0}}, {1, {1, 0, 0}}, {0.5, {0.7071, -0.7071, 0}}};
    for (const auto& c : cases) {
        s->pan(c.pan);
        const auto p = audio().channelState(s->channel()).position;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.place[i], 1e-4) << "pan " << c.pan;
    }
}

TEST_F(SoundFixture, MissingFilesAndUnknownKeysSayWhatIsWrong) {
    try {
        // A known key without its file stops with a plain runtime error; an unknown key raises
        // SoftError instead.
        Sound::create("ghost");
        FAIL() << "a missing file stops";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot load sound (" + (dir / "ghost.wav").string() + ")");
    }
    // A failed load must not leave the key counted as loaded.
    EXPECT_FALSE(Sound::isLoaded("ghost"));
    EXPECT_THROW(Sound::create("nothing_like_it"), tessomar::SoftError);
}

TEST(SoundCatalogue, BadEntriesNameTheirKeyAndSetting) {
    // Each table holds one mistake, and the message leads with group and key so that the entry can
    // be found. The same key in two groups is a mistake too, because find() looks sounds up by key
    // alone.
    const struct {
        const char* table;
        const char* message;
    } cases[] = {
        {R"({"game": {"pop": {"volume": "loud"}}})",
         "game.pop.volume: expected a number or a pair"},
        {R"({"game": {"pop": {"pitch": [1]}}})", "game.pop.pitch: expected a number or a pair"},
        {R"({"game": {"pop": {"loops": 1.5}}})", "game.pop.loops: expected a whole number from -1"},
        {R"({"game": {"pop": {"volumne": 1}}})", "game.pop: unknown setting \"volumne\""},
        {R"({"game": {"pop": {"variations": []}}})", "game.pop.variations: expected a list"},
        {R"({"game": {"pop": {}}, "narrator": {"pop": {}}})", "narrator.pop: the key is already"},
    };
    for (const auto& c : cases) {
        try {
            tessomar::SoundCatalogue::fromJson(nlohmann::ordered_json::parse(c.table));
            ADD_FAILURE() << c.table;
        } catch (const tessomar::SoundCatalogueError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
    // A variation record overrides only what the sound itself sets.
    const auto cat = tessomar::SoundCatalogue::fromJson(nlohmann::ordered_json::parse(
        R"({"game": {"pop": {"volume": 0.5, "variations": ["_a", {"suffix": "_b", "volume": 0.2, "loops": 3}]}}})"));
    const auto& v = cat.find("pop")->variations;
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].settings.volume, tessomar::Range(0.5));
    EXPECT_EQ(v[1].settings.volume, tessomar::Range(0.2));
    // The record's loops of 3 is dropped, since pop itself sets no loops.
    EXPECT_EQ(v[1].settings.loops, 0);
}

}  // namespace
