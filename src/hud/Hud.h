#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Frame.h"
#include "game/GameModeId.h"
#include "hud/WoodText.h"
#include "platform/Display.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Sprite.h"

namespace tnt {
class TntTransition;
}

namespace pb {

class ComboTube;
class HitPointsPanel;
class Player;
class SpeedCounter;
struct ChangePlayerHealth;
struct SetAnimalCount;
struct SetCombo;
struct SetHudVisible;
struct SetPauseVisible;
struct SetScore;
struct SetTime;

// The strip over a running game: the pause button, the hearts, the combo tube,
// the clock or the score, the animal count and the speed gauge, each only when
// the mode asks for it. It keeps no game state: everything reaches it as bus
// events, and all it sends is a request to pause.
class Hud : public tessomar::Object {
public:
    using Text = WoodText;

    struct Options {
        std::shared_ptr<Player> player;  // only its health is read, once
        std::optional<GameModeId> mode;  // the game mode that owns it; none in a fixture
        bool hearts = false;
        bool comboTube = false;
        bool time = false;
        bool score = false;  // only without `time`
        bool count = false;
        bool speed = false;
        bool visible = true;  // false: created hidden, until "setHudVisible"
    };

    static constexpr tessomar::vec2 kPauseShown{5, 3};
    static constexpr tessomar::vec2 kPauseHidden{5, -25};

    static std::shared_ptr<Hud> create(const Options& options);

    // Called by the mode every frame, paused or not.
    void enterFrame(const Frame& frame);

    // Bus events.
    void setHudVisible(const SetHudVisible& event);
    void setPauseVisible(const SetPauseVisible& event);
    void changePlayerHealth(const ChangePlayerHealth& event);
    void setCombo(const SetCombo& event);
    void setTime(const SetTime& event);
    void setScore(const SetScore& event);
    void setAnimalCount(const SetAnimalCount& event);

    std::optional<GameModeId> mode;
    bool isPauseVisible = false;
    // Touches that began on the shown pause button, until they end: the
    // touch id and the touch's running number.
    std::map<std::uint64_t, std::uint64_t> pausingEvents;

    platform::Group& group() { return *group_; }
    std::shared_ptr<tessomar::Sprite> pauseButton;
    std::shared_ptr<tessomar::Rectangle> pauseArea;
    std::shared_ptr<HitPointsPanel> hitPointsPanel;
    std::shared_ptr<ComboTube> comboTube;
    std::shared_ptr<Text> timeText, scoreText, countText;
    std::shared_ptr<tessomar::Sprite> countIcon;
    std::shared_ptr<SpeedCounter> speedCounter;

private:
    bool touchPause(const tessomar::DisplayEvent& event);

    std::shared_ptr<platform::Group> group_;
    tessomar::Slot<tnt::TntTransition> pauseSlide_;
};

}  // namespace pb
