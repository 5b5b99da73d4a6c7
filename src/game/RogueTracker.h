#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/RogueElement.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"

namespace pb {

// Drives every free-standing object each frame until it ends, and destroys
// them all when the stage or the scene is cleared.
class RogueTracker : public tessomar::Object {
public:
    static std::shared_ptr<RogueTracker> create();

    std::size_t size() const;
    bool tracks(std::uint64_t id) const;
    bool paused() const { return paused_; }

protected:
    // Not a release by `own`: the map is the record of what it owns, and an
    // element leaves it (and is freed) as it ends; at destroy the rest go, in id order.
    void onDestroy() override;

private:
    void add(std::shared_ptr<RogueElement> element);
    void remove(std::uint64_t id, const RogueElement* element);
    void drive(double time, double dt);
    void purge();
    void settle();
    // Withdrawn during the walk in progress.
    bool withdrawn(std::uint64_t id) const;
    struct WalkGuard;

    // Ordered by id, so headless runs repeat exactly.
    std::map<std::uint64_t, std::shared_ptr<RogueElement>> elements_;
    // Changes made while the map is walked wait for the end of the walk.
    std::vector<std::shared_ptr<RogueElement>> pendingAdds_;
    std::vector<std::uint64_t> pendingRemovals_;
    int walking_ = 0;
    bool paused_ = false;
};

}  // namespace pb
