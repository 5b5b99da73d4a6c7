/*
 * Scripts the lessons in which a hand taps an animal, or leaves it alone, as looping lists of
 * timed beats. A create function sets the fields that tell its lesson apart, runs super, then
 * passes its beats and a loop length to setTimeline. Beats name their actions by string, and
 * actions() binds those strings to methods, adding a lesson's own to those of its base class. A
 * string in a beat must therefore match a table entry. The two lessons at the end have no beats
 * and reveal OK themselves.
 */
#include "tutorials/TapLessons.h"

#include "App.h"
#include "config/Game.h"
#include "game/Dovu.h"
#include "sfx/DestroyedFlower.h"
#include "sfx/GatlingHit.h"
#include "sfx/HammerHit.h"
#include "tessomar/Chunk.h"
#include "tutorials/LessonBeats.h"

namespace pb {

namespace {

using tessomar::vec2;

// The kill falls in the middle of the tap: tapHand runs from 1.0 to 1.2 and has the hand at its
// smallest at 1.1, when killAnimal and the check mark start. Moving the tap means moving those two
// with it. OK comes at 2.2, as the fade ends.
tessomar::Timeline foxBeats() {
    LessonBeats b;
    b.opening()
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand")
        .move(0.7, 1.0, LessonBeats::kPark, {164, 94})
        .at(0.8, "psycho")
        .span(1.0, 1.2, "tapHand")
        .at(1.1, "killAnimal")
        .success(1.1)
        .fadeOut(2.0)
        .at(2.2, "showOk");
    return b.take();
}

}  // namespace

// --- fox and its variants ---------------------------------------------------------------

void FoxTutorial::super(const Options& o) {
    // Assigned here, so a variant that sets animalType or weaponName before calling super has them
    // overwritten. Variants can set other fields first, as spriteSet and color are below.
    animalType = "fox";
    weaponName = "hammer";
    AnimalTutorial::super(o);
    // The loop lasts 3 s while the last beat is at 2.2, which leaves 0.8 s of rest before the next
    // pass starts with reset.
    setTimeline(foxBeats(), 3);
}

std::shared_ptr<FoxTutorial> FoxTutorial::create(const Options& o) {
    auto self = make<FoxTutorial>();
    self->super(o);
    return self;
}

// Also serves the three variants below, which inherit this action and so die with the fox's sound
// name.
void FoxTutorial::killAnimal(const tessomar::TimelineCall&) {
    hammerKill("fox_death");
}

const tessomar::ActionTable& FoxTutorial::actions() const {
    // Built once and shared by all fox lessons, so it holds method pointers and nothing that
    // belongs to one instance.
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"killAnimal", &FoxTutorial::killAnimal}});
    return table;
}

std::shared_ptr<FoxyQuobbleTutorial> FoxyQuobbleTutorial::create(const Options& o) {
    auto self = make<FoxyQuobbleTutorial>();
    self->spriteSet = "quobble";  // the fox's sounds stay: they follow the kind
    self->super(o);
    return self;
}

std::shared_ptr<GhostTutorial> GhostTutorial::create(const Options& o) {
    auto self = make<GhostTutorial>();
    self->super(o);
    // Set after super and on the animal's group, so the half alpha is separate from the opacity of
    // the sprite inside it.
    self->animalGroup().alpha = 0.5;
    return self;
}

std::shared_ptr<ShadowTutorial> ShadowTutorial::create(const Options& o) {
    auto self = make<ShadowTutorial>();
    // Set before super, like the other fields that describe the puppet.
    self->color = tessomar::Colour{0, 0, 0, 255};
    self->super(o);
    return self;
}

// --- wolf ---------------------------------------------------------------------------------

std::shared_ptr<WolfTutorial> WolfTutorial::create(const Options& o) {
    // The hand waits out the cover by drifting slowly from 0.9 to 2.0, then closes in within 0.2 s
    // and taps. Each move starts where the previous one ended; a different source would make the
    // hand jump. The tap spans 2.2 to 2.4, so the kill is at 2.3.
    auto self = make<WolfTutorial>();
    self->animalType = "wolf";
    self->weaponName = "hammer";
    self->super(o);
    LessonBeats b;
    b.opening()
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand")
        .at(0.7, "protect")
        .move(0.7, 0.9, LessonBeats::kPark, {172, 120})
        .move(0.9, 2.0, {172, 120}, {168, 115})
        .at(0.95, "protected")
        .at(1.75, "unprotect")
        .at(2.0, "vulnerable")
        .move(2.0, 2.2, {168, 115}, {160, 95})
        .span(2.2, 2.4, "tapHand")
        .at(2.3, "killAnimal")
        .success(2.3)
        .fadeOut(3.2)
        .at(3.4, "showOk");
    self->setTimeline(b.take(), 4);
    return self;
}

// Starts the covering animation at 0.7; the "protected" beat at 0.95 replaces it with the covered
// pose, which gives it 0.25 s. Unprotect and vulnerable pair up the same way, from 1.75 to 2.0.
void WolfTutorial::protect(const tessomar::TimelineCall&) {
    animal_->play("hide");
}

// The beat is called "protected", a C++ keyword, so the method needs another name.
void WolfTutorial::isProtected(const tessomar::TimelineCall&) {
    animal_->play("hidden");
}

void WolfTutorial::unprotect(const tessomar::TimelineCall&) {
    animal_->play("unhide");
}

// Ends the uncovering and changes the avatar's head in the same beat, where the fox and flower
// lessons have a separate "psycho" beat.
void WolfTutorial::vulnerable(const tessomar::TimelineCall&) {
    animal_->play("idle");
    dovu_->setHead("psycho");
}

void WolfTutorial::killAnimal(const tessomar::TimelineCall&) {
    hammerKill("wolf_death");
}

const tessomar::ActionTable& WolfTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"protect", &WolfTutorial::protect},
                                              {"protected", &WolfTutorial::isProtected},
                                              {"unprotect", &WolfTutorial::unprotect},
                                              {"vulnerable", &WolfTutorial::vulnerable},
                                              {"killAnimal", &WolfTutorial::killAnimal}});
    return table;
}

// --- flower -------------------------------------------------------------------------------

std::shared_ptr<FlowerTutorial> FlowerTutorial::create(const Options& o) {
    // Two taps at one spot, with no move between them: the first spans 1.0 to 1.2 and hits at 1.1,
    // the second spans 1.6 to 1.8 and kills at 1.7. The injured beat at 1.4 returns the puppet to
    // idle between the two.
    auto self = make<FlowerTutorial>();
    self->animalType = "fox";
    self->weaponName = "hammer";
    self->super(o);
    LessonBeats b;
    b.opening()
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand")
        .move(0.7, 1.0, LessonBeats::kPark, {160, 95})
        .at(0.8, "psycho")
        .span(1.0, 1.2, "tapHand")
        .at(1.1, "hitAnimal")
        .at(1.4, "injured")
        .span(1.6, 1.8, "tapHand")
        .at(1.7, "killAnimal")
        .success(1.7)
        .fadeOut(2.5)
        .at(2.7, "showOk");
    self->setTimeline(b.take(), 3.25);
    return self;
}

// Gives the flower back at the start of a pass, since the first tap of the previous pass took it
// off. The check avoids attaching a second one when it is still there.
void FlowerTutorial::reset(const tessomar::TimelineCall& call) {
    AnimalTutorial::reset(call);
    if (!animal_->getAttachment("flower")) animal_->attach("flower");
}

void FlowerTutorial::hitAnimal(const tessomar::TimelineCall&) {
    animal_->play("hit");
    tessomar::Sound::create("fox_hit");
    // The flower's world position has to be read before detach, as the burst appears where the
    // flower was. With no flower attached, only the hammer effect follows.
    if (auto flower = animal_->getAttachment("flower")) {
        DestroyedFlower::create({.position = flower->getWorldCoordinates()});
        animal_->detach("flower");
    }
    HammerHit::create({.position = animalScreenPosition()});
}

void FlowerTutorial::injured(const tessomar::TimelineCall&) {
    animal_->play("idle");
}

void FlowerTutorial::killAnimal(const tessomar::TimelineCall&) {
    hammerKill("fox_death");
}

const tessomar::ActionTable& FlowerTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"reset", &FlowerTutorial::reset},
                                              {"hitAnimal", &FlowerTutorial::hitAnimal},
                                              {"injured", &FlowerTutorial::injured},
                                              {"killAnimal", &FlowerTutorial::killAnimal}});
    return table;
}

// --- porcupine ----------------------------------------------------------------------------

std::shared_ptr<PorcupineTutorial> PorcupineTutorial::create(const Options& o) {
    // No beat moves or taps the hand: it appears at its parking place and fades while the animal
    // hides. The check mark starts at 1.9, just before hiding ends at 2.0. The beats fade hand and
    // check mark separately instead of calling fadeOut, because the hand leaves about a second
    // earlier and the animal is already gone.
    auto self = make<PorcupineTutorial>();
    self->animalType = "porcupine";
    self->weaponName = "no_touch";
    self->super(o);
    // Needs the puppet, so it comes after super.
    self->animal_->attach("fox_hat");
    LessonBeats b;
    b.opening()
        .span(0, 0.5, "showAnimal")
        .span(0.5, 0.6, "showHand")
        .span(1.5, 2.0, "hideAnimal")
        .span(1.75, 1.95, "hideHand")
        .success(1.9)
        .at(2.0, "animalHidenSound")
        .span(2.9, 3.1, "hideCheck")
        .at(3.1, "showOk");
    self->setTimeline(b.take(), 3.3);
    return self;
}

void PorcupineTutorial::animalHidenSound(const tessomar::TimelineCall&) {
    tessomar::Sound::create("animal_hidden");
}

const tessomar::ActionTable& PorcupineTutorial::actions() const {
    static const tessomar::ActionTable table(
        AnimalTutorial::actions(), {{"animalHidenSound", &PorcupineTutorial::animalHidenSound}});
    return table;
}

// --- bird ---------------------------------------------------------------------------------

std::shared_ptr<BirdTutorial> BirdTutorial::create(const Options& o) {
    // The flight, from 0 to 1.7, overlaps the three taps, and the hand moves left with the bird
    // meanwhile. Each hit comes just before the middle of its tap: the first tap spans 1.1 to 1.25
    // with its middle at 1.175, and the hit is at 1.17. The third hit and the death share 1.47,
    // with the hit listed first. There is no showAnimal beat, as this lesson uses its own sprite.
    auto self = make<BirdTutorial>();
    self->animalType = "bird";
    self->weaponName = "gatling";
    self->super(o);
    self->bird_ = self->own(
        tessomar::Sprite::create({.spriteSet = "bird",
                                  .animation = "idle",
                                  .display = {.group = self->group.get(),
                                              .position = {230, 80},
                                              .rotation = -app().config.game.bird.maxRotation,
                                              .opacity = 0}}));
    LessonBeats b;
    b.opening()
        .span(0, 0.5, "appear")
        .span(0, 1.7, "fly")
        .span(0.5, 0.6, "showHand")
        .move(0.8, 1.0, LessonBeats::kPark, {175, 95})
        .at(1.0, "psycho")
        .move(1.1, 1.6, {175, 95}, {148, 85})
        .span(1.1, 1.25, "tapHand")
        .span(1.25, 1.4, "tapHand")
        .span(1.4, 1.55, "tapHand")
        .at(1.17, "hit", {{"first", true}})
        .at(1.32, "hit")
        .at(1.47, "hit")
        .at(1.47, "dead")
        .success(1.55)
        .span(2.3, 2.5, "hideHand")
        .span(3.0, 3.2, "hideCheck")
        .at(3.2, "showOk");
    self->setTimeline(b.take(), 3.5);
    return self;
}

void BirdTutorial::appear(const tessomar::TimelineCall& call) {
    // A span calls its action repeatedly, so the animation and the sound start on the first frame
    // alone; otherwise they would restart throughout the fade.
    if (call.firstFrame) {
        bird_->play("idle");
        tessomar::Sound::create("bird_spawn");
    }
    bird_->setOpacity(call.progress.value_or(1));
}

// Moves in a straight line on the panel: halfway through, the bird is at (185, 65). It goes on
// moving the hidden sprite after the death at 1.47, until the span ends at 1.7.
void BirdTutorial::fly(const tessomar::TimelineCall& call) {
    const vec2 from{230, 80}, to{140, 50};
    bird_->setPosition(from + (to - from) * call.progress.value_or(1));
}

void BirdTutorial::hit(const tessomar::TimelineCall& call) {
    GatlingHit::create({.position = bird_->getWorldCoordinates(),
                        .blood = app().config.game.bird.simpleHitBloodQuantity});
    bird_->play("hit");
    // Beats without parameters carry a null json, and value() throws on anything but an object,
    // hence the test. Only the hit flagged "first" starts the cry, so three quick shots don't
    // stack three sounds.
    if (call.parameters.is_object() && call.parameters.value("first", false)) {
        if (hitSound_) hitSound_->stop();
        hitSound_ = tessomar::Sound::create("bird_hit");
    }
}

void BirdTutorial::dead(const tessomar::TimelineCall&) {
    // Hidden rather than destroyed, because the next pass shows the same sprite again. Its fade-in
    // ended at 0.5, so nothing raises the opacity before then.
    bird_->setOpacity(0);
    // Cuts the cry so that it doesn't run on under the death sound.
    if (hitSound_) hitSound_->stop();
    hitSound_.reset();
    tessomar::Sound::create("bird_death");
    const auto& tuning = app().config.game.bird;
    // The falling body is a separate sprite in another layer, so it takes the bird's world
    // coordinates, not its position on the panel, and copies its tilt.
    auto corpse = tessomar::Sprite::create({.spriteSet = "bird",
                                            .animation = "dead",
                                            .display = {.group = &app().groups[Layer::DeadAnimals],
                                                        .position = bird_->getWorldCoordinates(),
                                                        .rotation = bird_->rotation}});
    tessomar::Chunk::create({.target = std::static_pointer_cast<platform::DisplayObject>(
                                 corpse->getDisplayObject().shared_from_this()),
                             .associatedObject = corpse,
                             .startVelocity = {-75, tuning.deathYVelocity},
                             .acceleration = tuning.deathAcceleration});
}

void BirdTutorial::onDestroy() {
    if (hitSound_) hitSound_->stop();
    hitSound_.reset();
    AnimalTutorial::onDestroy();
}

const tessomar::ActionTable& BirdTutorial::actions() const {
    static const tessomar::ActionTable table(AnimalTutorial::actions(),
                                             {{"appear", &BirdTutorial::appear},
                                              {"fly", &BirdTutorial::fly},
                                              {"hit", &BirdTutorial::hit},
                                              {"dead", &BirdTutorial::dead}});
    return table;
}

// --- no animation -------------------------------------------------------------------------

std::shared_ptr<UnknownTutorial> UnknownTutorial::create(const Options& o) {
    // Sets no timeline, so the per-frame code returns early and the confused head set here is not
    // changed by any beat.
    auto self = make<UnknownTutorial>();
    self->animalType = "fox";
    self->weaponName = "unknown";
    self->super(o);
    self->dovu_->setHead("confused");
    self->revealOk();
    return self;
}

std::shared_ptr<MachineTutorial> MachineTutorial::create(const Options& o) {
    // Derives from WeaponTutorial directly, so there is no animal to name; the silhouette is the
    // lesson's own sprite, placed in panel coordinates.
    auto self = make<MachineTutorial>();
    self->weaponName = "unknown";
    self->super(o);
    self->shadow_ = self->own(
        tessomar::Sprite::create({.spriteSet = "machine_shadow",
                                  .animation = "black",
                                  .display = {.group = self->group.get(), .position = {155, 85}}}));
    self->dovu_->setHead("confused");
    self->revealOk();
    return self;
}

}  // namespace pb
