#pragma once

#include <memory>
#include <vector>

#include "tessomar/Sound.h"
#include "tutorials/WeaponTutorial.h"

namespace pb {

class ArmadilloTears;
class Bees;
class ChainsawHit;
class Thermometer;

// "wildboar": twelve rapid taps; from the second pass it rises injured.
class WildboarTutorial : public AnimalTutorial {
public:
    static constexpr int kTaps = 12;
    static constexpr double kFirstTap = 1.0, kTapLength = 0.15, kTapPause = 0.05;

    static std::shared_ptr<WildboarTutorial> create(const Options& options);
    void reset(const tessomar::TimelineCall& call) override;
    void startHit(const tessomar::TimelineCall& call);
    void hit(const tessomar::TimelineCall& call);
    void angry(const tessomar::TimelineCall& call);
    const std::string& idle() const { return idleAnimation; }
    tessomar::Sound* hitSound() const { return hitSound_.get(); }

protected:
    // Cuts its sound short: a playing sound would outlive the lesson.
    void onDestroy() override;
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<tessomar::Sound> hitSound_;
};

// "snake": four circles around the eyes. "snake_follow": a held finger
// follows the swinging eyes 0.2 s behind them.
class SnakeTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<SnakeTutorial> create(const Options& options);
    void circle(const tessomar::TimelineCall& call);
    void dizzy(const tessomar::TimelineCall& call);
    tessomar::Sprite& eyes() { return *eyes_; }
    // The eyes at that angle, in window coordinates.
    static tessomar::vec2 eyesAt(double angle);

protected:
    void super(const Options& options);
    const tessomar::ActionTable& actions() const override;
    void placeEyes(double angle);

    std::shared_ptr<tessomar::Sprite> eyes_;
};

class SnakeFollowTutorial : public SnakeTutorial {
public:
    static constexpr tessomar::vec2 kHandCentre{170, 65};
    static constexpr double kHandRadius = 35;

    static std::shared_ptr<SnakeFollowTutorial> create(const Options& options);
    void hit(const tessomar::TimelineCall& call);
    void setEyesRotation(const tessomar::TimelineCall& call);
    void moveHandCircular(const tessomar::TimelineCall& call);
    void dizzy(const tessomar::TimelineCall& call);
    double eyesAngle = 0;

protected:
    const tessomar::ActionTable& actions() const override;
};

// "armadillo": tickled until it cries, along one path shared by every window.
class ArmadilloTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<ArmadilloTutorial> create(const Options& options);
    // The 20 points of the tickle, drawn the first time a lesson needs them.
    static const std::vector<tessomar::vec2>& ticklePath();
    // Tests draw it again.
    static void forgetTicklePath();

    void initTears(const tessomar::TimelineCall& call);
    void laugh(const tessomar::TimelineCall& call);
    void angry(const tessomar::TimelineCall& call);
    void hideAnimal(const tessomar::TimelineCall& call) override;
    ArmadilloTears& tears() { return *tears_; }
    tessomar::Sound* laughSound() const { return laugh_.get(); }

protected:
    void onHide() override;
    // Cuts its sound short: a playing sound would outlive the lesson.
    void onDestroy() override;
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<ArmadilloTears> tears_;
    std::shared_ptr<tessomar::Sound> laugh_;
};

// "armadillo_overheat": a hold let go in time, then one that overheats.
class ArmadilloOverheatTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<ArmadilloOverheatTutorial> create(const Options& options);
    void showAnimal(const tessomar::TimelineCall& call) override;
    void showThermometer(const tessomar::TimelineCall& call);
    void hideThermometer(const tessomar::TimelineCall& call);
    void hit(const tessomar::TimelineCall& call);
    void cooldown(const tessomar::TimelineCall& call);
    void showSuccess(const tessomar::TimelineCall& call) override;
    void createMistake(const tessomar::TimelineCall& call) override;
    Thermometer& thermometer() { return *thermometer_; }
    double heat = 0;

protected:
    void onHide() override;
    // Cuts its sound short: a playing sound would outlive the lesson.
    void onDestroy() override;
    const tessomar::ActionTable& actions() const override;

private:
    void takeOffSteam();
    std::shared_ptr<ChainsawHit> chainsaw_;
    std::shared_ptr<Thermometer> thermometer_;
    std::shared_ptr<tessomar::Sound> laugh_;
};

// "bear": a swipe knocks the falling hive into the bear.
class BearTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<BearTutorial> create(const Options& options);
    void enterFrame(const Frame& frame) override;
    void reset(const tessomar::TimelineCall& call) override;
    void playSpawnSound(const tessomar::TimelineCall& call);
    void moveHive(const tessomar::TimelineCall& call);
    void hitHive(const tessomar::TimelineCall& call);
    void hitBear(const tessomar::TimelineCall& call);
    tessomar::Sprite& hive() { return *hive_; }
    Bees* bees() const { return bees_.get(); }

protected:
    void onHide() override;
    // Cuts its sound short: a playing sound would outlive the lesson.
    void onDestroy() override;
    const tessomar::ActionTable& actions() const override;

private:
    void newBees(platform::Group& host, const tessomar::vec2& offset);
    std::shared_ptr<platform::Group> hiveGroup_;
    std::shared_ptr<tessomar::Sprite> hive_;
    tessomar::Slot<Bees> bees_;
    std::shared_ptr<tessomar::Sound> hiveSound_;
};

}  // namespace pb
