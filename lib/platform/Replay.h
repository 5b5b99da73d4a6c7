#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Platform.h"

namespace platform {

// What reached the platform from outside in one frame: system events first,
// then touches and keys in the order they were queued.
struct ReplayFrame {
    long frame = 0;
    std::vector<SystemEventType> systemEvents;
    std::vector<RawInput> input;
    bool operator==(const ReplayFrame&) const = default;
};

// A recorded run, one JSON object a line:
//   {"replay": 1, "seed": 1234}
//   {"frame": 12, "system": ["applicationSuspend"],
//    "input": [{"touch": "began", "id": 3, "x": 10, "y": 20}, {"key": "back", "phase": "down"}]}
//   {"frame": 600, "end": true}
// Frames without input are left out. "applicationStart" is not written: every
// run sends it itself.
struct ReplayScript {
    std::uint64_t seed = 0;
    std::vector<ReplayFrame> frames;  // in frame order
    // The frame count of the recorded run; a recording cut short (a crash)
    // ends after its last frame.
    long endFrame = 0;

    // nullopt with `error` naming the file, the line and what was wrong.
    static std::optional<ReplayScript> load(const std::filesystem::path& path, std::string& error);
    static std::optional<ReplayScript> parse(std::istream& in, const std::string& name,
                                             std::string& error);
};

// Writes the run's input down as it is delivered, a line at a time and flushed
// at once, so a run that crashes leaves the input that led up to it.
class ReplayRecorder {
public:
    // nullptr with `error` set when the file can't be written.
    static std::unique_ptr<ReplayRecorder> open(const std::filesystem::path& path,
                                                std::uint64_t seed, std::string& error);
    void record(const ReplayFrame& frame);
    // The closing line: how many frames the run had.
    void finish(long frameCount);

private:
    void writeLine(const std::string& line);

    std::ofstream out_;
    long lastFrame_ = -1;
    bool finished_ = false;
};

}  // namespace platform
