#pragma once

#include <memory>

#include "game/Frame.h"
#include "game/machine/BigButton.h"
#include "game/machine/InstructionBlock.h"
#include "game/machine/MachineTypes.h"
#include "game/machine/PressureBlock.h"
#include "game/machine/ScreenBlock.h"
#include "tessomar/Object.h"
#include "tessomar/Sound.h"

namespace pb {

struct GamePause;

// What the machine calls back on the level that owns it.
class MachineOwner {
public:
    virtual ~MachineOwner() = default;
    // The last instruction of the wave is done.
    virtual void onWaveFinished() = 0;
    // The steam phase after it is over.
    virtual void onPanicFinished() = 0;
};

// The control panel of the machine level. It presents the level's
// instructions one at a time on its controls, wave by wave, against one
// countdown for the whole level; lets off steam for 4 s after each wave while
// the pressure climbs; shakes harder with the pressure; and overheats at the
// end. When the countdown runs out it sends the machine mistake, which costs
// all remaining health. Owner-driven: the level calls enterFrame while it
// runs and is not paused.
class Machine : public tessomar::Object {
public:
    static constexpr double kPanicTime = 4;
    static constexpr double kOvershoot = 0.25;
    static constexpr double kPanicShake = 1.5, kLastPanicShake = 2, kOverheatShake = 2;
    static constexpr double kShakePeriod = 0.04;
    static constexpr tessomar::vec2 kPosition{153, 210};
    static constexpr tessomar::vec2 kSteamPosition{153, 120};
    // The timed-out machine repeats its mistake this often: the player counts
    // at most one in half a second, and the counters count each.
    static constexpr double kMistakeInterval = 0.5;

    struct Options {
        std::weak_ptr<MachineOwner> level;
        int waveCount = 1;
        double timer = 0;  // the level's time, steam phases included
    };
    static std::shared_ptr<Machine> create(const Options& options);

    struct Instructions {
        InstructionWave instructions;
        bool last = false;
    };
    void setInstructions(const Instructions& wave);
    void enterFrame(const Frame& frame);
    void overheat();

    double pressureDelta = 1;
    double pressure = 0;
    double timer = 0;
    double panicTimer = 0;
    bool lastInstruction = false;
    bool finish = false;
    bool timedOut = false;
    InstructionWave instructions;
    int currentInstruction = 0;  // from 1
    double shake = 0;            // of the latest frame

    platform::Group& group() { return *group_; }
    MainBlock& mainBlock() { return *mainBlock_; }
    VerticalBlock& verticalBlock() { return *verticalBlock_; }
    ScreenBlock& screenBlock() { return *screenBlock_; }
    PressureBlock& pressureBlock() { return *pressureBlock_; }
    BigButton& bigButton() { return *bigButton_; }
    const std::shared_ptr<tessomar::Sound>& roarSound() const { return roarSound_; }
    const std::shared_ptr<tessomar::Sound>& steamSound() const { return steamSound_; }
    const std::shared_ptr<tessomar::Sound>& bidiSound() const { return bidiSound_; }

private:
    void sendInstructions(int n);
    void instructionComplete();
    void waveFinished();
    void timeOut(double dt);
    void gamePause(const GamePause& event);
    // The part that carries out the record, by its type.
    MachinePartControl& partFor(const InstructionRecord& record);
    const InstructionRecord* record(int n) const;

    std::weak_ptr<MachineOwner> level_;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<MainBlock> mainBlock_;
    std::shared_ptr<VerticalBlock> verticalBlock_;
    std::shared_ptr<ScreenBlock> screenBlock_;
    std::shared_ptr<PressureBlock> pressureBlock_;
    std::shared_ptr<BigButton> bigButton_;
    std::shared_ptr<tessomar::Sound> roarSound_, steamSound_, bidiSound_;
    double mistakeTimer_ = 0;
};

}  // namespace pb
