/*
 * Drives the game network client through sign-in, leaderboards, store rating, score and badge
 * reports and synchronisation, mostly against a scripted platform service. A test queues answers
 * under the name of a service call, each with a delay in frames, then makes the request and
 * advances the runtime until they arrive. What it checks is the callbacks, the number of service
 * calls, the stored "gameNetwork" data and the log lines. Answers have to be queued before the
 * call that uses them, and a delay of 0 answers inside the call itself. Where no fake is
 * installed, the desktop's own service replies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/Badges.h"
#include "config/DefaultSaveFile.h"
#include "config/Url.h"
#include "game/FuzzletGameNetwork.h"
#include "platform/DesktopGameServices.h"
#include "platform/KeyValueStore.h"
#include "platform/Text.h"
#include "src/hud/ToolkitFixture.h"
#include "support/FakeGameServices.h"
#include "support/TestRuntime.h"
#include "tessomar/Lang.h"

namespace {

using pb::FuzzletGameNetwork;
using pbtest::FakeGameServices;
using Answer = FakeGameServices::Answer;

platform::ServiceAnswer ok() {
    return {};
}
// With the default code, isError is set. With any other code isError stays false and the code
// alone carries the failure, so failed("denied", 7) tests that the client looks at both fields.
platform::ServiceAnswer failed(std::string message, int code = 0) {
    return {.isError = code == 0, .errorCode = code, .errorMessage = std::move(message)};
}
platform::ServiceAnswer player(std::string id = "p-123") {
    return {.hasData = true, .playerId = std::move(id)};
}
// The same blank answer as ok(). For init and sign-in on Android it means success, while for a
// player load the missing hasData means there is no player yet.
platform::ServiceAnswer noData() {
    return {};
}

struct Fixture {
    // The fake is installed on rt's platform, so rt must stay declared before services: members
    // are initialised in the order of their declaration, not of this list.
    explicit Fixture(const std::string& platformName)
        : services(FakeGameServices::install(rt.platform(), platformName)) {
        rt.app().groups.create(rt.platform().stage());
    }
    FuzzletGameNetwork& network() { return rt.app().gameNetwork(); }
    // Each answer adds one entry to results, so its size tells how often the attempts so far were
    // answered. The callback captures this, so the fixture must outlive the attempt.
    void login(bool autoSync = true) {
        network().login(
            {.autoSync = autoSync, .onLoggedIn = [this](const auto& r) { results.push_back(r); }});
    }
    // Reads the stored data instead of asking the client, so it tests what a later start would
    // find. With nothing stored it is false.
    bool accepted() {
        auto stored = rt.app().data().retrieve("gameNetwork");
        return stored && (*stored)["accepted"] == true && (*stored)["firstLaunch"] == false;
    }
    // Taken lines are kept in lines, so several questions in a row search everything logged so
    // far. The whole line must match here, while anyLineHas accepts a part.
    bool logged(const std::string& line) {
        for (auto& l : rt.takeLines()) lines.push_back(l);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool anyLineHas(const std::string& part) {
        for (auto& l : rt.takeLines()) lines.push_back(l);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& l) { return l.find(part) != std::string::npos; });
    }

    pbtest::TestRuntime rt;
    FakeGameServices& services;
    std::vector<FuzzletGameNetwork::LoginResult> results;
    std::vector<std::string> lines;
};

TEST(GameNetwork, TheDesktopEndsTheSignInBeforeLoginReturns) {
    pbtest::TestRuntime rt;
    std::vector<std::string> answers;
    rt.app().gameNetwork().login({.autoSync = true, .onLoggedIn = [&](const auto& r) {
                                      answers.push_back(r.errorMessage);
                                  }});
    // No frame has run yet, so the answer must have come from within login.
    EXPECT_EQ(answers, std::vector<std::string>{"Not supported platform"});
    EXPECT_FALSE(rt.app().gameNetwork().pending());
    auto stored = rt.app().data().retrieve("gameNetwork");
    // The failed attempt still uses up the first launch, but is not stored as accepted.
    EXPECT_EQ((*stored)["accepted"], false);
    EXPECT_EQ((*stored)["firstLaunch"], false);
    // 400 frames go past the timeout of about 300, so a timer left running would add a second
    // answer.
    rt.frames(400);
    EXPECT_EQ(answers.size(), 1u) << "the timer of an ended attempt never fires";
}

TEST(GameNetwork, ASecondLoginWhileOneRunsIsNeverAnswered) {
    Fixture f("Android");
    // Three answers of 3 frames each keep the first attempt open for about 9 frames. The second
    // login is made before any of them has passed.
    f.services.replies["init"] = {{ok(), 3}};
    f.services.replies["signIn"] = {{ok(), 3}};
    f.services.replies["loadLocalPlayer"] = {{player(), 3}};
    f.login();
    bool second = false;
    f.network().login({.onLoggedIn = [&](const auto&) { second = true; }});
    f.rt.frames(20);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_TRUE(f.results[0].logged);
    // The second callback is dropped, not queued: it stays silent even after the first attempt has
    // succeeded.
    EXPECT_FALSE(second);
    EXPECT_EQ(f.services.count("init"), 1);
    EXPECT_TRUE(f.accepted());
}

TEST(GameNetwork, TheTimeoutEndsTheAttemptAndALateAnswerChangesNothing) {
    Fixture f("Android");
    f.services.replies["init"] = {{ok(), 400}};
    f.login();
    // The timeout is 5 seconds, or 300 frames. Nothing may come by frame 299, and the answer must
    // be there by frame 302.
    f.rt.frames(299);
    EXPECT_TRUE(f.results.empty());
    f.rt.frames(3);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results[0].errorMessage, "Timeout");
    EXPECT_TRUE(f.logged("[GameNetwork] Timeout"));
    // Runs to frame 422, past the init answer due at frame 400.
    f.rt.frames(120);
    EXPECT_EQ(f.results.size(), 1u);
    EXPECT_FALSE(f.accepted());
    // The late answer only marked the service initialised: the next attempt signs in at once.
    EXPECT_TRUE(f.network().serviceInitialised());
    EXPECT_EQ(f.services.count("signIn"), 0);
    f.login();
    // The count stays at 1 from the first attempt, and signIn goes from 0 to 1 without a frame in
    // between, so the second login skips init.
    EXPECT_EQ(f.services.count("init"), 1);
    EXPECT_EQ(f.services.count("signIn"), 1);
}

TEST(GameNetwork, TheAndroidSignInAsATable) {
    struct Case {
        const char* name;
        // Answers are used up in order, one for each call. A call that finds none left is never
        // answered, which is how the last row reaches the timeout after a single player load.
        std::deque<Answer> init, signIn, player;
        bool logged;
        std::string error;
        // The first load plus one for each answer without a player: two empty answers and then a
        // player make 3.
        int playerLoads;
    };
    const std::vector<Case> cases = {
        {"init fails", {{failed("no services"), 2}}, {}, {}, false, "no services", 0},
        {"sign-in refused", {{ok(), 2}}, {{failed("cancelled"), 2}}, {}, false, "cancelled", 0},
        {"player at once", {{ok(), 1}}, {{ok(), 1}}, {{player(), 1}}, true, "", 1},
        {"player after two empty answers",
         {{ok(), 1}},
         {{ok(), 1}},
         {{noData(), 1}, {noData(), 0}, {player(), 2}},
         true,
         "",
         3},
        {"an error while loading the player is asked again",
         {{ok(), 1}},
         {{ok(), 1}},
         {{failed("busy"), 1}, {player(), 1}},
         true,
         "",
         2},
        {"never any data", {{ok(), 1}}, {{ok(), 1}}, {}, false, "Timeout", 1},
    };
    for (const auto& c : cases) {
        Fixture f("Android");
        f.services.replies["init"] = c.init;
        f.services.replies["signIn"] = c.signIn;
        f.services.replies["loadLocalPlayer"] = c.player;
        f.login();
        // Longer than the 300-frame timeout, so the same loop serves the row that times out and
        // those that end in a few frames.
        f.rt.frames(320);
        ASSERT_EQ(f.results.size(), 1u) << c.name;
        EXPECT_EQ(f.results[0].logged, c.logged) << c.name;
        EXPECT_EQ(f.results[0].errorMessage, c.error) << c.name;
        EXPECT_EQ(f.services.count("loadLocalPlayer"), c.playerLoads) << c.name;
        // Only a finished sign-in is stored as accepted; a refusal or a timeout leaves it false.
        EXPECT_EQ(f.accepted(), c.logged) << c.name;
        EXPECT_FALSE(f.anyLineHas("p-123")) << c.name << ": the player id is never logged";
    }
}

TEST(GameNetwork, AnEmptyPlayerAnswerThatComesAtOnceIsAskedOncePerFrameUntilTheTimeout) {
    Fixture f("Android");
    f.services.replies["init"] = {{ok(), 1}};
    f.services.replies["signIn"] = {{ok(), 1}};
    // More answers than the attempt has frames. If the queue ran dry, the next load would stay
    // unanswered and the count would stop for the wrong reason.
    for (int i = 0; i < 1000; ++i) f.services.replies["loadLocalPlayer"].push_back({noData(), 0});
    f.login();
    f.rt.frames(320);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results[0].errorMessage, "Timeout");
    const int loads = f.services.count("loadLocalPlayer");
    // About 300 frames less the few spent on init and sign-in. The lower bound shows that the
    // client keeps asking, the upper one that an immediate answer doesn't make it ask again within
    // the same frame.
    EXPECT_GT(loads, 250);
    EXPECT_LE(loads, 301);
    f.rt.frames(30);
    EXPECT_EQ(f.services.count("loadLocalPlayer"), loads) << "no try after the attempt ended";
}

TEST(GameNetwork, GameCenterSignsInOnceAndStaysSignedInForALaterLogin) {
    Fixture f("iPhone OS");
    // The sign-in screen first, then the answer with data.
    f.services.replies["init"] = {{{.signInScreen = true}, 1, true}, {{.hasData = true}, 3}};
    // Queued once only, since the second login is answered without loading the player again.
    f.services.replies["loadLocalPlayer"] = {{player(), 1}};
    f.login();
    f.rt.frames(10);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_TRUE(f.results[0].logged);
    f.login();
    // No frame runs between this login and the check, so the answer comes from the state the
    // client already holds.
    ASSERT_EQ(f.results.size(), 2u);
    EXPECT_TRUE(f.results[1].logged);
    EXPECT_TRUE(f.accepted());
    // Both queued init answers, the sign-in screen and the one with data, reached the client
    // through a single call.
    EXPECT_EQ(f.services.count("init"), 1);
}

TEST(GameNetwork, GameCenterErrorsAndRefusals) {
    {
        Fixture f("iPhone OS");
        // The answer carries code 7 with isError false. The log line shows code and message, while
        // the caller gets the message alone.
        f.services.replies["init"] = {{failed("denied", 7), 1}};
        f.login();
        f.rt.frames(3);
        ASSERT_EQ(f.results.size(), 1u);
        EXPECT_EQ(f.results[0].errorMessage, "denied");
        EXPECT_TRUE(
            f.logged("[GameNetwork] Impossible to log to iOS Game Center: Error #7: denied"));
        EXPECT_FALSE(f.accepted());
    }
    {
        // Initialised without a player: not signed in, and a later login says so at once.
        Fixture f("iPhone OS");
        // Neither isError nor a code is set here, only a message. The client counts itself as
        // initialised all the same, so the next login gets a different text and no second init.
        f.services.replies["init"] = {{{.errorMessage = "no player"}, 1}};
        f.login();
        f.rt.frames(3);
        ASSERT_EQ(f.results.size(), 1u);
        EXPECT_EQ(f.results[0].errorMessage, "no player");
        f.login();
        ASSERT_EQ(f.results.size(), 2u);
        EXPECT_EQ(f.results[1].errorMessage, "Already initialized");
    }
}

class Leaderboards : public pbtest::ToolkitFixture {
protected:
    // A fresh client on a scripted service of that platform.
    FakeGameServices& platformNamed(const std::string& name, bool accepted) {
        // The fake goes in before the client is replaced, and the new client carries no sign-in
        // state over from the previous case. The stored accepted flag then decides whether the
        // leaderboards open without a sign-in.
        auto& fake = FakeGameServices::install(rt.platform(), name);
        rt.app().replaceGameNetwork();
        rt.app().data().store("gameNetwork", {{"firstLaunch", false}, {"accepted", accepted}});
        return fake;
    }
    // Every line of the message window's text is on the screen.
    bool showing(const std::string& langKey) {
        // Collects the text of every object under the stage, descending into groups, and then
        // looks for each line of the translation.
        std::vector<std::string> texts;
        std::function<void(const platform::DisplayObject&)> walk =
            [&](const platform::DisplayObject& o) {
                if (auto* t = dynamic_cast<const platform::TextObject*>(&o))
                    texts.push_back(t->text());
                if (auto* g = dynamic_cast<const platform::Group*>(&o))
                    for (std::size_t i = 0; i < g->numChildren(); ++i) walk(*g->child(i));
            };
        walk(rt.platform().stage());
        // The translation is split at its line breaks because a window may draw each line as a
        // text object of its own. A drawn text may also hold more than the line.
        std::istringstream lines(rt.fw().lang->translate(langKey));
        for (std::string line; std::getline(lines, line);)
            if (std::none_of(texts.begin(), texts.end(),
                             [&](const auto& t) { return t.find(line) != std::string::npos; }))
                return false;
        return true;
    }
};

TEST_F(Leaderboards, OnEachPlatform) {
    struct Case {
        const char* platform;
        bool accepted;
        std::deque<Answer> init;
        bool boards;          // the service's boards were shown
        const char* message;  // the message window's text, if one opened
        int initCalls;
    };
    // An accepted player gets the boards without any init. On Android a player who isn't accepted
    // is signed in first, and the message appears only if that fails. On the other platforms the
    // message comes at once, with no init call.
    const std::vector<Case> cases = {
        {"Android", true, {}, true, nullptr, 0},
        {"Android", false, {{failed("no"), 1}}, false, "gpgsConnectionNeeded", 1},
        {"Android", false, {{ok(), 1}}, true, nullptr, 1},
        {"iPhone OS", true, {}, true, nullptr, 0},
        {"iPhone OS", false, {}, false, "gameCenterConnectionNeeded", 0},
        {"Linux", false, {}, false, "gameCenterConnectionNeeded", 0},
    };
    // All cases share one runtime and so this group. It is emptied at the end of each case, or a
    // window left open would spoil the next case's count of 0.
    auto& windows = rt.app().groups[pb::Layer::Windows];
    for (const auto& c : cases) {
        auto& services = platformNamed(c.platform, c.accepted);
        services.replies["init"] = c.init;
        // Set for every case, though only the Android row whose init succeeds gets as far as using
        // them.
        services.replies["signIn"] = {{ok(), 1}};
        services.replies["loadLocalPlayer"] = {{player(), 1}};
        rt.app().gameNetwork().showLeaderboards();
        // Enough for the longest path, three answers of one frame each.
        rt.frames(10);
        const std::string name =
            std::string(c.platform) + (c.accepted ? " accepted" : " not accepted");
        EXPECT_EQ(services.count("showLeaderboards"), c.boards ? 1 : 0) << name;
        EXPECT_EQ(services.count("init"), c.initCalls) << name;
        if (c.message)
            EXPECT_TRUE(showing(c.message)) << name;
        else
            EXPECT_EQ(windows.numChildren(), 0u) << name;
        while (windows.numChildren() > 0) windows.remove(windows.child(0).get());
    }
}

TEST(GameNetwork, RatingOpensThePopupWithTheStores) {
    pbtest::TestRuntime rt;
    rt.app().gameNetwork().rateGame();
    bool logged = false;
    // The comparison with 0 asks for the text at the start of the line; finding it further in
    // would not count.
    for (const auto& l : rt.takeLines()) logged |= l.find("[Platform] Store rating") == 0;
    EXPECT_TRUE(logged) << "the desktop shows nothing and logs one line";
    // Installed only now, so the call above went to the desktop's rating and just the next one is
    // counted here.
    auto& rating = pbtest::FakeStoreRating::install(rt.platform());
    rt.app().gameNetwork().rateGame();
    EXPECT_EQ(rating.shown, 1);
    EXPECT_EQ(rating.last.iosAppId, rt.app().config.url.iosAppId);
    EXPECT_EQ(rating.last.androidStores, (std::vector<std::string>{"google", "amazon", "samsung"}));
}

TEST(GameNetwork, ScoresAndAchievementsGoToThePlatformsIdentifiers) {
    {
        Fixture f("Android");
        const auto& url = f.rt.app().config.url;
        // The service's answer reaches the caller as the log may keep it.
        f.services.replies["submitScore"] = {
            {.answer = {.isError = true, .errorMessage = "offline", .playerId = "p1"}}};
        std::vector<nlohmann::json> answers;
        f.network().submitScore("hard", 1234,
                                [&](const nlohmann::json& a) { answers.push_back(a); });
        f.network().submitScore("speedrun", 170500);
        f.network().unlockAchievement("fox");
        // Checked before any frame runs: the requests go out at once and in the order they were
        // made. The game's short keys have become the platform's identifiers, and whole scores are
        // written with one decimal.
        EXPECT_EQ(f.services.calls,
                  (std::vector<std::string>{
                      "submitScore " + url.leaderboards.hard + " 1234.0",
                      "submitScore " + url.leaderboards.speedrun + " 170500.0",
                      "unlockAchievement " + url.achievementToReport("fox", true)}));
        f.rt.frames(2);
        ASSERT_EQ(answers.size(), 1u);
        // The whole object is compared, so an extra key such as the player id "p1" from the
        // scripted answer would fail the test.
        EXPECT_EQ(answers[0], (nlohmann::json{{"isError", true},
                                              {"errorCode", 0},
                                              {"errorMessage", "offline"},
                                              {"hasData", false}}))
            << "never a player id";
    }
    {
        // The desktop keeps the best in its own table.
        pbtest::TestRuntime rt;
        auto& network = rt.app().gameNetwork();
        network.submitScore("easy", 300);
        network.submitScore("easy", 200);
        network.submitScore("speedrun", 170000);
        network.submitScore("speedrun", 180000);
        auto& desktop = dynamic_cast<platform::DesktopGameServices&>(rt.platform().gameServices());
        // An arcade board keeps the higher score, so 200 doesn't replace 300. The speedrun board
        // keeps the lower time, so 180000 doesn't replace 170000.
        EXPECT_EQ(desktop.bestScore("arcade_easy"), 300);
        EXPECT_EQ(desktop.bestScore("speedrun"), 170000);
        // A badge name the config doesn't know throws instead of being reported.
        EXPECT_THROW(network.unlockAchievement("not_a_badge"), std::exception);
    }
}

TEST(GameNetwork, SynchronizeTakesBetterRemoteValuesAndRefusesImpossibleOnes) {
    Fixture f("iPhone OS");
    auto& box = f.rt.app().data();
    for (const auto* key : {"highscores", "progress", "badges"})
        box.store(key, pb::saveDefault(key));
    // The changes below go through this pointer straight into the stored data without another
    // store call, and the checks at the end read the merged values through it.
    auto highscores = box.retrieve("highscores");
    (*highscores)["hard"]["score"] = 600000;
    (*highscores)["hard"]["perLevel"] = {1, 2};
    (*highscores)["speedrun"] = 200;
    const auto& url = f.rt.app().config.url;
    using E = platform::LeaderboardEntry;
    // Only the entry of the given playerId counts. The 5000000 belongs to someone else, so the
    // remote score is 800000, which beats the local 600000.
    f.services.scores[url.arcadeLeaderboard("hard", false)] = {
        {{.entries = {E{"someone else", 5000000}, E{"me", 800000}}}, 1}};
    f.services.scores[url.arcadeLeaderboard("easy", false)] = {{{.entries = {E{"me", -5}}}, 0}};
    // A board without entries still has to be counted as answered, or the synchronisation would
    // never end.
    f.services.scores[url.arcadeLeaderboard("nightmare", false)] = {{{}, 2}};
    f.services.scores[url.speedrunLeaderboard(false)] = {{{.entries = {E{"me", 0}}}, 1}};
    // With 3 frames this is the slowest answer, so the callback must still be missing after 2
    // frames and be there after 5.
    f.services.achievements = {
        {{.entries = {{"fox", true}, {"rabbit", false}, {"nonsense", true}}}, 3}};
    std::optional<FuzzletGameNetwork::SyncResult> result;
    EXPECT_TRUE(f.network().synchronize(
        {.playerId = "me", .onSynchronized = [&](const auto& r) { result = r; }}));
    f.rt.frames(2);
    EXPECT_FALSE(result) << "called back only after the last answer";
    f.rt.frames(3);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->highscoresModified);
    EXPECT_TRUE(result->badgesModified);
    EXPECT_EQ((*highscores)["hard"]["score"], 800000);
    // The per-level values were stored with the old 600000 and are dropped when a remote score
    // replaces it.
    EXPECT_TRUE((*highscores)["hard"]["perLevel"].empty());
    EXPECT_EQ((*highscores)["easy"]["score"], 0) << "a negative score is refused";
    EXPECT_EQ((*highscores)["speedrun"], 200) << "a time of 0 is refused";
    EXPECT_EQ((*box.retrieve("progress"))["arcade"]["hard"], 2) << "silver from 700000";
    auto badges = box.retrieve("badges");
    EXPECT_EQ((*badges)["fox"]["unlocked"], true);
    // A badge the service reports as locked stays locked, and the unknown "nonsense" is logged
    // without stopping the others.
    EXPECT_EQ((*badges)["rabbit"]["unlocked"], false);
    EXPECT_TRUE(f.logged("[GameNetwork] Refused remote score for leaderboard speedrun: 0"));
    EXPECT_TRUE(f.logged("[GameNetwork] Unknown badge"));
    EXPECT_TRUE(f.logged("[GameNetwork] Data synchronized"));
}

TEST(GameNetwork, ASynchronizeWhoseAnswersComeAtOnceStillWaitsForAllOfThem) {
    Fixture f("Android");
    const auto& url = f.rt.app().config.url;
    // A delay of 0 delivers each answer inside its own request. A client that counted only the
    // requests sent so far would think it had finished after the first one.
    for (const auto* key : {"easy", "hard", "nightmare"})
        f.services.scores[url.arcadeLeaderboard(key, true)] = {{{}, 0}};
    f.services.scores[url.speedrunLeaderboard(true)] = {{{}, 0}};
    f.services.achievements = {{{}, 0}};
    int calls = 0;
    f.network().synchronize({.playerId = "me", .onSynchronized = [&](const auto&) { ++calls; }});
    // Exactly one callback for the three arcade boards, the speedrun board and the achievements,
    // without a single frame run.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(f.services.count("loadAchievements"), 1);
}

}  // namespace
