#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Input.h"
#include "scenes/Scene.h"

namespace platform {
class Group;
}
namespace tessomar {
class Sprite;
}
namespace tnt {
class TntTransition;
}

namespace pb {

class Challenge;
class SmallButton;
class WoodText;
struct ChallengesConfig;

// The grid of the 36 challenges: three pages of twelve tiles, browsed with
// two arrows. At most three tiles without a medal are open at a time, so
// medals open the rest. The page last shown is shown again on the next visit.
class ChallengesScene : public Scene {
public:
    static constexpr int kPages = 3;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 3;
    static constexpr int kOpenWithoutMedal = 3;

    static std::shared_ptr<Scene> create(const ChallengesOptions& options);

    // What the grid decides for each tile, in page order: the records are
    // "highscores" `challenges` (id -> best), an id without a definition is
    // left out.
    struct TileState {
        std::string id;
        int page = 1;   // from 1
        int index = 1;  // on its page, from 1
        int medal = 0;  // 3 gold .. 0 none
        bool isNew = false;
        bool locked = false;
        int neededMedals = 0;
    };
    static std::vector<TileState> tiles(const ChallengesConfig& challenges,
                                        const nlohmann::json& records, bool unlockAll);

    // The page a new visit opens on (1 until a page was changed).
    static int rememberedPage();
    static void rememberPage(int page);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    // -1 the previous page, +1 the next.
    void movePanel(int direction);
    int currentPage() const { return currentGroup_; }
    Challenge* tile(const std::string& id) const;
    SmallButton& backButton() const { return *back_; }
    SmallButton& leftButton() const { return *left_; }
    SmallButton& rightButton() const { return *right_; }
    tessomar::Sprite& pager(int page) const { return *pagers_[static_cast<std::size_t>(page - 1)]; }
    platform::Group& page(int page) const { return *groups_[static_cast<std::size_t>(page - 1)]; }

protected:
    // Unloads the scene's own sheet.
    void onDestroy() override;

private:
    void build();
    bool key(platform::KeyEvent& key);

    std::uint64_t groupId_ = 0;
    int currentGroup_ = 1;
    std::shared_ptr<SmallButton> back_, left_, right_;
    std::map<std::string, std::shared_ptr<Challenge>> challenges_;
    std::array<std::shared_ptr<platform::Group>, kPages> groups_;
    std::array<std::shared_ptr<tessomar::Sprite>, kPages> pagers_;
    std::array<tessomar::Slot<tnt::TntTransition>, kPages> groupTransitions_;
    std::shared_ptr<tessomar::Sprite> background_;
    std::shared_ptr<WoodText> title_;
    platform::Token keyListener_;
};

}  // namespace pb
