/*
 * Answers game service calls without a service, using a local key-value table. Signing in and
 * loading the player report an error, while scores and achievements are kept in two records of the
 * table. Changes read a whole record, edit it, store it back and save; a record that is not an
 * object counts as empty. Answers go through later, which runs them from a timer once the call has
 * returned.
 */
#include "platform/DesktopGameServices.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/Timers.h"

namespace platform {

namespace {

// Times go the other way: the lowest wins.
bool lowerIsBetter(const std::string& board) {
    return board.find("speedrun") != std::string::npos;
}

}  // namespace

DesktopGameServices::DesktopGameServices(Platform& platform, Mode mode)
    : platform_(platform), mode_(mode) {}

DesktopGameServices::~DesktopGameServices() = default;

std::string DesktopGameServices::platformName() const {
    return platform_.device().platformName;
}

template <class F>
void DesktopGameServices::later(F&& answer) {
    // In silent mode the answer is dropped, so the caller hears neither success nor failure.
    // Changes to the table still happen.
    if (mode_ == Mode::Silent) return;
    // A real service answers later, never inside the call.
    platform_.timers().schedule(
        0, [answer = std::forward<F>(answer)](const TimerEvent&) { answer(); });
}

void DesktopGameServices::init(Answer answer) {
    platform_.console().print("[Platform] Game services: init");
    later([answer = std::move(answer)] { answer({.isError = true, .errorMessage = kNoService}); });
}

void DesktopGameServices::signIn(Answer answer) {
    platform_.console().print("[Platform] Game services: sign in");
    later([answer = std::move(answer)] { answer({.isError = true, .errorMessage = kNoService}); });
}

void DesktopGameServices::loadLocalPlayer(Answer answer) {
    later([answer = std::move(answer)] { answer({.isError = true, .errorMessage = kNoService}); });
}

void DesktopGameServices::loadScores(const std::string& board,
                                     std::function<void(const ScoresAnswer&)> answer) {
    ScoresAnswer scores;
    // bestScore returns 0 for a board without a score, so 0 gives an empty list rather than an
    // entry. The scores are read now: one submitted before the timer fires is not in this answer.
    if (const double best = bestScore(board); best != 0)
        scores.entries.push_back({.playerId = "desktop", .value = best});
    later([answer = std::move(answer), scores] { answer(scores); });
}

void DesktopGameServices::loadAchievements(std::function<void(const AchievementsAnswer&)> answer) {
    AchievementsAnswer achievements;
    // Only a stored JSON true counts as completed; a number or a string reads as not completed.
    if (auto record = table().retrieve("achievements"); record && record->is_object())
        for (const auto& [id, done] : record->items())
            achievements.entries.push_back({.identifier = id, .completed = done == true});
    later([answer = std::move(answer), achievements] { answer(achievements); });
}

void DesktopGameServices::unlockAchievement(const AchievementUnlock& unlock) {
    // The badges are the game's own record; the table only mirrors what was reported.
    platform_.console().print("[Platform] Game services: achievement " + unlock.identifier);
    auto& box = table();
    auto record = box.retrieve("achievements");
    nlohmann::json achievements =
        record && record->is_object() ? *record : nlohmann::json::object();
    // Partial progress is not kept: 100 or more stores true, 99.5 stores false.
    achievements[unlock.identifier] = unlock.percentComplete >= 100;
    box.store("achievements", achievements);
    box.save();
}

void DesktopGameServices::submitScore(const std::string& board, double value, Answer answer) {
    // JSON has no form for NaN or infinity, so such a score is turned down before the table is
    // touched.
    if (!std::isfinite(value)) {
        if (answer)
            later([answer = std::move(answer)] {
                answer({.isError = true, .errorMessage = "the score is not a number"});
            });
        return;
    }
    platform_.console().print("[Platform] Game services: score " + nlohmann::json(value).dump() +
                              " on " + board);
    auto& box = table();
    auto record = box.retrieve("leaderboards");
    nlohmann::json boards = record && record->is_object() ? *record : nlohmann::json::object();
    // Indexing adds a missing board as null, and the next line turns that, or any other value that
    // is not an object, into an empty entry.
    auto& entry = boards[board];
    if (!entry.is_object()) entry = nlohmann::json::object();
    const double best =
        entry.contains("best") && entry["best"].is_number() ? entry["best"].get<double>() : 0;
    // A best of 0 means none yet, so the first score is taken on either kind of board. After that,
    // with a best of 90, a score of 80 wins on a speedrun board and loses on the others.
    const bool better = best == 0 || (lowerIsBetter(board) ? value < best : value > best);
    if (better) entry["best"] = value;
    // Counts every finite score, better or not. On a new board this is null, so the count starts
    // from 0 and becomes 1.
    const auto& submitted = entry["submitted"];
    entry["submitted"] = (submitted.is_number_integer() ? submitted.get<long>() : 0) + 1;
    box.store("leaderboards", boards);
    box.save();
    if (answer) later([answer = std::move(answer)] { answer({}); });
}

double DesktopGameServices::bestScore(const std::string& board) {
    auto record = table().retrieve("leaderboards");
    if (!record || !record->is_object() || !record->contains(board)) return 0;
    const auto& entry = record->at(board);
    return entry.is_object() && entry.contains("best") && entry["best"].is_number()
               ? entry["best"].get<double>()
               : 0;
}

void DesktopGameServices::showLeaderboards() {
    auto record = table().retrieve("leaderboards");
    if (!record || !record->is_object() || record->empty()) {
        platform_.console().print("[Platform] Game services: no score submitted yet");
        return;
    }
    for (const auto& [board, entry] : record->items())
        platform_.console().print(
            "[Platform] Game services: " + board + " best " +
            (entry.is_object() && entry.contains("best") ? entry["best"].dump() : "none"));
}

// Opens the table on first use and keeps it for later calls. When the data folder has an error,
// the box gets an empty path instead of that folder.
KeyValueBox& DesktopGameServices::table() {
    if (!table_) {
        const auto folder =
            platform_.dataDirError().empty() ? platform_.dataDir() : std::filesystem::path{};
        table_ = std::make_unique<KeyValueBox>(folder, "gameServices");
        auto& console = platform_.console();
        if (!table_->openReport().empty())
            console.print("[Platform] Game services: " + table_->openReport());
        // Set only after the box has been opened, which is why the opening report is printed
        // separately above. The handler holds a reference to the console, so the console must
        // outlive the box.
        table_->onReport([&console](const std::string& line) {
            console.print("[Platform] Game services: " + line);
        });
    }
    return *table_;
}

}  // namespace platform
