/*
 * Shows the challenges as pages of tiles and turns the pages with a short cross-fade. build() has
 * tiles() work out the state of each tile from the saved records, then creates all pages at once,
 * with only the current one opaque. The arrows call movePanel(), which changes page, arrows and
 * pager dots together and stores the page in a variable that outlives the scene, so the next
 * build() opens on it. A started tile switches to the game scene. Both ways back to the title call
 * unbindEvents() before the switch, so the key listener is dropped first.
 */
#include "scenes/ChallengesScene.h"

#include <algorithm>

#include "App.h"
#include "config/ChallengeIds.h"
#include "config/Challenges.h"
#include "config/Debug.h"
#include "config/Hud.h"
#include "config/SaveData.h"
#include "game/MusicPlayer.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "menus/Challenge.h"
#include "platform/Display.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tnt/Tnt.h"
#include "tnt/TntTransition.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

using tessomar::vec2;

// Twelve with 4 columns and 3 rows. tiles() divides a challenge's place in the id list by it to
// get the page.
constexpr int kPerPage = ChallengesScene::kColumns * ChallengesScene::kRows;
// The tiles are drawn smaller than their art so that three rows fit under the title.
constexpr double kTileScale = 0.72;
// Tile positions as they appear in the menu group, not in the scaled page group. build() divides
// them by kTileScale, so 73 becomes about 101.4 inside the page and is drawn at 73 again. There
// must be an entry for each of kColumns columns, and in kRowY for each of kRows rows.
constexpr double kColumnX[] = {73, 131, 189, 247};
constexpr double kRowY[] = {64, 114, 164};
constexpr double kPageSlide = 5;
constexpr double kPageFadeMs = 250;
// The incoming page waits while the old one fades for 250 ms, so the two overlap for only the last
// 50 ms and the change is over after 450 ms.
constexpr double kIncomingDelayMs = 200;

// Kept in memory only, so it starts at 1 again with each run of the program.
int rememberedPage_ = 1;

const std::vector<std::string> kJingles = {
    "jingle_level_end",    "jingle_game_over",    "jingle_new_record", "jingle_victory",
    "jingle_medal_bronze", "jingle_medal_silver", "jingle_medal_gold"};

}  // namespace

int ChallengesScene::rememberedPage() {
    return rememberedPage_;
}

void ChallengesScene::rememberPage(int page) {
    // The clamp keeps the value usable as an array index after subtracting one, which build() and
    // page() do without a check.
    rememberedPage_ = std::clamp(page, 1, kPages);
}

// A tile is locked once three tiles before it have no medal, which is the same as the medals
// before it being fewer than neededMedals. With no records the first three are open and the fourth
// is locked and needs 1 (3 + 1 - 3). One medal among those three opens the fourth, and the fifth
// then needs 2. For the first three tiles neededMedals is zero or negative, so it means something
// only on a locked tile.
std::vector<ChallengesScene::TileState> ChallengesScene::tiles(const ChallengesConfig& challenges,
                                                               const nlohmann::json& records,
                                                               bool unlockAll) {
    const SavedHighscores highscores(records);
    std::vector<TileState> out;
    int withoutMedal = 0;
    const auto& ids = challengeIds();
    for (std::size_t n = 0; n < ids.size(); ++n) {
        const ChallengeDefinition* challenge = challenges.find(ids[n]);
        // The skipped id still uses up its n, so its cell stays empty and later tiles keep their
        // page and index.
        if (!challenge) continue;
        TileState t;
        t.id = ids[n];
        // Taken from n, not from the number of tiles made: n = 13 gives page 2, index 2.
        t.page = static_cast<int>(n) / kPerPage + 1;
        t.index = static_cast<int>(n) % kPerPage + 1;
        const double best = highscores.challenge(t.id);
        t.medal = challenge->medalFor(best);
        // A best score of zero counts as not yet achieved, so the tile still shows as new.
        t.isNew = !(best > 0);
        // Tested before this tile's own medal is counted, so a tile never locks itself. Its own
        // medal doesn't open it either: three earlier tiles without one are enough to lock it.
        t.locked = !unlockAll && withoutMedal >= kOpenWithoutMedal;
        // The medals the tiles before it must hold: counted over the tiles
        // shown, so a missing definition doesn't shift the later counts.
        t.neededMedals = static_cast<int>(out.size()) + 1 - kOpenWithoutMedal;
        if (t.medal == 0) ++withoutMedal;
        out.push_back(t);
    }
    return out;
}

std::shared_ptr<Scene> ChallengesScene::create(const ChallengesOptions&) {
    auto self = make<ChallengesScene>();
    self->build();
    return self;
}

void ChallengesScene::build() {
    auto& fw = tessomar::ctx();
    auto& game = app();
    fw.bus.send(tessomar::LogEvent{.id = "challengesScene"});
    // Paired with the unload in onDestroy().
    tessomar::Sprite::loadSheet("challenges");
    // The result windows' jingles stay loaded for the challenges played from here.
    tessomar::Sound::loadSounds(kJingles);
    groupId_ = fw.utils.getUuid();
    currentGroup_ = rememberedPage_;
    MusicPlayer::play("music_menu");
    const SaveData save(game.data());
    const auto records = save.highscores();
    // Without saved records an empty object stands in, so tiles() treats it as a player with no
    // results.
    const nlohmann::json highscores = records ? *records : nlohmann::json::object();

    auto& menu = game.groups[Layer::Menu];
    background_ = own(tessomar::Sprite::create(
        {.spriteSet = "background",
         .animation = "page",
         .display = {.group = &game.groups[Layer::Background], .anchor = "tl"}}));
    title_ = own(WoodText::create({.style = "orange",
                                   .text = tessomar::translate("challenges"),
                                   .group = &menu,
                                   .position = vec2(160, 20),
                                   .size = 20,
                                   .fixSize = true}));

    const bool phone = game.config.hud.screen.isPhone;
    const double smallScale = phone ? 1 : game.config.hud.buttons.tabletScale;
    back_ = own(
        SmallButton::create({.position = {22, 22},
                             .animation = "back",
                             .scale = smallScale,
                             .groupId = groupId_,
                             .disableOtherButtonsOnClick = groupId_,
                             .actionPerformed = callback<ChallengesScene>([](auto& s) {
                                 tessomar::ctx().utils.print("[Challenges] Return to Title");
                                 // Unbinding comes first so that the back key can't ask for a
                                 // second scene change while this one is under way.
                                 s.unbindEvents();
                                 SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = true});
                             })}));
    const auto arrow = [&](const char* icon, double x, int direction) {
        return own(SmallButton::create(
            {.position = {x, kRowY[1]},
             .animation = icon,
             .scale = smallScale,
             .groupId = groupId_,
             .actionPerformed = callback<ChallengesScene>(
                 [direction](ChallengesScene& s) { s.movePanel(direction); })}));
    };
    left_ = arrow("left", 18, -1);
    right_ = arrow("right", 302, +1);
    // The arrows must match the remembered page from the start, as movePanel() updates them only
    // on a change.
    left_->setVisible(currentGroup_ > 1);
    right_->setVisible(currentGroup_ < kPages);

    for (int p = 0; p < kPages; ++p) {
        auto group = platform::Group::create();
        group->xScale = group->yScale = kTileScale;
        // Hidden pages are kept in the menu at alpha 0 rather than built on demand, so movePanel()
        // only has to animate them.
        group->alpha = p + 1 == currentGroup_ ? 1 : 0;
        menu.insert(group);
        groups_[static_cast<std::size_t>(p)] = own(group);
    }
    const auto start = [](const std::string& id) {
        SceneSwitcher::gotoScene(GameOptions{.mode = GameModeId::Challenges, .id = id});
    };
    for (const auto& t :
         tiles(game.config.challenges, highscores, game.config.debug.unlockChallenge)) {
        // The index counts from 1, so it is lowered first: index 6 gives column 1 and row 1, the
        // tile at (131, 114).
        const int column = (t.index - 1) % kColumns, row = (t.index - 1) / kColumns;
        challenges_[t.id] =
            own(Challenge::create({.id = t.id,
                                   .locked = t.locked,
                                   .neededMedals = t.neededMedals,
                                   .medal = GameUtils::getMedalName(t.medal),
                                   .isNew = t.isNew,
                                   .group = groups_[static_cast<std::size_t>(t.page - 1)].get(),
                                   .position = vec2(kColumnX[column], kRowY[row]) / kTileScale,
                                   .onStart = start}));
    }
    for (int p = 0; p < kPages; ++p)
        pagers_[static_cast<std::size_t>(p)] = own(tessomar::Sprite::create(
            {.spriteSet = "pager",
             .animation = p + 1 == currentGroup_ ? "on" : "off",
             .display = {.group = &menu, .position = {160 + (p - 1) * 12.0, 192}}}));

    // Added last, when the tiles that key() walks through are in place.
    keyListener_ = fw.platform.input().addKeyListener(callback(&ChallengesScene::key));
}

// Null for an unknown id and for one that tiles() left out for want of a definition.
Challenge* ChallengesScene::tile(const std::string& id) const {
    const auto it = challenges_.find(id);
    return it == challenges_.end() ? nullptr : it->second.get();
}

// At either end the clamp gives back the current page and nothing happens, not even the sound.
void ChallengesScene::movePanel(int direction) {
    const int previous = currentGroup_;
    const int next = std::clamp(previous + direction, 1, kPages);
    if (next == previous) return;
    currentGroup_ = next;
    left_->setVisible(next > 1);
    right_->setVisible(next < kPages);
    pager(previous).play("off");
    pager(next).play("on");

    auto& incoming = page(next);
    // Both pages move the same way. With direction +1 the new page goes from 5 to 0 while the old
    // one goes from 0 to -5; with -1 the signs swap. The start must be set before the transition
    // is made.
    incoming.x = direction * kPageSlide;
    // Each page's new slide stops the one it still had.
    own(groupTransitions_[static_cast<std::size_t>(next - 1)],
        tnt::newTransition(incoming, {.time = kPageFadeMs,
                                      .properties = {{"x", 0.0}, {"alpha", 1.0}},
                                      .delay = kIncomingDelayMs}));
    own(groupTransitions_[static_cast<std::size_t>(previous - 1)],
        tnt::newTransition(
            page(previous),
            {.time = kPageFadeMs, .properties = {{"x", -direction * kPageSlide}, {"alpha", 0.0}}}));
    tessomar::Sound::create("score_row");
    rememberPage(next);
}

bool ChallengesScene::key(platform::KeyEvent& key) {
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    // A tile may use the key for itself. The first whose back() returns true ends the search and
    // the scene stays; only otherwise does the key lead to the title.
    for (const auto& [id, tile] : challenges_)
        if (tile->back()) return true;
    tessomar::ctx().utils.print("[Back] Challenges.back: Return to Title");
    unbindEvents();
    SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = true});
    return true;
}

void ChallengesScene::unbindEvents() {
    keyListener_.reset();
}

void ChallengesScene::onDestroy() {
    // The sheet is the scene's own: it goes with the scene.
    tessomar::Sprite::unloadSheet("challenges");
    Scene::onDestroy();
}

}  // namespace pb
