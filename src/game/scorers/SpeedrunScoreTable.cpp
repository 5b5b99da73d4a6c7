/*
 * Records a finished speedrun and fills the fields from which the base window builds its rows. The
 * order matters: the old best is read, the run is recorded, the target is derived from the
 * resulting medal, and only then is the window built.
 */
#include "game/scorers/SpeedrunScoreTable.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/SaveData.h"
#include "game/FuzzletGameNetwork.h"
#include "platform/KeyValueStore.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Utils.h"
#include "utils/GameUtils.h"

namespace pb {

std::shared_ptr<SpeedrunScoreTable> SpeedrunScoreTable::create(const Options& o) {
    auto self = make<SpeedrunScoreTable>();
    self->victoryText = tessomar::translate("victory");
    const double stored = SavedHighscores(SaveData(app().data()).highscores()).speedrun();
    // Zero or less means no stored time, and the row keeps its "-".
    if (stored > 0) self->bestValue = timeText(stored);
    // The developer mode records nothing of a speedrun, `testUnlock` or not.
    if (!app().config.debug.activated) self->record(o.time);
    // Needs the bestMedal that record has just raised. With silver held (2) the target is 3 and
    // the gold time is shown.
    self->targetMedal = nextMedal(self->bestMedal);
    const auto& medals = app().config.game.medals.speedrun;
    const int t = self->targetMedal;
    self->targetTime = timeText(t <= 1 ? medals.bronze : t == 2 ? medals.silver : medals.gold);
    self->super({.time = o.time, .onHide = o.onHide, .onWindowOut = o.onWindowOut});
    return self;
}

void SpeedrunScoreTable::record(double time) {
    auto& utils = tessomar::ctx().utils;
    const std::string seconds = tessomar::Utils::numberText(time);
    utils.print("[Score] Send time (speedrun) " + seconds);
    // Each recorded run is submitted, not only a best one, and in milliseconds: 83.5 s goes out as
    // 83500.
    app().gameNetwork().submitScore(
        "speedrun", time * 1000,
        FuzzletGameNetwork::logAnswer("[Score] Time sent (speedrun) " + seconds));

    auto& box = app().data();
    SaveData save(box);
    const SaveLog log = [&utils](const std::string& line) { utils.print(line); };
    const double best = SavedHighscores(save.highscores()).speedrun();
    // An equal time is no new record.
    if (best <= 0 || best > time) {
        utils.print("[Score] New Personal Best time for speedrun: " + seconds);
        hasNewRecord = true;
        save.storeSpeedrunBest(time, log);
    }
    newMedal = GameUtils::awardMedal({.time = time, .medals = app().config.game.medals.speedrun});
    const int old = save.raiseSpeedrunMedal(newMedal, log);
    bestMedal = std::max(old, newMedal);
    utils.print("[Progress] Medal: " + std::to_string(newMedal) + " (old: " + std::to_string(old) +
                ")");
    // The store is written only when the time or the medal improved.
    if (hasNewRecord || newMedal > old) box.save();
}

}  // namespace pb
