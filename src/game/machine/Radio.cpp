/*
 * Turns a circular drag into a needle position and mixes two sounds by how near the needle is to
 * the target. dragged updates the handle, the needle, the valid flag and the volumes; enterFrame
 * only measures how long valid has held and completes when that is long enough. The dial can be
 * turned while inactive, but time counts only while active. Both sounds are made in create and
 * stopped on completion, so later code checks that they are alive.
 */
#include "game/machine/Radio.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "ShellEvents.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {

double stationY(double station) {
    // Spreads the stations evenly between the two ends of the table, so fractions work too:
    // station 5 gives 0.5 and y -55.625.
    const double d = (station - 1) / (Radio::kStations - 1);
    return Radio::kStationY.front() + (Radio::kStationY.back() - Radio::kStationY.front()) * d;
}

tessomar::vec2 onHandleCircle(double degrees) {
    // Clockwise on the screen, from straight down.
    const double r = -degrees * M_PI / 180;
    // At -60 degrees r is +60, so the handle sits about 8.7 right of and 5 below the centre.
    return Radio::kHandleCenter + tessomar::vec2{std::sin(r), std::cos(r)} * Radio::kHandleRadius;
}

}  // namespace

std::shared_ptr<Radio> Radio::create(const Options& o) {
    auto self = make<Radio>();
    self->record_ = o.record;
    self->target = o.record.target;
    // Keeps the needle on the scale even when the record's cursor is outside 1 to 9.
    self->current = std::clamp<double>(o.record.cursor, 1, kStations);
    const auto sprite = [&](const char* animation, tessomar::vec2 at, bool visible = true) {
        return self->own(tessomar::Sprite::create(
            {.spriteSet = "machine_radio",
             .animation = animation,
             .display = {.group = o.group, .position = at, .visible = visible}}));
    };
    self->background_ = sprite("background", {-16.5, -55});
    self->handle_ = sprite("handle", onHandleCircle(self->handlePosition));
    self->target_ = sprite("target", {kStationX, stationY(self->target)}, false);
    self->cursor_ = sprite("cursor", {kStationX, stationY(self->current)});
    self->foreground_ = sprite("foreground", {5.5, -55.5});
    const auto& box = app().config.game.machine.radio.hitBox;
    self->hitCircle_ = tessomar::circle({box.position.x, box.position.y}, box.radius.value_or(0));
    self->deadZone_ = box.antiRadius.value_or(0);
    if (app().config.debug.drawBounds) self->hitCircle_.draw();
    self->noise_ =
        self->own(tessomar::Sound::create("machine_radio_noise", {.autoDestroy = false}));
    self->clear_ =
        self->own(tessomar::Sound::create("machine_radio_clear", {.autoDestroy = false}));
    self->mixSounds();
    self->own(tessomar::ctx().bus.on<GamePause>(self->callback(&Radio::gamePause)));
    self->listenToGestures();
    return self;
}

void Radio::activate() {
    DragControl::activate();
    if (record_.showTarget) target_->show();
}

double Radio::closeness() const {
    // Target 5 with the needle at 7 gives 1 - 2/9, about 0.78.
    return 1 - std::fabs(target - current) / kStations;
}

double Radio::clearVolume() const {
    const auto& tuning = app().config.game.machine.radio;
    // Rescales the part above the threshold to 0 to 1, which needs a threshold below 1. With 0.7,
    // a closeness of 0.85 gives 0.5 and a volume of 0.25.
    const double c =
        std::max(0.0, closeness() - tuning.signalMinProximity) / (1 - tuning.signalMinProximity);
    return 0.5 * c;
}

double Radio::noiseVolume() const {
    // The two volumes add up to 0.5, so one fades as the other grows.
    return 0.5 - clearVolume();
}

void Radio::claimed(Gesture& g) {
    lastAngle = angleFrom(center(), g.firstPoint());
}

void Radio::dragged(Gesture& g) {
    const auto& tuning = app().config.game.machine.radio;
    const tessomar::vec2 p = g.lastPoint();
    const double angle = angleFrom(center(), p);
    // Close to the centre a tiny move makes a large angle, so the dead zone turns nothing.
    // lastAngle still follows there, which avoids a jump on leaving it.
    if (angle != lastAngle && p.distance(center()) >= deadZone_) {
        const double m = std::clamp(tessomar::Utils::getAngularMovement(lastAngle, angle),
                                    -tuning.maxAngularMovement, tuning.maxAngularMovement);
        handlePosition += m;
        // 60 degrees move the needle half a station. The needle stops at the ends while
        // handlePosition keeps turning.
        current = std::clamp(current + m / kDegreesPerStation, 1.0, double(kStations));
        placeNeedle();
        // Worked out only on a turn, so a needle that starts on the target is not valid until the
        // dial moves.
        valid = closeness() > tuning.validSignalMinProximity;
        mixSounds();
    }
    lastAngle = angle;
}

void Radio::placeNeedle() {
    handle_->setPosition(onHandleCircle(handlePosition));
    cursor_->setPosition({kStationX, stationY(current)});
}

void Radio::mixSounds() {
    if (noise_ && noise_->alive()) noise_->setVolume(noiseVolume());
    if (clear_ && clear_->alive()) clear_->setVolume(clearVolume());
}

bool Radio::released(Gesture&) {
    return true;  // the dial keeps its claim on the gesture
}

void Radio::enterFrame(const MachineFrame& frame) {
    if (!active_) return;
    if (!valid) {
        // Leaving the station loses the time gathered so far; the hold must be unbroken.
        validTime = 0;
        return;
    }
    validTime += frame.dt;
    if (validTime < app().config.game.machine.radio.validTimeTarget) return;
    // Ends the current drag only: enabled stays true, so a new touch can turn the dial again.
    letGo();
    stopSounds();
    complete();
}

void Radio::gamePause(const GamePause& e) {
    pauseSounds({&noise_, &clear_}, e.status);
}

void Radio::stopSounds() {
    for (auto* sound : {&noise_, &clear_})
        if (*sound && (*sound)->alive()) (*sound)->stop();
}

void Radio::onDestroy() {
    hitCircle_.destroy();
    DragControl::onDestroy();
}

}  // namespace pb
