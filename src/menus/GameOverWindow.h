#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "hud/Window.h"
#include "platform/Names.h"
#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

// What the result window closes: a lost run, or a won one with or without a
// companion. Its name is the key of the window's title.
enum class GameOverWindowType { GameOver, Victory, HalfVictory };

}  // namespace pb

template <>
struct platform::EnumNames<pb::GameOverWindowType> {
    static constexpr std::string_view what = "result window type";
    static constexpr std::array<std::string_view, 3> names = {"gameOver", "victory", "halfVictory"};
};

namespace pb {

class ConfirmWindow;
class Dovu;
class ModalWindow;
class NewRecord;
class SmallButton;
class WoodText;

// The result window at the end of an arcade run, after a game over or after
// the ending: it records the run (best score and medal of the difficulty),
// shows the avatar, the run's figures row by row with the medal won and the
// next target, the new-record stamp, and an OK button. After a game over, OK
// opens the end menu: continue and save, or restart, and quit. The cut-scene
// that opens it owns it; it is frame-driven (its reveal and stamp run on the
// frame event).
class GameOverWindow : public Window, public tessomar::Actionable {
public:
    struct Options {
        GameOverWindowType type = GameOverWindowType::GameOver;
        double score = 0;                                  // the run's total
        nlohmann::json scores = nlohmann::json::object();  // level totals by level id
        Difficulty difficulty = Difficulty::Hard;
        // The run statistics: kills, missedtap, missedswipe, missedpush, hidden, porcupine.
        nlohmann::json stats = nlohmann::json::object();
        int level = 1;  // the level the run reached
        int continues = 0;
        // False on a developer screen: it shows a run and leaves the save alone.
        bool recordRun = true;
    };

    struct Row {
        std::string id;
        std::shared_ptr<WoodText> label, value;
        std::shared_ptr<tessomar::Sprite> medal;
    };

    static std::shared_ptr<GameOverWindow> create(const Options& options);

    // Timeline actions of the reveal.
    void showLabel(const tessomar::TimelineCall& call);
    void showValue(const tessomar::TimelineCall& call);
    void showNewRecord(const tessomar::TimelineCall& call);
    void showButtons(const tessomar::TimelineCall& call);

    // OK.
    void actionPerformed();

    bool hasNewRecord() const { return hasNewRecord_; }
    bool hasNewMedal() const { return hasNewMedal_; }
    int earnedMedal() const { return earnedMedal_; }
    int targetMedal() const { return targetMedal_; }
    const Row* row(const std::string& id) const;
    const std::vector<Row>& rows() const { return rows_; }
    SmallButton& okButton() { return *ok_; }
    NewRecord* newRecord() { return newRecord_.get(); }
    ModalWindow* endMenu() { return endMenu_.get(); }
    ConfirmWindow* quitConfirmation() { return confirm_.get(); }
    WoodText& title() { return *title_; }
    Dovu& figure() { return *figure_; }
    tessomar::TimelinePlayer* reveal() { return player_.get(); }

protected:
    const tessomar::ActionTable& actions() const override;
    void onFullyVisible() override;
    void onPanelTouch(const tessomar::DisplayEvent& event) override;
    // Drops the run's figures and callbacks it was given.
    void onDestroy() override;

private:
    struct Line {
        std::string id;
        std::string label;
        double value = 0;
        std::string labelStyle = "light";
        double labelSize = 11;
        std::string valueStyle = "light";
        double valueSize = 11;
        double labelWidth = 108;  // a longer label shrinks to stay left of the value
        int medal = 0;
        bool zoomingMedal = false;
        double medalScale = 1;
        double medalOpacity = 1;
        double offset = 0;
        double spacing = 14;
    };
    void record();
    void addLine(const Line& line);
    void openEndMenu();
    void quit();
    void enterFrame(double dt);

    Options options_;
    bool hasNewRecord_ = false;
    bool hasNewMedal_ = false;
    int earnedMedal_ = 0;
    int targetMedal_ = 1;
    double t_ = 0;
    double y_ = 50;
    std::uint64_t buttonGroup_ = 0;
    tessomar::Timeline reveal_;
    std::shared_ptr<tessomar::TimelinePlayer> player_;
    std::vector<Row> rows_;
    std::shared_ptr<Dovu> figure_;
    std::shared_ptr<WoodText> title_;
    std::shared_ptr<NewRecord> newRecord_;
    std::shared_ptr<SmallButton> ok_;
    tessomar::Slot<ModalWindow> endMenu_;
    std::shared_ptr<ConfirmWindow> confirm_;
};

}  // namespace pb
