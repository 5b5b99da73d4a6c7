#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Display.h"
#include "platform/Input.h"
#include "scenes/Scene.h"
#include "tessomar/EventBus.h"
#include "tessomar/math/vec2.h"
#include "tnt/TntTransition.h"

namespace tessomar {
class Sprite;
}

namespace pb {

class Badge;
class Dovu;
class SmallButton;
class Window;
class WoodText;
struct BadgesSynchronized;

// The badge collection: five pages of ten badges, the details of the one
// selected, and three equip slots into which unlocked badges are dragged,
// beside the avatar wearing them. The record is changed in place while the
// screen lives and saved once as it goes.
class Badges : public Scene {
public:
    static constexpr int kPages = 5;
    static constexpr int kPerPage = 10;
    static constexpr int kSlots = 3;
    // Two accepted selections lie at least this far apart (app clock).
    static constexpr double kSelectionGuard = 0.1;
    static const std::array<std::array<const char*, kPerPage>, kPages>& pages();
    // The equip slot (1 to 3) whose drop area holds the point.
    static std::optional<int> dropSlot(const tessomar::vec2& point);

    static std::shared_ptr<Scene> create(const BadgesOptions& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    void showTutorial();
    void movePanel(int direction);
    void onBadgeSelect(Badge& badge);
    void onBadgeDrop(Badge& badge, const tessomar::vec2& position);
    void removeBadge(int slot);
    void setBadge(int slot, const std::string& key);

    // What tests and the monkey look at.
    Badge* equippedBadge(int slot) const;
    Badge* badge(const std::string& key) const;
    Badge* selectedBadge() const { return selected_.lock().get(); }
    int currentGroup() const { return currentGroup_; }
    platform::Group& page(int page) const { return *pages_.at(page - 1); }
    tessomar::Sprite& dot(int page) const { return *dots_.at(page - 1); }
    tessomar::Sprite& equipSlot(int slot) const { return *slots_.at(slot - 1); }
    tessomar::Sprite* detailsBadge() const { return detailsBadge_.get(); }
    WoodText& detailsTitle() const { return *title_; }
    WoodText& detailsRequirement() const { return *requirement_; }
    WoodText& detailsEffect() const { return *effect_; }
    // The three texts as last set.
    const std::string& titleText() const { return texts_[0]; }
    const std::string& requirementText() const { return texts_[1]; }
    const std::string& effectText() const { return texts_[2]; }
    SmallButton& backButton() const { return *back_; }
    SmallButton& helpButton() const { return *help_; }
    SmallButton& leftButton() const { return *left_; }
    SmallButton& rightButton() const { return *right_; }
    Window* tutorial() const { return tutorial_.get(); }
    Dovu& avatar() const { return *dovu_; }
    nlohmann::json& badgesData() const { return *badgesData_; }

protected:
    // Saves the equipped badges and unloads their sheet; the help and the details badge,
    // owned first, are gone by then.
    void onDestroy() override;

private:
    void build(const BadgesOptions& options);
    void resetBrokenStreaks();
    void checkEquipped();
    std::shared_ptr<Badge> makeBadge(const std::string& key, platform::Group* group,
                                     const tessomar::vec2& position, std::optional<int> slot);
    void showDetails(const Badge& badge);
    bool key(platform::KeyEvent& key);
    void badgesSynchronized(const BadgesSynchronized& event);
    void tutorialOut();
    void closeTutorial();
    void leave(const std::string& logLine);
    void save();

    SceneId target_ = SceneId::Title;
    std::uint64_t groupId_ = 0;
    std::shared_ptr<nlohmann::json> badgesData_;
    std::shared_ptr<platform::Group> root_;
    std::shared_ptr<SmallButton> back_, help_, left_, right_;
    std::vector<std::shared_ptr<tessomar::Sprite>> slots_, dots_;
    std::array<tessomar::Slot<Badge>, kSlots> equipped_;
    std::map<std::string, std::shared_ptr<Badge>> badges_;
    std::vector<std::shared_ptr<platform::Group>> pages_;
    std::array<tessomar::Slot<tnt::TntTransition>, kPages> transitions_;  // each page's slide
    int currentGroup_ = 1;
    std::weak_ptr<Badge> selected_;
    std::shared_ptr<tessomar::Sprite> detailsSlot_;
    tessomar::Slot<tessomar::Sprite> detailsBadge_;  // owned first: it goes before its sheet
    std::shared_ptr<WoodText> title_, requirement_, effect_;
    std::array<std::string, 3> texts_;
    std::shared_ptr<Dovu> dovu_;
    double lastSelection_ = 0;
    bool anySelected_ = false;
    // The open lesson or synchronisation message.
    tessomar::Slot<Window> tutorial_;      // owned first: it goes before its sheet
    std::function<void()> closeTutorial_;  // as its OK button does
    platform::Token keyListener_;
    tessomar::Subscription synchronized_;
};

}  // namespace pb
