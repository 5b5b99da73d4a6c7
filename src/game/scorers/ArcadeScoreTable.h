#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Frame.h"
#include "game/scorers/ScoreTableOptions.h"
#include "hud/Window.h"
#include "tessomar/Actions.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

class ConfirmWindow;
class Dovu;
class ScoreValueRow;
class SmallButton;
class WoodText;

// The result window after an arcade level: it slides in over the stage (which
// stays bright), lists how the level's score was made row by row, counts the
// level score and the run total up, compares both with the best run, hands out
// hearts, and offers OK (go on) and, before the last level, saving the run.
// The level's scorer creates it; the arcade mode drives it each frame and
// destroys it once it is out. A touch on the panel shows everything at once.
class ArcadeScoreTable : public Window, public tessomar::Actionable {
public:
    // What the level's scorer works out (ArcadeScorer::scoreTableOptions).
    using Options = ScoreTableOptions;

    static std::shared_ptr<ArcadeScoreTable> create(const Options& options);

    void enterFrame(const Frame& frame);
    // OK: the window leaves.
    void actionPerformed();

    // Timeline actions.
    void showTitle(const tessomar::TimelineCall& call);
    void showLabel(const tessomar::TimelineCall& call);
    void showValue(const tessomar::TimelineCall& call);
    void showDifferences(const tessomar::TimelineCall& call);
    void showOk(const tessomar::TimelineCall& call);

    // What the tests look at.
    const std::vector<std::shared_ptr<ScoreValueRow>>& rows() const { return rows_; }
    ScoreValueRow* row(const std::string& id) const;
    double currentTotal() const { return currentTotal_; }
    double lastFinalScore() const { return lastFinalScore_; }
    WoodText& levelScoreValue() { return *levelScoreValue_; }
    WoodText& totalScoreValue() { return *totalScoreValue_; }
    WoodText* levelDifference() { return levelDifference_.get(); }
    WoodText* totalDifference() { return totalDifference_.get(); }
    WoodText& title() { return *title_; }
    SmallButton& okButton() { return *ok_; }
    SmallButton* saveButton() { return save_.get(); }
    ConfirmWindow* confirmation() { return confirm_.get(); }
    tessomar::TimelinePlayer* timeline() { return player_.get(); }
    bool finished() const { return player_ && player_->isFinished(); }
    // Where the rows start and how far apart they lie.
    static constexpr double kFirstRowY = 54;
    static constexpr double kRowSpacing = 14;

    // "(+1200)" green, "(-300)" red or "-" light.
    struct Difference {
        std::string text;
        std::string style;
    };
    static Difference difference(double d);

protected:
    const tessomar::ActionTable& actions() const override;
    void onFullyVisible() override;
    void onPanelTouch(const tessomar::DisplayEvent& event) override;
    // Not a release: the caller's callbacks go with the table, whatever they hold.
    void onDestroy() override;

private:
    struct RowPlan;
    void build();
    void addRow(const RowPlan& plan);
    void save();

    Options options_;
    double currentTotal_ = 0;
    double lastFinalScore_ = 0;
    tessomar::Timeline steps_;
    std::shared_ptr<tessomar::TimelinePlayer> player_;
    std::vector<std::shared_ptr<ScoreValueRow>> rows_;
    std::shared_ptr<Dovu> dovu_;
    std::shared_ptr<WoodText> title_, levelScoreLabel_, levelScoreValue_, totalScoreLabel_,
        totalScoreValue_, levelDifference_, totalDifference_;
    std::shared_ptr<tessomar::Sprite> topContainer_, topHeart_, extraContainer_, extraHeart_;
    std::shared_ptr<SmallButton> ok_, save_;
    tessomar::Slot<ConfirmWindow> confirm_;
};

}  // namespace pb
