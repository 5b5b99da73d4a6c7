/*
 * Leads the player through a wave of instructions and runs the countdown, pressure and shaking
 * around it. setInstructions starts a wave, and each InstructionComplete from the bus moves
 * sendInstructions one record on until waveFinished starts the steam phase. enterFrame, called by
 * the owner, counts down either the timer or the steam, works out the shake and then passes the
 * frame to the parts. The level is held weakly and is told when a wave and its steam phase end.
 */
#include "game/machine/Machine.h"

#include <cmath>

#include "ShellEvents.h"
#include "game/GameEvents.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<Machine> Machine::create(const Options& o) {
    auto self = make<Machine>();
    self->level_ = o.level;
    // At least one wave, so that the division below is sound. Four waves give a pressureDelta of
    // 0.25.
    const int waves = std::max(1, o.waveCount);
    self->pressureDelta = 1.0 / waves;
    // The countdown stands still during steam, so those phases are taken off first: 100 s with
    // five waves leaves 80 s to play.
    self->timer = o.timer - kPanicTime * waves;
    self->roarSound_ = self->own(tessomar::Sound::create("machine_roar", {.autoDestroy = false}));
    self->group_ = self->own(platform::Group::create());
    effects::layer(Layer::Foreground).insert(self->group_);
    // The group is placed before the parts are made, because BigButton::create reads its world
    // coordinates for the hit circle.
    self->group_->x = kPosition.x;
    self->group_->y = kPosition.y;
    auto* g = self->group_.get();
    self->mainBlock_ = self->own(MainBlock::create({.group = g, .position = {17, 0}}));
    self->verticalBlock_ = self->own(VerticalBlock::create({.group = g, .position = {75, -150}}));
    self->screenBlock_ = self->own(ScreenBlock::create({.group = g, .position = {-23, -160}}));
    self->pressureBlock_ =
        self->own(PressureBlock::create({.group = g, .position = {-73, -101}, .rotation = -10}));
    self->bigButton_ =
        self->own(BigButton::create({.group = g, .position = {95, -43}, .rotation = 15}));
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<GamePause>(self->callback(&Machine::gamePause)));
    self->own(bus.on<InstructionComplete>(self->callback<Machine>(
        [](Machine& m, const InstructionComplete&) { m.instructionComplete(); })));
    return self;
}

// Counts from 1 and gives null outside the wave, which lets callers ask for the record after the
// last one, or for number 0 between waves.
const InstructionRecord* Machine::record(int n) const {
    if (n < 1 || n > static_cast<int>(instructions.size())) return nullptr;
    return &instructions[static_cast<std::size_t>(n - 1)];
}

MachinePartControl& Machine::partFor(const InstructionRecord& r) {
    switch (partOf(r.type)) {
        case MachinePart::Vertical:
            return *verticalBlock_;
        case MachinePart::Main:
            return *mainBlock_;
        case MachinePart::BigButton:
            break;
    }
    return *bigButton_;
}

void Machine::setInstructions(const Instructions& wave) {
    instructions = wave.instructions;
    lastInstruction = wave.last;
    if (!instructions.empty()) sendInstructions(1);
}

// Each step closes the part of the record before, activates this one and prepares the next, so
// that its control is already on show when its turn comes. The first record has no step before it
// and is set here.
void Machine::sendInstructions(int n) {
    currentInstruction = n;
    screenBlock_->printInstruction(*record(n));
    if (n > 1) partFor(*record(n - 1)).close();
    if (n == 1) partFor(*record(1)).setInstruction(*record(1));
    partFor(*record(n)).activateInstruction();
    // This has to follow the activation. If records n and n + 1 share a block, n + 1 waits in its
    // register, and an activation sent after that would go to n + 1 instead of n.
    if (const InstructionRecord* next = record(n + 1)) partFor(*next).setInstruction(*next);
}

void Machine::instructionComplete() {
    // Between waves currentInstruction is 0, so a late completion cannot finish a wave twice.
    if (finish || timedOut || currentInstruction < 1) return;
    if (currentInstruction < static_cast<int>(instructions.size()))
        return sendInstructions(currentInstruction + 1);
    waveFinished();
}

void Machine::waveFinished() {
    currentInstruction = 0;
    // While this runs, enterFrame leaves the countdown alone.
    panicTimer = kPanicTime;
    mainBlock_->setLightStatus(true);
    pressureBlock_->setLightStatus(true);
    screenBlock_->clearScreen(false);
    effects::burst({.name = "machineSteam",
                    .layer = Layer::MachineSteam,
                    .position = kSteamPosition,
                    .particles = {{"machineSteam", {.rate = 25, .duration = 3}}}});
    steamSound_ = tessomar::Sound::create("machine_steam");
    bidiSound_ = tessomar::Sound::create("machine_bidi");
    if (auto level = level_.lock()) level->onWaveFinished();
}

// Called on every frame once the countdown is used up. The next record's part is closed as well,
// because sendInstructions had already opened it.
void Machine::timeOut(double dt) {
    if (const InstructionRecord* current = record(currentInstruction)) partFor(*current).close();
    if (const InstructionRecord* next = record(currentInstruction + 1)) partFor(*next).close();
    screenBlock_->printError();
    mistakeTimer_ -= dt;
    // The first call passes at once, as timedOut is still false; after that a mistake goes out
    // each time kMistakeInterval has run down.
    if (timedOut && mistakeTimer_ > 0) return;
    timedOut = true;
    mistakeTimer_ = kMistakeInterval;
    tessomar::ctx().utils.print("[Machine] Time out");
    tessomar::Sound::create("machine_error");
    tessomar::ctx().bus.send(Mistake{.type = MistakeType::Machine});
}

void Machine::enterFrame(const Frame& frame) {
    if (!alive() || frame.paused) return;
    // Handlers of the mistake and the level's callbacks can drop the machine, so this reference
    // keeps it in memory until the method returns; the alive checks then stop the work.
    auto keep = sharedSelf<Machine>();
    const double p = pressure;
    double s = p;
    if (!finish && panicTimer <= 0) {
        timer -= frame.dt;
        if (timer > 0) {
            screenBlock_->printTimer(timer);
        } else {
            timeOut(frame.dt);
            if (!alive()) return;
        }
    }
    if (panicTimer > 0) {
        panicTimer -= frame.dt;
        if (panicTimer <= 0) {
            panicTimer = 0;
            pressureBlock_->setLightStatus(false);
            mainBlock_->setLightStatus(false);
            // The stored pressure rises only here, at the end of the steam; until then just the
            // gauge moves.
            pressure += pressureDelta;
            if (auto level = level_.lock()) level->onPanicFinished();
            if (!alive()) return;
        } else {
            const double d = 1 - panicTimer / kPanicTime;
            // d runs from 0 to 1 over the steam phase. After the last wave the gauge climbs evenly
            // to 1 and the shake grows by up to 2, with no settling.
            if (lastInstruction) {
                pressureBlock_->setPressure(p + (1 - p) * d);
                s += kLastPanicShake * d;
            } else if (d < 0.5) {
                pressureBlock_->setPressure(p + kOvershoot * d / 0.5);
                s += kPanicShake * d / 0.5;
            } else {
                // In the second half the gauge goes from the overshoot to the new pressure while
                // the extra shake fades. With p 0.2 and pressureDelta 0.2 it shows 0.45 at d 0.5,
                // 0.425 at 0.75 and 0.4 at the end.
                const double e = (d - 0.5) / 0.5;
                pressureBlock_->setPressure(p + kOvershoot + (pressureDelta - kOvershoot) * e);
                s += kPanicShake * (1 - e);
            }
        }
    }
    if (finish) s += kOverheatShake;
    shake = s;
    // Not capped: the overheated machine shakes well past half a degree.
    const double amplitude = 0.1 + 0.4 * s;
    // With pressure 0 the swing is 0.1 degrees; with pressure 1 and overheated, s is 3 and the
    // swing 1.3.
    group_->rotation = std::sin(frame.time / kShakePeriod) * amplitude;
    MachineFrame parts;
    // Copies the plain frame's fields into the base part; the machine's own values are added after
    // it.
    static_cast<Frame&>(parts) = frame;
    parts.shake = s;
    parts.pressure = pressure;
    parts.shakePeriod = kShakePeriod;
    mainBlock_->enterFrame(parts);
    verticalBlock_->enterFrame(parts);
    screenBlock_->enterFrame(parts);
    pressureBlock_->enterFrame(parts);
    bigButton_->enterFrame(parts);
}

void Machine::overheat() {
    // Stops the countdown, makes instructionComplete ignore further completions and adds
    // kOverheatShake on every frame from now on.
    finish = true;
    if (roarSound_ && roarSound_->alive()) roarSound_->stop();
    screenBlock_->clearScreen(true);
}

void Machine::gamePause(const GamePause& e) {
    // The steam and bidi sounds are empty until the first wave ends, and each later wave replaces
    // them.
    pauseSounds({&roarSound_, &steamSound_, &bidiSound_}, e.status);
}

}  // namespace pb
