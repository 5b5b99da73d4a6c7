/*
 * Prepares the result window of a finished challenge. create() finds the challenge's definition,
 * lets record() weigh the result against the stored best and set the medals, and has sendBadges()
 * announce badges when progress is kept. From the best medal it then picks the next target, and
 * hands score or time to the base set-up last. The order matters: the badges and the target both
 * depend on what record() has stored and set.
 */
#include "game/scorers/ChallengeScoreTable.h"

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/ChallengeIds.h"
#include "config/Challenges.h"
#include "config/Config.h"
#include "config/Debug.h"
#include "config/SaveData.h"
#include "game/GameEvents.h"
#include "platform/KeyValueStore.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Utils.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

std::string number(double v) {
    return tessomar::Utils::numberText(v);
}

// Medals are numbered 1 bronze, 2 silver, 3 gold. Numbers outside that range fall to the nearest
// end, so there is a threshold to show for any value.
double threshold(const MedalTable& medals, int medal) {
    return medal <= 1 ? medals.bronze : medal == 2 ? medals.silver : medals.gold;
}

}  // namespace

int ChallengeScoreTable::recordMedal(const ChallengeDefinition& challenge,
                                     std::optional<double> record) {
    // A time of 0 is no time anybody made: a record of the wrong shape.
    if (!record || (!challenge.score && *record <= 0)) return 0;
    return challenge.score ? GameUtils::awardMedal({.score = *record, .medals = challenge.medals})
                           : GameUtils::awardMedal({.time = *record, .medals = challenge.medals});
}

std::shared_ptr<ChallengeScoreTable> ChallengeScoreTable::create(const Options& o) {
    auto self = make<ChallengeScoreTable>();
    const auto& challenges = o.challenges ? *o.challenges : app().config.challenges;
    // Static, so the pointer stays valid after the call. An unknown id is logged and the window
    // still comes up, on default values.
    static const ChallengeDefinition kNone;
    const ChallengeDefinition* challenge = challenges.find(o.id);
    if (!challenge) {
        tessomar::ctx().utils.softError("[Score] No challenge " + o.id);
        challenge = &kNone;
    }
    self->victoryText = tessomar::translate("victory");
    // Must come before the badges and the target: it sets keepsRecords_, newMedal and bestMedal.
    self->record(o, *challenge);
    if (self->keepsRecords_) self->sendBadges(challenges);

    const bool score = challenge->score;
    self->targetMedal = nextMedal(self->bestMedal);
    const double target = threshold(challenge->medals, self->targetMedal);
    self->targetTime = score ? number(target) : timeText(target);
    // Exactly one of score and time is filled, by the kind of challenge; a missing score counts as
    // 0.
    self->super({.score = score ? std::optional<double>(o.score.value_or(0)) : std::nullopt,
                 .time = score ? std::nullopt : std::optional<double>(o.time),
                 .onHide = o.onHide,
                 .onWindowOut = o.onWindowOut});
    return self;
}

void ChallengeScoreTable::record(const Options& o, const ChallengeDefinition& challenge) {
    auto& utils = tessomar::ctx().utils;
    auto& box = app().data();
    SaveData save(box);
    // A stored 0 is a record too: a score challenge can be won with 0 points.
    std::optional<double> best = SavedHighscores(save.highscores()).challengeRecord(o.id);
    // Dropping an unusable time matters because lower is better: a stored 0 could never be beaten.
    if (!challenge.score && best && *best <= 0) best.reset();
    keepsRecords_ = app().config.debug.keepsProgress();
    // When progress is not kept, nothing is stored or logged and the medals stay as they were, but
    // an earlier best is still shown.
    if (keepsRecords_) {
        const double result = challenge.score ? o.score.value_or(0) : o.time;
        // Higher wins for scores, lower for times, and a tie is no new record: 42.5 seconds
        // against a best of 42.5 changes nothing. Without a stored best, any result is one.
        const bool better = !best || (challenge.score ? *best < result : result < *best);
        if (better) {
            utils.print("[Score] New Personal Best " +
                        std::string(challenge.score ? "score" : "time") + " for challenge " + o.id +
                        ": " + number(result));
            hasNewRecord = true;
            const SaveLog log = [&utils](const std::string& line) { utils.print(line); };
            save.storeChallengeBest(o.id, result, log);
            best = result;
        }
        newMedal = challenge.score
                       ? GameUtils::awardMedal({.score = result, .medals = challenge.medals})
                       : GameUtils::awardMedal({.time = result, .medals = challenge.medals});
        // best already includes this result if it was better, so bestMedal covers the current run,
        // while newMedal rates this run alone.
        bestMedal = recordMedal(challenge, best);
        const double bestResult = best.value_or(0);
        nlohmann::json parameters = {{"id", o.id}, {"medal", newMedal}, {"bestMedal", bestMedal}};
        parameters[challenge.score ? "score" : "time"] = result;
        parameters[challenge.score ? "bestScore" : "bestTime"] = bestResult;
        tessomar::ctx().bus.send(
            tessomar::LogEvent{.id = challenge.score ? "scoreChallengeClear" : "timeChallengeClear",
                               .parameters = parameters});
        utils.print("[Progress] Medal: " + std::to_string(newMedal) +
                    " (best: " + std::to_string(bestMedal) + ")");
    }
    if (best) bestValue = challenge.score ? number(*best) : timeText(*best);
    // Saves only after a new record, the one case in which this method stores a result.
    if (hasNewRecord) box.save();
}

void ChallengeScoreTable::sendBadges(const ChallengesConfig& challenges) {
    // A run without a medal sends no badge, whatever earlier runs have won.
    if (newMedal <= 0) return;
    auto& bus = tessomar::ctx().bus;
    bus.send(UnlockBadge{.id = "challenge_one"});
    // Read again after record() has stored this run, so a medal just won counts towards the sets.
    const SavedHighscores saved(SaveData(app().data()).highscores());
    bool bronze = true, silver = true, gold = true;
    for (const auto& id : challengeIds()) {
        const ChallengeDefinition* challenge = challenges.find(id);
        // A listed challenge with no definition or no record counts as medal 0 and so blocks all
        // three sets. Medals of 3, 2 and 3 give bronze and silver but not gold.
        const int medal = challenge ? recordMedal(*challenge, saved.challengeRecord(id)) : 0;
        bronze = bronze && medal >= 1;
        silver = silver && medal >= 2;
        gold = gold && medal >= 3;
    }
    if (bronze) bus.send(UnlockBadge{.id = "challenge_bronze"});
    if (silver) bus.send(UnlockBadge{.id = "challenge_silver"});
    if (gold) bus.send(UnlockBadge{.id = "challenge_all"});
}

}  // namespace pb
