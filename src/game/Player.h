#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/GameModeId.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"

namespace pb {

struct Mistake;
struct Heal;

// The player's health for one game mode. Counted mistakes hurt, with a short
// immunity after each; heals give hearts back. The HUD hears every change.
class Player : public tessomar::Object {
public:
    struct Options {
        GameModeId mode = GameModeId::Arcade;
        // Seconds since the start; the immunity runs on it, not on game time,
        // so a pause does not stretch it.
        std::function<double()> clock;
        // The catalogue's sounds and the narrator's lines, unless given.
        std::function<void(const std::string&)> playSound;
        std::function<void(const std::string&)> say;
    };
    static std::shared_ptr<Player> create(const Options& options);
    static std::shared_ptr<Player> create() { return create(Options{}); }

    // The modes read it, and set it when they restore a saved run.
    int health = 0;
    GameModeId mode() const { return mode_; }
    int maxHealth() const;

    // Changes health by n within 0 to the maximum and reports it.
    void addHP(int n);
    void mistake(const Mistake& event);
    void heal(const Heal& event);

protected:
private:
    GameModeId mode_ = GameModeId::Arcade;
    std::function<double()> clock_;
    std::function<void(const std::string&)> playSound_;
    std::function<void(const std::string&)> say_;
    // The last counted mistake; none yet means no immunity.
    std::optional<double> lastMistakeTime_;
};

}  // namespace pb
