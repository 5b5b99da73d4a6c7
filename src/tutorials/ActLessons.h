#pragma once

#include <array>
#include <memory>

#include "tutorials/WeaponTutorial.h"

namespace pb {

class ChainsawHit;
class SpeedCounter;

// "new_gestures": the fox cut, the rabbit held, the tortoise tapped, one act
// each, the puppet replaced between acts.
class NewGesturesTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<NewGesturesTutorial> create(const Options& options);
    void setAnimalType(const tessomar::TimelineCall& call);
    void killFox(const tessomar::TimelineCall& call);
    void hitRabbit(const tessomar::TimelineCall& call);
    void killRabbit(const tessomar::TimelineCall& call);
    void killTortoise(const tessomar::TimelineCall& call);
    const std::string& kind() const { return animalType; }
    ChainsawHit& chainsaw() { return *chainsaw_; }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<ChainsawHit> chainsaw_;
};

// "speedrun": quick kills raise the speed gauge, a miss drops it.
class SpeedrunTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<SpeedrunTutorial> create(const Options& options);
    void enterFrame(const Frame& frame) override;
    void reset(const tessomar::TimelineCall& call) override;
    void killAnimal(const tessomar::TimelineCall& call);
    void setValue(const tessomar::TimelineCall& call);
    void createMistake(const tessomar::TimelineCall& call) override;
    SpeedCounter& counter() { return *counter_; }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<SpeedCounter> counter_;
};

// "rabbit_ninja": three thrown rabbits cut by one stroke; no puppet, no rock.
class RabbitNinjaTutorial : public WeaponTutorial {
public:
    static std::shared_ptr<RabbitNinjaTutorial> create(const Options& options);
    void reset(const tessomar::TimelineCall& call) override;
    void moveRabbit(const tessomar::TimelineCall& call);
    void killRabbit(const tessomar::TimelineCall& call);
    // Rabbit 1 to 3.
    tessomar::Sprite& rabbit(int id) { return *rabbits_.at(static_cast<std::size_t>(id - 1)); }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::array<std::shared_ptr<tessomar::Sprite>, 3> rabbits_;
};

}  // namespace pb
