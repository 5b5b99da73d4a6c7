/*
 * Builds the lessons that teach cutting, holding, pulling and circling gestures, each as one timed
 * script of named actions. A create function sets the animal and weapon names, runs super, adds
 * any extra sprite or effect, then fills a LessonBeats script and hands it to setTimeline with the
 * total length. The names in the script must match keys in the actions() table of the class, which
 * extends the table of its parent. Handlers share state through members: a reset prepares a pass,
 * placement steps fix positions, and the kill step swaps the animal for a death effect. Hand moves
 * and kill vectors are written separately, so changing one means changing the other.
 */
#include "tutorials/CutLessons.h"

#include <cmath>
#include <cstdlib>

#include "App.h"
#include "config/Game.h"
#include "game/Dovu.h"
#include "sfx/ChainsawHit.h"
#include "sfx/EffectUtils.h"
#include "sfx/FartClouds.h"
#include "sfx/FrogHit.h"
#include "sfx/RopeHanging.h"
#include "sfx/SliceHit.h"
#include "sfx/TortoiseExplode.h"
#include "tessomar/Context.h"
#include "tutorials/LessonBeats.h"

namespace pb {

namespace {

using tessomar::vec2;

// The rise, the hand's approach and the cut from `from` to `to` with the kill
// at 1.2 s: the rabbit's pass up to its fade.
LessonBeats& cutBeats(LessonBeats& b, const vec2& from, const vec2& to) {
    // The kill falls in the middle of the 1.1 to 1.3 s move, so the animal splits while the hand
    // is still crossing it. The press ends at 1.1 s, just as the cut begins, and the release waits
    // until 1.25 s. The same builder is returned so that the caller can append its own fade and OK
    // button.
    return b.span(0.5, 0.6, "showHand")
        .move(0.7, 1.0, LessonBeats::kPark, from)
        .at(0.9, "psycho")
        .span(1.0, 1.1, "pushHand")
        .move(1.1, 1.3, from, to)
        .at(1.2, "killAnimal")
        .success(1.2)
        .span(1.25, 1.35, "releaseHand");
}

}  // namespace

// --- rabbit, fast ------------------------------------------------------------------------

std::shared_ptr<RabbitTutorial> RabbitTutorial::create(const Options& o) {
    // The cut runs from (140, 100) to (200, 80), a difference of (60, -20), which is the default
    // of stroke_. If these ends change, stroke_ must change with them or the halves fly apart
    // along another line than the hand.
    auto self = make<RabbitTutorial>();
    self->animalType = "rabbit";
    self->weaponName = "katana";
    self->super(o);
    LessonBeats b;
    b.opening().span(0, 0.5, "showAnimal");
    cutBeats(b, {140, 100}, {200, 80}).fadeOut(2.5, false).at(2.7, "showOk");
    self->setTimeline(b.take(), 3);
    return self;
}

// Uses the stored stroke rather than the hand's position, so it doesn't matter how far the hand
// has come in this frame.
void RabbitTutorial::killAnimal(const tessomar::TimelineCall&) {
    sliceKill("rabbit_death", "rabbit", stroke_);
}

const tessomar::ActionTable& RabbitTutorial::actions() const {
    // Built on the first call and then shared by every instance, which works because it holds
    // member function pointers and no object state.
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"killAnimal", &RabbitTutorial::killAnimal}});
    return table;
}

// Inherits the rabbit's action table and killAnimal, so its cut must keep the same stroke: (200,
// 85) - (140, 105) is again (60, -20). The kill at 1.2 s comes a fifth of the way into the 1.0 to
// 2.0 s hideAnimal span, and both ends have a y 5 greater than the rabbit's.
std::shared_ptr<FastTutorial> FastTutorial::create(const Options& o) {
    auto self = make<FastTutorial>();
    self->animalType = "rabbit";
    self->weaponName = "katana";
    self->AnimalTutorial::super(o);
    LessonBeats b;
    b.opening().span(0, 1.0, "showAnimal").span(1.0, 2.0, "hideAnimal");
    cutBeats(b, {140, 105}, {200, 85}).fadeOut(2.5).at(2.7, "showOk");
    self->setTimeline(b.take(), 3);
    return self;
}

// --- lcd handheld ----------------------------------------------------------------------

std::shared_ptr<LcdHandheldTutorial> LcdHandheldTutorial::create(const Options& o) {
    auto self = make<LcdHandheldTutorial>();
    self->animalType = "lcd_rabbit";
    self->lcdHandheld = true;
    self->weaponName = "katana";
    self->super(o);
    LessonBeats b;
    // A span of zero length makes showAnimal jump straight to its end instead of rising over
    // several frames.
    b.opening().span(0.3, 0.3, "showAnimal");
    cutBeats(b, {140, 100}, {200, 80}).fadeOut(1.8, false).at(2.0, "showOk");
    self->setTimeline(b.take(), 2.2);
    return self;
}

void LcdHandheldTutorial::showAnimal(const tessomar::TimelineCall& call) {
    AnimalTutorial::showAnimal(call);
    // A span can call its action on many frames; the firstFrame test keeps the sound to one per
    // pass.
    if (call.firstFrame) tessomar::Sound::create("lcd_animal_spawn");
}

void LcdHandheldTutorial::killAnimal(const tessomar::TimelineCall&) {
    // The vector repeats the hand's path, (200, 80) - (140, 100).
    sliceKill("lcd_rabbit_death", "lcd_rabbit", {60, -20}, true);
}

const tessomar::ActionTable& LcdHandheldTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"showAnimal", &LcdHandheldTutorial::showAnimal},
                                              {"killAnimal", &LcdHandheldTutorial::killAnimal}});
    return table;
}

// --- raccoons ------------------------------------------------------------------------------

int RaccoonTutorial::nextDirection(int previous, const std::function<int()>& draw) {
    // Draws until the new angle is more than 90° away both directly and around through 360. With
    // previous = 350, a draw of 80 gives d = 270 and 360 - d = 90, which is refused; a draw of 90
    // gives 260 and 100, which is accepted. Both angles must lie in 0..360, and draw must sooner
    // or later return a fitting value, or the loop doesn't end.
    for (;;) {
        const int next = draw();
        const int d = std::abs(next - previous);
        if (d > 90 && 360 - d > 90) return next;
    }
}

// Shared with the random raccoon, whose own handlers are picked through actions(). The arrow is
// attached after the base super, which has to have made animal_ by then. placeHand must come
// before slice and killAnimal, since it computes the line that both use.
void RaccoonTutorial::super(const Options& o) {
    animalType = "raccoon";
    weaponName = "katana";
    AnimalTutorial::super(o);
    arrow_ = animal_->attach("arrow");
    // A rotation of 0 stands for direction 90, hence the 90 taken off wherever the arrow is
    // turned.
    turnArrow(direction - 90);
    LessonBeats b;
    b.opening()
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand")
        .span(0, 1.2, "rotateArrow")
        .span(0.7, 1.0, "placeHand")
        .at(0.9, "psycho")
        .span(1.0, 1.1, "pushHand")
        .span(1.1, 1.3, "slice")
        .at(1.2, "killAnimal")
        .success(1.2)
        .span(1.25, 1.35, "releaseHand")
        .fadeOut(2.0, false)
        .at(2.2, "showOkSecond");
    setTimeline(b.take(), 2.75);
}

std::shared_ptr<RaccoonTutorial> RaccoonTutorial::create(const Options& o) {
    auto self = make<RaccoonTutorial>();
    self->super(o);
    return self;
}

void RaccoonTutorial::turnArrow(double degrees) {
    if (arrow_ && arrow_->alive()) arrow_->setRotation(degrees);
}

void RaccoonTutorial::reset(const tessomar::TimelineCall& call) {
    // The first draw is measured against the initial direction 0, so it lands in 91..269; later
    // ones are measured against the pass before.
    direction = nextDirection(static_cast<int>(std::lround(direction)),
                              [] { return static_cast<int>(effects::randomInt(0, 360)); });
    turnArrow(direction - 90);
    AnimalTutorial::reset(call);
}

// The arrow already has its final angle from reset. The beat stays in the common script so that a
// subclass can animate it.
void RaccoonTutorial::rotateArrow(const tessomar::TimelineCall&) {}

void RaccoonTutorial::placeHand(const tessomar::TimelineCall& call) {
    // The line is fixed once, so it can't shift while the hand travels towards it. It is 75 long
    // and centred 25 from the group's origin in y. For direction 180 and an unrotated group, half
    // is (-37.5, 0), so the cut starts at centre + (37.5, 0) and ends at centre - (37.5, 0).
    if (call.firstFrame) {
        const vec2 centre = vec2(animalGroup_->x, animalGroup_->y) + vec2(0, 25);
        const vec2 half = vec2(37.5, 0).rotate(direction + groupRotation());
        lineStart = centre - half;
        lineEnd = centre + half;
    }
    // A call without progress counts as finished, here and in the other handlers, so the hand
    // lands exactly on its target.
    const double p = call.progress.value_or(1);
    setHandPosition(Hand::Right, LessonBeats::kPark + (lineStart - LessonBeats::kPark) * p);
}

void RaccoonTutorial::slice(const tessomar::TimelineCall& call) {
    setHandPosition(Hand::Right, lineStart + (lineEnd - lineStart) * call.progress.value_or(1));
}

void RaccoonTutorial::killAnimal(const tessomar::TimelineCall&) {
    sliceKill("raccoon_death", "raccoon", lineEnd - lineStart);
}

void RaccoonTutorial::showOkSecond(const tessomar::TimelineCall&) {
    // The first pass only sets the flag and the button comes on the second, so the player sees two
    // directions before going on. Nothing in this class clears the flag, so later passes reveal it
    // again.
    if (secondTime)
        revealOk();
    else
        secondTime = true;
}

const tessomar::ActionTable& RaccoonTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"reset", &RaccoonTutorial::reset},
                                              {"rotateArrow", &RaccoonTutorial::rotateArrow},
                                              {"placeHand", &RaccoonTutorial::placeHand},
                                              {"slice", &RaccoonTutorial::slice},
                                              {"killAnimal", &RaccoonTutorial::killAnimal},
                                              {"showOkSecond", &RaccoonTutorial::showOkSecond}});
    return table;
}

std::shared_ptr<RandomRaccoonTutorial> RandomRaccoonTutorial::create(const Options& o) {
    auto self = make<RandomRaccoonTutorial>();
    self->super(o);
    return self;
}

void RandomRaccoonTutorial::reset(const tessomar::TimelineCall& call) {
    // The base reset must run first because it draws the direction that the start angle is offset
    // from. The sum is deliberately not wrapped to 0..360: direction 300 with start 408 swings
    // 108°, whereas a start wrapped to 48 would swing 252°.
    RaccoonTutorial::reset(call);
    startDirection = direction + (effects::randomInt(0, 1) ? 108 : -108);
}

void RandomRaccoonTutorial::rotateArrow(const tessomar::TimelineCall& call) {
    // From 208 to 100, half way gives 154 and a rotation of 64. At p = 1 the arrow has the angle
    // that reset gave it, which is the line placeHand uses.
    const double p = call.progress.value_or(1);
    turnArrow(startDirection + (direction - startDirection) * p - 90);
}

const tessomar::ActionTable& RandomRaccoonTutorial::actions() const {
    // Extends the raccoon's table, not the animal's, or placeHand, slice and the other raccoon
    // steps would have no entry.
    static const tessomar::ActionTable table(
        RaccoonTutorial::actions(), {{"reset", &RandomRaccoonTutorial::reset},
                                     {"rotateArrow", &RandomRaccoonTutorial::rotateArrow}});
    return table;
}

// --- tortoise ----------------------------------------------------------------------------

std::shared_ptr<TortoiseTutorial> TortoiseTutorial::create(const Options& o) {
    auto self = make<TortoiseTutorial>();
    self->animalType = "tortoise";
    self->weaponName = "chainsaw";
    self->super(o);
    // One effect is made for the whole lesson and restarted each pass: hitAnimal starts it at 1.05
    // s and killAnimal stops it at 1.8 s, while the finger is still down.
    self->chainsaw_ = self->own(ChainsawHit::create({.animalType = "tortoise"}));
    LessonBeats b;
    b.opening()
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand")
        .move(0.7, 1.0, LessonBeats::kPark, {163, 95})
        .at(1.0, "psycho")
        .span(1.0, 1.1, "pushHand")
        .at(1.05, "hitAnimal")
        .at(1.8, "killAnimal")
        .success(1.8)
        .span(1.85, 2.05, "releaseHand")
        .move(2.05, 2.45, {163, 95}, LessonBeats::kPark)
        .fadeOut(3.0)
        .at(3.2, "showOk");
    self->setTimeline(b.take(), 4);
    return self;
}

void TortoiseTutorial::hitAnimal(const tessomar::TimelineCall&) {
    animal_->play("hit");
    chainsaw_->start({.position = animalScreenPosition(), .rotation = groupRotation()});
}

void TortoiseTutorial::killAnimal(const tessomar::TimelineCall&) {
    animal_->play("dead");
    chainsaw_->stop();
    TortoiseExplode::create({.position = animalScreenPosition()});
    tessomar::Sound::create("tortoise_death");
}

void TortoiseTutorial::onHide() {
    // The lesson may be hidden between hit and kill, when the saw is still running. The checks
    // cover a saw not yet created or already destroyed.
    if (chainsaw_ && chainsaw_->alive()) chainsaw_->stop();
    AnimalTutorial::onHide();
}

const tessomar::ActionTable& TortoiseTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"hitAnimal", &TortoiseTutorial::hitAnimal},
                                              {"killAnimal", &TortoiseTutorial::killAnimal}});
    return table;
}

// --- frog --------------------------------------------------------------------------------

std::shared_ptr<FrogTutorial> FrogTutorial::create(const Options& o) {
    auto self = make<FrogTutorial>();
    self->animalType = "frog";
    self->weaponName = "retractor";
    self->super(o);
    LessonBeats b;
    // Places both hands itself, one on each side. The pull moves the left hand by (-35, -10) and
    // the right by (35, 10), and dead comes at 1.25 s, during that pull.
    b.at(0, "reset")
        .place(0, {120, 140}, "left")
        .place(0, {180, 140}, "right")
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand", {{"both", true}})
        .move(0.7, 1.0, {120, 140}, {135, 80}, "left")
        .move(0.7, 1.0, {180, 140}, {185, 85}, "right")
        .span(1.0, 1.1, "pushHand")
        .at(1.05, "psycho")
        .move(1.1, 1.3, {135, 80}, {100, 70}, "left")
        .move(1.1, 1.3, {185, 85}, {220, 95}, "right")
        .at(1.25, "dead")
        .success(1.25)
        .span(1.3, 1.4, "releaseHand")
        .move(1.6, 1.9, {100, 70}, {120, 120}, "left")
        .move(1.6, 1.9, {220, 95}, {200, 130}, "right")
        .span(2.5, 2.7, "hideHand", {{"both", true}})
        .span(2.5, 2.7, "hideCheck")
        .at(2.7, "showOk");
    self->setTimeline(b.take(), 3.25);
    return self;
}

void FrogTutorial::reset(const tessomar::TimelineCall& call) {
    AnimalTutorial::reset(call);
    // Set after the base reset so that nothing it does to the hands can undo the mirrored tilt.
    hand(Hand::Left).setRotation(30);
    hand(Hand::Right).setRotation(-30);
}

void FrogTutorial::dead(const tessomar::TimelineCall&) {
    // Read while the frog is still shown, then handed to the effect that takes its place. The two
    // vectors below equal the right and left hand's pull.
    const auto at = animalScreenPosition();
    animal_->hide();
    tessomar::Sound::create("frog_death");
    FrogHit::create(
        {.position = at, .rotation = groupRotation(), .vectors = {vec2{35, 10}, vec2{-35, -10}}});
}

const tessomar::ActionTable& FrogTutorial::actions() const {
    static const tessomar::ActionTable table(
        AnimalTutorial::actions(),
        {{"reset", &FrogTutorial::reset}, {"dead", &FrogTutorial::dead}});
    return table;
}

// --- skunk -------------------------------------------------------------------------------

std::shared_ptr<SkunkTutorial> SkunkTutorial::create(const Options& o) {
    auto self = make<SkunkTutorial>();
    self->animalType = "skunk";
    self->weaponName = "rope";
    self->super(o);
    LessonBeats b;
    // The approach ends at (160, 125), exactly where circle begins, so the hand doesn't jump
    // between the two steps.
    b.opening()
        .span(0, 1.0, "showAnimal")
        .at(1.0, "fart")
        .at(1.25, "sick")
        .span(1.5, 1.6, "showHand")
        .move(1.7, 2.0, LessonBeats::kPark, {160, 125})
        .span(2.0, 2.1, "pushHand")
        .span(2.1, 2.6, "circle")
        .at(2.3, "psycho")
        .at(2.6, "die")
        .success(2.6)
        .span(2.7, 2.8, "releaseHand")
        .span(3.1, 3.3, "hideHand")
        .span(4.1, 4.3, "hideCheck")
        .at(4.3, "showOk");
    self->setTimeline(b.take(), 5);
    return self;
}

void SkunkTutorial::fart(const tessomar::TimelineCall&) {
    animal_->play("fart");
    tessomar::Sound::create("skunk_fart");
    // Ends the clouds of an earlier pass before the pointer is overwritten, after which they could
    // no longer be stopped from here.
    stopClouds();
    clouds_ = FartClouds::create(
        {.position = {0, 0},
         .rotation = 0,
         .parent = animalGroup_.get(),
         .insertAbove = false,
         .speed = 1,
         .onCloud = callback<SkunkTutorial>(
             [](SkunkTutorial& t, const std::shared_ptr<RogueElement>& cloud) { t.keep(cloud); })});
}

void SkunkTutorial::sick(const tessomar::TimelineCall&) {
    dovu_->setHead("sick");
}

void SkunkTutorial::stopClouds() {
    // Clearing the pointer makes repeated calls harmless; fart, circle and onHide all call this
    // without checking first.
    if (clouds_ && clouds_->alive()) clouds_->stop();
    clouds_.reset();
}

void SkunkTutorial::circle(const tessomar::TimelineCall& call) {
    if (call.firstFrame) {
        animal_->play("hit");
        stopClouds();
    }
    const double p = call.progress.value_or(1);
    // The offset (0, 40) makes a full turn about (160, 85): p = 0 and p = 1 both give (160, 125),
    // and p = 0.5 gives (160, 45).
    setHandPosition(Hand::Right, vec2(160, 85) + vec2(0, 40).rotate(360 * p));
    if (p >= 1) tessomar::Sound::create("skunk_hit");
}

void SkunkTutorial::die(const tessomar::TimelineCall&) {
    const auto at = animalScreenPosition();
    animal_->hide();
    tessomar::Sound::create("skunk_death");
    RopeHanging::create({.position = at, .rotation = groupRotation()});
}

void SkunkTutorial::onHide() {
    stopClouds();
    // Goes through the shared context rather than a handle held by this lesson, after the clouds
    // have been stopped so that they don't add more.
    tessomar::ctx().platform.particles().clear();
    AnimalTutorial::onHide();
}

const tessomar::ActionTable& SkunkTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"fart", &SkunkTutorial::fart},
                                              {"sick", &SkunkTutorial::sick},
                                              {"circle", &SkunkTutorial::circle},
                                              {"die", &SkunkTutorial::die}});
    return table;
}

// --- bat ---------------------------------------------------------------------------------

std::shared_ptr<BatTutorial> BatTutorial::create(const Options& o) {
    auto self = make<BatTutorial>();
    self->animalType = "bat";
    self->weaponName = "shuriken";
    self->super(o);
    // The bat is a sprite of its own in the lesson's group, so the script has no showAnimal. It
    // starts transparent at the point where fly begins, tilted by the slope of its path.
    self->bat_ = self->own(tessomar::Sprite::create({.spriteSet = "bat",
                                                     .animation = "idle",
                                                     .display = {.group = self->group.get(),
                                                                 .position = {250, 100},
                                                                 .rotation = -vec2(110, 50).angle(),
                                                                 .opacity = 0}}));
    LessonBeats b;
    b.opening({120, 100})
        .span(0, 0.5, "appear")
        .span(0, 0.8, "fly")
        .span(0.2, 0.4, "showHand")
        .move(0.4, 0.7, {120, 100}, {120, 70})
        .at(0.6, "psycho")
        .span(0.65, 0.75, "pushHand")
        .move(0.7, 0.9, {120, 70}, {170, 90})
        .at(0.8, "dead")
        .success(0.8)
        .span(0.9, 1.0, "releaseHand")
        .fadeOut(2.0, false)
        .at(2.2, "showOk");
    self->setTimeline(b.take(), 3);
    return self;
}

void BatTutorial::appear(const tessomar::TimelineCall& call) {
    if (call.firstFrame) tessomar::Sound::create("bat_spawn");
    // Also brings the bat back on the next pass, since dead only makes it transparent and doesn't
    // remove it.
    bat_->setOpacity(call.progress.value_or(1));
}

void BatTutorial::fly(const tessomar::TimelineCall& call) {
    // The start repeats the sprite's position in create. Flight ends at 0.8 s, the moment of the
    // kill, so the bat is cut at (140, 50).
    const vec2 from{250, 100}, to{140, 50};
    bat_->setPosition(from + (to - from) * call.progress.value_or(1));
}

void BatTutorial::dead(const tessomar::TimelineCall&) {
    const auto at = bat_->getWorldCoordinates();
    bat_->setOpacity(0);
    tessomar::Sound::create("bat_death");
    // Equals the hand's move from (120, 70) to (170, 90), and has to follow it if that changes.
    const vec2 stroke{50, 20};
    SliceHit::create({.gesture = cutThrough(at, stroke),
                      .position = at,
                      .rotation = -app().config.game.bat.maxRotation,
                      .dead = true,
                      .spriteSet = "bat",
                      .velocity = vec2(140, 50) - vec2(250, 100) * 1.1});
}

const tessomar::ActionTable& BatTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"appear", &BatTutorial::appear},
                                              {"fly", &BatTutorial::fly},
                                              {"dead", &BatTutorial::dead}});
    return table;
}

}  // namespace pb
