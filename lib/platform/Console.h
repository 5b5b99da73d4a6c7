#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The platform's console output. One call is one line; its arguments reach the
// stream joined by tabs. A capture (the logger) sees the arguments of each call.
class Console {
public:
    // An argument that was given as absent: printed as "nil"; the logger stops there.
    static const std::string& absentArg() {
        static const std::string marker(1, '\0');
        return marker;
    }

    using Args = std::span<const std::string>;
    using Capture = std::function<void(Args args)>;

    explicit Console(std::ostream* out);

    void print(Args args);
    void print(const std::vector<std::string>& args) { print(Args(args)); }
    // One argument. It goes through a slot the console keeps, so a line costs
    // no allocation once the slot has grown to it.
    void print(std::string_view line);

    // Replaces the capture; returns the previous one so it can be put back.
    Capture setCapture(Capture capture);

    // Where the lines go; nullptr silences the console (tests that only read the log).
    void setStream(std::ostream* out) { out_ = out; }

private:
    std::ostream* out_;
    Capture capture_;
    std::string slot_;
    bool slotInUse_ = false;  // a line printed from inside a capture gets a text of its own
};

}  // namespace platform
