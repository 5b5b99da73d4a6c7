/*
 * Sends mistakes and heals over the event bus to a player and checks its health, the events it
 * sends back, the sounds and lines it asks for and its console output. The fixture gives the
 * player a clock that reads a plain number, so a test moves time by adding to that number. Events,
 * sounds and spoken lines land in one trace in the order they happen, and take() hands that trace
 * over and empties it for the next check. The last test leaves the fixture out and runs against
 * the real sound catalogue.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/GameEvents.h"
#include "game/Player.h"
#include "sfx/Narrator.h"
#include "support/Paths.h"
#include "support/TestRuntime.h"
#include "tessomar/Sound.h"

namespace {

using Trace = std::vector<std::string>;

// A player on a clock the test sets, with what it sends and plays in one trace.
class PlayerHealth : public ::testing::Test {
protected:
    pbtest::TestRuntime rt;
    double now = 100;
    Trace trace;
    std::vector<tessomar::Subscription> subs;

    // Drops the earlier subscriptions first, so that a test making several players doesn't record
    // each event twice.
    std::shared_ptr<pb::Player> make(pb::GameModeId mode = pb::GameModeId::Arcade) {
        auto& bus = rt.fw().bus;
        subs.clear();
        subs.push_back(bus.on<pb::PlayerHurt>([this](const pb::PlayerHurt& e) {
            trace.push_back("hurt " + std::string(platform::nameOf(e.type)));
        }));
        subs.push_back(bus.on<pb::PlayerDied>([this](const pb::PlayerDied& e) {
            trace.push_back(std::string("died") + (e.player ? "" : " without player"));
        }));
        subs.push_back(bus.on<pb::ChangePlayerHealth>([this](const pb::ChangePlayerHealth& e) {
            trace.push_back("health " + std::to_string(e.playerHealth) + " " +
                            std::to_string(e.damage));
        }));
        return pb::Player::create(
            {.mode = mode,
             .clock = [this] { return now; },
             .playSound = [this](const std::string& key) { trace.push_back("sound " + key); },
             .say = [this](const std::string& id) { trace.push_back("say " + id); }});
    }
    void mistake(const std::string& type = "missedtap", bool noDamage = false) {
        rt.fw().bus.send(pb::Mistake{platform::parseName<pb::MistakeType>(type, "test"), noDamage});
    }
    // A moved-from vector has no guaranteed content, so the clear() is what makes the next check
    // start from nothing.
    Trace take() {
        auto out = std::move(trace);
        trace.clear();
        return out;
    }
};

TEST_F(PlayerHealth, AfterAHurtThePlayerIsImmuneForHalfASecondOfWallClock) {
    struct Case {
        double gap;
        int health;
    };
    // The first mistake takes 10 to 9 at time 100. A second one at 100.49 is ignored and leaves 9,
    // while one at 100.5 counts and leaves 8, so the immunity ends exactly at the half second.
    for (const auto& c : {Case{0, 9}, Case{0.3, 9}, Case{0.49, 9}, Case{0.5, 8}, Case{0.6, 8}}) {
        SCOPED_TRACE(c.gap);
        auto player = make();
        mistake();
        now += c.gap;
        mistake();
        EXPECT_EQ(player->health, c.health);
        player->destroy();
        now += 10;
        take();
    }
    auto player = make();
    rt.takeLines();
    mistake();
    now += 0.25;
    mistake();
    // The ignored mistake leaves nothing in the trace, only a console line. "health 10 1" is the
    // health before the hurt, then the damage.
    EXPECT_EQ(take(), (Trace{"hurt missedtap", "say mistake", "health 10 1"}));
    EXPECT_EQ(rt.takeLines(), (std::vector<std::string>{"[Player] Add -1 HP: 9/10",
                                                        "[Player] Ignore mistake: invulnerable "
                                                        "(0.25)"}));
}

TEST_F(PlayerHealth, TheFirstMistakeCountsEvenRightAfterTheStart) {
    // Less than the half second of immunity, so a player that took time 0 for its last hurt would
    // wrongly ignore this mistake.
    now = 0.1;
    auto player = make();
    mistake();
    EXPECT_EQ(player->health, 9);
}

// A machine mistake takes every heart, any other one; the death comes once.
TEST_F(PlayerHealth, TheLastHeartGoesAndThePlayerDiesOnce) {
    struct Case {
        int health;
        const char* type;
        Trace trace;
    };
    const Case cases[] = {
        {7, "machine", {"hurt machine", "say mistake", "health 7 7", "died"}},
        {1, "porcupine", {"hurt porcupine", "say mistake", "health 1 1", "died"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto player = make();
        player->health = c.health;
        mistake(c.type);
        // Past the immunity, so the wolf is ignored because the player is dead and not because it
        // was just hurt.
        now += 1;
        mistake("wolf");
        EXPECT_EQ(take(), c.trace);
        EXPECT_EQ(player->health, 0);
        EXPECT_EQ(rt.takeLines().back(), "[Player] Player died");
        player->destroy();
    }
}

TEST_F(PlayerHealth, MistakesThatCostNothing) {
    auto player = make();
    mistake("missedtap", true);  // the easy difficulty, a countered slice
    EXPECT_TRUE(take().empty());
    rt.app().config.debug.noDamage = true;  // read at each mistake
    mistake();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(player->health, 10);
}

// The machine would cost all ten hearts in the arcade mode. Here the hurt and the narrator's line
// still come, but no health event is sent.
TEST_F(PlayerHealth, TheSpeedrunHurtsButNeverCostsHealth) {
    auto player = make(pb::GameModeId::Speedrun);
    mistake("machine");
    EXPECT_EQ(take(), (Trace{"hurt machine", "say mistake"}));
    EXPECT_EQ(player->health, 10);
}

// The second number is the damage, negative for a heal and counted after the cap: a heal at 10
// gives 0, ten points at 4 give -6, one at 9 gives -1. The console names the amount asked for
// instead. The heart sounds just once, since addHP() called directly plays nothing and the last
// heal asks for silence.
TEST_F(PlayerHealth, HealsAreCappedAndStillReported) {
    auto player = make();
    rt.fw().bus.send(pb::Heal{});
    player->health = 4;
    player->addHP(10);
    player->health = 9;
    rt.fw().bus.send(pb::Heal{.noSound = true});
    EXPECT_EQ(take(), (Trace{"health 10 0", "sound score_heart", "health 4 -6", "health 9 -1"}));
    EXPECT_EQ(player->health, 10);
    EXPECT_EQ(rt.takeLines(),
              (std::vector<std::string>{"[Player] Add 1 HP: 10/10", "[Player] Add 10 HP: 10/10",
                                        "[Player] Add 1 HP: 10/10"}));
}

// The event goes out before the health is written, so a listener reads 10 from the player and 7
// stands there only once addHP() is through.
TEST_F(PlayerHealth, ListenersOfTheChangeStillReadTheOldHealth) {
    auto player = make();
    int seen = -1;
    auto sub = rt.fw().bus.on<pb::ChangePlayerHealth>(
        [&](const pb::ChangePlayerHealth&) { seen = player->health; });
    player->addHP(-3);
    EXPECT_EQ(seen, 10);
    EXPECT_EQ(player->health, 7);
}

TEST_F(PlayerHealth, AContinueBringsADeadPlayerBack) {
    auto player = make();
    player->health = 0;
    mistake();
    EXPECT_TRUE(take().empty());
    player->addHP(player->maxHealth());
    // The clock hasn't moved since the ignored mistake, so this one landing shows that a mistake
    // on a dead player starts no immunity.
    mistake();
    EXPECT_EQ(player->health, 9);
}

TEST_F(PlayerHealth, WithOneHpTheFirstMistakeKills) {
    rt.app().config.debug.oneHp = true;
    auto player = make();
    EXPECT_EQ(player->health, 1);
    mistake();
    EXPECT_EQ(take(), (Trace{"hurt missedtap", "say mistake", "health 1 1", "died"}));
}

TEST_F(PlayerHealth, ADestroyedPlayerHearsNothing) {
    auto player = make();
    // The test still holds the pointer, so it is destroy() that ends the listening, not the end of
    // the object.
    player->destroy();
    mistake();
    rt.fw().bus.send(pb::Heal{});
    EXPECT_TRUE(take().empty());
}

// Without stand-ins the player plays the catalogue's heart and the narrator's
// line, from the sounds the build generates.
TEST(PlayerSounds, TheHeartAndTheNarratorComeFromTheCatalogue) {
    pbtest::TestRuntime rt;
    const auto folder = pbtest::buildDir() / rt.app().config.paths.sounds;
    tessomar::Sound::setup({.soundsPath = folder.string(), .soundsData = rt.app().config.sounds});
    // Declared after the runtime and before the player, so on leaving the test the player goes
    // first, then the sounds, then the runtime, even when the test ends early.
    struct TearDown {
        ~TearDown() { tessomar::Sound::tearDown(); }
    } tearDown;
    auto player = pb::Player::create();
    rt.fw().bus.send(pb::Heal{});
    EXPECT_TRUE(tessomar::Sound::isLoaded("score_heart"));
    rt.fw().bus.send(pb::Mistake{pb::MistakeType::MissedTap, false});
    EXPECT_EQ(pb::Narrator::speaking(), 1);
    EXPECT_TRUE(tessomar::Sound::isLoaded("narrator_mistake"));
}

}  // namespace
