/*
 * Records a finished arcade run, reveals its figures row by row and leads on to what follows.
 * create() records first, because the medals and the record flag shape the rows and the stamp.
 * Each addLine() moves the shared y_ and t_ cursors and queues steps in reveal_; they play once
 * onFullyVisible() has made the player, which enterFrame() then drives. OK leads to the arcade
 * scene after a victory and to the end menu after a game over.
 */
#include "menus/GameOverWindow.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/SaveData.h"
#include "game/Dovu.h"
#include "game/FuzzletGameNetwork.h"
#include "game/GameEvents.h"
#include "game/items/ZoomingSprite.h"
#include "hud/NewRecord.h"
#include "hud/SmallButton.h"
#include "hud/UiEvents.h"
#include "hud/WoodText.h"
#include "menus/ConfirmWindow.h"
#include "menus/ModalWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tessomar/Utils.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

std::string number(double v) {
    return tessomar::Utils::numberText(v);
}

// Reads 0 when the statistics are no object, the key is missing or its value is no number, so
// incomplete statistics show as 0 and don't throw.
double statOf(const nlohmann::json& stats, const char* key) {
    if (!stats.is_object()) return 0;
    const auto it = stats.find(key);
    return it != stats.end() && it->is_number() ? it->get<double>() : 0;
}

// 1 is bronze and 2 is silver; every other value falls to gold. The caller passes targetMedal_,
// which record() keeps between 1 and 3.
double threshold(const MedalTable& medals, int medal) {
    switch (medal) {
        case 1:
            return medals.bronze;
        case 2:
            return medals.silver;
        default:
            return medals.gold;
    }
}

// Our figure, medals and button are larger than the rows were spaced for:
// smaller medals keep the two rows' medals apart, and the button stands clear
// of them in the corner.
constexpr double kFigureScale = 0.75;
constexpr double kEarnedMedalScale = 0.62;
constexpr double kTargetMedalScale = 0.55;
const tessomar::vec2 kOkPosition{246, 140};

}  // namespace

std::shared_ptr<GameOverWindow> GameOverWindow::create(const Options& o) {
    auto self = make<GameOverWindow>();
    self->options_ = o;
    self->fadeOpacity = 0.2;
    self->super({});
    auto* g = self->group.get();
    const bool gameOver = o.type == GameOverWindowType::GameOver;

    // Has to come before the rows: earnedMedal_, targetMedal_ and hasNewRecord_ are read further
    // down.
    self->record();

    if (gameOver)
        // Smaller and further out than the rows: the fallen figure leans on
        // the frame's corner instead of lying over the first label.
        self->figure_ = self->own(Dovu::create({.position = tessomar::vec2(21, 45),
                                                .group = g,
                                                .scale = kFigureScale,
                                                .rotation = -10,
                                                .ground = "thunder",
                                                .body = "weapons",
                                                .head = "fail"}));
    else
        self->figure_ = self->own(
            Dovu::create({.position = tessomar::vec2(16, 11),
                          .group = g,
                          .scale = kFigureScale,
                          .rotation = -15,
                          .ground = "rainbow",
                          .body = "weapons",
                          .head = o.difficulty == Difficulty::Easy ? "confused" : "success"}));

    if (gameOver) {
        // With an even draw between 0 and 1, one game over in four gets a line that depends on
        // savedZidid(); the others get the general one.
        if (tessomar::ctx().platform.random() < 0.25)
            Narrator::say(Dovu::savedZidid() ? "game_over_zidid" : "game_over_dovu");
        else
            Narrator::say("game_over");
    } else {
        // The narration's key is built from the difficulty's name, so a new or renamed difficulty
        // needs a matching entry.
        Narrator::say("victory_" + std::string(difficultyName(o.difficulty)));
        tessomar::Sound::create("jingle_victory");
    }

    self->title_ = self->own(
        WoodText::create({.style = "orange",
                          .text = tessomar::translate(std::string(platform::nameOf(o.type))),
                          .group = g,
                          .position = tessomar::vec2(self->width / 2, 30),
                          .size = 20,
                          .fixSize = true}));

    const auto& stats = o.stats;
    self->addLine({.id = "animalsKilled",
                   .label = tessomar::translate("animalsKilled"),
                   .value = statOf(stats, "kills")});
    // Three counters share one row: 2 missed taps, 1 missed swipe and no missed push show as 3.
    self->addLine({.id = "missedGestures",
                   .label = tessomar::translate("missedGestures"),
                   .value = statOf(stats, "missedtap") + statOf(stats, "missedswipe") +
                            statOf(stats, "missedpush")});
    self->addLine({.id = "hiddenAnimals",
                   .label = tessomar::translate("hiddenAnimals"),
                   .value = statOf(stats, "hidden")});
    // Left out below level 3. The rows after it then sit 14 higher and appear 0.75 earlier, since
    // both cursors advance only in addLine().
    if (o.level >= 3)
        self->addLine({.id = "porcupinesHit",
                       .label = tessomar::translate("porcupinesHit"),
                       .value = statOf(stats, "porcupine")});
    self->addLine({.id = "finalScore",
                   .label = tessomar::translate("finalScore"),
                   .value = o.score,
                   .labelStyle = "orange",
                   .valueStyle = "orange",
                   .valueSize = 16,
                   .labelWidth = 68,  // clear of a seven-digit score
                   .medal = self->earnedMedal_,
                   .zoomingMedal = true,
                   .medalScale = kEarnedMedalScale,
                   .offset = 3});
    // Null when the difficulty has no medal table; the target row then shows 0.
    const MedalTable* medals = app().config.game.medals.arcade.find(o.difficulty);
    self->addLine({.id = "target",
                   .label = tessomar::translate("target"),
                   .value = medals ? threshold(*medals, self->targetMedal_) : 0,
                   .medal = self->targetMedal_,
                   .medalScale = kTargetMedalScale,
                   .medalOpacity = 0.8,
                   .offset = 3});

    if (self->hasNewRecord_) {
        self->newRecord_ = self->own(NewRecord::create({.group = g}));
        // t_ now lies past the last row's steps, so the stamp follows the rows and comes 0.5
        // before the button.
        self->reveal_.push_back({.action = "showNewRecord", .at = self->t_});
    }
    self->ok_ = self->own(
        SmallButton::create({.position = kOkPosition,
                             .group = g,
                             .animation = "ok",
                             .visible = false,
                             .shake = true,
                             .once = true,
                             .actionPerformed = self->callback(&GameOverWindow::actionPerformed)}));
    // With all six rows t_ ends at 6 * 0.75 = 4.5 and OK appears at 5; with five rows it appears
    // at 4.25.
    self->reveal_.push_back({.action = "showButtons", .at = self->t_ + 0.5});

    self->own(self->everyFrame<GameOverWindow>(
        [](GameOverWindow& w, const tessomar::EnterFrame& e) { w.enterFrame(e.dt); }));
    return self;
}

// The best score and medal of the difficulty, outside the developer mode.
void GameOverWindow::record() {
    const auto& o = options_;
    auto& utils = tessomar::ctx().utils;
    // A run that isn't recorded, a debug setup that keeps no progress, or a score that isn't above
    // 0 (NaN included) leaves the save untouched. The window then shows no earned medal and bronze
    // as the target, whatever medal the save holds.
    if (!o.recordRun || !app().config.debug.keepsProgress() || !(o.score > 0)) {
        earnedMedal_ = 0;
        targetMedal_ = 1;
        return;
    }
    const std::string name(difficultyName(o.difficulty));
    utils.print("[Score] Send score " + name + " " + number(o.score));
    // Each recorded run is submitted, whether or not it beats the stored best.
    app().gameNetwork().submitScore(
        name, o.score,
        FuzzletGameNetwork::logAnswer("[Score] Score sent " + name + " " + number(o.score)));

    auto& box = app().data();
    SaveData save(box);
    const SaveLog log = [&utils](const std::string& line) { utils.print(line); };
    const Difficulty difficulty = o.difficulty;
    // True means a new best for this difficulty; the flag later adds the stamp to the reveal.
    if (save.storeBestRun(difficulty, o.score, o.scores, log)) {
        utils.print("[Score] New Personal Best score for " + name +
                    " difficulty: " + number(o.score));
        hasNewRecord_ = true;
    }

    const MedalTable* medals = app().config.game.medals.arcade.find(difficulty);
    earnedMedal_ = medals ? GameUtils::awardMedal({.score = o.score, .medals = *medals}) : 0;
    // Gives back the medal held before this run, so the comparison below can tell a new medal from
    // a repeated one.
    const int old = save.raiseArcadeMedal(difficulty, earnedMedal_, log);
    utils.print("[Progress] Medal: " + std::to_string(earnedMedal_) +
                " (old: " + std::to_string(old) + ")");
    if (earnedMedal_ > old) hasNewMedal_ = true;
    // The target is one above the better of the old and the new medal, capped at gold. Old 1 and
    // earned 2 give 3; old 2 and earned 0 also give 3; old 3 stays at 3 instead of reaching 4.
    targetMedal_ = std::min(3, std::max(old, earnedMedal_) + 1);
    // One write covers both updates, and it is skipped when neither the record nor the medal is
    // new.
    if (hasNewRecord_ || hasNewMedal_) box.save();
}

// Places one row at the y_ cursor and queues its reveal. Everything is created hidden and shown by
// the timeline. offset is added before the row and spacing after it: from 50 the plain rows stand
// at 50, 64, 78 and 92, the final score at 106 + 3 = 109 and the target at 123 + 3 = 126.
void GameOverWindow::addLine(const Line& line) {
    y_ += line.offset;
    auto* g = group.get();
    Row row{.id = line.id};
    row.label = own(WoodText::create({.style = line.labelStyle,
                                      .text = line.label,
                                      .group = g,
                                      .position = tessomar::vec2(45, y_),
                                      .size = line.labelSize,
                                      .anchor = "cl",
                                      .visible = false,
                                      .fitWidth = line.labelWidth}));
    row.value = own(WoodText::create({.style = line.valueStyle,
                                      .text = line.value,
                                      .group = g,
                                      .position = tessomar::vec2(198, y_),
                                      .size = line.valueSize,
                                      .anchor = "cr",
                                      .visible = false,
                                      .numeric = true}));
    // Without a name for the medal number no sprite is made and row.medal stays null, which
    // showValue() checks.
    if (const auto name = GameUtils::getMedalName(line.medal)) {
        tessomar::Sprite::Options sprite{.spriteSet = "medal",
                                         .animation = *name,
                                         .display = {.group = g,
                                                     .position = {205, y_},
                                                     .scale = line.medalScale,
                                                     .opacity = line.medalOpacity,
                                                     .visible = false}};
        if (line.zoomingMedal)
            row.medal = own(ZoomingSprite::create({.sprite = sprite, .zoom = 1.2, .period = 3}));
        else
            row.medal = own(tessomar::Sprite::create(sprite));
    }
    y_ += line.spacing;
    // The steps carry the row's id and no pointer, because rows_ may move its elements as it
    // grows.
    const nlohmann::json parameters = {{"id", line.id}};
    reveal_.push_back({.action = "showLabel", .at = t_, .parameters = parameters});
    // The value follows its label by 0.25, and the next row starts 0.5 after that.
    reveal_.push_back({.action = "showValue", .at = t_ + 0.25, .parameters = parameters});
    t_ += 0.75;
    tessomar::ctx().utils.print("[Stats] " + line.label + ": " + number(line.value));
    rows_.push_back(std::move(row));
}

// Returns the first match, so ids must be unique. The pointer holds only while rows_ doesn't grow,
// which is the case once create() is done.
const GameOverWindow::Row* GameOverWindow::row(const std::string& id) const {
    for (const auto& r : rows_)
        if (r.id == id) return &r;
    return nullptr;
}

// The keys must match the action strings queued in reveal_. One static table serves all windows of
// this type, since it holds member pointers and no instance state.
const tessomar::ActionTable& GameOverWindow::actions() const {
    static const tessomar::ActionTable table({
        {"showLabel", &GameOverWindow::showLabel},
        {"showValue", &GameOverWindow::showValue},
        {"showNewRecord", &GameOverWindow::showNewRecord},
        {"showButtons", &GameOverWindow::showButtons},
    });
    return table;
}

// The player is made here and not in create(), so the reveal waits until the window stands in
// place. By then reveal_ must be complete, as the timeline is built from its content at this
// moment.
void GameOverWindow::onFullyVisible() {
    player_ = own(tessomar::TimelinePlayer::create(
        {.timeline = tessomar::makeTimeline(reveal_), .target = sharedSelf<GameOverWindow>()}));
    player_->play();
}

void GameOverWindow::enterFrame(double dt) {
    // The local copies keep the player and the stamp alive through their calls, even if a step
    // were to release the members.
    if (auto player = player_) player->enterFrame(dt);
    if (auto stamp = newRecord_) stamp->enterFrame(dt);
}

void GameOverWindow::onPanelTouch(const tessomar::DisplayEvent& event) {
    // A touch during the slide-in: the reveal has not started, nothing to finish.
    if (event.phase != platform::TouchPhase::Ended || !player_ || player_->isFinished()) return;
    // Brings the reveal to its end at once; the steps can tell this from normal play by
    // call.finishing.
    player_->finish();
}

void GameOverWindow::showLabel(const tessomar::TimelineCall& call) {
    // A missing id reads as an empty string, which matches no row, so the step does nothing.
    const Row* r = row(call.parameters.value("id", std::string()));
    if (!r) return;
    r->label->show();
    // Silent when the reveal is cut short: otherwise the sounds of all the remaining rows would
    // start together.
    if (!call.finishing) tessomar::Sound::create("score_row");
}

void GameOverWindow::showValue(const tessomar::TimelineCall& call) {
    const Row* r = row(call.parameters.value("id", std::string()));
    if (!r) return;
    r->value->show();
    // The medal appears together with its value and has no step of its own.
    if (r->medal) r->medal->show();
}

void GameOverWindow::showNewRecord(const tessomar::TimelineCall&) {
    if (newRecord_) newRecord_->play();
}

void GameOverWindow::showButtons(const tessomar::TimelineCall&) {
    ok_->show();
}

void GameOverWindow::actionPerformed() {
    // Both kinds of victory take the path below; only a lost run gets the end menu.
    if (options_.type == GameOverWindowType::GameOver) {
        hide();
        openEndMenu();
        return;
    }
    tessomar::Sprite::unloadSheets({"stageTitle", "team"});
    SceneSwitcher::gotoScene(ArcadeOptions{});
}

// Builds the menu from the run's state. Continue needs a level above 1 and a continue left;
// otherwise restart takes its place, so a run lost on level 1 with 3 continues offers restart.
// Quit is always last.
void GameOverWindow::openEndMenu() {
    auto& fw = tessomar::ctx();
    const auto& o = options_;
    // Kept in a member because quit() needs the same id later to enable these buttons again.
    buttonGroup_ = fw.utils.getUuid();
    const auto G = buttonGroup_;
    // Puts each button into the one group, so the first click disables the others and a single
    // choice goes through.
    const auto entry = [G](std::string text, std::function<void()> action, double size = 14) {
        return ModalWindow::ButtonEntry{
            .button = {.text = std::move(text),
                       .size = size,
                       .groupId = G,
                       .disableOtherButtonsOnClick = G,
                       .actionPerformed = [action = std::move(action)](Button&) { action(); }}};
    };
    std::vector<ModalWindow::ButtonEntry> buttons;
    if (o.level > 1 && o.continues > 0) {
        buttons.push_back(entry(
            tessomar::translate("continue") + " (" + std::to_string(o.continues) + ")",
            [] {
                tessomar::ctx().utils.print("[GameOver] Continue");
                tessomar::Sound::create("jingle_continue");
                Narrator::say("continue");
                tessomar::ctx().bus.send(GameContinue{});
            },
            12));
        // Offered only beside continue, as the request asks to use one up (useContinue), and only
        // where progress is kept.
        if (app().config.debug.keepsProgress())
            buttons.push_back(entry(tessomar::translate("save"), [] {
                tessomar::ctx().utils.print("[GameOver] Save");
                tessomar::ctx().bus.send(SaveGame{.currentLevel = true, .useContinue = true});
                SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = true});
            }));
    } else {
        // Copied so that the action doesn't depend on the window, whose options_ are cleared on
        // destruction.
        const auto difficulty = o.difficulty;
        buttons.push_back(entry(tessomar::translate("restart"), [difficulty] {
            tessomar::ctx().utils.print("[GameOver] Restart");
            tessomar::Sound::create("jingle_continue");
            SceneSwitcher::gotoScene(
                GameOptions{.mode = GameModeId::Arcade, .difficulty = difficulty});
        }));
    }
    buttons.push_back(entry(tessomar::translate("quit"), callback(&GameOverWindow::quit)));
    // Held in a slot so that a confirmed quit can clear the menu. The delay puts it 0.5 behind the
    // hiding of this window.
    own(endMenu_, ModalWindow::create({.overlay = false,
                                       .title = tessomar::translate("gameOver"),
                                       .titleSize = 16,
                                       .buttons = buttons,
                                       .delay = 0.5}));
}

void GameOverWindow::quit() {
    tessomar::ctx().utils.print("[GameOver] Quit");
    Narrator::say("quit");
    // The window owns the confirmation, which holds these callbacks; a shared pointer in them
    // would close a cycle. With a weak one, "yes" still changes the scene when the window is
    // already gone.
    auto weak = weakSelf<GameOverWindow>();
    confirm_ = own(ConfirmWindow::create(
        {.title = tessomar::translate("quitConfirmation"),
         .onConfirm =
             [weak] {
                 tessomar::ctx().utils.print("[GameOver] Quit: <Yes>");
                 if (auto self = weak.lock()) self->endMenu_.clear();
                 SceneSwitcher::gotoScene(ArcadeOptions{});
             },
         .onClose =
             [weak] {
                 tessomar::ctx().utils.print("[GameOver] Quit: <No>");
                 // The click on quit disabled the whole group, so after a "no" the menu would stay
                 // dead without this.
                 if (auto self = weak.lock())
                     tessomar::ctx().bus.send(EnableButtons{self->buttonGroup_});
             }}));
}

void GameOverWindow::onDestroy() {
    options_ = {};
    Window::onDestroy();
}

}  // namespace pb
