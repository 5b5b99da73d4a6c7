#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Platform.h"
#include "tessomar/Colour.h"
#include "tessomar/Range.h"

namespace tessomar {

class EventBus;

// A definition or usage error, raised in the simulator.
class SoftError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The frame event: seconds since the start and the frame's length in seconds.
struct EnterFrame {
    static constexpr auto name = "tessomarEnterFrame";
    double time = 0;
    double dt = 0;
};

// An argument of a console line that is absent: it and everything after it stay
// out of the log file.
struct Absent {};
inline constexpr Absent absent{};

// The framework's utilities: the frame event, screen density, the unique-id
// counter, soft errors and the small helpers every subsystem uses.
class Utils {
public:
    Utils(platform::Platform& platform, EventBus& bus);

    // Frame event: fed by the platform each frame; exposed for tests with their own clock.
    void onPlatformFrame(double timeMs);

    // Object model.
    void softError(const std::string& message) const;
    std::uint64_t getUuid() { return ++uuid_; }

    // Console lines: each argument as text (numbers as up to 14 significant digits).
    // The texts go through slots kept from line to line, so a line costs no
    // allocation once they have grown to it.
    template <class... Args>
    void print(const Args&... args) const {
        Line line(*this);
        (line.add(args), ...);
        console().print(line.args());
    }

    // Screen.
    double getDpi();
    double getCdpi();
    double getScreenSize();
    double getTime() const;  // seconds since the application started
    void tick(const std::string& label = "");
    void printMemory() const;
    void printTable(const nlohmann::json& value, const std::string& name = "anonymous",
                    int depth = 0) const;

    // Random draws go through the platform's generator.
    double extractValue(const Range& range) const;
    template <class T>
    std::vector<T> shuffleArray(const std::vector<T>& list) const {
        std::vector<std::pair<double, std::size_t>> keys;
        keys.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) keys.emplace_back(platform_.random(), i);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T> out;
        out.reserve(list.size());
        for (const auto& k : keys) out.push_back(list[k.second]);
        return out;
    }

    // Pure helpers.
    static double cap(double value, double low, double high) {
        return std::max(low, std::min(value, high));
    }
    static double cut(double value, int decimals = 0);
    static std::string panTime(long number);
    static std::string toReadableTime(double seconds, bool withHundredths = false);
    static std::string numberText(double value);
    // The same text, appended in place.
    static void appendNumber(std::string& out, double value);
    static bool stopBubbling() { return true; }

    template <class T>
    static T interpolateLinear(const T& from, const T& to, double delta) {
        return from + (to - from) * delta;
    }
    template <class T>
    static T interpolateTriangle(const T& from, const T& mid, const T& to, double delta) {
        return delta < 0.5 ? interpolateLinear(from, mid, 2 * delta)
                           : interpolateLinear(mid, to, 2 * (delta - 0.5));
    }
    template <class T>
    static T interpolateSin(const T& from, const T& to, double delta) {
        return from + (to - from) * std::sin(delta * M_PI / 2);
    }
    template <class T>
    static T interpolateQuad(const T& from, const T& to, double delta) {
        return from + (to - from) * ((1 + std::sin(delta * M_PI - M_PI / 2)) / 2);
    }
    static Colour interpolateLinearColor(const Colour& from, const Colour& to, double delta);

    static std::string encodeUrl(std::string_view text);
    static double bindAngle(double degrees);
    static double getAngleDifference(double a, double b);
    static int getAngularDirection(double a, double b);
    static double getAngularMovement(double a, double b) {
        return getAngleDifference(a, b) * getAngularDirection(a, b);
    }

    // Calls a callback when there is one; an empty function does nothing.
    template <class Fn, class... Args>
    static auto resolveCallback(const Fn& callback, Args&&... args) {
        using R = decltype(callback(std::forward<Args>(args)...));
        if constexpr (std::is_void_v<R>) {
            if (callback) callback(std::forward<Args>(args)...);
        } else {
            if (callback) return std::optional<R>(callback(std::forward<Args>(args)...));
            return std::optional<R>();
        }
    }

    platform::Platform& platform() const { return platform_; }

private:
    platform::Console& console() const { return platform_.console(); }

    // One line's arguments, in the kept slots; a line printed while another is
    // under way (from a console capture) gets slots of its own.
    class Line {
    public:
        explicit Line(const Utils& utils) : owner_(utils.slotsInUse_ ? nullptr : &utils) {
            if (owner_) owner_->slotsInUse_ = true;
        }
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;
        ~Line() {
            if (owner_) owner_->slotsInUse_ = false;
        }
        void add(std::string_view text) { slot().assign(text); }
        void add(const std::string& text) { add(std::string_view(text)); }
        void add(const char* text) { add(std::string_view(text ? text : "nil")); }
        void add(bool v) { add(std::string_view(v ? "true" : "false")); }
        void add(const Absent&) { add(std::string_view(platform::Console::absentArg())); }
        template <class T>
        requires std::is_arithmetic_v<T>
        void add(T v) {
            auto& text = slot();
            text.clear();
            appendNumber(text, static_cast<double>(v));
        }
        platform::Console::Args args() const { return {slots().data(), count_}; }

    private:
        std::vector<std::string>& slots() const { return owner_ ? owner_->slots_ : own_; }
        std::string& slot() {
            auto& all = slots();
            if (count_ == all.size()) all.emplace_back();
            return all[count_++];
        }

        const Utils* owner_;
        mutable std::vector<std::string> own_;
        std::size_t count_ = 0;
    };

    platform::Platform& platform_;
    EventBus& bus_;
    std::optional<double> lastFrameMs_;
    std::optional<double> dpi_;
    std::optional<double> cdpi_;
    std::uint64_t uuid_ = 0;
    double lastTick_ = 0;
    mutable std::vector<std::string> slots_;  // the console lines' arguments, reused
    mutable bool slotsInUse_ = false;
    // Its frame hook captures `this`: the framework context owns the
    // utilities, and the token goes with them.
    platform::HookHandle frameHook_;
};

}  // namespace tessomar
