/*
 * Puts a HUD through its life with bus events and simulated touches, and reads the results from
 * its hearts, combo tube, texts, pause button and speed gauge. The fixture forwards frame events
 * to the HUD it holds, so animations move when a test runs frames, and it collects the pause
 * requests that come back. Tests look both right after an event and again once the animation has
 * had time to finish.
 */
#include "hud/Hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/Particles.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/SpeedCounter.h"
#include "hud/ComboTube.h"
#include "hud/HitPointsPanel.h"
#include "hud/UiEvents.h"
#include "platform/Input.h"
#include "scenes/Loading.h"
#include "support/GeneratedSheets.h"
#include "support/TestRuntime.h"
#include "support/Turns.h"
#include "tessomar/ParticleEmitter.h"
#include "tnt/Tnt.h"

namespace {

using pb::Hud;

// What a wood text shows, without its spacing marks.
std::string shown(const pb::WoodText& text) {
    std::string all;
    for (const auto& line : text.lines()) all += line->shownText();
    const std::string mark = tessomar::Text::kSpacingMark;
    for (auto at = all.find(mark); at != std::string::npos; at = all.find(mark))
        all.erase(at, mark.size());
    return all;
}

// A HUD on the platform's own frames (sprites, tweens and the frame event run
// as in the game), scripted by bus events only.
struct HudFixture : ::testing::Test {
    // Declared first and so destroyed last: the HUD pointer and both subscriptions go while the
    // bus they use still exists.
    pbtest::TestRuntime rt;
    std::shared_ptr<Hud> hud;
    std::vector<tessomar::RequirePause> pauses;
    tessomar::Subscription pauseListener, frameListener;

    void SetUp() override {
        rt.app().groups.create(rt.platform().stage());
        pbtest::loadGeneratedSheet("misc");
        tessomar::Sprite::loadSheet("menus");
        pb::setupSounds();
        tessomar::ParticleEmitter::setup({.particles = rt.app().config.particles});
        pauseListener = rt.fw().bus.on<tessomar::RequirePause>(
            [this](const tessomar::RequirePause& e) { pauses.push_back(e); });
        // The mode passes its frame on, paused or not.
        frameListener = rt.fw().bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
            // Frames also run before a HUD exists and after a test has destroyed it, hence both
            // checks.
            if (hud && hud->alive()) hud->enterFrame({e.time, e.dt, false});
        });
        rt.frames(1);
    }
    void TearDown() override {
        if (hud && hud->alive()) hud->destroy();
        tessomar::Sprite::tearDown();
    }
    template <class E>
    void send(const E& event) {
        rt.fw().bus.send(event);
    }
    // Rounds to whole frames at 60 a second: 0.27 s would be 16.2 and runs 16.
    void seconds(double s) { rt.frames(static_cast<int>(s * 60 + 0.5)); }

    // The hearts as letters: B beating, I idle, C create, D destroy, . hidden.
    std::string hearts() {
        std::string out;
        for (const auto& h : hud->hitPointsPanel->hearts) {
            if (!h->isVisible) {
                out += '.';
                continue;
            }
            // An unexpected or absent animation becomes '?', which no expected string contains, so
            // the comparison fails.
            const auto a = h->animation.value_or("");
            out += a == "beat"      ? 'B'
                   : a == "idle"    ? 'I'
                   : a == "create"  ? 'C'
                   : a == "destroy" ? 'D'
                                    : '?';
        }
        return out;
    }
    // Damage is subtracted from the value before, so a negative amount heals.
    void health(int before, int damage) { send(pb::ChangePlayerHealth{before, damage}); }
};

TEST_F(HudFixture, HeartsLoseRegainAndBeatThroughTheirAnimations) {
    auto player = pb::Player::create();
    player->health = 7;
    hud = Hud::create({.player = player, .hearts = true});
    EXPECT_EQ(hearts(), "CCCCCCC...") << "every heart plays create, those above the health hide";
    seconds(0.5);
    EXPECT_EQ(hearts(), "IIIIIIB...") << "only the last one standing beats";

    // 7 - 2 = 5: the fifth heart starts beating at once while the sixth and seventh play their
    // destroy animation, and they are hidden only when it has ended.
    health(7, 2);
    EXPECT_EQ(hearts(), "IIIIBDD...");
    seconds(0.5);
    EXPECT_EQ(hearts(), "IIIIB.....");

    // 5 + 3 = 8: the fifth heart falls idle immediately, but the new last one beats only after its
    // create animation.
    health(5, -3);
    EXPECT_EQ(hearts(), "IIIIICCC..");
    seconds(0.5);
    EXPECT_EQ(hearts(), "IIIIIIIB..");

    health(8, 0);
    EXPECT_EQ(hearts(), "IIIIIIIB..") << "no change, nothing plays";

    // The machine takes everything at once: no heart beats afterwards.
    health(8, 8);
    EXPECT_EQ(hearts(), "DDDDDDDD..");
    seconds(0.5);
    EXPECT_EQ(hearts(), "..........");
    health(0, 3);
    EXPECT_EQ(hud->hitPointsPanel->hitPoints, 0) << "never below empty";

    // Healing from nothing: the first heart comes back and beats.
    health(0, -1);
    EXPECT_EQ(hearts(), "C.........");
    seconds(0.5);
    EXPECT_EQ(hearts(), "B.........");
    health(1, -20);
    EXPECT_EQ(hud->hitPointsPanel->hitPoints, 10) << "never beyond full";
    seconds(0.5);
    EXPECT_EQ(hearts(), "IIIIIIIIIB");
    player->destroy();
}

TEST_F(HudFixture, HeartsWithoutAPlayerStartFullAndSitBesideTheClock) {
    hud = Hud::create({.hearts = true, .time = true});
    EXPECT_EQ(hud->hitPointsPanel->hitPoints, 10);
    // Hearts stand 17 apart, from 90 to 107. The clock moves to 60 to make room; without hearts it
    // stands at 160.
    EXPECT_DOUBLE_EQ(hud->hitPointsPanel->hearts[0]->position.x, 90);
    EXPECT_DOUBLE_EQ(hud->hitPointsPanel->hearts[1]->position.x, 107);
    EXPECT_DOUBLE_EQ(hud->timeText->getDisplayGroup().x, 60);
}

TEST_F(HudFixture, TheComboStarSwingsFromUprightToOneSideThenFromSideToSide) {
    hud = Hud::create({.hearts = true, .comboTube = true});
    const auto& star = hud->comboTube->star->getDisplayObject();
    EXPECT_EQ(star.rotation, 0);
    rt.frames(1);
    EXPECT_LT(star.rotation, 0) << "to the left first";
    // Follows the rotation over 150 frames, 2.5 s, and collects the values where it reverses. Even
    // entries must be -15 and odd ones 15, compared exactly, so each swing has to reach its end
    // before turning.
    const auto turns =
        pbtest::turningPoints([&] { return star.rotation; }, [&] { rt.frames(1); }, 150);
    ASSERT_GE(turns.size(), 8u);
    for (std::size_t i = 0; i < turns.size(); ++i)
        EXPECT_EQ(turns[i], i % 2 ? 15.0 : -15.0) << "turn " << i;
}

TEST_F(HudFixture, TheComboTubeSlidesFillsAndEmptiesAndLightsItsLabels) {
    hud = Hud::create({.hearts = true, .comboTube = true});
    auto& tube = *hud->comboTube;
    EXPECT_DOUBLE_EQ(tube.group().x, -15);
    send(pb::SetComboTubeVisible{true});
    seconds(0.25);
    send(pb::SetComboTubeVisible{true});  // a second show starts no new slide
    // 0.25 and 0.27 s come to 31 frames, enough for the first slide from -15 to 12; a slide
    // restarted by the second event would have had only 16 of them.
    seconds(0.27);
    EXPECT_DOUBLE_EQ(tube.group().x, 12);

    // The mask's position stands for the level: 48 is empty, and a combo of 1.0 raises it by 91 to
    // -43. Half way is 48 - 45.5 = 2.5.
    auto maskY = [&] { return tube.blood->image().maskY; };
    EXPECT_DOUBLE_EQ(maskY(), 48);
    send(pb::SetCombo{.combo = 1.0, .multiplicator = 2});
    seconds(0.25);
    EXPECT_LT(maskY(), 48 - 91 * 0.5) << "more than half way up after a quarter second";
    seconds(2);
    EXPECT_NEAR(maskY(), -43, 0.5) << "full";
    EXPECT_LE(std::abs(tube.blood->image().maskX), 9) << "the liquid sways";

    EXPECT_TRUE(tube.star->isVisible);
    EXPECT_DOUBLE_EQ(tube.star->position.y, 29.5) << "beside the x2 label";
    for (int m = 3; m <= 5; ++m) send(pb::SetCombo{.multiplicator = m});
    // The list is indexed by the multiplier itself, so x2 is entry 2. The red channel tells the
    // state: 237 lit, 44 dark.
    for (int m = 2; m <= 5; ++m)
        EXPECT_EQ(tube.multiplicators[m]->color.r, 237) << "x" << m << " lit";
    EXPECT_DOUBLE_EQ(tube.star->position.y, -38);

    send(pb::SetCombo{.combo = 0.0, .multiplicator = 1});
    EXPECT_FALSE(tube.star->isVisible);
    for (int m = 2; m <= 5; ++m)
        EXPECT_EQ(tube.multiplicators[m]->color.r, 44) << "x" << m << " dark";
    EXPECT_EQ(tube.comboLabel->color.r, 44);
    seconds(2);
    EXPECT_NEAR(maskY(), 48, 0.5) << "empty again";

    // While paused the liquid neither sways nor moves.
    send(pb::SetCombo{.combo = 1.0});
    // The level is near 48 with a target of -43, so an unpaused frame would move it. The frame is
    // handed to the tube directly because the fixture's listener passes paused as false.
    const double x = tube.blood->image().maskX, y = maskY();
    tube.enterFrame({.time = 100, .dt = 0.1, .paused = true});
    EXPECT_DOUBLE_EQ(tube.blood->image().maskX, x);
    EXPECT_DOUBLE_EQ(maskY(), y);

    send(pb::SetComboTubeVisible{false});
    seconds(0.55);
    EXPECT_DOUBLE_EQ(tube.group().x, -15);
}

TEST_F(HudFixture, ARiseBurstsStarsOnceAndAFallBurstsNone) {
    hud = Hud::create({.comboTube = true});
    auto& particles = rt.platform().particles();
    EXPECT_EQ(particles.liveParticles(), 0u);
    send(pb::SetCombo{.multiplicator = 2});
    rt.frames(2);
    // Kept as an upper bound: particles may die in the meantime, but the fall, sent twice, must
    // add none.
    const auto burst = particles.liveParticles();
    EXPECT_GT(burst, 0u);
    EXPECT_EQ(hud->comboTube->multiplicators[3]->color.r, 44) << "x3 stays dark";
    send(pb::SetCombo{.multiplicator = 1});
    send(pb::SetCombo{.multiplicator = 1});
    rt.frames(2);
    EXPECT_LE(particles.liveParticles(), burst) << "a fall bursts nothing";
}

TEST_F(HudFixture, TheTextsFollowTheirEventsAndOtherHudsIgnoreThem) {
    hud = Hud::create({.time = true, .count = true});
    // 65.9 s shows as 1:05: the fraction is dropped, not rounded up to 1:06.
    send(pb::SetTime{65.9});
    EXPECT_EQ(shown(*hud->timeText), "1:05");
    send(pb::SetAnimalCount{12});
    EXPECT_EQ(shown(*hud->countText), "12");
    EXPECT_DOUBLE_EQ(hud->timeText->getDisplayGroup().x, 160);
    send(pb::SetScore{500});  // no score text beside a clock
    EXPECT_EQ(hud->scoreText, nullptr);

    // The HUDs listen on the same bus. This one has no text for time, count or score and must take
    // those events without one.
    auto arcade = Hud::create({.hearts = true, .comboTube = true});
    send(pb::SetTime{3});
    send(pb::SetAnimalCount{3});
    send(pb::SetScore{3});
    auto score = Hud::create({.hearts = true, .score = true});
    send(pb::SetScore{1234});
    EXPECT_EQ(shown(*score->scoreText), "1234");
    send(pb::SetCombo{.combo = 0.5, .multiplicator = 3});
    send(pb::ChangePlayerHealth{10, 1});
    EXPECT_EQ(arcade->hitPointsPanel->hitPoints, 9);
    arcade->destroy();
    score->destroy();

    send(pb::SetHudVisible{false});
    EXPECT_FALSE(hud->group().isVisible);
    send(pb::SetHudVisible{true});
    EXPECT_TRUE(hud->group().isVisible);
}

TEST_F(HudFixture, OnlyAFingerThatBeganOnTheShownButtonAndLiftsThereAsksForAPause) {
    hud = Hud::create({.hearts = true, .comboTube = true});
    auto& input = rt.platform().input();
    const platform::Point on{15, 12}, off{200, 120};
    auto tap = [&](platform::Point down, platform::Point up) {
        const auto id = input.touchBegan(down);
        rt.frames(1);
        input.touchEnded(id, up);
        rt.frames(1);
    };
    tap(on, on);
    EXPECT_TRUE(pauses.empty()) << "hidden at creation";

    // Down on the hidden button, up once it has slid in.
    const auto early = input.touchBegan(on);
    rt.frames(1);
    // The touch began while the button was still out of reach, so it must not count, although the
    // button slides beneath the finger before it lifts.
    send(pb::SetPauseVisible{true});
    seconds(0.3);
    EXPECT_DOUBLE_EQ(hud->pauseButton->getDisplayObject().y, 3);
    input.touchEnded(early, on);
    rt.frames(1);
    EXPECT_TRUE(pauses.empty());

    // This touch is remembered when it goes down on the button and must be dropped when it lifts
    // elsewhere, or it would stay in pausingEvents.
    tap(on, off);
    tap(off, on);
    EXPECT_TRUE(pauses.empty()) << "one lifted elsewhere, one only ended on it";
    EXPECT_TRUE(hud->pausingEvents.empty()) << "ended touches are forgotten";

    tap(on, on);
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_TRUE(pauses[0].status);
    EXPECT_FALSE(pauses[0].system);

    send(pb::SetPauseVisible{false});
    seconds(0.3);
    EXPECT_DOUBLE_EQ(hud->pauseButton->getDisplayObject().y, -25);
    tap(on, on);
    EXPECT_EQ(pauses.size(), 1u);
}

TEST_F(HudFixture, TheSpeedGaugeSlidesInFollowsItsValueAndHidesInPlace) {
    hud = Hud::create({.time = true, .count = true, .speed = true});
    auto& gauge = *hud->speedCounter;
    EXPECT_DOUBLE_EQ(gauge.group().y, 237) << "below the screen at first";
    send(pb::SetCounterSpeedVisible{true});
    seconds(0.55);
    EXPECT_DOUBLE_EQ(gauge.group().y, 199);
    // The arrow rests at -90 and a value of 1 sends it to 90, so a positive angle after a quarter
    // second means it is past the middle.
    EXPECT_DOUBLE_EQ(gauge.arrow->rotation, -90);
    send(pb::SetCounterSpeedValue{1});
    seconds(0.25);
    EXPECT_GT(gauge.arrow->rotation, 0) << "swings quickly";
    seconds(3);
    // It closes in on 90 without reaching it, which is why a tolerance is paired with a strict
    // upper bound.
    EXPECT_NEAR(gauge.arrow->rotation, 90, 0.1);
    EXPECT_LT(gauge.arrow->rotation, 90) << "never overshoots";
    send(pb::SetHudVisible{false});
    EXPECT_FALSE(gauge.counter->isVisible);
    EXPECT_FALSE(gauge.arrow->isVisible);
    EXPECT_DOUBLE_EQ(gauge.group().y, 199) << "it stays where it is";
}

TEST_F(HudFixture, ADestroyedGaugeLeavesNoSlideBehind) {
    auto gauge = pb::SpeedCounter::create({.position = {125, 140}});
    // cleanTimersAndTransitions() runs before both counts, so they compare on the same footing and
    // a difference would be a slide the gauge left behind.
    tnt::cleanTimersAndTransitions();
    const auto before = tnt::registeredTransitions();
    send(pb::SetCounterSpeedVisible{false});
    seconds(0.1);
    gauge->destroy();
    tnt::cleanTimersAndTransitions();
    EXPECT_EQ(tnt::registeredTransitions(), before);
    send(pb::SetCounterSpeedVisible{true});  // no longer listening
    seconds(0.6);
}

TEST_F(HudFixture, DestroyTakesEverythingAwayAndStopsListening) {
    // Listeners may exist before the HUD does, so the later number is compared with this one, not
    // with zero.
    const auto listeners = rt.fw().bus.listenerCount<pb::SetCombo>();
    const auto hudLayer = rt.app().groups[pb::Layer::Hud].numChildren();
    hud = Hud::create(
        {.hearts = true, .comboTube = true, .time = true, .count = true, .speed = true});
    send(pb::SetPauseVisible{true});
    send(pb::SetComboTubeVisible{true});
    seconds(0.1);
    hud->destroy();
    EXPECT_EQ(rt.app().groups[pb::Layer::Hud].numChildren(), hudLayer);
    EXPECT_EQ(rt.fw().bus.listenerCount<pb::SetCombo>(), listeners);
    EXPECT_EQ(rt.fw().bus.listenerCount<pb::SetComboTubeVisible>(), 0u);
    // An event and a second of frames after the destroy would bring out a slide or listener that
    // still reached for the removed pieces.
    send(pb::SetTime{1});
    seconds(1);
}

}  // namespace
