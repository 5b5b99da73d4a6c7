#include "sfx/MissLimit.h"

#include "tnt/Tnt.h"

namespace pb {

bool MissLimit::take() {
    int& count = count_.get();
    if (count >= kLimit) return false;
    ++count;
    // The limits are module state that lives as long as the application.
    tnt::newTimer(kWindow * 1000, [this](const tnt::TimerEvent&) {
        if (int& c = count_.get(); c > 0) --c;
    });
    return true;
}

}  // namespace pb
