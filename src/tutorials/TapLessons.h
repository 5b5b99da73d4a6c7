#pragma once

#include <memory>

#include "tessomar/Sound.h"
#include "tutorials/WeaponTutorial.h"

namespace pb {

// "fox": one tap kills. Its variants change only the puppet.
class FoxTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<FoxTutorial> create(const Options& options);
    void killAnimal(const tessomar::TimelineCall& call);

protected:
    void super(const Options& options);
    const tessomar::ActionTable& actions() const override;
};

// "foxy_quobble": the hidden fox character, with the fox's sounds.
class FoxyQuobbleTutorial : public FoxTutorial {
public:
    static std::shared_ptr<FoxyQuobbleTutorial> create(const Options& options);
};

// "ghost": a half-seen fox.
class GhostTutorial : public FoxTutorial {
public:
    static std::shared_ptr<GhostTutorial> create(const Options& options);
};

// "shadow": a black fox.
class ShadowTutorial : public FoxTutorial {
public:
    static std::shared_ptr<ShadowTutorial> create(const Options& options);
};

// "wolf": wait while it covers itself, tap once it uncovers.
class WolfTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<WolfTutorial> create(const Options& options);
    void protect(const tessomar::TimelineCall& call);
    void isProtected(const tessomar::TimelineCall& call);
    void unprotect(const tessomar::TimelineCall& call);
    void vulnerable(const tessomar::TimelineCall& call);
    void killAnimal(const tessomar::TimelineCall& call);

protected:
    const tessomar::ActionTable& actions() const override;
};

// "flower": the first tap breaks the flower, the second kills.
class FlowerTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<FlowerTutorial> create(const Options& options);
    void reset(const tessomar::TimelineCall& call) override;
    void hitAnimal(const tessomar::TimelineCall& call);
    void injured(const tessomar::TimelineCall& call);
    void killAnimal(const tessomar::TimelineCall& call);

protected:
    const tessomar::ActionTable& actions() const override;
};

// "porcupine": leave it alone until it hides.
class PorcupineTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<PorcupineTutorial> create(const Options& options);
    void animalHidenSound(const tessomar::TimelineCall& call);

protected:
    const tessomar::ActionTable& actions() const override;
};

// "bird": three quick taps on a bird in flight; the puppet stays down.
class BirdTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<BirdTutorial> create(const Options& options);
    void appear(const tessomar::TimelineCall& call);
    void fly(const tessomar::TimelineCall& call);
    void hit(const tessomar::TimelineCall& call);
    void dead(const tessomar::TimelineCall& call);

    tessomar::Sprite& bird() { return *bird_; }
    tessomar::Sound* hitSound() const { return hitSound_.get(); }

protected:
    const tessomar::ActionTable& actions() const override;
    // Cuts its sound short: a playing sound would outlive the lesson.
    void onDestroy() override;

private:
    std::shared_ptr<tessomar::Sprite> bird_;
    std::shared_ptr<tessomar::Sound> hitSound_;
};

// "unknown": no animation; the fox waits behind its rock and OK shows at once.
class UnknownTutorial : public AnimalTutorial {
public:
    static std::shared_ptr<UnknownTutorial> create(const Options& options);
};

// "machine": the machine's silhouette, no animation, OK at once.
class MachineTutorial : public WeaponTutorial {
public:
    static std::shared_ptr<MachineTutorial> create(const Options& options);

private:
    std::shared_ptr<tessomar::Sprite> shadow_;
};

}  // namespace pb
