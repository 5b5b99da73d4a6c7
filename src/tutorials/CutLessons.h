#pragma once

#include <memory>

#include "tessomar/Sound.h"
#include "tutorials/WeaponTutorial.h"

namespace pb {

class ChainsawHit;
class FartClouds;

// "rabbit": press, cut across, release.
class RabbitTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<RabbitTutorial> create(const Options& options);
    void killAnimal(const tessomar::TimelineCall& call);

protected:
    const tessomar::ActionTable& actions() const override;
    tessomar::vec2 stroke_{60, -20};
};

// "fast": a rabbit that sinks back at once, cut on its way down.
class FastTutorial : public RabbitTutorial {
public:
    static std::shared_ptr<FastTutorial> create(const Options& options);
};

// "lcd_handheld": the rabbit cut in the handheld-LCD look; it pops up in one step.
class LcdHandheldTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<LcdHandheldTutorial> create(const Options& options);
    void showAnimal(const tessomar::TimelineCall& call) override;
    void killAnimal(const tessomar::TimelineCall& call);

protected:
    const tessomar::ActionTable& actions() const override;
};

// "raccoon": cut along the arrow, which turns by more than 90° every pass.
class RaccoonTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<RaccoonTutorial> create(const Options& options);
    void reset(const tessomar::TimelineCall& call) override;
    virtual void rotateArrow(const tessomar::TimelineCall& call);
    void placeHand(const tessomar::TimelineCall& call);
    void slice(const tessomar::TimelineCall& call);
    void killAnimal(const tessomar::TimelineCall& call);
    void showOkSecond(const tessomar::TimelineCall& call);

    // A whole number of degrees 0..360 that differs from `previous` by more
    // than 90° both ways round, from the draw given.
    static int nextDirection(int previous, const std::function<int()>& draw);

    double direction = 0;
    bool secondTime = false;
    tessomar::vec2 lineStart, lineEnd;
    tessomar::Sprite* arrow() const { return arrow_.get(); }

protected:
    void super(const Options& options);
    const tessomar::ActionTable& actions() const override;
    void turnArrow(double degrees);

    std::shared_ptr<tessomar::Sprite> arrow_;
};

// "random_raccoon": the arrow swings into place while the raccoon rises.
class RandomRaccoonTutorial : public RaccoonTutorial {
public:
    static std::shared_ptr<RandomRaccoonTutorial> create(const Options& options);
    void reset(const tessomar::TimelineCall& call) override;
    void rotateArrow(const tessomar::TimelineCall& call) override;

    double startDirection = 0;

protected:
    const tessomar::ActionTable& actions() const override;
};

// "tortoise": press and hold.
class TortoiseTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<TortoiseTutorial> create(const Options& options);
    void hitAnimal(const tessomar::TimelineCall& call);
    void killAnimal(const tessomar::TimelineCall& call);
    ChainsawHit& chainsaw() { return *chainsaw_; }

protected:
    void onHide() override;
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<ChainsawHit> chainsaw_;
};

// "frog": two fingers pull apart.
class FrogTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<FrogTutorial> create(const Options& options);
    void reset(const tessomar::TimelineCall& call) override;
    void dead(const tessomar::TimelineCall& call);

protected:
    const tessomar::ActionTable& actions() const override;
};

// "skunk": after the fart, one circle around it.
class SkunkTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<SkunkTutorial> create(const Options& options);
    void fart(const tessomar::TimelineCall& call);
    void sick(const tessomar::TimelineCall& call);
    void circle(const tessomar::TimelineCall& call);
    void die(const tessomar::TimelineCall& call);
    FartClouds* clouds() const { return clouds_.get(); }

protected:
    void onHide() override;
    const tessomar::ActionTable& actions() const override;

private:
    void stopClouds();
    std::shared_ptr<FartClouds> clouds_;
};

// "bat": cut the bat in flight; the puppet stays down.
class BatTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<BatTutorial> create(const Options& options);
    void appear(const tessomar::TimelineCall& call);
    void fly(const tessomar::TimelineCall& call);
    void dead(const tessomar::TimelineCall& call);
    tessomar::Sprite& bat() { return *bat_; }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<tessomar::Sprite> bat_;
};

}  // namespace pb
