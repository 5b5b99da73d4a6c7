#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/ClaimPriority.h"
#include "game/animals/RectangleAnimal.h"

namespace pb {

struct SwipeDetected;
struct TapDetected;

// The animal that must not be touched. It comes out like any ground animal,
// stays a shorter while and leaves, and its escape is no mistake. A gesture
// that ends up on it is punished: it laughs and slides away, and the player is
// charged a "porcupine" mistake.
//
// Options: `canDie` (a touch kills it instead), `doNotSendMistake` (punishes
// without charging: cut-scenes), `stuffedAnimal` (a decoy dressed as one of
// `costumes`, answering with a spinning "Nope!"), `costumes` and
// `hatProbability` (the hat of another kind; the bird hat gives it wings and it
// flies straight across the sky), `flower` (sometimes a flower, which never
// drops).
class Porcupine : public RectangleAnimal {
public:
    static constexpr ClaimPriority kTapPriority = ClaimPriority::tap("porcupine", 2);
    static constexpr ClaimPriority kFlyingTapPriority = ClaimPriority::tap("flyingPorcupine", 7);
    // A slice on it is a mistake; so is the potential mistake it leaves on a tap.
    static constexpr ClaimPriority kSwipePriority = ClaimPriority::mistakeSwipe("porcupine", 1);

    static std::shared_ptr<Porcupine> create(const AnimalOptions& options);

    // Winged porcupines alive, in the whole game: a hat draw avoids the bird
    // while one flies.
    static int wingedAlive() { return wingedAlive_; }

    bool stuffedAnimal = false;
    bool doNotSendMistake = false;
    std::vector<std::string> costumes;
    double hatProbability = 1;
    std::string costume;      // the drawn hat or disguise; empty for none
    tessomar::vec2 velocity;  // a winged one's, units a second
    double nopeTimer = 0;     // a touched decoy slides away when it runs out

    void show(const AnimalShowOptions& options) override;
    using AnimalInterface::hit;
    void hit(Gesture& gesture) override;
    void mistakeHit(Gesture& gesture) override;
    bool takesMistakes() const override { return true; }
    void enterFrame(const Frame& frame) override;
    void tessomarSprite(const tessomar::DisplayEvent& event) override;

    // The costume a hat draw gives from this list: uniform, without a winged
    // hat (the bird's) while a winged porcupine is alive; empty when nothing is left to draw.
    static std::string drawHat(const std::vector<std::string>& costumes);

protected:
    void init(const AnimalOptions& options);
    // Not a release: a winged one leaves the count of winged porcupines.
    void onDestroy() override;
    virtual void tapDetected(const TapDetected& event);
    virtual void swipeDetected(const SwipeDetected& event);

private:
    void dressAsDecoy();
    void putOnHat(const std::string& kind);
    void stickArrow();
    void punished();
    bool flewAway() const;

    static inline int wingedAlive_ = 0;
};

}  // namespace pb
