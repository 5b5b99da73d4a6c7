#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/animals/Animal.h"
#include "tessomar/Context.h"

namespace pb {

// The base of the animals killed by a whole gesture that starts on them (a
// tickle, circles): it claims every new finger that lands on it with a "big"
// hit, so the finger is no miss while it works, follows it as its listener,
// and can give it back, after which the gesture judges itself on its own.
// `Attributes` is what the kind keeps per finger (made by `gestureAdded`).
template <class Attributes>
class BigGestureAnimal : public Animal {
public:
    struct Tracked {
        std::weak_ptr<Gesture> gesture;
        Attributes attributes;
    };

    // A finger holds it alone: no new one is claimed. The kind's stopHit clears it.
    bool gestureCaught = false;
    std::map<std::uint64_t, Tracked> gestures;

    // Makes one finger exclusive: every other one is given back.
    void catchGesture(Gesture& gesture) {
        gestureCaught = true;
        std::vector<std::shared_ptr<Gesture>> others;
        for (const auto& [id, t] : gestures)
            if (auto g = t.gesture.lock(); g && id != gesture.id()) others.push_back(g);
        for (const auto& g : others) resetGesture(*g);
    }

    // Forgets the finger and hands it back to its own judgement (it may be a
    // miss then). A gesture that has already ended is left alone.
    void resetGesture(Gesture& gesture) {
        if (!gesture.alive()) return;
        gestures.erase(gesture.id());
        gesture.removeListener(*this);
        gesture.removeHit(HitType::Big);
        gesture.resetType();
    }

    void gestureEnded(Gesture& gesture) override {
        if (gestures.erase(gesture.id()) && beingHit) stopHit();
    }

    Attributes* attributesOf(const Gesture& gesture) {
        const auto it = gestures.find(gesture.id());
        return it == gestures.end() ? nullptr : &it->second.attributes;
    }

protected:
    void init(const AnimalOptions& options) {
        Animal::init(options);
        own(tessomar::ctx().bus.on<GestureStarted>(
            callback<BigGestureAnimal>([](BigGestureAnimal& a, const GestureStarted& e) {
                if (e.gesture) a.gestureStarted(*e.gesture);
            })));
    }

    // The claim: alive, open to gestures, held by no finger, and landed on.
    virtual void gestureStarted(Gesture& gesture) {
        if (hp <= 0 || !vulnerable || gestureCaught || !collide(gesture.firstPoint())) return;
        gesture.addHit(HitType::Big);
        gesture.addListener(sharedSelf<BigGestureAnimal>());
        gestures[gesture.id()] = Tracked{
            std::static_pointer_cast<Gesture>(gesture.shared_from_this()), gestureAdded(gesture)};
    }
    virtual Attributes gestureAdded(Gesture& gesture) = 0;

    // Tracked fingers alive now, as a list: giving one back changes the map.
    std::vector<std::shared_ptr<Gesture>> trackedGestures() const {
        std::vector<std::shared_ptr<Gesture>> out;
        for (const auto& [id, t] : gestures)
            if (auto g = t.gesture.lock(); g && g->alive()) out.push_back(g);
        return out;
    }
};

}  // namespace pb
