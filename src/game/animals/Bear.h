#pragma once

#include <memory>
#include <string>

#include "game/animals/BossFlight.h"
#include "game/animals/RectangleAnimal.h"
#include "tessomar/Actions.h"
#include "tessomar/TimelinePlayer.h"

namespace tessomar {
class ParticleEmitter;
}

namespace pb {

class Bees;

// The helmeted boss that no gesture hurts: its level swipes beehives into it
// and calls `hit` for each strike, which costs one health and dents the
// helmet; the last throws the helmet off. Beaten in a wave without the kill
// it retreats sweating with bees over its head; a killable boss is flung up,
// falls back onto the centre, stomps and takes eight more strikes from the
// rain of hives its level sends; a bear that is no boss (or a boss marked
// `noFinish`) dies at once. Its death: a blood-spotted fall, then the head
// bursts and bleeds in bursts before the body fades.
class Bear : public RectangleAnimal, public tessomar::Actionable {
public:
    static std::shared_ptr<Bear> create(const AnimalOptions& options);

    static constexpr int kBloodSpotFrame = 35;  // of "dead"

    std::string helmetName;  // "helmet_" and the helmet's name; empty without one
    std::shared_ptr<tessomar::Sprite> helmetAttachment;
    tessomar::Slot<Bees> bees;
    bool noFinish = false;
    BossFlight flight;
    tessomar::Slot<tessomar::TimelinePlayer> explosionTimeline;
    std::shared_ptr<tessomar::ParticleEmitter> bearBloodGeyserEmitter, bearSplatters;

    Bear();

    void setHelmet(const std::string& name);
    void show(const AnimalShowOptions& options) override;
    void hide(bool force = false) override;
    void onBossHidden() override;
    using AnimalInterface::hit;
    // One hive strike.
    void hit() override;
    void hit(Gesture&) override {}
    void die(const AnimalDieOptions& options = {}) override;
    void enterFrame(const Frame& frame) override;
    void tessomarSprite(const tessomar::DisplayEvent& event) override;

    // The death timeline's actions.
    void hideBees(const tessomar::TimelineCall& call);
    void hideShadow(const tessomar::TimelineCall& call);
    void startBleeding(const tessomar::TimelineCall& call);
    void stopBleeding(const tessomar::TimelineCall& call);
    void earlyFade(const tessomar::TimelineCall& call);
    void fade(const tessomar::TimelineCall& call);

protected:
    void init(const AnimalOptions& options);
    const tessomar::ActionTable& actions() const override;

private:
    void throwHelmet();
    void beaten();
    void land();
    void bloodSpots();
    void explode();
    void setBees(tessomar::vec2 offset);
    void dropBees();

    double shadowFadeFrom_ = 0;
};

}  // namespace pb
