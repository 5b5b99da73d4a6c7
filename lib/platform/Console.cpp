#include "platform/Console.h"

#include <ostream>

namespace platform {

Console::Console(std::ostream* out) : out_(out) {}

void Console::print(const std::vector<std::string>& args) {
    if (out_) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i) *out_ << '\t';
            *out_ << (args[i] == absentArg() ? std::string("nil") : args[i]);
        }
        *out_ << '\n';
        out_->flush();
    }
    if (capture_) capture_(args);
}

Console::Capture Console::setCapture(Capture capture) {
    std::swap(capture, capture_);
    return capture;
}

}  // namespace platform
