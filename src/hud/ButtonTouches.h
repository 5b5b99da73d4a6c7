#pragma once

#include <cstdint>
#include <map>

namespace pb {

// The touches whose "began" phase reached a button. A touch is forgotten as
// soon as it ends anywhere, so a later touch that merely ends on the button
// never presses it, whatever ids the input hands out.
class ButtonTouches {
public:
    void began(std::uint64_t id);
    // True once for a touch that began on the button and is ending now.
    bool ended(std::uint64_t id);
    void clear() { touches_.clear(); }
    std::size_t size() const { return touches_.size(); }

private:
    void forgetFinished();

    // Touch id -> the input's running number of that touch.
    std::map<std::uint64_t, std::uint64_t> touches_;
};

}  // namespace pb
