/*
 * Reads a text recording of a run's input into a ReplayScript and writes such recordings as the
 * run goes on. Reading goes from load to parse, which takes bounded lines, checks the raw text,
 * parses it as JSON and hands the first non-blank line to the header reader and later ones to the
 * frame reader. The helpers throw Bad for a malformed line; parse catches it and adds the file
 * name and line number. A recorder is opened, fed one frame at a time and then finished, and the
 * last frame number it wrote decides the lowest end frame it may write.
 */
#include "platform/Replay.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/JsonLimits.h"

namespace platform {

namespace {

using nlohmann::json;
// Written in the order a reader expects: the frame first, a touch's phase before its id.
using ordered = nlohmann::ordered_json;

// open writes this number into the header and readHeader refuses a recording whose "replay" member
// differs from it.
constexpr int kFormat = 1;
// Frame numbers fit the run's frame counter, the end frame included.
constexpr long kMaxFrame = INT_MAX - 1;
// One frame's input is a few hundred bytes; a longer line is not a recording.
constexpr std::size_t kMaxLineLength = 1 << 20;

// A malformed line: what is wrong with it.
struct Bad {
    std::string what;
};

// The parser stores a non-negative literal as unsigned, while a value built in code may be a
// signed integer, so both are accepted. 3.0 is a float and is refused, and so is the null that
// stands in for a missing member.
bool wholeNumber(const json& v) {
    return v.is_number_unsigned() || (v.is_number_integer() && v.get<long long>() >= 0);
}

std::string shown(const json& v) {
    return JsonLimits::shortDump(v);
}

// The next line, or false at the end; a line past the bound is read no further.
bool nextLine(std::istream& in, std::string& text, bool& tooLong) {
    text.clear();
    tooLong = false;
    // Reading goes straight to the stream buffer, which leaves the stream's flags alone, so the
    // end-of-file flag is set by hand below.
    std::streambuf* buf = in.rdbuf();
    for (int c = buf->sbumpc();; c = buf->sbumpc()) {
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without a newline still counts. After a final newline nothing has been
            // gathered, so no extra empty line is reported.
            return !text.empty();
        }
        if (c == '\n') return true;
        // Tested before the append: a line of exactly 1048576 bytes passes and one more byte makes
        // it too long. The text gathered so far stays in place for the error message.
        if (text.size() >= kMaxLineLength) {
            tooLong = true;
            return true;
        }
        text.push_back(static_cast<char>(c));
    }
}

// Each member is checked before it is converted, because a wrong type would make get throw a JSON
// exception, which parse does not catch. An entry holding both "touch" and "key" is read as a
// touch.
RawInput readInput(const json& entry) {
    if (!entry.is_object()) throw Bad{"an \"input\" entry must be an object, got " + shown(entry)};
    RawInput raw;
    if (entry.contains("touch")) {
        const auto& phase = entry["touch"];
        const auto touch =
            phase.is_string() ? fromName<TouchPhase>(phase.get<std::string>()) : std::nullopt;
        if (!touch)
            throw Bad{"\"touch\" must be began, moved, ended or cancelled, got " + shown(phase)};
        // A missing member comes back as null, so it fails the same check as a wrong type and the
        // message shows null.
        const auto id = entry.value("id", json());
        if (!wholeNumber(id) || id.get<std::uint64_t>() == 0)
            throw Bad{"\"id\" of a touch must be a whole number above 0, got " + shown(id)};
        for (const char* axis : {"x", "y"})
            if (!entry.value(axis, json()).is_number())
                throw Bad{std::string("\"") + axis + "\" of a touch must be a number, got " +
                          shown(entry.value(axis, json()))};
        raw.touch = *touch;
        raw.id = id.get<std::uint64_t>();
        raw.at = {entry["x"].get<double>(), entry["y"].get<double>()};
        return raw;
    }
    if (entry.contains("key")) {
        const auto& key = entry["key"];
        const auto phase = entry.value("phase", json());
        const auto name = key.is_string() ? fromName<Key>(key.get<std::string>()) : std::nullopt;
        if (!name) throw Bad{"\"key\" must be a key name, got " + shown(key)};
        const auto keyPhase =
            phase.is_string() ? fromName<KeyPhase>(phase.get<std::string>()) : std::nullopt;
        if (!keyPhase) throw Bad{"\"phase\" of a key must be down or up, got " + shown(phase)};
        raw.key = true;
        raw.keyName = *name;
        raw.keyPhase = *keyPhase;
        return raw;
    }
    throw Bad{"an \"input\" entry needs \"touch\" or \"key\", got " + shown(entry)};
}

// Reads one line after the header, the end line included. Lists that are absent leave the frame's
// vectors empty, while a list with one bad entry fails the whole line.
ReplayFrame readFrame(const json& line) {
    ReplayFrame frame;
    const auto number = line.value("frame", json());
    // The comparison is made in 64 bits before the value is narrowed to long, so a huge number is
    // refused instead of being cut to a small one.
    if (!wholeNumber(number) || number.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxFrame))
        throw Bad{"\"frame\" must be a whole number from 0 to " + std::to_string(kMaxFrame) +
                  ", got " + shown(number)};
    frame.frame = number.get<long>();
    if (line.contains("system")) {
        const auto& events = line["system"];
        if (!events.is_array()) throw Bad{"\"system\" must be a list of event names"};
        for (const auto& e : events) {
            const auto type =
                e.is_string() ? fromName<SystemEventType>(e.get<std::string>()) : std::nullopt;
            if (!type) throw Bad{"\"system\" must be a list of event names, got " + shown(e)};
            frame.systemEvents.push_back(*type);
        }
    }
    if (line.contains("input")) {
        const auto& input = line["input"];
        if (!input.is_array()) throw Bad{"\"input\" must be a list"};
        for (const auto& entry : input) frame.input.push_back(readInput(entry));
    }
    return frame;
}

void readHeader(const json& line, ReplayScript& script) {
    // A first line without "replay" gives null here, which differs from the format number and so
    // gets the same message as a wrong format.
    if (line.value("replay", json()) != kFormat)
        throw Bad{"the first line must be {\"replay\": 1, \"seed\": N}, got " + shown(line)};
    const auto seed = line.value("seed", json());
    if (!wholeNumber(seed))
        throw Bad{"\"seed\" must be a whole number of 0 or more, got " + shown(seed)};
    script.seed = seed.get<std::uint64_t>();
}

// Writes the member names that readInput looks for, so the two must change together. Each inner
// pair starts with a string, which makes the JSON library build an object and not a list of lists.
ordered inputJson(const RawInput& raw) {
    if (raw.key) return {{"key", nameOf(raw.keyName)}, {"phase", nameOf(raw.keyPhase)}};
    return {{"touch", nameOf(raw.touch)}, {"id", raw.id}, {"x", raw.at.x}, {"y", raw.at.y}};
}

}  // namespace

std::optional<ReplayScript> ReplayScript::load(const std::filesystem::path& path,
                                               std::string& error) {
    std::error_code ec;
    // A path that does not exist passes this test and fails at the opening below, where the
    // message can carry the system's reason.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error = "Cannot read the replay file " + path.string() + ": it is not a plain file";
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in) {
        error = "Cannot read the replay file " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return parse(in, path.string(), error);
}

// Stops at the first bad line and drops what was read until then. Blank lines are counted too, so
// the number in the message matches the one an editor shows.
std::optional<ReplayScript> ReplayScript::parse(std::istream& in, const std::string& name,
                                                std::string& error) {
    ReplayScript script;
    bool header = false;
    bool ended = false;
    int lineNumber = 0;
    std::string text;
    for (bool tooLong = false; nextLine(in, text, tooLong);) {
        ++lineNumber;
        try {
            if (tooLong)
                throw Bad{"longer than " + std::to_string(kMaxLineLength) +
                          " bytes: " + JsonLimits::cut(text)};
            // Skipped before the test for text after the end line, so a recording may close with
            // empty lines. The carriage return is in the set so that blank lines with Windows line
            // ends count as blank.
            if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
            if (ended) throw Bad{"nothing may follow the end line"};
            if (const auto problem = JsonLimits::checkText(text))
                throw Bad{problem->what + " at column " + std::to_string(problem->column) +
                          (problem->key.empty() ? "" : " (key " + problem->key + ")")};
            // With exceptions switched off, a syntax error gives a discarded value, which the next
            // test turns into Bad.
            const json line = json::parse(text, nullptr, false);
            if (line.is_discarded() || !line.is_object())
                throw Bad{"not a JSON object: " + JsonLimits::cut(text)};
            if (!header) {
                readHeader(line, script);
                header = true;
                continue;
            }
            auto frame = readFrame(line);
            // Starting from -1 lets frame 0 come first. Numbers must rise strictly: after frame 12
            // a second 12 is refused, and so is an end line that says 12.
            const long last = script.frames.empty() ? -1 : script.frames.back().frame;
            if (frame.frame <= last)
                throw Bad{"frame " + std::to_string(frame.frame) + " comes after frame " +
                          std::to_string(last)};
            if (line.value("end", json()) == true) {
                script.endFrame = frame.frame;
                ended = true;
                continue;
            }
            script.frames.push_back(std::move(frame));
        } catch (const Bad& bad) {
            error = name + " line " + std::to_string(lineNumber) + ": " + bad.what;
            return std::nullopt;
        }
    }
    if (!header) {
        error = name + ": empty, expected {\"replay\": 1, \"seed\": N} on the first line";
        return std::nullopt;
    }
    // Without an end line the run ends just after its last input: a last frame of 41 gives 42, and
    // a header alone gives 0.
    if (!ended) script.endFrame = script.frames.empty() ? 0 : script.frames.back().frame + 1;
    return script;
}

std::unique_ptr<ReplayRecorder> ReplayRecorder::open(const std::filesystem::path& path,
                                                     std::uint64_t seed, std::string& error) {
    auto recorder = std::make_unique<ReplayRecorder>();
    recorder->out_.open(path, std::ios::trunc);
    if (!recorder->out_) {
        error = "Cannot write the replay file " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // Written at once, so a run that stops before any input still leaves a recording that parse
    // accepts.
    recorder->writeLine(ordered{{"replay", kFormat}, {"seed", seed}}.dump());
    return recorder;
}

// A frame whose only event is the application's start leaves nothing to write; it gets no line and
// does not move lastFrame_.
void ReplayRecorder::record(const ReplayFrame& frame) {
    ordered events = ordered::array();
    for (const auto& e : frame.systemEvents)
        if (e != SystemEventType::ApplicationStart) events.push_back(nameOf(e));
    if (events.empty() && frame.input.empty()) return;
    lastFrame_ = frame.frame;
    ordered line{{"frame", frame.frame}};
    if (!events.empty()) line["system"] = std::move(events);
    if (!frame.input.empty()) {
        ordered input = ordered::array();
        for (const auto& raw : frame.input) input.push_back(inputJson(raw));
        line["input"] = std::move(input);
    }
    writeLine(line.dump());
}

// Calls after the first do nothing, so a second end line, which parse would refuse, is not
// written. With input written at frame 41 and a frameCount of 41, the end line says 42.
void ReplayRecorder::finish(long frameCount) {
    if (finished_) return;
    finished_ = true;
    // A frame cut short by a crash still counts: its input was written.
    writeLine(ordered{{"frame", std::max(frameCount, lastFrame_ + 1)}, {"end", true}}.dump());
}

void ReplayRecorder::writeLine(const std::string& line) {
    out_ << line << '\n';
    out_.flush();
}

}  // namespace platform
