#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "game/Frame.h"
#include "game/SpawnPoint.h"
#include "game/StageLayout.h"
#include "platform/Input.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"

namespace tessomar {
class Sprite;
}  // namespace tessomar
namespace tnt {
class TntTransition;
}

namespace pb {

class SmallButton;
class StageItem;
class StageItems;
class StageLayouts;

// The stage: the scenery built from one layout, in the "level" layer in the
// layout's content order (so the layout alone decides what hides what), with
// its spawn points, stage items and named groups. Its owner drives it each
// unpaused frame. The cut-scenes derive from it.
class Environment : public tessomar::Object {
public:
    static constexpr const char* kDefaultLayout = "transitionEarlySpring";

    struct Options {
        std::optional<std::string> id;  // the layout; kDefaultLayout when absent
        bool skippable = false;
        bool doNotUnload = false;           // leaves the layout's sheet loaded (the title)
        StageLayouts* layouts = nullptr;    // the game's when absent
        const StageItems* items = nullptr;  // the game's when absent
        platform::Group* layer = nullptr;   // the "level" layer when absent
    };

    // What a content id stands for.
    using Built = std::variant<std::shared_ptr<tessomar::Sprite>, std::shared_ptr<SpawnPoint>,
                               std::shared_ptr<StageItem>, std::shared_ptr<platform::Group>>;

    static std::shared_ptr<Environment> create(const Options& options);
    // The shared initialiser; a subclass sets `id`, `skippable` and what its
    // loadContent reads before it calls it.
    virtual void super(const Options& options);

    std::optional<std::string> id;
    std::shared_ptr<const StageLayout> definition;
    bool skippable = false;
    bool skipped = false;
    bool doNotUnload = false;
    std::vector<std::shared_ptr<SpawnPoint>> spawnPoints;  // index i + 1
    std::vector<std::shared_ptr<tessomar::Sprite>> images;
    std::vector<std::shared_ptr<StageItem>> items;
    std::map<std::string, std::shared_ptr<platform::Group>> groups;
    std::map<std::string, Built> dictionary;

    // Builds one entry; the avatar's is left to `loadAvatar`.
    virtual void loadContent(const ContentEntry& entry);
    // Only the cut-scenes build the avatar.
    virtual void loadAvatar(const ContentEntry&) {}
    // The object built for that id, as T: a Sprite, a SpawnPoint, a group or
    // an item (of its own class); nothing when there is none or it is no T.
    template <class T>
    std::shared_ptr<T> find(const std::string& contentId) const;

    void hideAnimals();
    void flushAnimals();
    std::shared_ptr<SpawnPoint> getSpawnPoint(int index) const;
    // A uniform draw among the available points that accept the request.
    std::shared_ptr<SpawnPoint> findAvailableSpawnPoint(const SpawnPoint::Request& request) const;
    std::optional<int> flyingCapacity() const;

    // The level layer moves onto the cavern: (-320, -50) at scale 2 in 3.5 s,
    // on a pausable tween; then the callback.
    void zoomOnCavern(std::function<void()> onZoomEnd);

    // The hardware back key, offered by the game mode: true when it used it.
    bool back();
    void disableSkippable();
    // Called once when the player skips; cut-scenes end themselves here.
    virtual void skip() {}
    bool skipButtonShown() const { return skipButtonShown_; }
    // Only on a skippable stage: bottom right in the "hud" layer, hidden until
    // a touch ends or the back key comes.
    std::shared_ptr<SmallButton> skipButton;

    virtual void enterFrame(const Frame& frame);

protected:
    // Not a release: the stage's particles and rogue elements go first, and what
    // the layout built goes before the layout's sheet is unloaded.
    void onDestroy() override;
    platform::Group& layer() const { return *layer_; }

private:
    bool touch(const platform::DisplayEvent& event);
    void showSkipButton();
    void hideSkipButton();
    void skipButtonPressed();
    void buildFailed(const std::string& message);

    platform::Group* layer_ = nullptr;
    const StageItems* itemTable_ = nullptr;
    bool skipButtonShown_ = false;
    // Cancelled with the stage: the layer keeps its transform until the next stage.
    tessomar::Slot<tnt::TntTransition> zoom_;
};

template <class T>
std::shared_ptr<T> Environment::find(const std::string& contentId) const {
    const auto it = dictionary.find(contentId);
    if (it == dictionary.end()) return nullptr;
    return std::visit(
        [](const auto& built) -> std::shared_ptr<T> {
            using B = typename std::decay_t<decltype(built)>::element_type;
            if constexpr (std::is_base_of_v<T, B>)
                return built;
            else if constexpr (std::is_base_of_v<B, T>)
                return std::dynamic_pointer_cast<T>(built);
            else
                return nullptr;
        },
        it->second);
}

}  // namespace pb
