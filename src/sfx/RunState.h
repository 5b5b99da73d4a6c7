#pragma once

#include <memory>

#include "platform/Platform.h"
#include "platform/Timers.h"

namespace pb {

// Module state of an effect class that lives as long as the running platform:
// a count kept by pausable timers must start afresh with the next run, whose
// timers never fire for the old one.
template <class T>
class RunState {
public:
    T& get() {
        const std::weak_ptr<const void> life = platform::Platform::current().timers().lifetime();
        if (!sameRun(life)) {
            value_ = T{};
            life_ = life;
        }
        return value_;
    }

private:
    bool sameRun(const std::weak_ptr<const void>& life) const {
        return !life_.expired() && !life_.owner_before(life) && !life.owner_before(life_);
    }

    std::weak_ptr<const void> life_;
    T value_{};
};

}  // namespace pb
