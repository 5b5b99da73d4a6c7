/*
 * Shows the result of an arcade level in a window that counts the score up row by row. build lays
 * everything out hidden and collects timed steps; once the window is fully in, a timeline plays
 * them and calls the show methods by action name. Each row adds its total to the level score and
 * the run's total on screen, and a row that earns a heart also heals. A touch on the panel
 * finishes the timeline early, so the steps must give the same result when hurried. OK closes the
 * window, while save asks first and then leads to the title.
 */
#include "game/scorers/ArcadeScoreTable.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/Dovu.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "game/scorers/ScoreValueRow.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "menus/ConfirmWindow.h"
#include "menus/MessageWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {

std::string number(double v) {
    return tessomar::Utils::numberText(v);
}

// Panel places; long translations shrink to their widths.
constexpr double kScoreLineX = 14;
// The places share one line: a label runs from 14 to at most 92, the value ends at 166, and the
// difference takes 170 to at most 204. A wider label would eat into the 74 left for the value.
constexpr double kScoreLabelWidth = 78;
constexpr double kScoreValueX = 166;
constexpr double kDifferenceX = 170;
constexpr double kDifferenceWidth = 34;
constexpr double kTitleWidth = 150;
constexpr double kLevelScoreY = 118;
constexpr double kTotalScoreY = 136;

}  // namespace

struct ArcadeScoreTable::RowPlan {
    ScoreValueRow::Options row;
    // Only affects the log line in addRow: the penalties row leaves it off and is logged with its
    // total alone.
    bool hasValue = false;
};

// A negative number brings its own minus, so only a gain needs a sign added: 120 gives "(+120)",
// -50 gives "(-50)" and 0 gives a plain dash.
ArcadeScoreTable::Difference ArcadeScoreTable::difference(double d) {
    if (d > 0) return {"(+" + number(d) + ")", "green"};
    if (d < 0) return {"(" + number(d) + ")", "red"};
    return {"-", "light"};
}

std::shared_ptr<ArcadeScoreTable> ArcadeScoreTable::create(const Options& o) {
    auto self = make<ArcadeScoreTable>();
    self->options_ = o;
    // finalScore already contains this level, so the count starts from the total before it. With a
    // finalScore of 5000 and a total of 1200 it starts at 3800 and climbs back to 5000 as the rows
    // come in.
    self->lastFinalScore_ = o.finalScore - o.total;
    MusicPlayer::play("music_arcade_transition");
    self->fadeOpacity = 0;  // the stage behind stays bright
    self->super({.onWindowOut = o.onWindowOut, .onHide = o.onHide});
    self->build();
    return self;
}

void ArcadeScoreTable::build() {
    const auto& o = options_;
    auto& fw = tessomar::ctx();
    auto* g = group.get();
    const auto& scoring = app().config.game.scoring;

    // Small, on the panel's upper left corner, its rainbow above the rows.
    dovu_ = own(Dovu::create({.position = tessomar::vec2(14, 17),
                              .group = g,
                              .scale = 0.55,
                              .rotation = -15,
                              .ground = "rainbow",
                              .body = "weapons",
                              .head = "success",
                              .visible = false}));
    title_ = own(WoodText::create({.style = "orange",
                                   .text = tessomar::translate("stageCleared", o.levelId),
                                   .group = g,
                                   .position = tessomar::vec2(width / 2 + 10, 22),
                                   .size = 16,
                                   .visible = false,
                                   .fixSize = true,
                                   .fitWidth = kTitleWidth}));
    // The container and its heart are made by the same helper at the same place, so the heart
    // appears inside its container.
    const auto heartAt = [&](const char* animation, double x) {
        return own(tessomar::Sprite::create(
            {.spriteSet = "heart",
             .animation = animation,
             .display = {.group = g, .position = {x, 22}, .visible = false}}));
    };
    // showTitle uses these under the same two conditions, so the tests must stay alike in both
    // places. extraHeart without regen gives no heart.
    if (o.regen) {
        topContainer_ = heartAt("container", width - 30);
        topHeart_ = heartAt("idle", width - 30);
        if (o.extraHeart) {
            extraContainer_ = heartAt("container", width - 14);
            extraHeart_ = heartAt("idle", width - 14);
        }
    }

    // Base score: the kills against every animal that came.
    const double killRatio = o.animalCount > 0 ? double(o.kills) / o.animalCount : 0;
    // With 18 kills of 20 animals the ratio is 0.9, which earns a heart when regen is on and
    // killsHeartTarget is no higher. A level without animals has a ratio of 0, which avoids
    // dividing by zero.
    addRow({.row = {.id = "baseScore",
                    .label = tessomar::translate("baseScore"),
                    .value = o.kills,
                    .valueSuffix = tessomar::translate("animals"),
                    .total = static_cast<double>(o.baseScore),
                    .fixSuffix = true,
                    .heartContainer = o.regen,
                    .heart = o.regen && killRatio >= scoring.killsHeartTarget,
                    .ratio = killRatio},
            .hasValue = true});
    // A boss level is paid for its time, other levels for speed kills, so the second row is one or
    // the other. A boss without a target time has a target of 0, which a time of 0 or more meets.
    if (o.boss) {
        const double target = o.targetsTime.value_or(0);
        addRow({.row = {.id = "time",
                        .label = tessomar::translate("timeBonus"),
                        .value = o.time,
                        .valueSuffix = "x " + number(scoring.time),
                        .total = o.time * scoring.time,
                        .heartContainer = o.regen,
                        .heart = o.regen && o.time >= target,
                        .target = target},
                .hasValue = true});
    } else {
        // Measured against the kills, not against the animals that came: 5 speed kills out of 10
        // give 0.5 even when 20 animals appeared.
        const double speedRatio = o.kills > 0 ? double(o.speedKills) / o.kills : 0;
        addRow({.row = {.id = "speedKills",
                        .label = tessomar::translate("speedKillsBonus"),
                        .value = o.speedKills,
                        .valueSuffix = "x " + number(scoring.speedKills),
                        .total = o.speedKills * scoring.speedKills,
                        .heartContainer = o.regen,
                        .heart = o.regen && speedRatio >= scoring.speedKillsHeartTarget,
                        .ratio = speedRatio},
                .hasValue = true});
    }
    // penaltyValue arrives as a positive number and is negated here, so showValue can simply add
    // it: 300 becomes -300.
    if (o.penalties > 0)
        addRow({.row = {.id = "penalties",
                        .label = tessomar::translate("gameOverPenalties"),
                        .total = -static_cast<double>(o.penaltyValue)}});
    // The percentage is only shown; the points come ready in totalBonus and are not worked out
    // here.
    if (o.badgeBonus > 0)
        addRow({.row = {.id = "badgeBonus",
                        .label = tessomar::translate("badgeBonus"),
                        .valueText = "+" + number(o.badgeBonus) + "%",
                        .total = static_cast<double>(o.totalBonus)},
                .hasValue = true});

    // Stacked at the right, below the heart column of the first two rows. OK
    // first disables saving: a late tap on save must not leave with the window.
    const auto buttons = fw.utils.getUuid();
    // The id from getUuid ties the two buttons together: save carries it as its groupId, and OK
    // names it as the group to disable.
    ok_ =
        own(SmallButton::create({.position = {width - 24, 137},
                                 .group = g,
                                 .animation = "ok",
                                 .visible = false,
                                 .shake = true,
                                 .once = true,
                                 .disableOtherButtonsOnClick = buttons,
                                 .actionPerformed = callback(&ArcadeScoreTable::actionPerformed)}));
    // Otherwise save_ stays empty, and showOk tests it before use.
    if (o.canSave && app().config.debug.keepsProgress())
        save_ = own(SmallButton::create({.position = {width - 24, 93},
                                         .group = g,
                                         .animation = "save",
                                         .visible = false,
                                         .groupId = buttons,
                                         .actionPerformed = callback(&ArcadeScoreTable::save)}));

    const auto line = [&](const std::string& style, const WoodText::Value& text, double x, double y,
                          double size, const char* anchor, bool numeric, double fitWidth = 0) {
        return own(WoodText::create({.style = style,
                                     .text = text,
                                     .group = g,
                                     .position = tessomar::vec2(x, y),
                                     .size = size,
                                     .anchor = anchor,
                                     .visible = false,
                                     .numeric = numeric,
                                     .fitWidth = fitWidth}));
    };
    levelScoreLabel_ = line("light", tessomar::translate("levelScore"), kScoreLineX, kLevelScoreY,
                            12, "cl", false, kScoreLabelWidth);
    // The level score starts at 0 and the total at the score before this level; showValue raises
    // both by the same amounts.
    levelScoreValue_ = line("orange", 0, kScoreValueX, kLevelScoreY, 14, "cr", true);
    totalScoreLabel_ = line("light", tessomar::translate("totalScore"), kScoreLineX, kTotalScoreY,
                            12, "cl", false, kScoreLabelWidth);
    totalScoreValue_ = line("orange", lastFinalScore_, kScoreValueX, kTotalScoreY, 14, "cr", true);

    // Must follow the last addRow, since it depends on the number of rows. With 3 rows it is 3.25,
    // half a second after the last value at 2.75.
    const double end = 1.0 + 0.75 * static_cast<double>(rows_.size());
    const auto differenceText = [&](double d, double y) {
        const auto diff = difference(d);
        auto text = line(diff.style, diff.text, kDifferenceX, y, 10, "cl", false, kDifferenceWidth);
        // The text is shown at once but fully transparent, because showDifferences only changes
        // the opacity.
        text->setOpacity(0);
        text->show();
        return text;
    };
    bool fades = false;
    // A level without an earlier score has nothing to compare with and gets no difference. A
    // stored best of 0 still counts here, while the total below needs a best above 0.
    if (o.bestLevelScore) {
        levelDifference_ = differenceText(o.total - *o.bestLevelScore, kLevelScoreY);
        fades = true;
    }
    if (o.bestTotalScore > 0) {
        totalDifference_ = differenceText(o.finalScore - o.bestTotalScore, kTotalScoreY);
        fades = true;
    }
    // This step spans a quarter of a second instead of one moment, and both differences fade in
    // with it. It is left out when there is neither.
    if (fades) steps_.push_back({.action = "showDifferences", .from = end, .to = end + 0.25});
    steps_.push_back({.action = "showOk", .at = end});
    // Put in front, because the rows have already added theirs: the title at 0.25 comes before the
    // first label at 1.0.
    steps_.insert(steps_.begin(), {.action = "showTitle", .at = 0.25});
}

void ArcadeScoreTable::addRow(const RowPlan& plan) {
    // Taken before the row is added, so the first one sits at kFirstRowY and the next one
    // kRowSpacing further. The group and the position are set here, and a plan need not fill them.
    const double y = kFirstRowY + kRowSpacing * static_cast<double>(rows_.size());
    auto options = plan.row;
    options.group = group.get();
    options.position = {4, y};
    auto row = own(ScoreValueRow::create(options));
    const double k = static_cast<double>(rows_.size());
    rows_.push_back(row);
    // The steps carry the row's index, not the row. For the second row the index is 1, its label
    // comes at 1.75 and its value at 2.0.
    const nlohmann::json parameters = {{"row", rows_.size() - 1}};
    steps_.push_back({.action = "showLabel", .at = 1.0 + 0.75 * k, .parameters = parameters});
    steps_.push_back({.action = "showValue", .at = 1.25 + 0.75 * k, .parameters = parameters});

    std::string value;
    // A ready text wins over the number, so the badge bonus is logged with its percentage.
    if (plan.row.valueText)
        value = " (" + *plan.row.valueText + ")";
    else if (plan.hasValue && plan.row.value)
        value = " (" + number(*plan.row.value) + ")";
    tessomar::ctx().utils.print("[Score] " + plan.row.id + value + ": " + number(plan.row.total) +
                                (row->earnsHeart() ? " <3" : ""));
}

ScoreValueRow* ArcadeScoreTable::row(const std::string& id) const {
    // A row that was not needed, such as "penalties" after a run without any, gives null.
    for (const auto& r : rows_)
        if (r->rowId() == id) return r.get();
    return nullptr;
}

const tessomar::ActionTable& ArcadeScoreTable::actions() const {
    // The names must match the action strings that build and addRow put into the steps. The table
    // is static and shared by all windows of this class.
    static const tessomar::ActionTable table({
        {"showTitle", &ArcadeScoreTable::showTitle},
        {"showLabel", &ArcadeScoreTable::showLabel},
        {"showValue", &ArcadeScoreTable::showValue},
        {"showDifferences", &ArcadeScoreTable::showDifferences},
        {"showOk", &ArcadeScoreTable::showOk},
    });
    return table;
}

void ArcadeScoreTable::onFullyVisible() {
    // player_ is empty until now, and enterFrame and onPanelTouch rely on that to do nothing while
    // the window is still coming in.
    player_ = own(tessomar::TimelinePlayer::create(
        {.timeline = tessomar::makeTimeline(steps_), .target = sharedSelf<ArcadeScoreTable>()}));
    player_->play();
}

void ArcadeScoreTable::enterFrame(const Frame& frame) {
    // The copy keeps the player alive through the call, even if one of its steps lets go of
    // player_.
    if (auto player = player_) player->enterFrame(frame.dt);
}

void ArcadeScoreTable::onPanelTouch(const tessomar::DisplayEvent& event) {
    // Before the panel is in there is nothing to finish yet.
    if (event.phase != platform::TouchPhase::Ended || !player_ || player_->isFinished()) return;
    player_->finish();
}

void ArcadeScoreTable::showTitle(const tessomar::TimelineCall&) {
    auto& bus = tessomar::ctx().bus;
    dovu_->show();
    title_->show();
    // The score lines appear with the title, ahead of the first row, so the count is visible from
    // its start.
    for (auto* text : {levelScoreLabel_.get(), levelScoreValue_.get(), totalScoreLabel_.get(),
                       totalScoreValue_.get()})
        text->show();
    if (!options_.regen) return;
    topContainer_->show();
    topHeart_->show();
    topHeart_->play("create");
    bus.send(Heal{});
    if (!options_.extraHeart) return;
    extraContainer_->show();
    extraHeart_->show();
    extraHeart_->play("create");
    // One Heal goes out for each heart shown. The second is silent, because both come at the same
    // moment.
    bus.send(Heal{.noSound = true});
}

void ArcadeScoreTable::showLabel(const tessomar::TimelineCall& call) {
    // A step without an index means row 0, and an index past the last row is ignored.
    const auto k = call.parameters.value("row", std::size_t{0});
    if (k >= rows_.size()) return;
    rows_[k]->showLabel();
    // Labels brought in by finishing come together, so their sounds are left out.
    if (!call.finishing) tessomar::Sound::create("score_row");
}

void ArcadeScoreTable::showValue(const tessomar::TimelineCall& call) {
    const auto k = call.parameters.value("row", std::size_t{0});
    if (k >= rows_.size()) return;
    auto& row = *rows_[k];
    row.showValue();
    // Finishing early mutes the heal but still sends it, so skipping the animation costs the
    // player no heart.
    if (row.earnsHeart()) tessomar::ctx().bus.send(Heal{.noSound = call.finishing});
    // Rows of 900, 240 and -100 take the level score through 900 and 1140 to 1040. Each row must
    // be counted once, or the totals drift from the options they are meant to reach.
    currentTotal_ += row.total();
    levelScoreValue_->setText(currentTotal_);
    totalScoreValue_->setText(lastFinalScore_ + currentTotal_);
    tessomar::ctx().utils.print("[Total " + row.rowId() + "] +" + number(row.total()) + " = " +
                                number(currentTotal_));
}

void ArcadeScoreTable::showDifferences(const tessomar::TimelineCall& call) {
    // A call without progress means the fade is over, so the texts become fully opaque.
    const double p = call.progress.value_or(1);
    for (auto* text : {levelDifference_.get(), totalDifference_.get()})
        if (text) text->setOpacity(p);
}

void ArcadeScoreTable::showOk(const tessomar::TimelineCall&) {
    ok_->show();
    if (save_) save_->show();
    // Comes last because it presses OK at once, which closes the window through actionPerformed.
    if (app().config.debug.autoPlay) ok_->select();
}

void ArcadeScoreTable::actionPerformed() {
    hide();
}

void ArcadeScoreTable::save() {
    auto& utils = tessomar::ctx().utils;
    utils.print("[Arcade] Save?");
    // A second tap while the question is still open does not stack another window.
    if (confirm_ && confirm_->alive()) return;
    own(confirm_, ConfirmWindow::create(
                      {.title = tessomar::translate("save"), .titleSize = 16, .onConfirm = [] {
                           tessomar::ctx().utils.print("[Arcade] Save: <Yes>");
                           tessomar::ctx().bus.send(SaveGame{.currentLevel = false});
                           // The change to the title is handed over as the step to run after the
                           // save, not made right away. The callbacks capture nothing of this
                           // window, so they do not depend on it still being there.
                           afterChosenSave(app().data(), [] {
                               SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = true});
                           });
                       }}));
}

void ArcadeScoreTable::onDestroy() {
    // options_ holds copies of the caller's callbacks; emptying it lets go of whatever they
    // captured.
    options_ = {};
    Window::onDestroy();
}

}  // namespace pb
