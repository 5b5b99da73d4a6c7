#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "AnimalStage.h"
#include "Fingers.h"
#include "game/animals/FlyingAnimal.h"
#include "game/animals/Porcupine.h"
#include "game/animals/Raccoon.h"
#include "game/animals/Wolf.h"

// Who takes a gesture where the fox, the wolf, the rabbit, the raccoon, the
// porcupine, the tortoise and the flyers stand on one another, and what a
// wrong touch costs. Every animal but the porcupine has two health, so a hit
// shows as one health less (a held tortoise loses the seconds of the hold
// after its warm-up); the raccoon's arrow points along +x.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;

enum class Touch { Tap, StrokeAlong, StrokeAcross, Hold };

// A kind: "fox", "wolf", "coveredWolf", "rabbit", "raccoon", "porcupine", "wingedPorcupine",
// "tortoise", "bird", "bat".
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
        // The tortoise: a short touch is given back and offered to the others.
        {"tap: tortoise alone", {{"tortoise"}}, Touch::Tap, {}, {"missed tap"}},
        {"tap: fox over tortoise", {{"tortoise"}, {"fox"}}, Touch::Tap, {{"fox", 1}}, {}},
        {"tap: tortoise over porcupine",
         {{"tortoise"}, {"porcupine"}},
         Touch::Tap,
         {{"porcupine", 0}},
         {"mistake porcupine"}},
        {"hold: tortoise over porcupine",
         {{"tortoise"}, {"porcupine"}},
         Touch::Hold,
         {{"tortoise", 2 - 25.0 / 60}},
         {}},
        {"stroke: the tortoise takes no strokes",
         {{"tortoise"}},
         Touch::StrokeAlong,
         {},
         {"missed swipe"}},
        // The flyers: the bird outranks every tap target, the bat is cut with
        // whatever else the stroke crosses.
        {"tap: bird over fox", {{"fox"}, {"bird"}}, Touch::Tap, {{"bird", 1}}, {}},
        {"tap: bird over winged porcupine",
         {{"wingedPorcupine"}, {"bird"}},
         Touch::Tap,
         {{"bird", 1}},
         {}},
        {"tap: bird over tortoise", {{"tortoise"}, {"bird"}}, Touch::Tap, {{"bird", 1}}, {}},
        {"tap: the bat takes no taps", {{"bat"}}, Touch::Tap, {}, {"missed tap"}},
        {"stroke: bat and rabbit",
         {{"rabbit"}, {"bat"}},
         Touch::StrokeAlong,
         {{"bat", 1}, {"rabbit", 1}},
         {}},
        {"stroke: bat over porcupine",
         {{"porcupine"}, {"bat"}},
         Touch::StrokeAlong,
         {{"bat", 1}},
         {}},
        {"stroke: the bird takes no strokes", {{"bird"}}, Touch::StrokeAlong, {}, {"missed swipe"}},
        // A finger kept down is a tap once still for 0.1 s: the bird takes it,
        // and the push it becomes is still a miss.
        {"hold: bird alone", {{"bird"}}, Touch::Hold, {{"bird", 1}}, {"missed push"}},
        {"hold: the bat takes no holds", {{"bat"}}, Touch::Hold, {}, {"missed push"}},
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
        std::map<std::string, std::shared_ptr<pb::AnimalInterface>> animals;
        int point = 1;
        const auto flies = [](const std::string& kind) {
            return kind == "wingedPorcupine" || kind == "bird" || kind == "bat";
        };
        for (const auto& m : c.animals) {
            json o = optionsOf(m.kind);
            o["doNotHide"] = true;
            if (m.health) o["health"] = *m.health;
            pb::Spawner::Entry entry{.speed = 4};
            if (flies(m.kind))
                entry.startingPosition = tessomar::vec2{-35, 100};
            else
                entry.spawnPoint = point++;
            animals[m.kind] = h.addAs<pb::AnimalInterface>(o, entry);
        }
        h.seconds(0.3);
        // Everyone in the common place, and the flyers held there.
        const auto placeAll = [&] {
            for (const auto& m : c.animals) {
                auto& a = *animals[m.kind];
                const tessomar::vec2 at = place + tessomar::vec2{m.dx, 0};
                if (auto* f = dynamic_cast<pb::FlyingAnimal*>(&a)) {
                    if (!f->alive()) continue;
                    f->position = f->target = at;
                    f->velocity = {0, 0};
                    f->rotation = 0;
                    f->updateHitBox();
                    continue;
                }
                auto& g = dynamic_cast<pb::Animal&>(a);
                if (auto* p = dynamic_cast<pb::Porcupine*>(&g)) p->velocity = {0, 0};
                if (auto* r = dynamic_cast<pb::Raccoon*>(&g)) r->direction = 0;
                g.position = at;
                g.rotation = 0;
                g.updateGroup();
                g.updateHitBox();
            }
        };
        for (const auto& m : c.animals)
            ASSERT_EQ(animals[m.kind]->phase,
                      flies(m.kind) ? pb::AnimalPhase::Showing : pb::AnimalPhase::Idle)
                << m.kind;
        placeAll();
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
            EXPECT_NEAR(animal->hp, it == c.hpAfter.end() ? animal->maxHp : it->second, 1e-6)
                << kind;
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
