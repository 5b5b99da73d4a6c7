/*
 * Signs the player in to the platform's game service, reports scores and achievements to it, and
 * merges remote results into the save data. A login is a chain of asynchronous steps sharing one
 * Attempt: initialise, sign in where the platform needs it, load the player, then end, which every
 * outcome goes through. Each step checks that its attempt is still live, because a timeout may
 * have ended it meanwhile. A synchronisation sends all its requests together and finishes when the
 * last answer has been counted.
 */
#include "game/FuzzletGameNetwork.h"

#include <cmath>
#include <optional>

#include "App.h"
#include "config/BadgeKeys.h"
#include "config/Badges.h"
#include "config/Game.h"
#include "config/SaveData.h"
#include "config/Url.h"
#include "menus/MessageWindow.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/StoreRating.h"
#include "platform/Timers.h"
#include "tessomar/Lang.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

// synchronize fetches one board for each key and derives its answer count from this array. Every
// key except speedrun must also be a difficulty name, since syncScores dereferences that lookup
// unchecked.
constexpr const char* kBoardKeys[] = {"easy", "hard", "nightmare", "speedrun"};

platform::GameServices& services() {
    return tessomar::ctx().platform.gameServices();
}

void print(const std::string& line) {
    tessomar::ctx().utils.print(line);
}

// What the log keeps of an answer: whether it failed and why, and whether
// it had data. Ids and whatever else the service puts in stay out.
std::string outline(const platform::ServiceAnswer& a) {
    // Either the flag or a non-zero code marks a failure. An answer with code 7, message "busy"
    // and no data reads " (error #7: busy, no data)".
    std::string text = a.isError || a.errorCode != 0 ? " (error" : " (ok";
    if (a.errorCode != 0) text += " #" + std::to_string(a.errorCode);
    if (!a.errorMessage.empty()) text += ": " + a.errorMessage;
    text += a.hasData ? ", data)" : ", no data)";
    return text;
}

// The same fields as a record, for a table dump.
nlohmann::json answerRecord(const platform::ServiceAnswer& a) {
    return {{"isError", a.isError},
            {"errorCode", a.errorCode},
            {"errorMessage", a.errorMessage},
            {"hasData", a.hasData}};
}

std::string number(double v) {
    return tessomar::Utils::numberText(v);
}

// The medal a result earns: 0 none, 1 bronze, 2 silver, 3 gold.
int medalFor(const MedalTable& t, double value, bool time) {
    // Times are better when lower and scores when higher, so the comparison flips; meeting a
    // threshold exactly earns the medal.
    const auto earns = [&](double threshold) {
        return time ? value <= threshold : value >= threshold;
    };
    // The best medal is tested first, as a gold result also passes the lower thresholds. A time of
    // 45 against gold 40, silver 50 and bronze 60 gives 2.
    return earns(t.gold) ? 3 : earns(t.silver) ? 2 : earns(t.bronze) ? 1 : 0;
}

}  // namespace

// The state of one synchronisation, held jointly by its pending callbacks, so it lives as long as
// an answer may still come and separate runs do not mix their counts.
struct FuzzletGameNetwork::Sync {
    std::string playerId;
    std::function<void(const SyncResult&)> onSynchronized;
    int loadCount = 0;
    int loadTarget = 0;
    bool highscoresModified = false;
    bool badgesModified = false;
    bool done = false;
};

std::shared_ptr<FuzzletGameNetwork> FuzzletGameNetwork::create() {
    return make<FuzzletGameNetwork>();
}

std::string FuzzletGameNetwork::platformName() const {
    return services().platformName();
}

// One attempt runs at a time: a call made during another returns at once, and its onLoggedIn is
// not called.
void FuzzletGameNetwork::login(LoginOptions options) {
    if (attempt_) return;
    auto attempt = std::make_shared<Attempt>();
    attempt->autoSync = options.autoSync;
    attempt->onLoggedIn = std::move(options.onLoggedIn);
    attempt_ = attempt;
    // The attempt owns the timer, so the timer's callback holds it only weakly; a strong pointer
    // would form a cycle.
    std::weak_ptr<Attempt> weak = attempt;
    // The timer starts before any service call, so an answer that comes at once already finds it
    // there to cancel, and a service that stays silent still gets an end.
    attempt->timer = tnt::newTimer(
        kTimeoutMs,
        callback<FuzzletGameNetwork>([weak](FuzzletGameNetwork& self, const tnt::TimerEvent&) {
            auto a = weak.lock();
            if (!a || a->cancelled) return;
            print("[GameNetwork] Timeout");
            self.end(a, {.logged = false, .errorMessage = "Timeout"});
        }));
    const auto name = platformName();
    if (name == "Android")
        signInAndroid(attempt);
    else if (name == "iPhone OS")
        signInIos(attempt);
    else
        end(attempt, {.logged = false, .errorMessage = "Not supported platform"});
}

void FuzzletGameNetwork::signInAndroid(const AttemptPtr& attempt) {
    print("[GameNetwork] Init GPGS (Android)");
    // Initialisation is needed once per object; later logins go straight to signing in.
    if (initialised_) {
        logUser(attempt);
        return;
    }
    std::weak_ptr<Attempt> weak = attempt;
    services().init(callback<FuzzletGameNetwork>(
        [weak](FuzzletGameNetwork& self, const platform::ServiceAnswer& answer) {
            // Noted before the attempt is checked, so an answer that arrives after the timeout
            // still spares the next login this step.
            self.initialised_ = true;
            print("[GameNetwork] Initialized" + outline(answer));
            auto a = weak.lock();
            if (!a || a->cancelled) return;
            if (answer.isError)
                self.end(a, {.logged = false, .errorMessage = answer.errorMessage});
            else
                self.logUser(a);
        }));
}

// The second Android step: success leads on to loading the player, since signing in alone does not
// yet give the id that a successful login requires.
void FuzzletGameNetwork::logUser(const AttemptPtr& attempt) {
    print("[GameNetwork] Log user");
    std::weak_ptr<Attempt> weak = attempt;
    services().signIn(callback<FuzzletGameNetwork>(
        [weak](FuzzletGameNetwork& self, const platform::ServiceAnswer& answer) {
            auto a = weak.lock();
            if (!a || a->cancelled) return;
            print("[GameNetwork] User logged" + outline(answer));
            if (answer.isError)
                self.end(a, {.logged = false, .errorMessage = answer.errorMessage});
            else
                self.loadLocalPlayer(a);
        }));
}

void FuzzletGameNetwork::signInIos(const AttemptPtr& attempt) {
    print("[GameNetwork] Init Game Center (iOS)");
    // The service is not initialised twice here, so a later login is settled from the remembered
    // player id alone.
    if (initialised_) {
        // A player signed in earlier in this process stays signed in.
        if (!playerId_.empty())
            end(attempt, {.logged = true, .errorMessage = {}});
        else
            end(attempt, {.logged = false, .errorMessage = "Already initialized"});
        return;
    }
    std::weak_ptr<Attempt> weak = attempt;
    services().init(callback<FuzzletGameNetwork>(
        [weak](FuzzletGameNetwork& self, const platform::ServiceAnswer& answer) {
            self.iosInitAnswer(weak.lock(), answer);
        }));
}

// The attempt may be null, because the caller passes a weak pointer it has just locked. The answer
// is still examined then, as it can tell that the service is initialised.
void FuzzletGameNetwork::iosInitAnswer(const AttemptPtr& attempt,
                                       const platform::ServiceAnswer& answer) {
    print(std::string("[GameNetwork] iOS Game center init callback (initialised: ") +
          (initialised_ ? "yes" : "no") + ")" + outline(answer));
    const bool error = answer.errorCode != 0 || answer.isError;
    const bool ended = !attempt || attempt->cancelled;
    if (error) {
        // An error leaves initialised_ as it was, so after a first failure another login can try
        // the initialisation again.
        if (ended) return;
        print("[GameNetwork] Impossible to log to iOS Game Center: Error #" +
              std::to_string(answer.errorCode) + ": " + answer.errorMessage);
        end(attempt, {.logged = false, .errorMessage = answer.errorMessage});
        return;
    }
    // A sign-in screen is not a result: the attempt stays open for a further answer or the
    // timeout. Once initialisation is recorded, repeated successful answers are ignored.
    if (answer.signInScreen || initialised_) return;
    initialised_ = true;
    if (ended) return;
    if (answer.hasData)
        loadLocalPlayer(attempt);
    else
        end(attempt, {.logged = false, .errorMessage = answer.errorMessage});
}

// Shared last step of both platforms. It has no failure answer of its own: without data it asks
// again, and the attempt's timer bounds the retries.
void FuzzletGameNetwork::loadLocalPlayer(const AttemptPtr& attempt) {
    print("[GameNetwork] Load local player");
    std::weak_ptr<Attempt> weak = attempt;
    services().loadLocalPlayer(callback<FuzzletGameNetwork>(
        [weak](FuzzletGameNetwork& self, const platform::ServiceAnswer& answer) {
            auto a = weak.lock();
            if (!a || a->cancelled) return;
            print("[GameNetwork] Player loaded" + outline(answer));
            if (answer.hasData && !answer.playerId.empty()) {
                a->playerId = answer.playerId;
                // Kept beyond the attempt, for iOS logins that find the service already
                // initialised.
                self.playerId_ = answer.playerId;
                self.end(a, {.logged = true, .errorMessage = {}});
                return;
            }
            // Asked again a frame later, so an answer that comes at once
            // cannot loop, until data comes or the attempt ends.
            self.own(tessomar::ctx().platform.timers().schedule(
                platform::kFrameStepMs,
                self.callback<FuzzletGameNetwork>(
                    [weak](FuzzletGameNetwork& network, const platform::TimerEvent&) {
                        auto again = weak.lock();
                        if (again && !again->cancelled) network.loadLocalPlayer(again);
                    })));
        }));
}

// The single exit of an attempt. The caller must hold its own pointer and not pass attempt_
// itself, because the reset below would empty the reference while it is still in use.
void FuzzletGameNetwork::end(const AttemptPtr& attempt, const LoginResult& result) {
    // Set first, so service answers and retries still under way find the attempt ended and do
    // nothing.
    attempt->cancelled = true;
    if (attempt->timer) attempt->timer->cancel();
    // Cleared before the callback runs, so that onLoggedIn can start a new login without being
    // turned away.
    if (attempt_ == attempt) attempt_.reset();
    auto& box = app().data();
    // Failures are stored too: accepted becomes false, and showLeaderboards relies on that value
    // to decide whether to open the boards.
    SaveData(box).storeGameNetwork({.firstLaunch = false, .accepted = result.logged});
    box.save();
    if (attempt->onLoggedIn) attempt->onLoggedIn(result);
}

// Opens the boards when the last stored login succeeded. Otherwise iOS only gets a message, while
// Android tries one login and comes back here with retry set; if that failed, the message appears
// instead of another login, which keeps the two calls from looping.
void FuzzletGameNetwork::showLeaderboards(bool retry) {
    if (SaveData(app().data()).gameNetwork().accepted) {
        services().showLeaderboards();
        return;
    }
    if (!android()) {
        showMessage("gameCenterConnectionNeeded");
        return;
    }
    if (retry) {
        showMessage("gpgsConnectionNeeded");
        return;
    }
    login({.autoSync = true,
           .onLoggedIn = callback<FuzzletGameNetwork>(
               [](FuzzletGameNetwork& self, const LoginResult&) { self.showLeaderboards(true); })});
}

void FuzzletGameNetwork::showMessage(const std::string& langKey) {
    MessageWindow::create({.text = tessomar::ctx().lang->translate(langKey), .autoDestroy = true});
}

void FuzzletGameNetwork::rateGame() {
    tessomar::ctx().platform.storeRating().show(
        {.iosAppId = app().config.url.iosAppId, .androidStores = {"google", "amazon", "samsung"}});
}

// The board id depends on both key and platform. An unknown key is reported as a soft error and
// nothing is sent, so onAnswer is not called in that case.
void FuzzletGameNetwork::submitScore(const std::string& boardKey, double value,
                                     std::function<void(const nlohmann::json&)> onAnswer) {
    const auto& url = app().config.url;
    std::string board;
    // "challenge" is excluded by name, because the difficulty test alone would let it through to
    // the arcade boards.
    if (boardKey == "speedrun")
        board = url.speedrunLeaderboard(android());
    else if (difficultyFromName(boardKey) && boardKey != "challenge")
        board = url.arcadeLeaderboard(boardKey, android());
    else {
        tessomar::ctx().utils.softError("[GameNetwork] No leaderboard " + boardKey);
        return;
    }
    // The callback captures only onAnswer and not this object, so the answer is passed on without
    // needing the instance.
    services().submitScore(board, value,
                           [onAnswer = std::move(onAnswer)](const platform::ServiceAnswer& a) {
                               if (onAnswer) onAnswer(answerRecord(a));
                           });
}

// Builds a callback that fits submitScore's onAnswer: it prints the given line, then the answer's
// fields as a table.
std::function<void(const nlohmann::json&)> FuzzletGameNetwork::logAnswer(std::string line) {
    return [line = std::move(line)](const nlohmann::json& answer) {
        auto& utils = tessomar::ctx().utils;
        utils.print(line);
        utils.printTable(answer, "answer");
    };
}

// Keys are checked before the lookup, so an unknown badge is logged and never reaches the service.
// An achievement is reported complete in one go, with no partial progress.
void FuzzletGameNetwork::unlockAchievement(const std::string& badgeKey) {
    if (!isBadgeKey(badgeKey)) {
        tessomar::ctx().utils.softError("[GameNetwork] No achievement for " + badgeKey);
        return;
    }
    services().unlockAchievement(
        {.identifier = app().config.url.achievementToReport(badgeKey, android()),
         .percentComplete = 100,
         .showsCompletion = true,
         .showsCompletionBanner = true});
}

// Only starts the requests and returns true at once; the outcome arrives through onSynchronized.
// All five callbacks share one Sync: four boards plus the achievements make the target of 5.
bool FuzzletGameNetwork::synchronize(SyncOptions options) {
    print("[GameNetwork] Synchronize leaderboards and achievements");
    auto sync = std::make_shared<Sync>();
    sync->playerId = std::move(options.playerId);
    sync->onSynchronized = std::move(options.onSynchronized);
    // Every request is counted before the first goes out, so an answer that
    // comes at once cannot end the synchronisation early.
    sync->loadTarget = static_cast<int>(std::size(kBoardKeys)) + 1;
    const auto& url = app().config.url;
    // A copy of the key as a string, which the callback captures by value because it may run after
    // the loop has ended.
    for (const std::string key : kBoardKeys) {
        print("[GameNetwork] Fetch score for leaderboard " + key);
        const auto board = key == "speedrun" ? url.speedrunLeaderboard(android())
                                             : url.arcadeLeaderboard(key, android());
        services().loadScores(
            board, callback<FuzzletGameNetwork>(
                       [sync, key](FuzzletGameNetwork& self, const platform::ScoresAnswer& a) {
                           self.syncScores(sync, key, a);
                       }));
    }
    print("[GameNetwork] Fetch achievements");
    services().loadAchievements(callback<FuzzletGameNetwork>(
        [sync](FuzzletGameNetwork& self, const platform::AchievementsAnswer& a) {
            self.syncAchievements(sync, a);
        }));
    return true;
}

// Merges one board's answer: only the given player's entries count, and only when they beat the
// stored result. Skipped entries use continue, so the answer is counted even if it was empty or
// nothing in it was usable.
void FuzzletGameNetwork::syncScores(const std::shared_ptr<Sync>& sync, const std::string& key,
                                    const platform::ScoresAnswer& answer) {
    if (sync->done) return;
    print("[GameNetwork] Highest player score " + key + " (" +
          std::to_string(answer.entries.size()) +
          (answer.entries.size() == 1 ? " entry)" : " entries)"));
    SaveData save(app().data());
    const bool speedrun = key == "speedrun";
    for (const auto& entry : answer.entries) {
        if (entry.playerId != sync->playerId) continue;
        // Remote speedrun values are divided by 1000 before they are compared or stored: 83500
        // becomes 83.5.
        const double value = speedrun ? entry.value / 1000 : entry.value;
        // A remote value is outside data: a time of 0 would erase the record.
        if (!std::isfinite(value) || (speedrun ? value <= 0 : value < 0)) {
            print("[GameNetwork] Refused remote score for leaderboard " + key + ": " +
                  number(value));
            continue;
        }
        // Read anew for each entry, so a second entry of the same player is compared with what the
        // first one left. Without a highscore record the entry is skipped.
        const SavedHighscores highscores(save.highscores());
        if (!highscores.present()) continue;
        const double stored = speedrun ? highscores.speedrun() : highscores.score(key);
        // A stored time of 0 means no record yet, so the first valid time wins; after that only a
        // strictly lower time does, such as 83.5 against 90. Arcade scores must be strictly
        // higher, so a tie rewrites nothing.
        const bool better = speedrun ? (stored == 0 || value < stored) : value > stored;
        if (!better) continue;
        print("[GameNetwork] Update new highscore for leaderboard " + key + ": " + number(value) +
              " (old: " + number(stored) + ")");
        if (speedrun)
            save.storeSpeedrunTime(value);
        else
            save.storeSyncedScore(key, value);
        sync->highscoresModified = true;
        const auto& medals = app().config.game.medals;
        // A null table means this board has no medals; the new highscore stays stored and only the
        // medal step is skipped.
        const MedalTable* table =
            speedrun ? &medals.speedrun : medals.arcade.find(*difficultyFromName(key));
        const SavedProgress progress(save.progress());
        if (!table || !progress.present()) continue;
        const int medal = medalFor(*table, value, speedrun);
        const int old = speedrun ? progress.speedrunMedal() : progress.arcadeMedal(key);
        // A medal can only rise here. It is looked at only after a highscore has improved, so an
        // entry that ties the record leaves it alone.
        if (medal > old) {
            print("[GameNetwork] Update " + key + " medal: " + std::to_string(medal) +
                  " (old: " + std::to_string(old) + ")");
            if (speedrun)
                save.storeSpeedrunMedal(medal);
            else
                save.storeArcadeMedal(key, medal);
        }
    }
    countAnswer(sync);
}

// Unlocks locally the badges that the service reports as completed. It never locks one:
// achievements that are incomplete, unknown or already unlocked here are passed over.
void FuzzletGameNetwork::syncAchievements(const std::shared_ptr<Sync>& sync,
                                          const platform::AchievementsAnswer& answer) {
    if (sync->done) return;
    print("[GameNetwork] Player achievements");
    const auto badges = SaveData(app().data()).badges();
    bool changed = false;
    for (const auto& achievement : answer.entries) {
        if (!achievement.completed) continue;
        const auto key = app().config.url.badgeKeyFromSync(achievement.identifier, android());
        if (!key) {
            print("[GameNetwork] Unknown badge");
            continue;
        }
        // Without a usable badge record there is nothing to unlock into, but the loop runs on and
        // the answer is still counted below.
        if (!badges || !badges->is_object()) continue;
        if (SavedBadges(*badges).unlocked(*key)) continue;
        print("[GameNetwork] Unlock badge " + *key);
        BadgesEdit(*badges).unlock(*key, false);
        changed = true;
    }
    // Changed in place: the badge unlocker and the box share this record.
    if (changed) sync->badgesModified = true;
    countAnswer(sync);
}

// Each answer must come through here exactly once, or the synchronisation would end early or
// never. The first four return at the test; the fifth makes 5 < 5 false and finishes.
void FuzzletGameNetwork::countAnswer(const std::shared_ptr<Sync>& sync) {
    if (++sync->loadCount < sync->loadTarget) return;
    sync->done = true;
    print("[GameNetwork] Data synchronized");
    // One save covers the changes of all answers, is skipped when nothing changed, and comes
    // before the callback so that the callback runs after the save call.
    if (sync->highscoresModified || sync->badgesModified) app().data().save();
    if (sync->onSynchronized)
        sync->onSynchronized({.highscoresModified = sync->highscoresModified,
                              .badgesModified = sync->badgesModified});
}

}  // namespace pb
