/*
 * Builds the boss lessons, short scripted scenes in which a hand shows how a boss is beaten.
 * Creation sets the animal and weapon, runs super, makes the lesson's own props and writes a
 * LessonBeats timeline; the beats reach the methods by name through actions(), whose table extends
 * the parent's. Methods called over a span work out positions and values from the call's progress
 * instead of adding up steps. Sounds that a later beat has to cut short are kept in members, and
 * onDestroy stops them too.
 */
#include "tutorials/BossLessons.h"

#include <cmath>
#include <optional>

#include "App.h"
#include "config/Game.h"
#include "hud/Thermometer.h"
#include "sfx/ArmadilloOverheat.h"
#include "sfx/ArmadilloTears.h"
#include "sfx/Bees.h"
#include "sfx/ChainsawHit.h"
#include "sfx/EffectUtils.h"
#include "sfx/HammerHit.h"
#include "tessomar/Chunk.h"
#include "tutorials/LessonBeats.h"

namespace pb {

namespace {

using tessomar::vec2;
constexpr vec2 kPark = LessonBeats::kPark;

// Hands a display sprite to the debris.
void fling(const std::shared_ptr<tessomar::Sprite>& sprite, const vec2& velocity, double spin) {
    // shared_from_this needs the display object to be owned by a shared_ptr already. As y grows
    // downwards, the acceleration of 200 pulls the piece down: a start speed of -50 upwards is
    // used up after 0.25 s.
    tessomar::Chunk::create({.target = std::static_pointer_cast<platform::DisplayObject>(
                                 sprite->getDisplayObject().shared_from_this()),
                             .associatedObject = sprite,
                             .startVelocity = velocity,
                             .acceleration = {0, 200},
                             .rotation = spin});
}

}  // namespace

// --- wildboar ------------------------------------------------------------------------------

std::shared_ptr<WildboarTutorial> WildboarTutorial::create(const Options& o) {
    // The fields are set before super, whose options don't carry them; the other lessons keep the
    // same order.
    auto self = make<WildboarTutorial>();
    self->animalType = "wildboar";
    self->weaponName = "drill";
    self->isBoss = true;
    self->super(o);
    LessonBeats b;
    b.opening()
        .span(0, 0.5, "showAnimal")
        .span(0.7, 0.9, "showHand")
        .move(0.7, 1.0, kPark, {165, 95})
        .at(1.0, "psycho")
        .at(1.0, "startHit");
    for (int k = 0; k < kTaps; ++k) {
        // A tap starts every kTapLength + kTapPause seconds, and its hit falls in the middle of
        // the tap. Taps 0 to 3 play hit1, 4 to 7 hit2, and any from 8 on hit3.
        const double start = kFirstTap + (kTapLength + kTapPause) * k;
        const char* animation = k < 4 ? "hit1" : k < 8 ? "hit2" : "hit3";
        b.span(start, start + kTapLength, "tapHand")
            .at(start + kTapLength / 2, "hit", {{"animation", animation}});
    }
    // The moment the next tap would have started. The beats at 3.9, 4.9 and 5.1 are fixed times,
    // so a change to the tap constants that moves this one needs them moved by hand.
    const double angry = kFirstTap + (kTapLength + kTapPause) * kTaps;
    b.at(angry, "angry")
        .span(angry, angry + 2, "hideAnimal")
        .success(angry)
        .move(angry, angry + 0.4, {165, 95}, kPark)
        .span(3.9, 4.1, "hideHand")
        .span(4.9, 5.1, "hideCheck")
        .at(5.1, "showOk");
    self->setTimeline(b.take(), 5.9);
    return self;
}

void WildboarTutorial::reset(const tessomar::TimelineCall& call) {
    // Takes off the sweat that angry put on, so the next pass doesn't begin with it.
    animal_->detach("sweat");
    AnimalTutorial::reset(call);
}

void WildboarTutorial::startHit(const tessomar::TimelineCall&) {
    // One sound runs under the whole series of taps. An earlier one is stopped before its pointer
    // is overwritten, since nothing here could reach it afterwards.
    if (hitSound_) hitSound_->stop();
    hitSound_ = tessomar::Sound::create("wildboar_hit");
}

void WildboarTutorial::hit(const tessomar::TimelineCall& call) {
    animal_->play(call.parameters.value("animation", "hit1"));
    HammerHit::create({.position = animalScreenPosition()});
}

void WildboarTutorial::angry(const tessomar::TimelineCall&) {
    animal_->play("angry");
    animal_->attach("sweat");
    if (hitSound_) hitSound_->stop();
    hitSound_.reset();
    tessomar::Sound::create("wildboar_angry");
    // Never undone: later passes rise injured.
    idleAnimation = "injured";
}

void WildboarTutorial::onDestroy() {
    // The lesson can be torn down between startHit and angry, with the sound still running.
    if (hitSound_) hitSound_->stop();
    hitSound_.reset();
    AnimalTutorial::onDestroy();
}

const tessomar::ActionTable& WildboarTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"reset", &WildboarTutorial::reset},
                                              {"startHit", &WildboarTutorial::startHit},
                                              {"hit", &WildboarTutorial::hit},
                                              {"angry", &WildboarTutorial::angry}});
    return table;
}

// --- snakes --------------------------------------------------------------------------------

vec2 SnakeTutorial::eyesAt(double angle) {
    // Angle 0 is straight below the centre at 170, 40. The last term is added after the turn, so
    // it shifts the whole circle without rotating: with a radius of 10, angle 0 gives 164.75,
    // 47.5.
    const double r = app().config.game.snake.eyesRadius;
    return vec2(170, 40) + vec2(0, r).rotate(angle) + vec2(-5.25, -2.5);
}

// Shared by both snake lessons. The base super runs before group is read for the eyes.
void SnakeTutorial::super(const Options& o) {
    animalType = "snake";
    weaponName = "pendulum";
    isBoss = true;
    AnimalTutorial::super(o);
    eyes_ = own(tessomar::Sprite::create({.spriteSet = "snake",
                                          .animation = "eyes",
                                          .display = {.group = group.get(), .visible = false}}));
}

std::shared_ptr<SnakeTutorial> SnakeTutorial::create(const Options& o) {
    auto self = make<SnakeTutorial>();
    self->super(o);
    LessonBeats b;
    b.opening()
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand")
        .move(0.7, 1.0, kPark, {170, 105})
        .span(1.0, 1.1, "pushHand")
        .at(1.1, "psycho");
    // Four full turns of half a second, from 1.1 to 3.1. The last one has no hit sound, because
    // dizzy plays its own at 3.1, just as that turn ends.
    for (int i = 0; i < 4; ++i)
        b.span(1.1 + 0.5 * i, 1.6 + 0.5 * i, "circle", {{"hitSound", i < 3}});
    b.at(3.1, "dizzy")
        .span(3.1, 4.1, "hideAnimal")
        .success(3.1)
        .span(3.2, 3.3, "releaseHand")
        .fadeOut(3.8, false)
        .at(4.0, "showOk");
    self->setTimeline(b.take(), 4.5);
    return self;
}

void SnakeTutorial::placeEyes(double angle) {
    eyes_->setPosition(eyesAt(angle));
}

void SnakeTutorial::circle(const tessomar::TimelineCall& call) {
    // Runs once per turn, so the hit animation starts over with each of the four.
    if (call.firstFrame) {
        eyes_->setVisible(true);
        eyes_->setRotation(groupRotation());
        animal_->play("hit");
    }
    // Hand and eyes use the same angle and stay in step on their two circles. At progress 0 and 1
    // the hand is at 170, 105, where the opening move left it, so the turns join without a jump.
    const double p = call.progress.value_or(1);
    setHandPosition(Hand::Right, vec2(170, 65) + vec2(0, 40).rotate(360 * p));
    placeEyes(360 * p);
    // The sound marks a completed turn; a call without progress counts as completed.
    if (p >= 1 && call.parameters.value("hitSound", false)) tessomar::Sound::create("snake_hit");
}

void SnakeTutorial::dizzy(const tessomar::TimelineCall&) {
    eyes_->setVisible(false);
    animal_->play("dizzy");
    tessomar::Sound::create("snake_dizzy");
}

const tessomar::ActionTable& SnakeTutorial::actions() const {
    static const tessomar::ActionTable table(
        AnimalTutorial::actions(),
        {{"circle", &SnakeTutorial::circle}, {"dizzy", &SnakeTutorial::dizzy}});
    return table;
}

std::shared_ptr<SnakeFollowTutorial> SnakeFollowTutorial::create(const Options& o) {
    auto self = make<SnakeFollowTutorial>();
    self->super(o);
    // The upper left of the hand's circle, the point for 135°, which is also the eyes' first
    // angle. Change one and the other must follow, or the hand jumps when its swing starts.
    const vec2 start = kHandCentre + vec2(-1, -1).norm() * kHandRadius;
    LessonBeats b;
    b.opening()
        .at(0, "setEyesRotation", {{"angle", 135}})
        .span(0, 0.5, "showAnimal")
        .at(0.5, "hit")
        .span(0.5, 0.6, "showHand")
        .move(0.7, 1.0, kPark, start)
        .span(1.0, 1.1, "pushHand")
        .at(1.1, "psycho");
    // The swing: 270° a second, turning back at each segment's end.
    double t = 1.1, angle = 135, sign = -1;
    // The segments take 3.6 s in all, so t ends at 4.7. Angles are left unwrapped: the first
    // segment goes from 135 to -135 the long way, through 0, and the second back to -67.5.
    // Wrapping them would change the sweep.
    for (const double length : {1.0, 0.25, 0.4, 0.75, 0.7, 0.5}) {
        const double to = angle + sign * 270 * length;
        b.span(t, t + length, "setEyesRotation", {{"from", angle}, {"to", to}});
        // The hand repeats the eyes' arc 0.2 s later, as if following them. Its last arc therefore
        // ends at t + 0.2, after dizzy has begun.
        b.span(t + 0.2, t + length + 0.2, "moveHandCircular", {{"from", angle}, {"to", to}});
        t += length;
        angle = to;
        sign = -sign;
    }
    b.at(t, "dizzy")
        .span(t, t + 1, "hideAnimal")
        .success(t)
        .span(t + 0.1, t + 0.2, "releaseHand")
        .fadeOut(t + 0.7, false)
        .at(t + 0.9, "showOk");
    self->setTimeline(b.take(), t + 1.4);
    return self;
}

// Shows the eyes once the animal is up; the beat at 0 has already set their angle.
void SnakeFollowTutorial::hit(const tessomar::TimelineCall&) {
    animal_->play("hit");
    eyes_->setVisible(true);
    eyes_->setRotation(groupRotation());
}

void SnakeFollowTutorial::setEyesRotation(const tessomar::TimelineCall& call) {
    const auto& p = call.parameters;
    // A beat gives either a fixed angle or a from and to pair. Halfway through the first segment
    // the pair gives 135 - 270 * 0.5 = 0.
    if (p.contains("angle")) {
        eyesAngle = p.value("angle", 0.0);
    } else {
        const double from = p.value("from", 0.0), to = p.value("to", 0.0);
        eyesAngle = from + (to - from) * call.progress.value_or(1);
    }
    placeEyes(eyesAngle);
}

void SnakeFollowTutorial::moveHandCircular(const tessomar::TimelineCall& call) {
    // Works out its own angle instead of reading eyesAngle, because the hand runs 0.2 s behind the
    // eyes.
    const double from = call.parameters.value("from", 0.0), to = call.parameters.value("to", 0.0);
    const double a = from + (to - from) * call.progress.value_or(1);
    setHandPosition(Hand::Right, kHandCentre + vec2(0, kHandRadius).rotate(a));
}

void SnakeFollowTutorial::dizzy(const tessomar::TimelineCall&) {
    eyes_->setVisible(false);
    animal_->play("dizzy");
}

const tessomar::ActionTable& SnakeFollowTutorial::actions() const {
    // Extends the snake table, so the dizzy here takes the place of SnakeTutorial's, which also
    // plays a sound.
    static const tessomar::ActionTable table(
        SnakeTutorial::actions(), {{"hit", &SnakeFollowTutorial::hit},
                                   {"setEyesRotation", &SnakeFollowTutorial::setEyesRotation},
                                   {"moveHandCircular", &SnakeFollowTutorial::moveHandCircular},
                                   {"dizzy", &SnakeFollowTutorial::dizzy}});
    return table;
}

// --- armadillo -----------------------------------------------------------------------------

namespace {

constexpr vec2 kTickle{162, 98};
std::optional<std::vector<vec2>>& sharedPath() {
    // One path for all the lessons, empty until ticklePath is first called.
    static std::optional<std::vector<vec2>> path;
    return path;
}

}  // namespace

const std::vector<vec2>& ArmadilloTutorial::ticklePath() {
    // The path is rolled at first use and then kept, so lessons made later show the same strokes
    // until forgetTicklePath. That call also ends the life of the vector returned here, so the
    // reference must not be held across it.
    auto& path = sharedPath();
    if (!path) {
        // 19 points on the circle, each a half turn or so from the last, then the centre.
        std::vector<vec2> points;
        double angle = 0;
        for (int i = 0; i < 19; ++i) {
            // The angle carries over from point to point. A step of 90° to 270° on a radius of 15
            // puts neighbours on the circle about 21 to 30 units apart, so the strokes between
            // them stay long.
            const double step = static_cast<double>(effects::randomInt(90, 270));
            angle += effects::randomInt(0, 1) ? step : -step;
            points.push_back(kTickle + vec2(0, 15).rotate(angle));
        }
        points.push_back(kTickle);
        path = std::move(points);
    }
    return *path;
}

void ArmadilloTutorial::forgetTicklePath() {
    sharedPath().reset();
}

std::shared_ptr<ArmadilloTutorial> ArmadilloTutorial::create(const Options& o) {
    auto self = make<ArmadilloTutorial>();
    self->animalType = "armadillo";
    self->weaponName = "feather";
    self->isBoss = true;
    self->super(o);
    self->tears_ = self->own(ArmadilloTears::create({.offset = {2, 18}}));
    LessonBeats b;
    b.opening()
        .span(0, 0.5, "showAnimal")
        .at(0.5, "initTears")
        .span(0.5, 0.6, "showHand")
        .move(0.7, 1.0, kPark, kTickle)
        .span(1.0, 1.1, "pushHand")
        .at(1.0, "psycho");
    vec2 from = kTickle;
    double t = 1.0;
    // Twenty moves of 0.1 s fill 1.0 to 3.0, when angry falls and the hand is released; a path of
    // another length needs those beats shifted. The path ends at kTickle, where the move back to
    // the park starts.
    for (const auto& to : ticklePath()) {
        b.move(t, t + 0.1, from, to);
        from = to;
        t += 0.1;
    }
    b.at(1.2, "laugh", {{"phase", 1}})
        .at(1.7, "laugh", {{"phase", 2}})
        .at(2.4, "laugh", {{"phase", 3}})
        .at(3.0, "angry")
        .success(3.0)
        .span(3.0, 3.1, "releaseHand")
        .move(3.1, 3.4, kTickle, kPark)
        .span(4.0, 4.1, "hideHand")
        .span(4.0, 4.1, "hideCheck")
        .span(4.0, 5.0, "hideAnimal")
        .at(5.0, "showOk");
    self->setTimeline(b.take(), 5.5);
    return self;
}

void ArmadilloTutorial::initTears(const tessomar::TimelineCall&) {
    // Called at 0.5, when the rise is over, so the tears get the animal's raised position.
    tears_->update({.position = animalScreenPosition(), .rotation = groupRotation()});
}

void ArmadilloTutorial::laugh(const tessomar::TimelineCall& call) {
    const int phase = call.parameters.value("phase", 1);
    animal_->play("laugh" + std::to_string(phase));
    // Only phase 1 starts the sound; it is left running through phases 2 and 3 until angry stops
    // it.
    if (phase == 1) {
        if (laugh_) laugh_->stop();
        laugh_ = tessomar::Sound::create("armadillo_laugh");
    }
    if (phase == 3) tears_->start();
}

void ArmadilloTutorial::angry(const tessomar::TimelineCall&) {
    animal_->attach("sweat");
    if (laugh_) laugh_->stop();
    laugh_.reset();
}

void ArmadilloTutorial::hideAnimal(const tessomar::TimelineCall& call) {
    // The tears stop as the animal starts to go down, while the sweat goes down with it and comes
    // off at the end of the span.
    if (call.firstFrame) tears_->stop();
    AnimalTutorial::hideAnimal(call);
    if (call.progress.value_or(1) >= 1) animal_->detach("sweat");
}

void ArmadilloTutorial::onHide() {
    // The lesson can be hidden while the tears run, between laugh phase 3 and hideAnimal.
    tears_->stop();
    AnimalTutorial::onHide();
}

void ArmadilloTutorial::onDestroy() {
    if (laugh_) laugh_->stop();
    laugh_.reset();
    AnimalTutorial::onDestroy();
}

const tessomar::ActionTable& ArmadilloTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"initTears", &ArmadilloTutorial::initTears},
                                              {"laugh", &ArmadilloTutorial::laugh},
                                              {"angry", &ArmadilloTutorial::angry},
                                              {"hideAnimal", &ArmadilloTutorial::hideAnimal}});
    return table;
}

// --- armadillo overheat --------------------------------------------------------------------

std::shared_ptr<ArmadilloOverheatTutorial> ArmadilloOverheatTutorial::create(const Options& o) {
    auto self = make<ArmadilloOverheatTutorial>();
    self->animalType = "armadillo";
    self->spriteSet = "armadillo_heat";
    self->weaponName = "chainsaw";
    self->isBoss = true;
    self->super(o);
    self->chainsaw_ = self->own(ChainsawHit::create({.animalType = "armadillo"}));
    self->thermometer_ = self->own(Thermometer::create({.size = ThermometerSize::Small,
                                                        .group = self->group.get(),
                                                        .position = {215, 80},
                                                        .rotation = 20,
                                                        .opacity = 0}));
    // The holds last 2.1 s and 2.5 s, which fits an overheat time of 2.5: the first ends at 2.1 /
    // 2.5 = 0.84, the max its cooldown starts from, and the second just reaches 1. Another time in
    // the config needs both spans and the 0.84 changed with it. Between the holds the hand is
    // parked, not hidden, so the second needs no showHand.
    LessonBeats b;
    // A hold let go in time.
    b.opening()
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand")
        .move(0.7, 1.0, kPark, kTickle)
        .span(0.8, 1.0, "showThermometer")
        .at(1.0, "psycho")
        .span(1.0, 1.1, "pushHand")
        .span(1.05, 3.15, "hit")
        .span(3.15, 3.25, "releaseHand")
        .success(3.15)
        .span(3.15, 4.25, "hideAnimal")
        .span(3.15, 3.75, "cooldown", {{"max", 0.84}})
        .move(3.2, 3.5, kTickle, kPark)
        .span(4.5, 4.7, "hideCheck");
    // A hold that overheats.
    b.span(4.5, 5.0, "showAnimal")
        .move(4.9, 5.1, kPark, kTickle)
        .at(5.1, "psycho")
        .span(5.1, 5.2, "pushHand")
        .span(5.15, 7.65, "hit")
        .at(7.65, "createMistake", {{"position", point({180, 80})}})
        .span(7.65, 7.85, "showFail")
        .span(8.0, 8.1, "releaseHand")
        .span(8.2, 9.0, "hideAnimal")
        .span(9.0, 9.2, "hideThermometer")
        .fadeOut(9.0, false)
        .at(9.2, "showOk");
    self->setTimeline(b.take(), 10);
    return self;
}

void ArmadilloOverheatTutorial::showAnimal(const tessomar::TimelineCall& call) {
    // showAnimal runs twice in a pass, at 0 and at 4.5, so each hold starts with a cold
    // thermometer.
    if (call.firstFrame) thermometer_->setValue(0);
    AnimalTutorial::showAnimal(call);
}

void ArmadilloOverheatTutorial::showThermometer(const tessomar::TimelineCall& call) {
    thermometer_->setOpacity(call.progress.value_or(1));
}

void ArmadilloOverheatTutorial::hideThermometer(const tessomar::TimelineCall& call) {
    // The laugh begun in createMistake ends here, as the thermometer starts to fade.
    if (call.firstFrame) {
        if (laugh_) laugh_->stop();
        laugh_.reset();
    }
    thermometer_->setOpacity(1 - call.progress.value_or(1));
}

void ArmadilloOverheatTutorial::hit(const tessomar::TimelineCall& call) {
    const auto& tuning = app().config.game.armadillo_heat;
    if (call.firstFrame) {
        animal_->play("hit");
        chainsaw_->start({.position = animalScreenPosition(), .rotation = groupRotation()});
    }
    // Heat is set afresh from the time spent in the hold, not added up: 1.25 s of a 2.5 s limit
    // gives 0.5. A limit of zero or less counts as overheated at once, which also avoids the
    // division.
    heat = tuning.overheat > 0 ? call.delta / tuning.overheat : 1;
    thermometer_->overheat(heat);
    // The steam attachment is its own flag: once it is on, later frames of the hold don't attach
    // the pair again.
    if (heat >= tuning.steamThreshold && !animal_->getAttachment("steam")) {
        animal_->attach("steam");
        animal_->attach("sweat");
    }
}

// The common end of a hold, whether let go in time (cooldown) or overheated (createMistake). Steam
// left on would make hit skip both attachments in the next hold.
void ArmadilloOverheatTutorial::takeOffSteam() {
    animal_->detach("sweat");
    animal_->detach("steam");
    chainsaw_->stop();
}

void ArmadilloOverheatTutorial::cooldown(const tessomar::TimelineCall& call) {
    if (call.firstFrame) takeOffSteam();
    // Falls in a straight line from max to 0: with 0.84, halfway gives 0.42.
    heat = call.parameters.value("max", 0.0) * (1 - call.progress.value_or(1));
    thermometer_->cooldown(heat);
}

void ArmadilloOverheatTutorial::showSuccess(const tessomar::TimelineCall& call) {
    // Restarted at every call, so the hide runs on once the verdict is in.
    animal_->play("hide", {.frame = 1});
    AnimalTutorial::showSuccess(call);
}

void ArmadilloOverheatTutorial::createMistake(const tessomar::TimelineCall& call) {
    takeOffSteam();
    animal_->play("laugh");
    if (laugh_) laugh_->stop();
    laugh_ = tessomar::Sound::create("armadillo_laugh");
    // The heat drops to 0 at once, without the slope that cooldown gives it.
    heat = 0;
    thermometer_->cooldown(0);
    ArmadilloOverheat::create({.position = animalScreenPosition()});
    AnimalTutorial::createMistake(call);
}

void ArmadilloOverheatTutorial::onHide() {
    // Hiding can come in the middle of a hold, before cooldown or createMistake has stopped the
    // chainsaw.
    if (chainsaw_ && chainsaw_->alive()) chainsaw_->stop();
    thermometer_->hideVignette();
    AnimalTutorial::onHide();
}

void ArmadilloOverheatTutorial::onDestroy() {
    if (laugh_) laugh_->stop();
    laugh_.reset();
    AnimalTutorial::onDestroy();
}

const tessomar::ActionTable& ArmadilloOverheatTutorial::actions() const {
    static const tessomar::ActionTable table(
        AnimalTutorial::actions(),
        {{"showAnimal", &ArmadilloOverheatTutorial::showAnimal},
         {"showThermometer", &ArmadilloOverheatTutorial::showThermometer},
         {"hideThermometer", &ArmadilloOverheatTutorial::hideThermometer},
         {"hit", &ArmadilloOverheatTutorial::hit},
         {"cooldown", &ArmadilloOverheatTutorial::cooldown},
         {"showSuccess", &ArmadilloOverheatTutorial::showSuccess},
         {"createMistake", &ArmadilloOverheatTutorial::createMistake}});
    return table;
}

// --- bear ----------------------------------------------------------------------------------

namespace {

constexpr vec2 kHiveHigh{110, -30}, kHiveLow{110, 70}, kHiveAtBear{170, 70};

}  // namespace

std::shared_ptr<BearTutorial> BearTutorial::create(const Options& o) {
    auto self = make<BearTutorial>();
    self->animalType = "bear";
    self->weaponName = "bat";
    self->isBoss = true;
    self->super(o);
    // The hive has its own group in the app's hive layer, outside the lesson's group. Moving that
    // group carries the hive and its bees together.
    self->hiveGroup_ = self->own(platform::Group::create());
    app().groups[Layer::Hives].insert(self->hiveGroup_);
    self->hive_ = self->own(
        tessomar::Sprite::create({.spriteSet = "hive",
                                  .animation = "idle",
                                  .display = {.group = self->hiveGroup_.get(), .visible = false}}));
    // The hive falls until 1.55, when the bat meets it: three quarters through its swing the hand
    // is at 92.5, 77.5, beside the hive at 110, 70. The second moveHive starts from the first
    // one's end point and its 15° rotation, so the hive doesn't jump when struck.
    LessonBeats b;
    b.opening({130, 140})
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand")
        .at(0.6, "playSpawnSound")
        .span(0.6, 1.55, "moveHive",
              {{"from", point(kHiveHigh)},
               {"to", point(kHiveLow)},
               {"fromRotation", -10},
               {"toRotation", 15}})
        .move(1.0, 1.4, {130, 140}, {55, 70})
        .at(1.4, "psycho")
        .span(1.4, 1.5, "pushHand")
        .move(1.4, 1.6, {55, 70}, {105, 80})
        .span(1.6, 1.7, "releaseHand")
        .at(1.55, "hitHive")
        .span(1.55, 1.8, "moveHive",
              {{"from", point(kHiveLow)},
               {"to", point(kHiveAtBear)},
               {"fromRotation", 15},
               {"toRotation", 360}})
        .at(1.8, "hitBear")
        .success(1.8)
        .span(1.8, 3.8, "hideAnimal")
        .span(2.0, 2.2, "hideHand")
        .span(3.6, 3.8, "hideCheck")
        .at(3.8, "showOk");
    self->setTimeline(b.take(), 4);
    return self;
}

// The host decides what the swarm moves with: the hive from reset on, the bear after hitBear.
void BearTutorial::newBees(platform::Group& host, const vec2& offset) {
    // The last swarm goes before the next is made.
    own(bees_, [&] { return Bees::create({.group = &host, .offset = offset}); });
}

void BearTutorial::reset(const tessomar::TimelineCall& call) {
    // The base reset goes first, then the lesson's own props. hitBear hid the hive and took off
    // the helmet, so both are put back here for the next pass.
    AnimalTutorial::reset(call);
    hiveGroup_->x = kHiveHigh.x;
    hiveGroup_->y = kHiveHigh.y;
    hiveGroup_->rotation = 0;
    hive_->setVisible(true);
    if (auto helmet = animal_->attach("helmet_war")) helmet->play("complete");
    newBees(*hiveGroup_, {0, 0});
}

void BearTutorial::enterFrame(const Frame& frame) {
    // A paused frame is kept from the swarm but still goes to the base.
    if (bees_ && bees_->alive() && !frame.paused) bees_->enterFrame(frame);
    AnimalTutorial::enterFrame(frame);
}

void BearTutorial::playSpawnSound(const tessomar::TimelineCall&) {
    if (hiveSound_) hiveSound_->stop();
    hiveSound_ = tessomar::Sound::create("hive_spawn");
}

void BearTutorial::moveHive(const tessomar::TimelineCall& call) {
    const auto& p = call.parameters;
    const double progress = call.progress.value_or(1);
    const vec2 from = pointOf(p.value("from", nlohmann::json())),
               to = pointOf(p.value("to", nlohmann::json()));
    // Halfway through the fall this gives 110, 20, with a rotation of 2.5° between -10 and 15.
    const vec2 at = from + (to - from) * progress;
    hiveGroup_->x = at.x;
    hiveGroup_->y = at.y;
    const double r0 = p.value("fromRotation", 0.0), r1 = p.value("toRotation", 0.0);
    hiveGroup_->rotation = r0 + (r1 - r0) * progress;
}

void BearTutorial::hitHive(const tessomar::TimelineCall&) {
    // The strike cuts off the spawn sound, which may still be running from 0.6.
    if (hiveSound_) hiveSound_->stop();
    hiveSound_.reset();
    HammerHit::create({.position = hive_->getWorldCoordinates(), .noBlood = true});
    tessomar::Sound::create("hive_hit");
}

void BearTutorial::hitBear(const tessomar::TimelineCall&) {
    auto& hives = app().groups[Layer::Hives];
    animal_->play("hide");
    tessomar::Sound::create("bear_hit");
    tessomar::Sound::create("bear_hide");
    HammerHit::create({.position = animalScreenPosition()});
    // The tilts of group and animal are added, so the helmet pieces start at that combined angle
    // and their throw turns with it.
    const double r = groupRotation() + animal_->rotation;
    // Without a helmet the throw is skipped. The world position has to be read before detach takes
    // the helmet off.
    if (auto helmet = animal_->getAttachment("helmet_war")) {
        auto pieces = tessomar::Sprite::create(
            {.spriteSet = "helmet_war",
             .animation = "destroyed",
             .display = {
                 .group = &hives, .position = helmet->getWorldCoordinates(), .rotation = r}});
        fling(pieces, vec2(50, -75).rotate(r), 180);
        animal_->detach("helmet_war");
    }
    // Takes over from hive_ at the place and 360° rotation where the second moveHive ends, so the
    // swap doesn't jump. hive_ itself is hidden, not destroyed, because reset shows it again.
    auto broken = tessomar::Sprite::create(
        {.spriteSet = "hive",
         .animation = "hit",
         .display = {.group = &hives, .position = kHiveAtBear, .rotation = 360}});
    fling(broken, {-100, -50}, -720);
    hive_->setVisible(false);
    newBees(*animalGroup_, {0, -16});
}

void BearTutorial::onHide() {
    // The hive sits outside the lesson's group, so it is hidden here by itself.
    hive_->setVisible(false);
    bees_.clear();
    AnimalTutorial::onHide();
}

void BearTutorial::onDestroy() {
    // The spawn sound can still be running if the lesson is torn down before hitHive.
    if (hiveSound_) hiveSound_->stop();
    hiveSound_.reset();
    AnimalTutorial::onDestroy();
}

const tessomar::ActionTable& BearTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"reset", &BearTutorial::reset},
                                              {"playSpawnSound", &BearTutorial::playSpawnSound},
                                              {"moveHive", &BearTutorial::moveHive},
                                              {"hitHive", &BearTutorial::hitHive},
                                              {"hitBear", &BearTutorial::hitBear}});
    return table;
}

}  // namespace pb
