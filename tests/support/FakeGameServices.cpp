/*
 * Plays back scripted answers to game service requests and logs each request as text. A request
 * first records its call, then hands its queue and the caller's callback to reply(), which answers
 * at once or through the platform's timers. Unlocking an achievement and showing leaderboards are
 * only logged, having no callback.
 */
#include "support/FakeGameServices.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/Platform.h"
#include "platform/Timers.h"

namespace pbtest {

FakeGameServices& FakeGameServices::install(platform::Platform& platform,
                                            std::string platformName) {
    auto fake = std::make_unique<FakeGameServices>(platform, std::move(platformName));
    // Taken before the move empties the pointer; it is valid only while the platform keeps the
    // fake.
    auto& ref = *fake;
    platform.setGameServices(std::move(fake));
    return ref;
}

template <class A, class F>
void FakeGameServices::reply(std::deque<Reply<A>>& queue, F answer) {
    bool more = true;
    while (more && !queue.empty()) {
        // The reply leaves the queue before its answer runs, so a callback that repeats the
        // request gets the next one.
        auto next = std::move(queue.front());
        queue.pop_front();
        more = next.more;
        // Delays all count from the request, not from the previous reply: frames 1 with more set,
        // then 3, answer at frames 1 and 3.
        if (next.frames <= 0) {
            answer(next.answer);
            continue;
        }
        // Just short of the frames' time, so rounding never adds a frame.
        platform_.timers().schedule(
            next.frames * platform::kFrameStepMs - 0.5,
            [answer, a = std::move(next.answer)](const platform::TimerEvent&) { answer(a); });
    }
}

void FakeGameServices::init(platform::GameServices::Answer answer) {
    calls.push_back("init");
    // An unscripted name creates an empty queue here, so the request stays unanswered.
    reply(replies["init"], std::move(answer));
}

void FakeGameServices::signIn(platform::GameServices::Answer answer) {
    calls.push_back("signIn");
    reply(replies["signIn"], std::move(answer));
}

void FakeGameServices::loadLocalPlayer(platform::GameServices::Answer answer) {
    calls.push_back("loadLocalPlayer");
    reply(replies["loadLocalPlayer"], std::move(answer));
}

void FakeGameServices::loadScores(const std::string& board,
                                  std::function<void(const platform::ScoresAnswer&)> answer) {
    calls.push_back("loadScores " + board);
    reply(scores[board], std::move(answer));
}

void FakeGameServices::loadAchievements(
    std::function<void(const platform::AchievementsAnswer&)> answer) {
    calls.push_back("loadAchievements");
    reply(achievements, std::move(answer));
}

void FakeGameServices::unlockAchievement(const platform::AchievementUnlock& unlock) {
    calls.push_back("unlockAchievement " + unlock.identifier);
}

void FakeGameServices::submitScore(const std::string& board, double value,
                                   platform::GameServices::Answer answer) {
    // The value is logged as JSON text, so 1200 reads "1200.0". Replies are shared by all boards,
    // unlike those of loadScores.
    calls.push_back("submitScore " + board + " " + nlohmann::json(value).dump());
    reply(replies["submitScore"], std::move(answer));
}

void FakeGameServices::showLeaderboards() {
    calls.push_back("showLeaderboards");
}

int FakeGameServices::count(const std::string& call) const {
    // Matches the whole entry: "loadScores" alone does not count "loadScores" followed by a board.
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

FakeStoreRating& FakeStoreRating::install(platform::Platform& platform) {
    auto fake = std::make_unique<FakeStoreRating>();
    auto& ref = *fake;
    platform.setStoreRating(std::move(fake));
    return ref;
}

}  // namespace pbtest
