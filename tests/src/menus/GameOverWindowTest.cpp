// The game-over window: recording the best score and medal, the rows and
// their reveal, the touch that shows everything, OK, the end menu's buttons
// and the back key on it.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "config/Debug.h"
#include "game/Dovu.h"
#include "hud/Button.h"
#include "hud/NewRecord.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "menus/ConfirmWindow.h"
#include "menus/GameOverWindow.h"
#include "menus/ModalWindow.h"
#include "platform/KeyValueStore.h"
#include "src/game/BetweenLevels.h"

namespace {

using pb::GameOverWindow;
using Log = std::vector<std::string>;

// Joins the lines without a separator, so a text broken over two lines compares as one run. The
// frame mark takes two bytes in UTF-8, hence the erase of two chars.
std::string textOf(const pb::WoodText& text) {
    std::string out;
    for (const auto& line : text.lines()) out += line->shownText();
    // Without the frame marks every shown text carries.
    for (auto at = out.find("\u00B9"); at != std::string::npos; at = out.find("\u00B9"))
        out.erase(at, 2);
    return out;
}

class GameOverWindowTest : public pbtest::BetweenLevels {
protected:
    void SetUp() override {
        BetweenLevels::SetUp();
        // The developer mode stores no records and drops the Save button, so the tests start with
        // it off and switch it on themselves.
        rt.app().config.debug.activated = false;
    }
    // The two level scores add up to the total: 350000 gives 1000 for level "1" and 349000 for
    // level "2". The defaults, level 5 with 2 continues, are what makes the end menu offer
    // Continue, Save and Quit.
    GameOverWindow::Options run(double score, int level = 5, int continues = 2) {
        return {.score = score,
                .scores = {{"1", 1000}, {"2", score - 1000}},
                .difficulty = pb::Difficulty::Easy,
                .stats = {{"kills", 120},
                          {"missedtap", 3},
                          {"missedswipe", 2},
                          {"missedpush", 1},
                          {"hidden", 4},
                          {"porcupine", 2}},
                .level = level,
                .continues = continues};
    }
    // The key must already be stored, as the result is dereferenced unchecked. It returns a
    // reference, so a test can also change the save through it.
    nlohmann::json& saved(const char* key) { return *rt.app().data().retrieve(key); }
    // Runs frames until the reveal's own clock reaches t. There is no reveal before the slide-in
    // ends, so t counts from the end of the slide-in. The cap of 1200 frames keeps a reveal that
    // never starts from hanging the test, and the expectations that follow then report it.
    void until(GameOverWindow& w, double t) {
        for (int i = 0; i < 1200 && (!w.reveal() || w.reveal()->time() < t); ++i) rt.frames(1);
    }
    void press(pb::Button& button) {
        tap(onScreen(button.displayGroup()));
        seconds(0.3);
    }
    // OK, then the end menu slides in.
    pb::ModalWindow& endMenu(GameOverWindow& w) {
        // OK appears 5 seconds into the longest reveal, so at 6 it can be tapped whatever the
        // level.
        until(w, 6);
        tap(onScreen(w.okButton().displayGroup()));
        seconds(1.2);
        EXPECT_TRUE(w.endMenu());
        return *w.endMenu();
    }
    std::vector<std::string> buttonTexts(pb::ModalWindow& menu) {
        std::vector<std::string> out;
        for (const auto& b : menu.buttons()) out.push_back(textOf(b->label()));
        return out;
    }
};

// The medals start at 300000, 400000 and 500000 points, numbered 1 to 3. A score of 350000
// therefore earns bronze (1) and aims at silver (2). Recording happens inside create(), which is
// why the save is checked before any frame runs, while the rows and the stamp need the reveal.
TEST_F(GameOverWindowTest, ABronzeRunIsRecordedWithItsStampAndTheNextTarget) {
    auto w = GameOverWindow::create(run(350000));
    EXPECT_TRUE(logged("[Score] Send score easy 350000"));
    EXPECT_FALSE(logged("[Score] Score sent easy 350000")) << "the service answers later";
    EXPECT_TRUE(logged("[Score] New Personal Best score for easy difficulty: 350000"));
    EXPECT_TRUE(logged("[Progress] Medal: 1 (old: 0)"));
    EXPECT_TRUE(w->hasNewRecord());
    EXPECT_TRUE(w->hasNewMedal());
    EXPECT_EQ(saved("highscores")["easy"]["score"], 350000);
    EXPECT_EQ(saved("highscores")["easy"]["perLevel"]["2"], 349000);
    EXPECT_EQ(saved("progress")["arcade"]["easy"], 1);
    EXPECT_EQ(w->targetMedal(), 2);
    EXPECT_TRUE(logged("[Stats] Animals killed: 120"));
    // The three kinds of missed gesture are summed: 3 + 2 + 1 = 6.
    EXPECT_TRUE(logged("[Stats] Missed gestures: 6"));

    until(*w, 6);
    EXPECT_TRUE(logged("[Score] Score sent easy 350000"));
    EXPECT_TRUE(logged("answer.isError = false"));
    const auto* final = w->row("finalScore");
    ASSERT_TRUE(final && final->medal);
    EXPECT_EQ(final->medal->animation, "bronze");
    EXPECT_EQ(textOf(*final->value), "350 000");
    const auto* target = w->row("target");
    ASSERT_TRUE(target && target->medal);
    EXPECT_EQ(target->medal->animation, "silver");
    EXPECT_EQ(textOf(*target->value), "400 000");
    ASSERT_TRUE(w->newRecord());
    EXPECT_EQ(textOf(w->title()), "Game over");
    EXPECT_EQ(w->figure().head->animation, "fail");

    // A tie with the stored best is no new record; gold stays the target.
    w->destroy();
    // The best score is still 350000 from the first window, so the same run ties with it. Raising
    // the stored medal to 3 makes the bronze earned here no news, and the target stays at 3
    // because there is no higher medal.
    saved("progress")["arcade"]["easy"] = 3;
    auto tie = GameOverWindow::create(run(350000));
    EXPECT_FALSE(tie->hasNewRecord());
    EXPECT_FALSE(tie->hasNewMedal());
    EXPECT_EQ(tie->targetMedal(), 3);
    until(*tie, 6);
    EXPECT_EQ(textOf(*tie->row("target")->value), "500 000");
    EXPECT_FALSE(tie->newRecord());
    tie->destroy();
}

TEST_F(GameOverWindowTest, NothingIsRecordedForNoScoreOrInTheDeveloperMode) {
    // One pass has a score of 0, the other 450000 in the developer mode, which would otherwise
    // earn silver. Both must end with no medal and bronze as the target.
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        rt.app().config.debug.activated = developer;
        auto w = GameOverWindow::create(run(developer ? 450000 : 0));
        EXPECT_FALSE(
            logged(developer ? "[Score] Send score easy 450000" : "[Score] Send score easy 0"));
        EXPECT_FALSE(rt.app().data().retrieve("highscores")) << "nothing stored";
        EXPECT_EQ(w->earnedMedal(), 0);
        EXPECT_FALSE(w->row("finalScore")->medal);
        until(*w, 6);
        EXPECT_EQ(textOf(*w->row("target")->value), "300 000");
        EXPECT_EQ(w->row("target")->medal->animation, "bronze");
        EXPECT_FALSE(w->newRecord());
        w->destroy();
    }
}

// Both values have the wrong JSON type, a string and an array where objects keyed by name belong.
// Indexing those by key would throw, so the window has to replace them before it writes.
TEST_F(GameOverWindowTest, ADamagedSaveStartsItsRecordsAnew) {
    rt.app().data().store("highscores", "not a record");
    rt.app().data().store("progress", nlohmann::json::array());
    auto w = GameOverWindow::create(run(350000));
    EXPECT_TRUE(w->hasNewRecord());
    EXPECT_EQ(saved("highscores")["easy"]["score"], 350000);
    EXPECT_EQ(saved("progress")["arcade"]["easy"], 1);
    w->destroy();
}

TEST_F(GameOverWindowTest, TheRowsComeOneByOneAndATouchShowsThemAll) {
    // The porcupine row exists from level 3 on. It pushes the rows beneath it down and delays OK
    // by 0.75 seconds, from 4.25 to 5.
    for (const int level : {2, 3}) {
        SCOPED_TRACE(level);
        auto w = GameOverWindow::create(run(1000, level));
        EXPECT_EQ(w->row("porcupinesHit") != nullptr, level >= 3);
        const double okAt = level >= 3 ? 5 : 4.25;
        // Rows at y 50, 64, 78 (92), then 3 units lower each for the score and the target.
        EXPECT_EQ(w->row("finalScore")->label->position.y, level >= 3 ? 109 : 95);
        // Rows are 14 apart and these two add 3, so each lies 17 below the last: 78 + 17 = 95 and
        // 95 + 17 = 112, or 92 + 17 = 109 and 109 + 17 = 126 with the extra row.
        EXPECT_EQ(w->row("target")->label->position.y, level >= 3 ? 126 : 112);
        until(*w, 0.1);
        EXPECT_TRUE(w->rows()[0].label->getDisplayGroup().isVisible);
        EXPECT_FALSE(w->rows()[0].value->getDisplayGroup().isVisible);
        // Checked just before and just after the due time, so a shift of more than a tenth of a
        // second either way fails.
        until(*w, okAt - 0.1);
        EXPECT_FALSE(w->okButton().visible());
        until(*w, okAt + 0.05);
        EXPECT_TRUE(w->okButton().visible());
        w->destroy();
    }

    auto w = GameOverWindow::create(run(350000));
    // Worked out anew at each tap, because the group moves during the slide-in.
    const auto panel = [&] { return onScreen(*w->group) + tessomar::vec2(120, 100); };
    tap(panel());  // during the slide-in: nothing has started yet
    EXPECT_FALSE(w->reveal());
    until(*w, 0.3);
    tap(panel());
    // The touch takes the reveal to its end at once, so the values and OK show without waiting for
    // their times.
    EXPECT_TRUE(w->reveal()->isFinished());
    for (const auto& row : w->rows()) EXPECT_TRUE(row.value->getDisplayGroup().isVisible);
    EXPECT_TRUE(w->okButton().visible());
    EXPECT_TRUE(w->newRecord()->badge().getDisplayObject().isVisible) << "the stamp still plays";
    w->destroy();
}

TEST_F(GameOverWindowTest, TheEndMenuOffersContinueAndSaveFromTheSecondLevel) {
    struct Case {
        int level, continues;
        bool developer;
        Log buttons;
    };
    // Continue needs both a level past the first and a continue left, and its label carries the
    // number left. Level 1 with 4 continues and level 5 with none both fall back to Restart. Save
    // goes only with Continue, and not in the developer mode.
    for (const auto& c :
         {Case{5, 2, false, {"Continue (2)", "Save", "Quit"}},
          Case{5, 2, true, {"Continue (2)", "Quit"}}, Case{1, 4, false, {"Restart", "Quit"}},
          Case{5, 0, false, {"Restart", "Quit"}}}) {
        // Level and continues share one number: level 5 with 2 continues is traced as 52.
        SCOPED_TRACE(c.level * 10 + c.continues);
        rt.app().config.debug.activated = c.developer;
        auto w = GameOverWindow::create(run(1000, c.level, c.continues));
        auto& menu = endMenu(*w);
        EXPECT_EQ(buttonTexts(menu), c.buttons);
        EXPECT_EQ(w->phaseName(), "hiding") << "the window slid out";
        EXPECT_TRUE(w->alive()) << "and stays until its cut-scene ends";
        // The window's slot frees the menu, so only a weak hold may look at it after.
        const std::weak_ptr<tessomar::Object> held = menu.weak_from_this();
        w->destroy();
        EXPECT_TRUE(held.expired() || !held.lock()->alive()) << "the end menu goes with it";
    }
}

// Each block opens its own window, as a press uses up the menu. The logs of the fixture are not
// cleared in between, so later expectations include what earlier blocks left there.
TEST_F(GameOverWindowTest, EachEndMenuButtonDoesItsOneThing) {
    {
        auto w = GameOverWindow::create(run(1000));
        press(*endMenu(*w).buttons()[0]);
        EXPECT_TRUE(logged("[GameOver] Continue"));
        // This is the fixture's counter, not the argument of run().
        EXPECT_EQ(continues, 1);
        w->destroy();
    }
    {
        auto w = GameOverWindow::create(run(1000));
        press(*endMenu(*w).buttons()[1]);
        EXPECT_TRUE(logged("[GameOver] Save"));
        EXPECT_EQ(saves, (Log{"current continue"}));
        seconds(0.5);
        EXPECT_EQ(shown, (Log{"Title second buttons"}));
        w->destroy();
    }
    {
        // On level 1 the first button is Restart instead of Continue.
        auto w = GameOverWindow::create(run(1000, 1));
        press(*endMenu(*w).buttons()[0]);
        EXPECT_TRUE(logged("[GameOver] Restart"));
        seconds(0.5);
        // The first entry comes from the Save block above; Restart added only the second.
        EXPECT_EQ(shown, (Log{"Title second buttons", "Game easy"}));
        w->destroy();
    }
}

TEST_F(GameOverWindowTest, QuitAsksAndTheBackKeyOnTheMenuDoesNothing) {
    auto w = GameOverWindow::create(run(1000));
    auto& menu = endMenu(*w);
    backKey();
    seconds(0.5);
    EXPECT_TRUE(menu.alive());
    EXPECT_TRUE(w->alive());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(continues, 0);

    // Index 2 is Quit, after Continue and Save.
    press(*menu.buttons()[2]);
    EXPECT_TRUE(logged("[GameOver] Quit"));
    ASSERT_TRUE(w->quitConfirmation());
    // The same key that the end menu ignores is answered by the confirmation, which lies on top of
    // it.
    backKey();  // "no"
    seconds(0.3);
    EXPECT_TRUE(logged("[GameOver] Quit: <No>"));
    // The menu's buttons can be pressed again.
    press(*menu.buttons()[2]);
    // A pointer alone would not prove that a new question came up, so the window must be alive as
    // well.
    ASSERT_TRUE(w->quitConfirmation() && w->quitConfirmation()->alive());
    press(*w->quitConfirmation()->modal().buttons().at(0));
    EXPECT_TRUE(logged("[GameOver] Quit: <Yes>"));
    // Yes takes the end menu away at once, while the Arcade scene is only expected half a second
    // later.
    EXPECT_FALSE(w->endMenu());
    seconds(0.5);
    EXPECT_EQ(shown, (Log{"Arcade"}));
    w->destroy();
}

// A victory has no end menu: OK leads straight to the arcade menu, though level 15 is well past
// the first.
TEST_F(GameOverWindowTest, AfterAVictoryOkGoesToTheArcadeMenu) {
    auto w = GameOverWindow::create({.type = pb::GameOverWindowType::Victory,
                                     .score = 1000,
                                     .difficulty = pb::Difficulty::Easy,
                                     .level = 15});
    EXPECT_EQ(textOf(w->title()), "Victory!");
    EXPECT_EQ(w->figure().head->animation, "confused");
    until(*w, 6);
    tap(onScreen(w->okButton().displayGroup()));
    seconds(0.8);
    EXPECT_FALSE(w->endMenu());
    EXPECT_EQ(shown, (Log{"Arcade"}));
    w->destroy();
}

}  // namespace
