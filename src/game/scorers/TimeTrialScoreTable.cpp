/*
 * Lays out the result, best and target rows hidden, then reveals them on a timeline. Subclasses
 * fill the public fields first and call super, which reads them once while building. The timeline
 * is prepared there but starts only in onFullyVisible; from then on the frame listener drives it,
 * and its named actions show the rows, the stamp and the OK button. A touch can finish it early,
 * and OK hides the window.
 */
#include "game/scorers/TimeTrialScoreTable.h"

#include <algorithm>

#include "App.h"
#include "config/Debug.h"
#include "game/Dovu.h"
#include "game/items/ZoomingSprite.h"
#include "hud/NewRecord.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Utils.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

// Panel places: labels from the left, values right-aligned, medals beside them.
constexpr double kLabelX = 45;
// Labels may reach from 45 to 130; the values grow leftwards from 198 towards them.
constexpr double kLabelWidth = 85;
constexpr double kValueX = 198;
constexpr double kMedalX = 212;
constexpr double kResultY = 64, kBestY = 86, kTargetY = 108;

}  // namespace

std::string TimeTrialScoreTable::timeText(double seconds) {
    return tessomar::Utils::toReadableTime(seconds, true);
}

// No medal (0) leads to bronze (1), silver (2) to gold (3), and gold stays at 3.
int TimeTrialScoreTable::nextMedal(int best) {
    return std::min(3, best + 1);
}

void TimeTrialScoreTable::super(const Options& o) {
    fadeOpacity = 0.2;
    // The base window is set up before anything else is built, because all parts below are placed
    // in its group.
    Window::super({.onWindowOut = o.onWindowOut, .onHide = o.onHide});
    auto* g = group.get();

    tessomar::Sound::create("jingle_victory");
    static const char* const kVictoryLines[] = {"victory_easy", "victory_hard",
                                                "victory_nightmare"};
    // The medal number less one picks the line, so silver (2) plays "victory_hard". The range
    // check keeps 0, no medal, from indexing before the array.
    if (newMedal >= 1 && newMedal <= 3) Narrator::say(kVictoryLines[newMedal - 1]);

    // On the frame's corner, its rainbow above the first row.
    figure_ = own(Dovu::create({.position = tessomar::vec2(32, 25),
                                .group = g,
                                .scale = 0.7,
                                .rotation = -15,
                                .ground = "rainbow",
                                .body = "weapons",
                                .head = "success"}));
    title_ = own(WoodText::create({.style = "orange",
                                   .text = victoryText,
                                   .group = g,
                                   .position = tessomar::vec2(width / 2 + 15, 30),
                                   .size = 18,
                                   .fixSize = true,
                                   .fitWidth = 150}));
    // A score takes precedence over a time. The same choice sets the labels of the result and best
    // rows, so bestValue must hold the same kind of value.
    const bool score = o.score.has_value();
    const std::string result =
        score ? tessomar::Utils::numberText(*o.score) : timeText(o.time.value_or(0));
    result_ =
        makeRow(kResultY, tessomar::translate(score ? "score" : "time"), result, newMedal, true, 1);
    best_ = makeRow(kBestY, tessomar::translate(score ? "bestScore" : "bestTime"), bestValue,
                    bestMedal, false, 1);
    // The target medal is slightly faded while it is still to be won. When the target comes from
    // nextMedal, it equals the best only at gold, and is then drawn in full.
    target_ = makeRow(kTargetY, tessomar::translate("target"), targetTime, targetMedal, false,
                      targetMedal != bestMedal ? 0.8 : 1);
    if (hasNewRecord) newRecord_ = own(NewRecord::create({.group = g}));
    ok_ = own(
        SmallButton::create({.position = {width - 30, height - 19},
                             .group = g,
                             .animation = "ok",
                             .visible = false,
                             .shake = true,
                             .once = true,
                             .actionPerformed = callback(&TimeTrialScoreTable::actionPerformed)}));

    // Seconds from the start of the reveal. The stamp shares 1.5 with the best row. Its entry is
    // there even without a new record; showNewRecord then does nothing.
    reveal_ = {{.action = "showTime", .at = 0.5},
               {.action = "showRecord", .at = 1.5},
               {.action = "showNewRecord", .at = 1.5},
               {.action = "showTarget", .at = 2.5},
               {.action = "showOk", .at = 3.0}};
    // Frames are heard from here on, before the reveal has a player, which is why enterFrame
    // checks for one.
    own(everyFrame<TimeTrialScoreTable>(
        [](TimeTrialScoreTable& w, const tessomar::EnterFrame& e) { w.enterFrame(e.dt); }));
}

TimeTrialScoreTable::Row TimeTrialScoreTable::makeRow(double y, const std::string& label,
                                                      const std::string& value, int medal,
                                                      bool zooming, double medalOpacity) {
    auto* g = group.get();
    Row row;
    row.label = own(WoodText::create({.style = "light",
                                      .text = label,
                                      .group = g,
                                      .position = tessomar::vec2(kLabelX, y),
                                      .size = 12,
                                      .anchor = "cl",
                                      .visible = false,
                                      .fitWidth = kLabelWidth}));
    row.value = own(WoodText::create({.style = "orange",
                                      .text = value,
                                      .group = g,
                                      .position = tessomar::vec2(kValueX, y),
                                      .size = 14,
                                      .anchor = "cr",
                                      .visible = false}));
    // A medal number without a name leaves row.medal null, and showRow then shows just the two
    // texts.
    if (const auto name = GameUtils::getMedalName(medal)) {
        tessomar::Sprite::Options sprite{
            .spriteSet = "medal",
            .animation = *name,
            .display = {
                .group = g, .position = {kMedalX, y}, .opacity = medalOpacity, .visible = false}};
        // Only the result row asks for the zooming sprite, which makes the medal just won stand
        // out from the other two.
        if (zooming)
            row.medal = own(ZoomingSprite::create({.sprite = sprite, .zoom = 1.2, .period = 3}));
        else
            row.medal = own(tessomar::Sprite::create(sprite));
    }
    return row;
}

// The names must match the action strings in reveal_. The table is static, so all windows of this
// class share it.
const tessomar::ActionTable& TimeTrialScoreTable::actions() const {
    static const tessomar::ActionTable table({
        {"showTime", &TimeTrialScoreTable::showTime},
        {"showRecord", &TimeTrialScoreTable::showRecord},
        {"showNewRecord", &TimeTrialScoreTable::showNewRecord},
        {"showTarget", &TimeTrialScoreTable::showTarget},
        {"showOk", &TimeTrialScoreTable::showOk},
    });
    return table;
}

// Starting here rather than in super keeps the half second before the first row from running out
// during the slide-in.
void TimeTrialScoreTable::onFullyVisible() {
    player_ = own(tessomar::TimelinePlayer::create({.timeline = tessomar::makeTimeline(reveal_),
                                                    .target = sharedSelf<TimeTrialScoreTable>()}));
    player_->play();
}

void TimeTrialScoreTable::enterFrame(double dt) {
    // The local copies keep the player and the stamp alive during their own calls, even if an
    // action run by the player leads to the window closing.
    if (auto player = player_) player->enterFrame(dt);
    if (auto stamp = newRecord_) stamp->enterFrame(dt);
}

void TimeTrialScoreTable::onPanelTouch(const tessomar::DisplayEvent& event) {
    // During the slide-in the reveal has not started: nothing to finish.
    if (event.phase != platform::TouchPhase::Ended || !player_ || player_->isFinished()) return;
    player_->finish();
}

namespace {

// Each row sounds as it appears; the medal is optional, the two texts are not.
void showRow(const TimeTrialScoreTable::Row& row) {
    row.label->show();
    row.value->show();
    if (row.medal) row.medal->show();
    tessomar::Sound::create("score_row");
}

}  // namespace

void TimeTrialScoreTable::showTime(const tessomar::TimelineCall&) {
    showRow(result_);
}

void TimeTrialScoreTable::showRecord(const tessomar::TimelineCall&) {
    showRow(best_);
}

void TimeTrialScoreTable::showNewRecord(const tessomar::TimelineCall&) {
    if (newRecord_) newRecord_->play();
}

// The jingle belongs to the medal of this result, not to the target medal shown in the row. It
// waits for this last row, and a result without a named medal stays silent.
void TimeTrialScoreTable::showTarget(const tessomar::TimelineCall&) {
    showRow(target_);
    if (const auto name = GameUtils::getMedalName(newMedal))
        tessomar::Sound::create("jingle_medal_" + *name);
}

void TimeTrialScoreTable::showOk(const tessomar::TimelineCall&) {
    ok_->show();
    // In auto play the button is selected as soon as it appears, so no touch is needed to go on.
    if (app().config.debug.autoPlay) ok_->select();
}

void TimeTrialScoreTable::actionPerformed() {
    // The onHide and onWindowOut callbacks were handed to the base window in super, so nothing is
    // called here directly.
    hide();
}

}  // namespace pb
