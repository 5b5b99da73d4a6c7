#include "hud/ButtonTouches.h"

#include "platform/Input.h"
#include "tessomar/Context.h"

namespace pb {

void ButtonTouches::began(std::uint64_t id) {
    forgetFinished();
    touches_[id] = tessomar::ctx().platform.input().touchSerial(id);
}

bool ButtonTouches::ended(std::uint64_t id) {
    forgetFinished();
    return touches_.erase(id) > 0;
}

void ButtonTouches::forgetFinished() {
    // A touch that ended anywhere is no longer in progress, or its id now
    // belongs to a later touch; the one being delivered is still in progress.
    const auto& input = tessomar::ctx().platform.input();
    std::erase_if(touches_, [&](const auto& t) { return input.touchSerial(t.first) != t.second; });
}

}  // namespace pb
