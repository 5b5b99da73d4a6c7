#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "AnimalStage.h"
#include "Fingers.h"
#include "game/animals/Porcupine.h"
#include "game/animals/Raccoon.h"
#include "game/animals/Wolf.h"

// Who takes a gesture where the fox, the wolf, the rabbit, the raccoon and the
// porcupine stand on one another, and what a wrong touch costs. Every animal
// but the porcupine has two health, so a hit shows as one health less; the
// raccoon's arrow points along +x.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;

enum class Touch { Tap, StrokeAlong, StrokeAcross, Hold };

// A kind: "fox", "wolf", "coveredWolf", "rabbit", "raccoon", "porcupine", "wingedPorcupine".
struct Member {
    std::string kind;
    double dx = 0;  // from the common place, for the nearest-claimant tie-break
    std::optional<double> health;
};

struct Case {
    const char* name;
    std::vector<Member> animals;
    Touch touch;
    std::map<std::string, double> hpAfter;  // by kind; the others keep theirs
    Trace events;
};

json optionsOf(const std::string& kind) {
    if (kind == "wolf" || kind == "coveredWolf")
        return {{"type", "wolf"},
                {"health", 2},
                {"overrideProtect", true},
                {"startProtected", kind == "coveredWolf"}};
    if (kind == "wingedPorcupine") return {{"type", "porcupine"}, {"costumes", {"bird"}}};
    if (kind == "porcupine") return {{"type", "porcupine"}};
    return {{"type", kind}, {"health", 2}};
}

TEST(GroundAnimals, PriorityAndMistakeMatrix) {
    const tessomar::vec2 place{100, 130};
    const std::vector<Case> cases = {
        // Taps: the fox ranks above a ground porcupine and a covered wolf.
        {"tap: fox over porcupine", {{"fox"}, {"porcupine"}}, Touch::Tap, {{"fox", 1}}, {}},
        {"tap: uncovered wolf over porcupine",
         {{"wolf"}, {"porcupine"}},
         Touch::Tap,
         {{"wolf", 1}},
         {}},
        {"tap: covered wolf over fox", {{"coveredWolf"}, {"fox"}}, Touch::Tap, {{"fox", 1}}, {}},
        {"tap: covered wolf alone", {{"coveredWolf"}}, Touch::Tap, {}, {"mistake wolf"}},
        // Same rank: the nearer one takes it, and only its mistake is charged.
        {"tap: covered wolf nearer than porcupine",
         {{"coveredWolf", -2}, {"porcupine", 6}},
         Touch::Tap,
         {},
         {"mistake wolf"}},
        {"tap: porcupine nearer than covered wolf",
         {{"coveredWolf", 6}, {"porcupine", -2}},
         Touch::Tap,
         {{"porcupine", 0}},
         {"mistake porcupine"}},
        {"tap: porcupine alone",
         {{"porcupine"}},
         Touch::Tap,
         {{"porcupine", 0}},
         {"mistake porcupine"}},
        // A winged porcupine outranks everything on the ground.
        {"tap: winged porcupine over fox",
         {{"fox"}, {"wingedPorcupine"}},
         Touch::Tap,
         {{"wingedPorcupine", 0}},
         {"mistake porcupine"}},
        {"tap: slice animals take no taps",
         {{"rabbit"}, {"raccoon"}},
         Touch::Tap,
         {},
         {"missed tap"}},
        // Strokes: the slice kinds take them; the porcupine's claim is a mistake
        // claim that only counts when nothing else was cut.
        {"stroke: rabbit over porcupine",
         {{"rabbit"}, {"porcupine"}},
         Touch::StrokeAlong,
         {{"rabbit", 1}},
         {}},
        {"stroke along the arrow: raccoon and rabbit",
         {{"rabbit"}, {"raccoon"}, {"porcupine"}},
         Touch::StrokeAlong,
         {{"rabbit", 1}, {"raccoon", 1}},
         {}},
        // The rabbit's remanent box still takes the final stroke, so the raccoon
        // has nothing to counter. (A flower rabbit left alive no longer claims
        // the gesture that cut it, and the raccoon then counters the final stroke.)
        {"stroke across the arrow: the rabbit only",
         {{"rabbit", 0, 1}, {"raccoon"}},
         Touch::StrokeAcross,
         {{"rabbit", 0}},
         {"dead rabbit"}},
        {"stroke across the arrow: counter over porcupine",
         {{"raccoon"}, {"porcupine"}},
         Touch::StrokeAcross,
         {},
         {"missed swipe noDamage"}},
        {"stroke: porcupine alone",
         {{"porcupine"}},
         Touch::StrokeAlong,
         {{"porcupine", 0}},
         {"mistake porcupine"}},
        {"stroke: tap animals take no strokes",
         {{"fox"}, {"wolf"}},
         Touch::StrokeAlong,
         {},
         {"missed swipe"}},
        // A finger held on a lone porcupine: punished once it counts as a push.
        {"hold: porcupine alone",
         {{"porcupine"}},
         Touch::Hold,
         {{"porcupine", 0}},
         {"mistake porcupine"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        std::map<std::string, std::shared_ptr<pb::Animal>> animals;
        int point = 1;
        for (const auto& m : c.animals) {
            json o = optionsOf(m.kind);
            o["doNotHide"] = true;
            if (m.health) o["health"] = *m.health;
            pb::Spawner::Entry entry{.speed = 4};
            if (m.kind == "wingedPorcupine")
                entry.startingPosition = tessomar::vec2{-35, 100};
            else
                entry.spawnPoint = point++;
            animals[m.kind] = h.add(o, entry);
        }
        h.seconds(0.3);
        for (const auto& m : c.animals) {
            auto& a = *animals[m.kind];
            ASSERT_EQ(a.phase, m.kind == "wingedPorcupine" ? pb::AnimalPhase::Showing
                                                           : pb::AnimalPhase::Idle)
                << m.kind;
            if (auto* p = dynamic_cast<pb::Porcupine*>(&a)) p->velocity = {0, 0};
            if (auto* r = dynamic_cast<pb::Raccoon*>(&a)) r->direction = 0;
            a.position = place + tessomar::vec2{m.dx, 0};
            a.rotation = 0;
            a.updateGroup();
            a.updateHitBox();
        }
        h.events();
        const tessomar::vec2 at = place + tessomar::vec2{0, -14};
        switch (c.touch) {
            case Touch::Tap:
                h.tap(at);
                break;
            case Touch::StrokeAlong:
                pbtest::strokeThrough(h, at, 0);
                break;
            case Touch::StrokeAcross:
                pbtest::strokeThrough(h, at, 90);
                break;
            case Touch::Hold:
                pbtest::holdOn(h, at, 0.5);
                break;
        }
        EXPECT_EQ(h.events(), c.events);
        for (const auto& [kind, animal] : animals) {
            const auto it = c.hpAfter.find(kind);
            EXPECT_EQ(animal->hp, it == c.hpAfter.end() ? animal->maxHp : it->second) << kind;
        }
    }
}

}  // namespace

namespace {

// A stroke that starts on a tickle animal (a stand-in that holds the gesture
// with a "big" hit) and runs across a raccoon against its arrow, or across a
// porcupine: nothing happens while the finger moves; when the tickle gives its
// hit back at the release, the raccoon counters or the porcupine punishes.
TEST(GroundAnimals, AWrongStrokeOutOfATickleIsJudgedWhenItEnds) {
    struct Case {
        const char* kind;
        Trace atTheEnd;
    };
    for (const Case& c :
         {Case{"raccoon", {"missed swipe noDamage"}}, Case{"porcupine", {"mistake porcupine"}}}) {
        SCOPED_TRACE(c.kind);
        AnimalStage h;
        auto animal = h.add({{"type", c.kind}, {"doNotHide", true}}, {.speed = 4});
        h.seconds(0.3);
        if (auto* r = dynamic_cast<pb::Raccoon*>(animal.get())) r->direction = 0;
        const tessomar::vec2 box = animal->hitArea().center;
        const tessomar::vec2 start = box - tessomar::vec2{0, 36};
        auto tickle = pbtest::TestGroundAnimal::create({.name = "tickle",
                                                        .type = "armadillo",
                                                        .position = start,
                                                        .width = 20,
                                                        .height = 20,
                                                        .holds = pb::HitType::Big,
                                                        .trace = &h.trace});
        h.events();
        auto& input = h.rt.platform().input();
        const auto finger = input.touchBegan({start.x, start.y});
        h.frames(1);
        for (int i = 1; i <= 5; ++i) {
            input.touchMoved(finger, {start.x, start.y + 14.0 * i});
            h.frames(1);
        }
        EXPECT_EQ(h.events(), Trace{}) << "judged only at the end";
        EXPECT_EQ(animal->hp, 1);
        input.touchEnded(finger, {start.x, start.y + 70});
        h.frames(1);
        EXPECT_EQ(h.events(), c.atTheEnd);
    }
}

}  // namespace
