/*
 * Scripts three lessons as timelines of named beats: three ways to kill, a speedrun and thrown
 * rabbits. Each create sets its fields, lets super build the common stage, adds its own sprites or
 * counter and then hands over the beats. While the timeline plays, each beat's name is looked up
 * in the lesson's action table, which extends the base lesson's. Hand moves and kills are separate
 * beats that meet only through their times and points, so a change to one needs the same change in
 * the other.
 */
#include "tutorials/ActLessons.h"

#include <cmath>

#include "game/SpeedCounter.h"
#include "sfx/ChainsawHit.h"
#include "sfx/HammerHit.h"
#include "sfx/SliceHit.h"
#include "sfx/TortoiseExplode.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tutorials/LessonBeats.h"

namespace pb {

namespace {

using tessomar::vec2;
constexpr vec2 kPark = LessonBeats::kPark;

}  // namespace

// --- new gestures --------------------------------------------------------------------------

std::shared_ptr<NewGesturesTutorial> NewGesturesTutorial::create(const Options& o) {
    auto self = make<NewGesturesTutorial>();
    self->animalType = "fox";
    self->weaponName = "unknown";
    self->super(o);
    // Made once, up front: hitRabbit starts it and killRabbit stops it, both without a check.
    self->chainsaw_ = self->own(ChainsawHit::create({.animalType = "tortoise"}));
    // Three acts start at 0, 3 and 6 s, each after the animal before has faded (by 2.7 and 5.4 s),
    // so the puppet is swapped out of sight. The fox dies at 1.2 s, halfway through the hand's
    // stroke. The rabbit is held from 4.05 to 4.8 s, and the tortoise dies at 7.1 s, in the middle
    // of the tap.
    LessonBeats b;
    // The fox, cut.
    b.at(0, "reset")
        .at(0, "setAnimalType", {{"animalType", "fox"}})
        .place(0, kPark)
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand")
        .move(0.7, 1.0, kPark, {140, 100})
        .at(0.9, "psycho")
        .span(1.0, 1.1, "pushHand")
        .move(1.1, 1.3, {140, 100}, {200, 80})
        .at(1.2, "killFox")
        .success(1.2)
        .span(1.25, 1.35, "releaseHand")
        .move(2.2, 2.5, {200, 80}, kPark)
        .span(2.5, 2.7, "hideCheck")
        .span(2.5, 2.7, "fadeAnimal");
    // The rabbit, held.
    b.at(3.0, "setAnimalType", {{"animalType", "rabbit"}})
        .span(3.0, 3.5, "showAnimal")
        .move(3.7, 4.0, kPark, {163, 95})
        .at(4.0, "psycho")
        .span(4.0, 4.1, "pushHand")
        .at(4.05, "hitRabbit")
        .at(4.8, "killRabbit")
        .success(4.8)
        .span(4.85, 5.05, "releaseHand")
        .move(5.05, 5.45, {163, 95}, kPark)
        .span(5.2, 5.4, "fadeAnimal")
        .span(5.2, 5.4, "hideCheck");
    // The tortoise, tapped.
    b.at(6.0, "setAnimalType", {{"animalType", "tortoise"}})
        .span(6.0, 6.5, "showAnimal")
        .move(6.7, 7.0, kPark, {163, 95})
        .at(6.8, "psycho")
        .span(7.0, 7.2, "tapHand")
        .at(7.1, "killTortoise")
        .success(7.1)
        .fadeOut(8.0)
        .at(8.5, "showOk");
    self->setTimeline(b.take(), 8.5);
    return self;
}

void NewGesturesTutorial::setAnimalType(const tessomar::TimelineCall& call) {
    animalType = call.parameters.value("animalType", "fox");
    // Replaces the puppet that the later beats of the act show, hit and fade.
    makePuppet(animalType);
}

void NewGesturesTutorial::killFox(const tessomar::TimelineCall&) {
    // The vector (60, -20) is the hand's move from 1.1 to 1.3 s in create. Change both together,
    // or the cut will not follow the hand.
    sliceKill("fox_slice_death", "fox", vec2(200, 80) - vec2(140, 100));
}

void NewGesturesTutorial::hitRabbit(const tessomar::TimelineCall&) {
    animal_->play("hit");
    // The saw runs on until killRabbit stops it, so the timeline must hold both beats in this
    // order.
    chainsaw_->start({.position = animalScreenPosition(), .rotation = groupRotation()});
}

void NewGesturesTutorial::killRabbit(const tessomar::TimelineCall&) {
    animal_->play("dead");
    chainsaw_->stop();
    TortoiseExplode::create({.position = animalScreenPosition()});
    tessomar::Sound::create("rabbit_push_death");
}

void NewGesturesTutorial::killTortoise(const tessomar::TimelineCall&) {
    hammerKill("tortoise_death");
}

const tessomar::ActionTable& NewGesturesTutorial::actions() const {
    // The names must match the beats in create. Beats that are not listed here, such as
    // "showAnimal", come from the base table.
    static const tessomar::ActionTable table(
        AnimalTutorial::actions(), {{"setAnimalType", &NewGesturesTutorial::setAnimalType},
                                    {"killFox", &NewGesturesTutorial::killFox},
                                    {"hitRabbit", &NewGesturesTutorial::hitRabbit},
                                    {"killRabbit", &NewGesturesTutorial::killRabbit},
                                    {"killTortoise", &NewGesturesTutorial::killTortoise}});
    return table;
}

// --- speedrun ------------------------------------------------------------------------------

std::shared_ptr<SpeedrunTutorial> SpeedrunTutorial::create(const Options& o) {
    auto self = make<SpeedrunTutorial>();
    self->animalType = "fox";
    self->weaponName = "hammer";
    self->title = tessomar::translate("speedrun");
    self->super(o);
    // Made after super, because it goes into the lesson's group, and before the timeline, because
    // reset and setValue use it unchecked.
    self->counter_ =
        self->own(SpeedCounter::create({.position = {125, 140}, .group = self->group.get()}));
    // The hand stays at this point for all the taps.
    const vec2 strike{164, 94};
    LessonBeats b;
    b.opening().span(0, 0.5, "showAnimal").span(0.5, 0.6, "showHand").move(0.7, 1.0, kPark, strike);
    // Three kills, each sooner after its rise than the last.
    struct Kill {
        double rise, risen, psycho, tap, value, fadeFrom, fadeTo;
    };
    // The first kill has a rise of -1, since the opening beats have already shown the fox. From
    // rise to hit the second takes 0.4 s and the third 0.3 s, and the counter climbs to 0.1, 0.2
    // and 0.3.
    for (const Kill k :
         {Kill{-1, -1, 0.8, 1.0, 0.1, 1.3, 1.8}, Kill{2.0, 2.3, 2.3, 2.3, 0.2, 2.5, 3.0},
          Kill{3.1, 3.25, 3.3, 3.3, 0.3, 3.5, 4.0}}) {
        if (k.rise >= 0) b.span(k.rise, k.risen, "showAnimal");
        // The tap lasts 0.2 s and strikes at its middle: a tap at 2.3 kills at 2.4.
        const double hit = k.tap + 0.1;
        b.at(k.psycho, "psycho")
            .span(k.tap, k.tap + 0.2, "tapHand")
            .at(hit, "killAnimal")
            .at(hit, "setValue", {{"value", k.value}})
            .success(hit)
            .span(k.fadeFrom, k.fadeTo, "fadeAnimal")
            .span(k.fadeTo, k.fadeTo + 0.2, "hideCheck");
    }
    // The miss.
    b.span(4.3, 4.5, "tapHand")
        .at(4.4, "createMistake", {{"position", point({180, 80})}})
        .span(4.4, 4.6, "showFail")
        .at(4.5, "setValue", {{"value", 0}})
        .at(5.0, "showOk")
        .span(5.5, 5.7, "hideHand")
        .span(5.5, 5.7, "hideCheck");
    self->setTimeline(b.take(), 7);
    return self;
}

void SpeedrunTutorial::enterFrame(const Frame& frame) {
    // The counter gets its frames from here, so without this call it would not move on. It is
    // skipped while not yet made or already gone.
    if (counter_ && counter_->alive()) counter_->enterFrame(frame);
    AnimalTutorial::enterFrame(frame);
}

void SpeedrunTutorial::reset(const tessomar::TimelineCall& call) {
    // Empties the counter so that a lesson starting over does not show the value of the last
    // round.
    counter_->setValue(0);
    AnimalTutorial::reset(call);
}

void SpeedrunTutorial::killAnimal(const tessomar::TimelineCall&) {
    hammerKill("fox_death");
}

void SpeedrunTutorial::setValue(const tessomar::TimelineCall& call) {
    counter_->setValue(call.parameters.value("value", 0.0));
}

void SpeedrunTutorial::createMistake(const tessomar::TimelineCall& call) {
    // Adds just the sound of the miss; the mark itself, at the position given in the beat, is left
    // to the base.
    tessomar::Sound::create("hammer_miss");
    AnimalTutorial::createMistake(call);
}

const tessomar::ActionTable& SpeedrunTutorial::actions() const {
    // "reset" and "createMistake" are listed here so that this lesson's versions run; each passes
    // the call on to the base itself.
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"reset", &SpeedrunTutorial::reset},
                                              {"killAnimal", &SpeedrunTutorial::killAnimal},
                                              {"setValue", &SpeedrunTutorial::setValue},
                                              {"createMistake", &SpeedrunTutorial::createMistake}});
    return table;
}

// --- rabbit ninja --------------------------------------------------------------------------

std::shared_ptr<RabbitNinjaTutorial> RabbitNinjaTutorial::create(const Options& o) {
    auto self = make<RabbitNinjaTutorial>();
    self->weaponName = "katana";
    self->super(o);
    // Made after super, as they need the lesson's group, and kept hidden until their throw begins.
    // The same three sprites serve every round.
    for (auto& rabbit : self->rabbits_)
        rabbit = self->own(
            tessomar::Sprite::create({.spriteSet = "rabbit",
                                      .animation = "idle",
                                      .display = {.group = self->group.get(), .visible = false}}));
    LessonBeats b;
    b.opening();
    struct Throw {
        int id;
        double from, to, x1, x2, y1, y2, rotationSpeed;
    };
    // Each throw covers 0.6 of its arc, just past the top, and its span ends at the moment of the
    // kill. Rabbit 3 is then at about (204, 62), where the hand arrives at 3.2 s at (200, 60).
    // Changing a time or a path means checking the hand's moves below.
    for (const Throw t :
         {Throw{1, 0.6, 3.6, 50, 160, 200, 60, 60}, Throw{2, 0.5, 3.5, 140, 150, 200, 45, 20},
          Throw{3, 0.5, 3.2, 240, 180, 200, 55, -120}})
        b.span(t.from, t.to, "moveRabbit",
               {{"id", t.id},
                {"x1", t.x1},
                {"x2", t.x2},
                {"y1", t.y1},
                {"y2", t.y2},
                {"pathPercent", 0.6},
                {"rotationSpeed", t.rotationSpeed}});
    b.span(2.0, 2.2, "showHand")
        .move(2.2, 2.8, kPark, {220, 120})
        .span(2.5, 2.6, "pushHand")
        .move(2.8, 3.2, {220, 120}, {200, 60})
        .move(3.2, 3.5, {200, 60}, {150, 75})
        .move(3.5, 3.8, {150, 75}, {100, 100})
        .at(3.2, "killRabbit",
            {{"id", 3}, {"handTraveling", point(vec2(200, 60) - vec2(220, 120))}})
        .at(3.5, "killRabbit",
            {{"id", 2}, {"handTraveling", point(vec2(100, 100) - vec2(150, 75))}})
        .at(3.6, "killRabbit",
            {{"id", 1}, {"handTraveling", point(vec2(100, 100) - vec2(150, 75))}})
        .at(4.0, "showOk");
    // Made after the set, unlike the other lessons; it still plays from the window's idle on.
    self->setTimeline(b.take(), 6);
    return self;
}

void RabbitNinjaTutorial::reset(const tessomar::TimelineCall& call) {
    // Hides rabbits that a round broken off halfway may have left in the air.
    for (auto& rabbit : rabbits_) rabbit->setVisible(false);
    WeaponTutorial::reset(call);
}

void RabbitNinjaTutorial::moveRabbit(const tessomar::TimelineCall& call) {
    const auto& p = call.parameters;
    auto& r = rabbit(p.value("id", 1));
    // Shown on the first frame alone: doing it on each frame could bring back a rabbit that
    // killRabbit has just hidden.
    if (call.firstFrame) r.setVisible(true);
    const double progress = call.progress.value_or(1);
    const double u = progress * p.value("pathPercent", 1.0);
    const double x1 = p.value("x1", 0.0), x2 = p.value("x2", 0.0);
    const double y1 = p.value("y1", 0.0), y2 = p.value("y2", 0.0);
    // x runs evenly while y follows half a sine wave: y1 at u = 0, y2 at 0.5 and y1 again at 1.
    // Rabbit 1 stops at u = 0.6, at about (116, 67).
    r.setPosition({x1 + (x2 - x1) * u, y1 - std::sin(u * M_PI) * (y1 - y2)});
    // The turn uses the whole progress, not the shortened path, so rabbit 3 has turned by the full
    // -120 degrees when it is cut.
    r.setRotation(progress * p.value("rotationSpeed", 0.0));
}

void RabbitNinjaTutorial::killRabbit(const tessomar::TimelineCall& call) {
    auto& r = rabbit(call.parameters.value("id", 1));
    const vec2 stroke = pointOf(call.parameters.value("handTraveling", nlohmann::json()));
    // The halves go to a layer outside the lesson's group, so they need the rabbit's world place,
    // not its place in the group.
    const auto at = r.getWorldCoordinates();
    r.setVisible(false);
    tessomar::Sound::create("rabbit_death");
    // No sprite is handed over, so both halves are new ones and the hidden rabbit stays whole for
    // the next round.
    SliceHit::create({.gesture = cutThrough(at, stroke),
                      .position = at,
                      .rotation = r.rotation,
                      .dead = true,
                      .spriteSet = "rabbit"});
}

const tessomar::ActionTable& RabbitNinjaTutorial::actions() const {
    // "reset" replaces the base action so that the rabbits are hidden too; the other two are this
    // lesson's own.
    static const tessomar::ActionTable table(WeaponTutorial::actions(),
                                             {{"reset", &RabbitNinjaTutorial::reset},
                                              {"moveRabbit", &RabbitNinjaTutorial::moveRabbit},
                                              {"killRabbit", &RabbitNinjaTutorial::killRabbit}});
    return table;
}

}  // namespace pb
