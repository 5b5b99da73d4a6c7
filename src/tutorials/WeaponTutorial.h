#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sfx/Stroke.h"
#include "tessomar/Colour.h"
#include "tutorials/Tutorial.h"

namespace pb {

class Dovu;
class Glitch;
class WoodText;
class ZoomingSprite;

// The stage set of a kill lesson: the avatar holding the plan on the left, the
// level's weapon pulsing in the top right, a check mark for the verdict and
// the title in the top left.
class WeaponTutorial : public Tutorial {
public:
    // Icon offsets from the panel's centre, by weapon.
    static tessomar::vec2 weaponOffset(const std::string& weapon);
    // "Stage 4", the lesson's own title, the option's, or nothing.
    static std::string titleText(const std::optional<std::string>& own, const Options& options);

    virtual void createMistake(const tessomar::TimelineCall& call);
    virtual void showSuccess(const tessomar::TimelineCall& call);
    void showFail(const tessomar::TimelineCall& call);
    void showCheck(const tessomar::TimelineCall& call);
    void hideCheck(const tessomar::TimelineCall& call);
    void psycho(const tessomar::TimelineCall& call);
    void reset(const tessomar::TimelineCall& call) override;

    Dovu& dovu() { return *dovu_; }
    tessomar::Sprite& check() { return *check_; }
    WoodText& levelIdText() { return *levelIdText_; }
    ZoomingSprite& weapon() { return *weapon_; }

    // Inside the panel's top right corner.
    static constexpr tessomar::vec2 kWeaponPanel{212, 46};

    // The gesture of a cut through `at` along the hand's stroke: the stroke
    // centred on the point, its angle turned from the vectors' convention
    // (0 along +y) to the gesture's (0 along +x).
    static Stroke cutThrough(const tessomar::vec2& at, const tessomar::vec2& stroke);

protected:
    // Set by the lesson before `super`.
    std::string weaponName = "unknown";
    std::optional<std::string> title;

    void super(const Options& options);
    const tessomar::ActionTable& actions() const override;

    std::shared_ptr<Dovu> dovu_;
    std::shared_ptr<tessomar::Sprite> weaponBackground_, check_;
    std::shared_ptr<ZoomingSprite> weapon_;
    std::shared_ptr<WoodText> levelIdText_;
};

// A kill lesson with its animal: a puppet that slides up from behind a rock,
// cut off below by the mask "cut".
class AnimalTutorial : public WeaponTutorial {
public:
    virtual void showAnimal(const tessomar::TimelineCall& call);
    virtual void hideAnimal(const tessomar::TimelineCall& call);
    void fadeAnimal(const tessomar::TimelineCall& call);

    // The raised and lowered poses of the animal group, and of the mask.
    static constexpr tessomar::vec2 kLowered{140, 120}, kRaised{158, 64};
    static constexpr double kRaisedRotation = 20;
    static constexpr tessomar::vec2 kMaskLowered{0, -16}, kMaskRaised{0, 64};

    tessomar::Sprite& animal() { return *animal_; }
    platform::Group& animalGroup() { return *animalGroup_; }
    tessomar::Sprite& rock() { return *rock_; }
    Glitch* glitch() { return glitch_.get(); }
    tessomar::Sprite* sign() { return sign_.get(); }

protected:
    // Set by the lesson before `super`.
    std::string animalType = "fox";
    std::optional<std::string> spriteSet;
    std::string idleAnimation = "idle";
    std::optional<tessomar::Colour> color;
    bool isBoss = false;
    bool lcdHandheld = false;

    void super(const Options& options);
    const tessomar::ActionTable& actions() const override;

    // A new puppet of that set, idle, masked, at the group's origin.
    void makePuppet(const std::string& set);
    // The slide for p from lowered (0) to raised (1).
    void pose(double p);
    tessomar::vec2 animalScreenPosition();
    double groupRotation() const;
    // The kill effects: a hammer blow, or a cut along the hand's stroke.
    void hammerKill(const std::string& deathSound);
    void sliceKill(const std::string& deathSound, const std::string& set,
                   const tessomar::vec2& stroke, bool lcd = false);

    std::shared_ptr<platform::Group> animalGroup_;
    tessomar::Slot<tessomar::Sprite> animal_;
    std::shared_ptr<tessomar::Sprite> rock_, sign_;
    std::shared_ptr<Glitch> glitch_;
};

}  // namespace pb
