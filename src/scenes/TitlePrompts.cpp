// What the title asks: the challenges once a run has unlocked them, a rating
// after three challenges, and whether to quit.
#include "App.h"
#include "config/SaveData.h"
#include "game/FuzzletGameNetwork.h"
#include "hud/Button.h"
#include "menus/ConfirmWindow.h"
#include "menus/ModalWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "scenes/Title.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"

namespace pb {

// Decides from the save and the title's progress which prompts to open. The two tests are
// independent, so one call can open both.
void Title::openPrompts() {
    const SaveData save(app().data());
    const bool completed =
        progress_.easyCompleted || progress_.hardCompleted || progress_.nightmareCompleted;
    if (!save.challengesUnlockedWindowShown() && completed) openChallengesPrompt();
    // The count comes from challenges with a score above zero: two ask nothing, three do.
    if (!save.gameRated() && progress_.challengesCompleted >= 3) openRatePrompt();
}

void Title::openChallengesPrompt() {
    tessomar::ctx().utils.print("[Title] Try the challenges!");
    // Seeing the prompt stores nothing. The shown flag is written only when its button is pressed,
    // so until then openPrompts asks again.
    own(challengesPrompt_,
        ModalWindow::create(
            {.overlay = true,
             .title = tessomar::translate("challengesUnlocked"),
             .titleSize = phone_ ? 10.0 : 13.0,
             .buttons = {{.button = {.text = tessomar::translate("challenges"),
                                     .actionPerformed = [](Button&) {
                                         tessomar::ctx().utils.print("[Title] Go to challenges");
                                         auto& box = app().data();
                                         SaveData(box).storeChallengesUnlockedWindowShown();
                                         // Saved before the scene changes, so the answer is on
                                         // record when the challenges open.
                                         box.save();
                                         SceneSwitcher::gotoScene(ChallengesOptions{});
                                     }}}}}));
}

void Title::openRatePrompt() {
    tessomar::ctx().utils.print("[Title] Rate game?");
    // The three answers share this fresh id as their group, and pressing one disables the others,
    // so a single answer is taken.
    const auto group = tessomar::ctx().utils.getUuid();
    // Later is the back key's answer: the prompt comes again.
    const auto answer = [this, group](RateAnswer a, const char* key) {
        return ModalWindow::ButtonEntry{
            .button = {.text = tessomar::translate(key),
                       .groupId = group,
                       .disableOtherButtonsOnClick = group,
                       .actionPerformed =
                           callback<Title>([a](Title& t, Button&) { t.answerRate(a); })},
            .backAction = a == RateAnswer::Later};
    };
    own(ratePrompt_, ModalWindow::create(
                         {.overlay = true,
                          .title = tessomar::translate("rateGame"),
                          .titleSize = 14,
                          .buttons = {answer(RateAnswer::Yes, "yes"), answer(RateAnswer::No, "no"),
                                      answer(RateAnswer::Later, "later")}}));
}

// Handles the three answers in one place: store if final, report, open the rating if wanted, then
// let go of the prompt.
void Title::answerRate(RateAnswer a) {
    auto& fw = tessomar::ctx();
    const std::string answer(platform::nameOf(a));
    fw.utils.print("[Title] Rate game: <" + answer + ">");
    // Yes and No both count as rated and end the asking; Later leaves the save untouched, so the
    // question returns.
    if (a != RateAnswer::Later) {
        auto& box = app().data();
        SaveData(box).storeGameRated();
        box.save();
    }
    // Sent for Later as well, so the event covers each of the three answers.
    fw.bus.send(tessomar::LogEvent{.id = "rateGame",
                                   .parameters = {{"source", "Title"}, {"answer", answer}}});
    if (a == RateAnswer::Yes) app().gameNetwork().rateGame();
    ratePrompt_.clear();
}

// A held pointer is not enough: the challenges button does not clear its holder, so the window
// must also be alive.
bool Title::promptOpen() const {
    return (challengesPrompt_ && challengesPrompt_->alive()) ||
           (ratePrompt_ && ratePrompt_->alive());
}

// --- Quitting ---------------------------------------------------------------------

std::shared_ptr<ConfirmWindow> Title::quitWindow() const {
    // A window that has died counts as none, so a leftover pointer cannot block the next quit tap.
    return quitWindow_ && quitWindow_->alive() ? quitWindow_ : nullptr;
}

void Title::onQuitTap() {
    // Comes before the narrator, so repeated taps neither repeat the line nor stack windows.
    if (quitWindow()) return;
    tessomar::ctx().utils.print("[Title] Quit application by menu");
    Narrator::say("quit");
    // Shared by both ways out of the window; confirming drops the pointer first and then asks the
    // platform to exit.
    const auto forget = callback<Title>([](Title& t) { t.quitWindow_.reset(); });
    quitWindow_ = own(ConfirmWindow::create({.title = tessomar::translate("quitConfirmation"),
                                             .onConfirm =
                                                 [forget] {
                                                     forget();
                                                     tessomar::ctx().platform.requestExit();
                                                 },
                                             .onClose = forget}));
}

}  // namespace pb
