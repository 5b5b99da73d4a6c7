/*
 * Writes each print call as one flushed line to the optional stream, then hands the same arguments
 * to the capture, which runs even when the stream is null.
 */
#include "platform/Console.h"

#include <ostream>

namespace platform {

Console::Console(std::ostream* out) : out_(out) {}

void Console::print(Args args) {
    if (out_) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (i) *out_ << '\t';
            if (args[i] == absentArg())
                *out_ << "nil";
            else
                *out_ << args[i];
        }
        *out_ << '\n';
        out_->flush();
    }
    if (capture_) capture_(args);
}

void Console::print(std::string_view line) {
    // The slot is busy when a capture prints while handling a line. Its arguments still view
    // slot_, so the nested line must not overwrite it.
    if (slotInUse_) {
        const std::string own(line);
        print(Args(&own, 1));
        return;
    }
    slotInUse_ = true;
    struct Release {
        bool& inUse;
        ~Release() { inUse = false; }
    } release{slotInUse_};
    slot_.assign(line);
    print(Args(&slot_, 1));
}

Console::Capture Console::setCapture(Capture capture) {
    std::swap(capture, capture_);
    return capture;
}

}  // namespace platform
