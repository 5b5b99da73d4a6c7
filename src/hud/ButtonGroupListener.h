#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "tessomar/EventBus.h"

namespace pb {

// A button's membership of its group: it hears "disableButtons" and
// "enableButtons" for its whole life and answers those of its own group id
// (a button without one answers the events that carry none).
class ButtonGroupListener {
public:
    using Switch = std::function<void(bool enabled)>;

    ButtonGroupListener() = default;
    ButtonGroupListener(std::optional<std::uint64_t> groupId, Switch onSwitch);

    // Sends "disableButtons" for that group.
    static void disableGroup(std::optional<std::uint64_t> groupId);
    // Sends "enableButtons" for that group.
    static void enableGroup(std::optional<std::uint64_t> groupId);

    void reset();

private:
    tessomar::Subscription disable_, enable_;
};

}  // namespace pb
