#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "game/animals/Fox.h"
#include "platform/Names.h"

namespace pb {

// Where a wolf is in its covering cycle.
enum class WolfGuard {
    Idle,          // uncovered, or covered and holding
    Protecting,    // the "hide" animation, still uncovered
    Unprotecting,  // "unhide", uncovered
    Wait,          // uncovered, clocks still held
};

// A fox that covers itself at intervals: while covered it cannot be hurt, and a
// tap on it is a "wolf" mistake. Its cycle: uncovered ("idle") -> "protecting"
// (the "hide" animation, still uncovered, clocks held) -> covered -> "unprotecting"
// ("unhide", uncovered) -> "wait" (clocks still held) -> "idle".
class Wolf : public Fox {
public:
    static constexpr ClaimPriority kTapPriority = ClaimPriority::tap("wolf", 6);
    // Covered, it loses a tap to almost anything under the same finger.
    static constexpr ClaimPriority kProtectedTapPriority = ClaimPriority::tap("protectedWolf", 2);

    static std::shared_ptr<Wolf> create(const AnimalOptions& options);

    double protectionSpeed = 1;    // time scale of the covering animation
    bool doNotProtect = false;     // the cycle never runs
    bool overrideProtect = false;  // only `unprotect` and the animation ends move it
    bool startProtected = false;
    bool canAppearProtected = false;
    double vulnerableDuration = 2;    // uncovered between two coverings
    double invulnerableDuration = 1;  // covered
    double beforeHideMinIdleTime = 0.75;
    WolfGuard protectionPhase = WolfGuard::Idle;
    bool isProtected = false;  // covered: taps are mistakes
    double protectionTimer = 2;

    void show(const AnimalShowOptions& options) override;
    void enterFrame(const Frame& frame) override;
    using Fox::hit;
    void hit(Gesture& gesture) override;
    void hit() override { strikeWolf(nullptr); }
    void autoHit() override;
    // Uncovers it (the order challenge calls it with overrideProtect).
    void unprotect();
    void tessomarSprite(const tessomar::DisplayEvent& event) override;

protected:
    void tapDetected(const TapDetected& event) override;

private:
    void strikeWolf(Gesture* gesture);
    void cycle(double dt);
};

}  // namespace pb

template <>
struct platform::EnumNames<pb::WolfGuard> {
    static constexpr std::string_view what = "wolf guard";
    static constexpr std::array<std::string_view, 4> names = {"idle", "protecting", "unprotecting",
                                                              "wait"};
};
