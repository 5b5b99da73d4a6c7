/*
 * Listens to game events on the bus and turns them into badge progress, unlocks and announcements.
 * Kills, mistakes, level results and finished games feed counters and run flags; a badge unlocks
 * when its counter reaches its target or when a condition tested at one of these events holds.
 * Unlocks go into the shared badge record at once and into a queue, which SaveBadges shows window
 * by window before running its callback. A saved game carries the run flags and run counters
 * along, so a restored run must not reset them.
 */
#include "game/BadgeUnlocker.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "App.h"
#include "ShellEvents.h"
#include "config/BadgeKeys.h"
#include "config/Badges.h"
#include "config/Debug.h"
#include "config/SaveData.h"
#include "game/BadgeUnlockedWindow.h"
#include "game/FuzzletGameNetwork.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "platform/KeyValueStore.h"
#include "platform/Timers.h"
#include "tessomar/Events.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

constexpr const char* kRunCounters[] = {"no_miss", "no_escape", "no_mistake"};
constexpr const char* kStreaks[] = {"week", "month"};

// Falls back when the badge is absent from the table or has no numeric target; addProgress passes
// NAN to detect that case.
double targetOf(const std::string& key, double fallback) {
    const BadgeDefinition* badge = app().config.badges.find(key);
    return badge && badge->targetNumber() ? *badge->targetNumber() : fallback;
}

}  // namespace

std::shared_ptr<BadgeUnlocker> BadgeUnlocker::create() {
    auto self = make<BadgeUnlocker>();
    self->clocks_.appSeconds = [] { return tessomar::ctx().platform.millis() / 1000; };
    self->badgesData_ = SaveData(app().data()).badgesForUpdate();
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<StartGame>(self->callback(&BadgeUnlocker::startGame)));
    self->own(bus.on<EndGame>(self->callback(&BadgeUnlocker::endGame)));
    self->own(bus.on<ArcadeStats>(self->callback(&BadgeUnlocker::arcadeStats)));
    self->own(bus.on<LevelStarted>(
        self->callback<BadgeUnlocker>([](BadgeUnlocker& u, const LevelStarted&) {
            u.inLevel_ = true;
            u.foxes_.clear();
        })));
    self->own(bus.on<LevelStopped>(self->callback(&BadgeUnlocker::levelStopped)));
    self->own(bus.on<LevelScore>(self->callback(&BadgeUnlocker::levelScore)));
    self->own(bus.on<AnimalDead>(self->callback(&BadgeUnlocker::animalDead)));
    self->own(
        bus.on<SpeedKill>(self->callback<BadgeUnlocker>([](BadgeUnlocker& u, const SpeedKill&) {
            if (u.inLevel_) u.addProgress("speed_kills");
        })));
    self->own(bus.on<Mistake>(self->callback(&BadgeUnlocker::mistake)));
    // Zeroed at each start, so the kills must all come from one showing of the credits.
    self->own(bus.on<CreditsStarted>(
        self->callback<BadgeUnlocker>([](BadgeUnlocker& u, const CreditsStarted&) {
            u.setProgress("credits", 0);
            u.inCredits_ = true;
        })));
    self->own(bus.on<CreditsStopped>(self->callback<BadgeUnlocker>(
        [](BadgeUnlocker& u, const CreditsStopped&) { u.inCredits_ = false; })));
    self->own(bus.on<UnlockBadge>(self->callback<BadgeUnlocker>(
        [](BadgeUnlocker& u, const UnlockBadge& e) { u.unlockBadge(e.id); })));
    self->own(bus.on<SaveBadges>(self->callback(&BadgeUnlocker::saveBadges)));
    self->own(bus.on<SaveGame>(
        self->callback<BadgeUnlocker>([](BadgeUnlocker& u, const SaveGame&) { u.saveGame(); })));
    self->own(bus.on<RestoreSave>(self->callback<BadgeUnlocker>(
        [](BadgeUnlocker& u, const RestoreSave&) { u.restoreSave(); })));
    self->own(bus.on<PurgeRogueElements>(self->callback<BadgeUnlocker>(
        [](BadgeUnlocker& u, const PurgeRogueElements&) { u.purge(); })));
    return self;
}

void BadgeUnlocker::setClocks(Clocks clocks) {
    if (clocks.appSeconds) clocks_.appSeconds = std::move(clocks.appSeconds);
    if (clocks.wallSeconds) clocks_.wallSeconds = std::move(clocks.wallSeconds);
    if (clocks.localDate) clocks_.localDate = std::move(clocks.localDate);
}

bool BadgeUnlocker::recording() const {
    // Read at each use: the developer menu flips the switches at any time.
    return app().config.debug.keepsProgress();
}

bool BadgeUnlocker::unlocked(const std::string& key) const {
    return SavedBadges(*badgesData_).unlocked(key);
}

bool BadgeUnlocker::equipped(const std::string& key) const {
    return SavedBadges(*badgesData_).inEquippedList(key);
}

double BadgeUnlocker::progress(const std::string& key) const {
    return SavedBadges(*badgesData_).progress(key);
}

// Leaves an unlocked badge as it is, so callers may reset counters without checking. The value is
// not compared with the target: unlocking by count happens in addProgress.
void BadgeUnlocker::setProgress(const std::string& key, double value) {
    if (!recording() || !isBadgeKey(key) || unlocked(key)) return;
    BadgesEdit(*badgesData_).setProgress(key, value);
}

// With a target of 10 and progress 9, one more kill stores 10 and unlocks. A badge without a
// numeric target just keeps counting, and a key that is no badge is ignored, which lets animalDead
// pass the animal's type unchecked.
void BadgeUnlocker::addProgress(const std::string& key, double n) {
    if (!recording() || !isBadgeKey(key) || unlocked(key)) return;
    const double value = progress(key) + n;
    BadgesEdit(*badgesData_).setProgress(key, value);
    // Reached or passed: a value restored or taken from the service above the target counts too.
    if (const auto target = targetOf(key, NAN); !std::isnan(target) && value >= target)
        unlockBadge(key);
}

// A second call for the same badge does nothing, so callers need not check first and a key is not
// queued twice. The box is not saved here.
void BadgeUnlocker::unlockBadge(const std::string& key) {
    if (!isBadgeKey(key)) {
        tessomar::ctx().utils.softError("[Badge] No badge " + key);
        return;
    }
    if (!recording() || unlocked(key)) return;
    tessomar::ctx().utils.print("[Badge] Badge " + key + " unlocked");
    BadgesEdit(*badgesData_).unlock(key, true);
    queue_.push_back(key);
    tessomar::ctx().bus.send(
        tessomar::LogEvent{.id = "badgeUnlocked", .parameters = {{"id", key}}});
}

// A restored run returns before the resets, since restoreSave brings back the flags and counters.
// mode_ is set first because both kinds of start need it.
void BadgeUnlocker::startGame(const StartGame& e) {
    mode_ = e.mode;
    if (e.restoreSave) return;
    allHearts_ = noEscape_ = noPorcupines_ = true;
    if (mode_ == GameModeId::Arcade)
        for (const auto* key : kRunCounters) setProgress(key, 0);
}

// Inside a level a kill counts for the badge named after the animal's type, whatever the mode; the
// run counters rise in arcade only. Outside a level, kills count only while the credits run.
void BadgeUnlocker::animalDead(const AnimalDead& e) {
    const std::string type = e.animal ? e.animal->type : std::string{};
    if (inLevel_) {
        addProgress(type);
        if (mode_ == GameModeId::Arcade)
            for (const auto* key : kRunCounters) addProgress(key);
        if (e.animal && e.animal->hammerKind() && !unlocked("auto_hammer"))
            foxes_.push_back(clocks_.appSeconds());
    } else if (inCredits_) {
        addProgress("credits");
    }
}

// Any mistake resets no_mistake. Hidden also breaks no_escape but leaves no_miss standing; the
// other types do the reverse. A flag lost here stays lost for the run, while the counters can
// climb again from 0.
void BadgeUnlocker::mistake(const Mistake& e) {
    if (!inLevel_ || mode_ != GameModeId::Arcade) return;
    setProgress("no_mistake", 0);
    if (e.type == MistakeType::Hidden) {
        setProgress("no_escape", 0);
        noEscape_ = false;
        return;
    }
    setProgress("no_miss", 0);
    if (e.type == MistakeType::Porcupine) noPorcupines_ = false;
}

// One level below kHearts loses allHearts_ for the run. The test for a present difficulty is
// needed because an empty optional also compares unequal to Easy and would pass.
void BadgeUnlocker::levelScore(const LevelScore& e) {
    if (e.hearts < kHearts) allHearts_ = false;
    if (e.perfect && e.difficulty == Difficulty::Nightmare) unlockBadge("arcade_perfect");
    if (e.kills == e.speedKills && e.difficulty && e.difficulty != Difficulty::Easy &&
        e.levelId >= 5)
        unlockBadge("arcade_speed_kills");
}

// Slides a window of n kills over the times, which are in order, and compares its first with its
// last. With n at 3 and a limit of 1, the times 4.0, 4.9, 5.2, 5.6 fail at first (1.2) but pass
// from the second (0.7). Adding n to i, not subtracting it from the size, avoids unsigned
// wrap-around when there are fewer kills.
bool BadgeUnlocker::autoHammer() const {
    constexpr std::size_t n = kAutoHammerKills;
    for (std::size_t i = 0; i + n <= foxes_.size(); ++i)
        // A hair of slack for sums of frame steps that should be exactly 1 s.
        if (foxes_[i + n - 1] - foxes_[i] <= kAutoHammerSeconds + 1e-9) return true;
    return false;
}

// inLevel_ drops before the early return, so a destroyed level stops counting too, but it earns
// nothing and adds no day to the streaks.
void BadgeUnlocker::levelStopped(const LevelStopped& e) {
    inLevel_ = false;
    if (e.status == LevelStatus::Destroy) return;
    if (e.status == LevelStatus::GameOver) unlockBadge("new_challenger");
    if (!unlocked("auto_hammer") && autoHammer()) unlockBadge("auto_hammer");
    for (const auto* key : kStreaks) dayStreak(key);
}

// Counts days, not levels: after play on Monday, another level on Monday changes nothing, Tuesday
// adds one, and Wednesday without Tuesday restarts at 1, being itself the first day of a new
// streak.
void BadgeUnlocker::dayStreak(const std::string& key) {
    if (unlocked(key)) return;
    const double last = SavedBadges(*badgesData_).lastTime(key);
    const double now = clocks_.wallSeconds();
    const auto today = clocks_.localDate(now);
    const auto lastDay = clocks_.localDate(last);
    if (today == lastDay) return;
    // The calendar day after, so a 23- or 25-hour day neither breaks nor stretches the streak.
    if (today == lastDay.next())
        addProgress(key);
    else
        setProgress(key, 1);
    // The day is noted even while nothing is recorded.
    BadgesEdit(*badgesData_).setLastTime(key, now);
}

void BadgeUnlocker::arcadeStats(const ArcadeStats& e) {
    const auto number = [&](const char* field) {
        return e.stats.is_object() && e.stats.contains(field) && e.stats[field].is_number()
                   ? e.stats[field].get<double>()
                   : 0.0;
    };
    if (number("score") >= targetOf("arcade_score", 999999)) unlockBadge("arcade_score");
    const auto difficulty = [&]() -> std::optional<Difficulty> {
        if (!e.stats.is_object() || !e.stats.contains("difficulty")) return std::nullopt;
        const auto& d = e.stats["difficulty"];
        return d.is_string() ? difficultyFromName(d.get_ref<const std::string&>()) : std::nullopt;
    };
    if (difficulty() == Difficulty::Hard && number("kills") >= targetOf("arcade_leech", 1000))
        unlockBadge("arcade_leech");
}

// Order matters, as each early return cuts off the badges below it. An Easy arcade run without
// continues can still earn its two difficulty badges and foreveralone, but nothing past the Easy
// check.
void BadgeUnlocker::endGame(const EndGame& e) {
    unlockBadge("new_challenger");
    if (e.mode == GameModeId::Arcade) {
        if (equipped("speedrun_oob") || equipped("speedrun_warp")) return;
        if (!e.difficulty || *e.difficulty == Difficulty::Challenge) return;
        const std::string d(difficultyName(*e.difficulty));
        const bool noContinue = e.continues == 0;
        unlockBadge("arcade_" + d + "_continue");
        if (noContinue) {
            unlockBadge("arcade_" + d);
            if (equipped("arcade_perfect")) unlockBadge("foreveralone");
        }
        if (*e.difficulty == Difficulty::Easy) return;
        if (noContinue) {
            if (equipped("arcade_hard")) unlockBadge("nope");
            if (equipped("rabbit")) unlockBadge("ravelgon");
            if (allHearts_) unlockBadge("arcade_hearts");
        }
        if (noEscape_) unlockBadge("arcade_no_escape");
        if (noPorcupines_) unlockBadge("arcade_porcupine");
    } else if (e.mode == GameModeId::Speedrun) {
        const BadgeDefinition* glitch = app().config.badges.find("speedrun_glitch");
        const std::string style =
            glitch && glitch->target && std::holds_alternative<std::string>(*glitch->target)
                ? std::get<std::string>(*glitch->target)
                : "shiny";
        if (e.style == style) unlockBadge("speedrun_glitch");
        // Both limits are strict and tested separately: with the fallback values, 160 unlocks
        // both, 200 only speedrun_oob and exactly 210 neither.
        if (e.time < targetOf("speedrun_oob", 210)) unlockBadge("speedrun_oob");
        if (e.time < targetOf("speedrun_warp", 165)) unlockBadge("speedrun_warp");
    }
}

void BadgeUnlocker::saveBadges(const SaveBadges& e) {
    callback_ = e.callback;
    if (!recording()) {
        announced();
        return;
    }
    auto& box = app().data();
    // The record is shared with the box; one stored in its place since is replaced by ours.
    badgesData_ = SaveData(box).keepBadges(badgesData_);
    box.save();
    // With a window already open the announcement simply goes on: windowOut compares with the
    // queue's current size, so newly queued keys are shown too, and the callback just stored runs
    // at the end.
    if (queue_.empty() || window_) {
        if (!window_) announced();
        return;
    }
    tessomar::Sprite::loadSheet("badges");
    sheetLoaded_ = true;
    shown_ = 0;
    showNext();
}

// Needs shown_ below the queue's size, which both callers ensure. After a purge the achievement
// call is repeated for keys already shown, as the queue restarts from its front.
void BadgeUnlocker::showNext() {
    // The queue stays whole until the last window has left, so an
    // announcement cut short by a purge starts over at the next save.
    const auto key = queue_.at(shown_++);
    app().gameNetwork().unlockAchievement(key);
    own(window_, BadgeUnlockedWindow::create(
                     {.id = key, .onWindowOut = callback(&BadgeUnlocker::windowOut)}));
}

// The queue is emptied before the callback runs, so a save made from that callback does not
// announce the same badges again.
void BadgeUnlocker::windowOut() {
    window_.clear();
    if (shown_ < queue_.size()) {
        showNext();
        return;
    }
    queue_.clear();
    shown_ = 0;
    announced();
}

void BadgeUnlocker::announced() {
    if (sheetLoaded_) {
        tessomar::Sprite::unloadSheet("badges");
        sheetLoaded_ = false;
    }
    if (recording()) tessomar::ctx().utils.print("[Badge] Badges saved");
    // Moved out and cleared before the call, so a callback that triggers another save can store a
    // new one without having it wiped afterwards.
    auto done = std::move(callback_);
    callback_ = nullptr;
    if (done) done();
}

void BadgeUnlocker::purge() {
    if (!window_) return;
    window_.clear();
    if (sheetLoaded_) {
        tessomar::Sprite::unloadSheet("badges");
        sheetLoaded_ = false;
    }
    // The announcement ends here, without its callback: the whole queue and
    // the kept callback wait for the next save, which shows the queue again.
    shown_ = 0;
}

void BadgeUnlocker::saveGame() {
    nlohmann::json saved = {
        {"allHearts", allHearts_}, {"noEscape", noEscape_}, {"noPorcupines", noPorcupines_}};
    // Copied out of the badge record, so counting after this save does not change what a restore
    // brings back.
    for (const auto* key : kRunCounters) saved[key] = progress(key);
    auto& fw = tessomar::ctx();
    fw.utils.print("[Badge] Save game");
    fw.utils.printTable(saved, saveKey::kSavedBadgeUnlocker);
    auto& box = app().data();
    SaveData(box).storeSavedBadgeUnlocker(saved);
    box.save();
}

void BadgeUnlocker::restoreSave() {
    auto& fw = tessomar::ctx();
    auto& box = app().data();
    SaveData save(box);
    const auto saved = save.savedBadgeUnlocker();
    fw.utils.print("[Badge] Restore game");
    if (!saved || !saved->is_object()) {
        fw.utils.print("[Badge] No saved badge state: the run goes on with fresh flags");
        return;
    }
    fw.utils.printTable(*saved, saveKey::kSavedBadgeUnlocker);
    // A missing or mistyped field leaves its flag as it stands.
    const auto flag = [&](const char* field, bool& into) {
        if (saved->contains(field) && (*saved)[field].is_boolean())
            into = (*saved)[field].get<bool>();
    };
    flag("allHearts", allHearts_);
    flag("noEscape", noEscape_);
    flag("noPorcupines", noPorcupines_);
    // As stored, locked or not: the run goes on where it was saved.
    for (const auto* key : kRunCounters)
        if (saved->contains(key) && (*saved)[key].is_number())
            BadgesEdit(*badgesData_).setProgress(key, (*saved)[key].get<double>());
    // Removed once read, and the box saved, so a stored run state is restored one time only.
    save.eraseSavedBadgeUnlocker();
    box.save();
}

// Drops a waiting callback without running it.
void BadgeUnlocker::onDestroy() {
    callback_ = nullptr;
    Object::onDestroy();
}

}  // namespace pb
