/*
 * Carries run records and level bests between the save box and the arcade mode. Changes are made
 * through a SaveData over the box and written out by box.save. takeSavedRun consumes what saveRun
 * stored, so a record resumes one run unless it is saved again.
 */
#include "game/modes/ArcadeRunBox.h"

#include "App.h"
#include "config/BadgeKeys.h"
#include "config/SaveData.h"
#include "tessomar/Context.h"

namespace pb {

std::optional<SavedRun> ArcadeRunBox::takeSavedRun(int levelCount) {
    auto& utils = tessomar::ctx().utils;
    auto& box = app().data();
    SaveData save(box);
    const auto record = save.savedRun();
    std::string why = "no saved game";
    // fromJson receives `why` to report a record it rejects; the text set above stands when there
    // is no record at all.
    auto saved = record ? SavedRun::fromJson(*record, levelCount, why) : std::nullopt;
    if (!saved) {
        utils.print("[Arcade] Saved game unusable (" + why + "): removed");
        save.eraseSavedRun();
        box.save();
        return std::nullopt;
    }
    utils.print("[Arcade] Restore game");
    utils.printTable(*record, saveKey::kSavedGame);
    save.equipBadges(saved->badges);
    save.eraseSavedRun();
    // One save covers both the equipped badges and the erased run.
    box.save();
    return saved;
}

std::vector<std::string> ArcadeRunBox::equippedBadges() {
    std::vector<std::string> badges;
    for (const auto& key : SavedBadges(SaveData(app().data()).badges()).equippedSlots())
        if (isBadgeKey(key) && badges.size() < 3) badges.push_back(key);
    return badges;
}

void ArcadeRunBox::saveRun(const SavedRun& run, const std::function<void()>& alongside) {
    auto& utils = tessomar::ctx().utils;
    auto& box = app().data();
    const auto record = run.toJson();
    utils.print("[Arcade] Save game");
    utils.printTable(record, saveKey::kSavedGame);
    // Runs before the box is saved, so what it stores there is written together with the run.
    if (alongside) alongside();
    SaveData(box).storeSavedRun(record);
    box.save();
}

void ArcadeRunBox::logRecords(Difficulty difficulty) {
    auto& utils = tessomar::ctx().utils;
    const auto bests = SavedHighscores(SaveData(app().data()).highscores()).levelBests(difficulty);
    if (!bests) return;
    const auto lines = [&](const std::vector<std::optional<long>>& list) {
        // Entries are by position, so index 0 is level 1; levels without a best are skipped.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i])
                utils.print("[Score] Level #" + std::to_string(i + 1) + ": " +
                            std::to_string(*list[i]));
    };
    // Without a best for level 1 this list is not printed.
    if (!bests->personalBest.empty() && bests->personalBest[0]) {
        utils.print("[Score] Personal best");
        lines(bests->personalBest);
    }
    utils.print("[Score] Global best per level");
    lines(bests->perLevel);
}

void ArcadeRunBox::storeLevelBest(Difficulty difficulty, int levelId, long total) {
    auto& box = app().data();
    // A total that does not beat the best leaves the box unchanged, so it is neither logged nor
    // saved.
    if (!SaveData(box).storeLevelBest(difficulty, levelId, total)) return;
    tessomar::ctx().utils.print(
        "[Score] New Personal Best score for level " + std::to_string(levelId) + " (" +
        std::string(difficultyName(difficulty)) + "): " + std::to_string(total));
    box.save();
}

}  // namespace pb
