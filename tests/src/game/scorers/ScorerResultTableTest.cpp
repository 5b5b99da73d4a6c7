// The scorer's own result table: "levelScore" reports the hearts the level
// earned; the hearts badges change only what the table gives back.
#include <memory>
#include <string>

#include "game/animals/AnimalEvents.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "game/scorers/ArcadeScorer.h"
#include "game/scorers/ScoreValueRow.h"
#include "src/game/BetweenLevels.h"

namespace {

// Adds kills to the between-levels fixture. Here the scorer really earns its counts from events,
// and the table it creates is then played to its end.
class ScorerResultTable : public pbtest::BetweenLevels {
protected:
    void kill(double onScreen) {
        auto animal = pbtest::TestGroundAnimal::create({});
        animal->points = 100;
        animal->time = onScreen;
        rt.fw().bus.send(pb::AnimalDead{animal});
        animal->destroy();
    }
};

// In the first row 9 of 10 animals are killed and 9 of 10 are fast, so both shares are met: 3
// hearts. In the second 8 of 10 and 2 of 10 miss both, leaving 1. The extra heart raises what is
// given from 3 to 4, and without regeneration nothing is given, even with the extra one.
TEST_F(ScorerResultTable, TheReportedHeartsAreTheLevelsWhateverTheTableGives) {
    struct Case {
        const char* name;
        bool regen, extra;
        int fastKills, slowKills, escapes;
        int hearts;  // reported
        int given;   // healed by the table
    };
    const Case cases[] = {
        {"both rows earn a heart", true, false, 9, 0, 1, 3, 3},
        {"only the top heart", true, false, 2, 6, 2, 1, 1},
        {"a second top heart", true, true, 9, 0, 0, 3, 4},
        {"no regeneration", false, true, 9, 0, 0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pb::RunModifiers m;
        m.heart.regen = c.regen;
        m.heart.extra = c.extra;
        auto scorer = pb::ArcadeScorer::create({.levelId = 2,
                                                .difficulty = pb::Difficulty::Hard,
                                                .modifiers = m,
                                                .speedKillTime = 1.5});
        for (int i = 0; i < c.fastKills; ++i) kill(0.5);
        for (int i = 0; i < c.slowKills; ++i) kill(3);
        for (int i = 0; i < c.escapes; ++i)
            rt.fw().bus.send(pb::Mistake{.type = pb::MistakeType::Hidden});
        std::vector<pb::LevelScore> scores;
        auto listening = rt.fw().bus.on<pb::LevelScore>(
            [&scores](const pb::LevelScore& e) { scores.push_back(e); });
        // Each heart given is one entry in heals, so the list must be empty before the table
        // starts.
        heals.clear();
        auto table = scorer->createScoreTable({.canSave = true, .totalScore = 5000});
        ASSERT_EQ(scores.size(), 1u);
        ASSERT_TRUE(table);
        // The lambda holds its own reference to the table, which is why drive is reset before the
        // table is destroyed.
        drive = [table](const pb::Frame& f) {
            if (table->alive()) table->enterFrame(f);
        };
        // The limit of 600 frames turns a table that never finishes into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 600 && !table->finished(); ++i) rt.frames(1);
        ASSERT_TRUE(table->finished());
        EXPECT_EQ(scores[0].hearts, c.hearts);
        EXPECT_EQ(static_cast<int>(heals.size()), c.given);
        ASSERT_TRUE(table->row("baseScore"));
        EXPECT_EQ(table->row("baseScore")->total(), scores[0].base);
        drive = nullptr;
        table->destroy();
        scorer->destroy();
    }
}

}  // namespace
