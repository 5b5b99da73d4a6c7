/*
 * Works out from the saved highscores, badges and sign-in what the title may open and mark as new.
 * Both public ways of building the progress end in one shared calculation, so live save data and
 * bare records follow the same rules. The result holds plain values and does not follow later
 * changes of the save.
 */
#include "scenes/TitleProgress.h"

#include "config/SaveData.h"

namespace pb {

namespace {

// Returns a reference, so the fallback must be static; the result is valid only as long as the
// record passed in.
const nlohmann::json& orEmpty(const platform::KeyValueBox::Record& record) {
    static const nlohmann::json none = nlohmann::json::object();
    return record ? *record : none;
}

TitleProgress progressOf(const nlohmann::json& highscores, const nlohmann::json& badges,
                         bool logged, bool unlockModes,
                         const std::vector<std::string>& challengeIds) {
    const SavedBadges saved(badges);
    const SavedHighscores scores(highscores);
    TitleProgress p;
    // The developer switch acts on the three completions, and the unlocks derived below follow
    // from them.
    p.easyCompleted = unlockModes || saved.unlocked("arcade_easy_continue");
    p.hardCompleted = unlockModes || saved.unlocked("arcade_hard_continue");
    p.nightmareCompleted = unlockModes || saved.unlocked("arcade_nightmare_continue");
    p.challengesUnlocked = p.easyCompleted || p.hardCompleted;
    p.speedrunUnlocked = p.hardCompleted;
    p.hasMax = p.hardCompleted;
    p.hasSlimmy = p.nightmareCompleted;
    // Nightmare counts only once hard is completed: with easy 100, hard 200 and nightmare 0, the
    // marker depends on hardCompleted alone.
    p.arcadeNew = scores.score("easy") == 0 || scores.score("hard") == 0 ||
                  (p.hardCompleted && scores.score("nightmare") == 0);
    p.speedrunNew = scores.speedrun() <= 0;
    // Scores of 5 and 0 for two ids give one completed and the new marker; an empty list gives
    // neither.
    for (const auto& id : challengeIds) {
        if (scores.challenge(id) > 0)
            ++p.challengesCompleted;
        else
            p.challengesNew = true;
    }
    p.hasNewBadges = saved.anyNew();
    p.isLogged = logged;
    return p;
}

}  // namespace

bool anyNewBadge(const nlohmann::json& badges) {
    return SavedBadges(badges).anyNew();
}

TitleProgress TitleProgress::fromRecords(const nlohmann::json& highscores,
                                         const nlohmann::json& badges,
                                         const nlohmann::json& gameNetwork, bool unlockModes,
                                         const std::vector<std::string>& challengeIds) {
    return progressOf(highscores, badges, SaveData::gameNetworkOf(gameNetwork).accepted,
                      unlockModes, challengeIds);
}

TitleProgress TitleProgress::read(const SaveData& save, bool unlockModes,
                                  const std::vector<std::string>& challengeIds) {
    return progressOf(orEmpty(save.highscores()), orEmpty(save.badges()),
                      save.gameNetwork().accepted, unlockModes, challengeIds);
}

}  // namespace pb
