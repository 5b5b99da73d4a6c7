#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/math/vec2.h"

namespace tessomar {
class Sprite;
}

namespace pb {

class Window;

// One tile of the challenge grid: the challenge's picture with its medal or
// "new" mark, or a lock. The end of a touch on it opens the challenge window
// (or, locked, the window that tells the medals it needs); while one is open
// no tile takes touches ("lockChallenges" until "unlockChallenges").
class Challenge : public tessomar::Object {
public:
    struct Options {
        std::string id;
        bool locked = false;
        int neededMedals = 0;
        std::optional<std::string> medal;  // "bronze", "silver", "gold"
        bool isNew = false;
        platform::Group* group = nullptr;  // required
        tessomar::vec2 position{0, 0};
        // The challenge window's Start: the scene the challenge plays in.
        std::function<void(const std::string& id)> onStart;
    };

    static std::shared_ptr<Challenge> create(const Options& options);

    const std::string& id() const { return options_.id; }
    bool locked() const { return options_.locked; }
    bool touchLocked() const { return touchLocked_; }
    // The window it opened, while that still exists.
    Window* openWindow() const;

    // The back key: hides an open window and forgets it (true), else nothing.
    bool back();
    // The end of a touch on the tile, wherever it began.
    void touched();

    tessomar::Sprite& background() const { return *background_; }
    tessomar::Sprite* lock() const { return lock_.get(); }
    tessomar::Sprite* picture() const { return picture_.get(); }
    tessomar::Sprite* medal() const { return medal_.get(); }
    tessomar::Sprite* newMark() const { return new_.get(); }

private:
    Options options_;
    bool touchLocked_ = false;
    std::shared_ptr<Window> window_;
    std::function<void()> hideWindow_;
    std::shared_ptr<tessomar::Sprite> background_, lock_, picture_, medal_, new_;
};

}  // namespace pb
