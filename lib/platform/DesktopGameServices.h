#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/GameServices.h"

namespace platform {

class KeyValueBox;
class Platform;

// The desktop's game services. No outside service exists here: the desktop's
// own platform name has none, so the game signs in nowhere; under another
// platform name (`--platform Android`) every sign-in step answers, on a
// later frame, that the desktop has no such service. Achievements are the
// game's own badges; submitted scores go to a local table, the box
// "gameServices" beside the save box, and "show the boards" logs it.
// A silent service (`Options::gameServices`) never answers, as an
// unreachable one would.
class DesktopGameServices : public GameServices {
public:
    enum class Mode { Local, Silent };

    DesktopGameServices(Platform& platform, Mode mode);
    ~DesktopGameServices() override;

    std::string platformName() const override;
    void init(Answer answer) override;
    void signIn(Answer answer) override;
    void loadLocalPlayer(Answer answer) override;
    void loadScores(const std::string& board,
                    std::function<void(const ScoresAnswer&)> answer) override;
    void loadAchievements(std::function<void(const AchievementsAnswer&)> answer) override;
    void unlockAchievement(const AchievementUnlock& unlock) override;
    void submitScore(const std::string& board, double value, Answer answer) override;
    void showLeaderboards() override;

    Mode mode() const { return mode_; }
    // The best score submitted to the board (lowest for "speedrun" boards), 0 when none.
    double bestScore(const std::string& board);

    static constexpr const char* kNoService = "No game service on this desktop";

private:
    template <class F>
    void later(F&& answer);
    KeyValueBox& table();

    Platform& platform_;
    Mode mode_;
    std::unique_ptr<KeyValueBox> table_;
};

}  // namespace platform
