/*
 * Sets the stage for the kill lessons and supplies the actions their timelines call by name. A
 * lesson fills in the protected settings, such as weaponName or animalType, and then calls super,
 * which runs the base class's super first and reads those settings while building the pieces.
 * After that the timeline drives everything: an action does its one-time work on the first frame
 * and derives the rest from the call's progress. The kill helpers are for the lessons themselves
 * and are not in the action tables.
 */
#include "tutorials/WeaponTutorial.h"

#include <map>

#include "App.h"
#include "game/Dovu.h"
#include "game/MusicPlayer.h"
#include "game/items/ZoomingSprite.h"
#include "hud/WoodText.h"
#include "sfx/EffectUtils.h"
#include "sfx/GestureMistake.h"
#include "sfx/Glitch.h"
#include "sfx/HammerHit.h"
#include "sfx/Narrator.h"
#include "sfx/SliceHit.h"
#include "sfx/Stroke.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"

namespace pb {

// Shifts an icon so that it looks centred in its panel. The drill's {5, 0} puts it at (217, 46)
// instead of (212, 46); a weapon that is not listed stays at the centre.
tessomar::vec2 WeaponTutorial::weaponOffset(const std::string& weapon) {
    static const std::map<std::string, tessomar::vec2> offsets = {
        {"hammer", {-5, -2}}, {"katana", {0, 0}},      {"no_touch", {-1, -2}},
        {"drill", {5, 0}},    {"chainsaw", {-10, -4}}, {"gatling", {-7, -4}},
        {"unknown", {-2, 0}}, {"feather", {0, -4}},    {"rope", {1, 3}},
        {"pendulum", {0, 0}}, {"shuriken", {2, -1}},   {"retractor", {0, 0}},
        {"bat", {-5, 0}}};
    const auto it = offsets.find(weapon);
    return it == offsets.end() ? tessomar::vec2{0, 0} : it->second;
}

std::string WeaponTutorial::titleText(const std::optional<std::string>& own,
                                      const Options& options) {
    // The lesson's own title wins over the option's, and a title that is set but empty still
    // counts as set.
    if (own) return *own;
    if (options.title) return *options.title;
    const auto& id = options.levelId;
    if (id.is_number_integer())
        return tessomar::translate("stage") + " " + std::to_string(id.get<long long>());
    // Fractional ids go through dump because std::to_string would pad them: 4.5 stays "4.5" and
    // does not become "4.500000". An id that is neither number nor string gives an empty title.
    if (id.is_number()) return tessomar::translate("stage") + " " + id.dump();
    if (id.is_string()) return tessomar::translate("stage") + " " + id.get<std::string>();
    return "";
}

Stroke WeaponTutorial::cutThrough(const tessomar::vec2& at, const tessomar::vec2& stroke) {
    // For a stroke of (0, 40) through (100, 50) the points are (100, 30), (100, 50) and (100, 70),
    // and the angle is 90 - 0 = 90.
    return {.points = {at - stroke * 0.5, at, at + stroke * 0.5}, .angle = 90 - stroke.angle()};
}

void WeaponTutorial::super(const Options& o) {
    Tutorial::super(o);
    auto* g = group.get();
    dovu_ = own(Dovu::create({.position = tessomar::vec2(70, 135),
                              .group = g,
                              .body = "empty",
                              .head = "neutral",
                              .hasPlan = true,
                              .glitch = o.glitch}));
    weaponBackground_ =
        own(tessomar::Sprite::create({.spriteSet = "background",
                                      .animation = "weapon",
                                      .display = {.group = g, .position = kWeaponPanel}}));
    weapon_ = own(ZoomingSprite::create(
        {.sprite = {.spriteSet = "weapon",
                    .animation = weaponName,
                    .display = {.group = g, .position = kWeaponPanel + weaponOffset(weaponName)}},
         .zoom = 1.2,
         .period = 5}));
    // Starts invisible; showCheck and hideCheck move its opacity from there.
    check_ = own(
        tessomar::Sprite::create({.spriteSet = "check",
                                  .animation = "success",
                                  .display = {.group = g, .position = {105, 62}, .opacity = 0}}));
    levelIdText_ = own(WoodText::create({.style = "orange",
                                         .text = titleText(title, o),
                                         .group = g,
                                         .position = tessomar::vec2(23, 34),
                                         .size = 14,
                                         .anchor = "cl",
                                         .fixSize = true}));
    MusicPlayer::play("music_ambient");
}

// The timeline loops, so a round has to begin without the verdict of the last one. The mark's
// scale can stay as it is, because showCheck sets it on every call.
void WeaponTutorial::reset(const tessomar::TimelineCall& call) {
    Tutorial::reset(call);
    check_->setOpacity(0);
    dovu_->setHead("neutral");
}

void WeaponTutorial::createMistake(const tessomar::TimelineCall& call) {
    Narrator::say("mistake");
    // The call's parameters must be a JSON object, since value() throws on any other JSON type.
    GestureMistake::create(
        {.position = pointOf(call.parameters.value("position", nlohmann::json()))});
}

void WeaponTutorial::showSuccess(const tessomar::TimelineCall& call) {
    // The mark's animation and the head are chosen once; the later frames only carry on the fade
    // and zoom in showCheck.
    if (call.firstFrame) {
        check_->play("success");
        dovu_->setHead("success");
    }
    showCheck(call);
}

void WeaponTutorial::showFail(const tessomar::TimelineCall& call) {
    if (call.firstFrame) {
        check_->play("fail");
        dovu_->setHead("fail");
    }
    showCheck(call);
}

void WeaponTutorial::showCheck(const tessomar::TimelineCall& call) {
    // The mark shrinks into place while it fades in: at p = 0.25 its opacity is 0.25 and its scale
    // 1.75, at p = 1 it is opaque at scale 1. A call without progress jumps straight to the end
    // state.
    const double p = call.progress.value_or(1);
    check_->setOpacity(p);
    check_->setScale(2 - p);
}

void WeaponTutorial::hideCheck(const tessomar::TimelineCall& call) {
    // The head turns neutral as the fade begins, not when the mark is gone.
    if (call.firstFrame) dovu_->setHead("neutral");
    check_->setOpacity(1 - call.progress.value_or(1));
}

void WeaponTutorial::psycho(const tessomar::TimelineCall&) {
    // Nothing here times this look: it lasts until another action, such as reset or hideCheck,
    // sets the head again.
    dovu_->setHead("psycho");
}

const tessomar::ActionTable& WeaponTutorial::actions() const {
    // Built once and shared by the lessons. The entries for virtual methods reach a lesson's
    // override through the member pointer, so overriding showSuccess needs no new entry, while a
    // new action does.
    static const tessomar::ActionTable table(Tutorial::actions(),
                                             {{"reset", &WeaponTutorial::reset},
                                              {"createMistake", &WeaponTutorial::createMistake},
                                              {"showSuccess", &WeaponTutorial::showSuccess},
                                              {"showFail", &WeaponTutorial::showFail},
                                              {"showCheck", &WeaponTutorial::showCheck},
                                              {"hideCheck", &WeaponTutorial::hideCheck},
                                              {"psycho", &WeaponTutorial::psycho}});
    return table;
}

// --- the animal ------------------------------------------------------------------------

void AnimalTutorial::super(const Options& o) {
    WeaponTutorial::super(o);
    // The group carries the puppet and its glitch, so it must exist before both. It starts in the
    // lowered pose, where the puppet waits until showAnimal slides it up.
    animalGroup_ = own(platform::Group::create());
    animalGroup_->x = kLowered.x;
    animalGroup_->y = kLowered.y;
    group->insert(animalGroup_);
    makePuppet(spriteSet.value_or(animalType));
    if (o.glitch) {
        glitch_ = own(Glitch::create({.group = animalGroup_.get(), .position = {0, 0}}));
        // Kept still until the animal appears: showAnimal starts it and fadeAnimal stops it.
        glitch_->stop();
    }
    // Created after the animal's group went into the window, so the rock covers the puppet that
    // rises from behind it.
    rock_ =
        own(tessomar::Sprite::create({.spriteSet = "tutorial",
                                      .animation = "rock",
                                      .display = {.group = group.get(), .position = {140, 100}}}));
    // Without a boss sign_ stays null, just as glitch_ does without the glitch look; the accessors
    // for both return pointers for that reason.
    if (isBoss)
        sign_ = own(
            tessomar::Sprite::create({.spriteSet = "sign",
                                      .animation = "danger",
                                      .display = {.group = group.get(), .position = {105, 120}}}));
}

void AnimalTutorial::makePuppet(const std::string& set) {
    // The last puppet goes before the next is made.
    own(animal_, [&] {
        // Sent to the back of the group so that a puppet made later still lies under the glitch.
        // Its mask begins at {0, 0} and takes the slide's offset with the next pose.
        return tessomar::Sprite::create(
            {.spriteSet = set,
             .animation = idleAnimation,
             .display = {.group = animalGroup_.get(), .toBack = true, .color = color},
             .mask =
                 tessomar::Sprite::Mask{.image = effects::maskFile("cut"), .position = {0, 0}}});
    });
}

void AnimalTutorial::pose(double p) {
    // Group and mask move together. At p = 0.5 the group is at (149, 92), turned by 10, and the
    // mask at (0, 24). The mask travels down relative to the puppet while the group goes up, so
    // the cut stays low and more of the animal comes into view.
    const auto at = kLowered + (kRaised - kLowered) * p;
    animalGroup_->x = at.x;
    animalGroup_->y = at.y;
    animalGroup_->rotation = kRaisedRotation * p;
    animal_->setMaskPosition(kMaskLowered + (kMaskRaised - kMaskLowered) * p);
}

void AnimalTutorial::showAnimal(const tessomar::TimelineCall& call) {
    // Undoes whatever ended the last round: the "dead" animation of a hammer blow, the hiding of a
    // cut, the opacity of a fade.
    if (call.firstFrame) {
        animal_->play(idleAnimation);
        animal_->show();  // a cut puppet was hidden
        animal_->setOpacity(1);
        if (glitch_) glitch_->start();
        if (!lcdHandheld) tessomar::Sound::create(animalType + "_spawn");
    }
    pose(call.progress.value_or(1));
}

void AnimalTutorial::hideAnimal(const tessomar::TimelineCall& call) {
    // The same slide backwards: progress 0.25 gives pose(0.75), and a call without progress puts
    // the animal fully down.
    pose(1 - call.progress.value_or(1));
}

void AnimalTutorial::fadeAnimal(const tessomar::TimelineCall& call) {
    // Fades the puppet where it stands, without moving the group; showAnimal brings the opacity
    // back.
    animal_->setOpacity(1 - call.progress.value_or(1));
    if (glitch_) glitch_->stop();
}

tessomar::vec2 AnimalTutorial::animalScreenPosition() {
    // World coordinates include the group's slide and tilt, so the kill effects, which are created
    // without a group, land on the animal as it is seen.
    return animal_->getWorldCoordinates();
}

double AnimalTutorial::groupRotation() const {
    return animalGroup_->rotation;
}

void AnimalTutorial::hammerKill(const std::string& deathSound) {
    // The puppet stays visible here and plays its death itself, whereas sliceKill hides it and
    // lets the effect take its place.
    animal_->play("dead");
    tessomar::Sound::create(deathSound);
    HammerHit::create({.position = animalScreenPosition(), .dead = true});
}

void AnimalTutorial::sliceKill(const std::string& deathSound, const std::string& set,
                               const tessomar::vec2& stroke, bool lcd) {
    const auto at = animalScreenPosition();
    animal_->hide();
    tessomar::Sound::create(deathSound);
    // The cut takes over the puppet's position and the group's tilt, so it matches the pose at the
    // moment of the kill. The lcd flag sets both the bloodless and the handheld look.
    SliceHit::create({.gesture = cutThrough(at, stroke),
                      .position = at,
                      .rotation = groupRotation(),
                      .dead = true,
                      .spriteSet = set,
                      .noBlood = lcd,
                      .lcdHandheld = lcd});
}

const tessomar::ActionTable& AnimalTutorial::actions() const {
    // The base table is fetched by a qualified call; a plain actions() would dispatch back to this
    // override while its table is still being built.
    static const tessomar::ActionTable table(WeaponTutorial::actions(),
                                             {{"showAnimal", &AnimalTutorial::showAnimal},
                                              {"hideAnimal", &AnimalTutorial::hideAnimal},
                                              {"fadeAnimal", &AnimalTutorial::fadeAnimal}});
    return table;
}

}  // namespace pb
