#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hud/Window.h"
#include "tessomar/Actions.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

class Dovu;
class NewRecord;
class SmallButton;
class WoodText;

// The result window of a won challenge or speedrun: the result (a time or a
// score) with its medal, the player's best, the next medal to aim for, the
// new-record stamp and OK. The subclass records the result and decides what
// the rows say before the window is built. Frame-driven: it listens to the
// frame event itself (its reveal and the stamp); a touch on the panel shows
// everything at once.
class TimeTrialScoreTable : public Window, public tessomar::Actionable {
public:
    struct Options {
        std::optional<double> score;  // a score result
        std::optional<double> time;   // a time result, seconds
        std::function<void()> onHide;
        std::function<void()> onWindowOut;
    };

    struct Row {
        std::shared_ptr<WoodText> label, value;
        std::shared_ptr<tessomar::Sprite> medal;
    };

    // Timeline actions.
    void showTime(const tessomar::TimelineCall& call);
    void showRecord(const tessomar::TimelineCall& call);
    void showNewRecord(const tessomar::TimelineCall& call);
    void showTarget(const tessomar::TimelineCall& call);
    void showOk(const tessomar::TimelineCall& call);

    // OK: the window leaves.
    void actionPerformed();

    // Set by the subclass before `super`.
    std::string victoryText;
    bool hasNewRecord = false;
    int newMedal = 0;   // of this result: 0 none, 1 bronze, 2 silver, 3 gold
    int bestMedal = 0;  // of the best result
    std::string bestValue = "-";
    int targetMedal = 1;
    std::string targetTime;

    // What the tests look at.
    const Row& resultRow() const { return result_; }
    const Row& bestRow() const { return best_; }
    const Row& targetRow() const { return target_; }
    WoodText& title() { return *title_; }
    SmallButton& okButton() { return *ok_; }
    NewRecord* newRecord() { return newRecord_.get(); }
    tessomar::TimelinePlayer* reveal() { return player_.get(); }

    // A result time as the windows show it: m:ss.hh, the hundredths rounded up.
    static std::string timeText(double seconds);
    // The next medal to aim for after `best`: one up, gold at most.
    static int nextMedal(int best);

protected:
    void super(const Options& options);
    const tessomar::ActionTable& actions() const override;
    void onFullyVisible() override;
    void onPanelTouch(const tessomar::DisplayEvent& event) override;

private:
    Row makeRow(double y, const std::string& label, const std::string& value, int medal,
                bool zooming, double medalOpacity);
    void enterFrame(double dt);

    tessomar::Timeline reveal_;
    std::shared_ptr<tessomar::TimelinePlayer> player_;
    Row result_, best_, target_;
    std::shared_ptr<Dovu> figure_;
    std::shared_ptr<WoodText> title_;
    std::shared_ptr<NewRecord> newRecord_;
    std::shared_ptr<SmallButton> ok_;
};

}  // namespace pb
