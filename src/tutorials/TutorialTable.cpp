/*
 * Registers the game's lesson windows under string keys and opens one on request. Each registered
 * class is wrapped in a small factory function, so registering builds no window; that happens when
 * create is called with a key and the options for the lesson. The shared table is filled on the
 * first call of game() and handed out as const, so adding lessons through add() works only on a
 * table of the caller's own.
 */
#include "tutorials/TutorialTable.h"

#include "tutorials/ActLessons.h"
#include "tutorials/BossLessons.h"
#include "tutorials/CutLessons.h"
#include "tutorials/TapLessons.h"

namespace pb {

namespace {

// Instantiated once per lesson class. L needs a static create that takes the options and returns a
// pointer convertible to shared_ptr<Tutorial>; a class without one fails to compile here.
template <class L>
TutorialTable::Create lesson() {
    return [](const Tutorial::Options& o) -> std::shared_ptr<Tutorial> { return L::create(o); };
}

}  // namespace

const TutorialTable& TutorialTable::game() {
    // A function-local static: the lambda runs once, on first use, and the language makes that
    // safe across threads.
    static const TutorialTable table = [] {
        TutorialTable t;
        t.add("fox", lesson<FoxTutorial>());
        t.add("foxy_quobble", lesson<FoxyQuobbleTutorial>());
        t.add("ghost", lesson<GhostTutorial>());
        t.add("shadow", lesson<ShadowTutorial>());
        t.add("wolf", lesson<WolfTutorial>());
        t.add("flower", lesson<FlowerTutorial>());
        t.add("porcupine", lesson<PorcupineTutorial>());
        t.add("bird", lesson<BirdTutorial>());
        t.add("rabbit", lesson<RabbitTutorial>());
        t.add("fast", lesson<FastTutorial>());
        t.add("lcd_handheld", lesson<LcdHandheldTutorial>());
        t.add("raccoon", lesson<RaccoonTutorial>());
        t.add("random_raccoon", lesson<RandomRaccoonTutorial>());
        t.add("tortoise", lesson<TortoiseTutorial>());
        t.add("frog", lesson<FrogTutorial>());
        t.add("skunk", lesson<SkunkTutorial>());
        t.add("bat", lesson<BatTutorial>());
        t.add("new_gestures", lesson<NewGesturesTutorial>());
        t.add("speedrun", lesson<SpeedrunTutorial>());
        t.add("rabbit_ninja", lesson<RabbitNinjaTutorial>());
        t.add("wildboar", lesson<WildboarTutorial>());
        t.add("snake", lesson<SnakeTutorial>());
        t.add("snake_follow", lesson<SnakeFollowTutorial>());
        t.add("armadillo", lesson<ArmadilloTutorial>());
        t.add("armadillo_overheat", lesson<ArmadilloOverheatTutorial>());
        t.add("bear", lesson<BearTutorial>());
        t.add("unknown", lesson<UnknownTutorial>());
        t.add("machine", lesson<MachineTutorial>());
        return t;
    }();
    return table;
}

TutorialTable& TutorialTable::add(std::string key, Create create) {
    lessons_[std::move(key)] = std::move(create);
    return *this;
}

bool TutorialTable::has(std::string_view key) const {
    // The map's std::less<> compares keys with a string_view directly, so no temporary std::string
    // is built.
    return lessons_.find(key) != lessons_.end();
}

std::shared_ptr<Tutorial> TutorialTable::create(std::string_view key,
                                                const Tutorial::Options& options) const {
    const auto it = lessons_.find(key);
    // Calling an empty std::function would throw std::bad_function_call, so an entry holding one
    // gives nullptr, like an unknown key.
    if (it == lessons_.end() || !it->second) return nullptr;
    return it->second(options);
}

}  // namespace pb
