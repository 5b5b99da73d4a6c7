#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tessomar {
class Object;
}

namespace pb {

// A button's membership of its group: it hears "disableButtons" and
// "enableButtons" for its whole life and answers those of its own group id
// (a button without one answers the events that carry none).
class ButtonGroupListener {
public:
    using Switch = std::function<void(bool enabled)>;

    // Subscribes for the owner's life: the owner holds the subscriptions.
    static void listen(tessomar::Object& owner, std::optional<std::uint64_t> groupId,
                       Switch onSwitch);

    // Sends "disableButtons" for that group.
    static void disableGroup(std::optional<std::uint64_t> groupId);
    // Sends "enableButtons" for that group.
    static void enableGroup(std::optional<std::uint64_t> groupId);
};

}  // namespace pb
