#pragma once

#include <functional>
#include <iosfwd>
#include <string>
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

    using Capture = std::function<void(const std::vector<std::string>& args)>;

    explicit Console(std::ostream* out);

    void print(const std::vector<std::string>& args);
    void print(const std::string& line) { print(std::vector<std::string>{line}); }

    // Replaces the capture; returns the previous one so it can be put back.
    Capture setCapture(Capture capture);

    // Where the lines go; nullptr silences the console (tests that only read the log).
    void setStream(std::ostream* out) { out_ = out; }

  private:
    std::ostream* out_;
    Capture capture_;
};

}  // namespace platform
