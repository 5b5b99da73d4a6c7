// The particle types table: its reading, defaults and errors, the shipped
// entries, and their setup from the generated sheets.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "config/Config.h"
#include "config/Debug.h"
#include "config/Particles.h"
#include "platform/Particles.h"
#include "support/GeneratedSheets.h"
#include "support/TestRuntime.h"

namespace {

using platform::EmissionShape;

// Reads the shipped file anew at each call, so the tests below judge the data the game really uses
// rather than a copy of it.
tessomar::ParticleTypes shipped() {
    return pb::loadParticles(pbtest::sourceDir() / "runtimedata/config/particles.json");
}

TEST(ParticleTypes, AbsentPropertiesTakeTheirDefaults) {
    // The entry gives just the sprite set and the animation, so the values checked below come from
    // the parser's own defaults.
    const auto types =
        pb::parseParticles(nlohmann::ordered_json::parse(
                               R"({"bare": {"spriteSet": "particle", "animation": "dust"}})"),
                           "particles.json");
    const auto& p = types.at("bare").properties;
    EXPECT_EQ(p.shape, EmissionShape::Point);
    EXPECT_EQ(p.radius, 0);
    EXPECT_EQ(p.minRadius, 0);
    EXPECT_EQ(p.speed, 0);
    EXPECT_EQ(p.directionVariation, 0);
    EXPECT_EQ(p.weight, 0);
    EXPECT_EQ(p.lifetime, 1000);
    EXPECT_EQ(p.rotation, 0);
    // Scale and opacity default to 1 and not 0, since an entry that leaves them out would
    // otherwise draw nothing.
    EXPECT_EQ(p.scale, 1);
    EXPECT_EQ(p.scaleVariation, 0);
    EXPECT_EQ(p.opacity, 1);
    EXPECT_EQ(p.fadeSpeed, 0);
    EXPECT_EQ(p.fadeDelay, 0);
    EXPECT_TRUE(p.killOutsideScreen);
}

TEST(ParticleTypes, ABadEntryNamesTheFileTheKeyAndWhatWasExpected) {
    // Each text holds a single fault, so the message can be tied to it. The expected part runs
    // from the file name through the path of the key to what was wanted. The radius pair is a
    // fault between two fields: 5 and 9 are fine alone, but the inner radius may not exceed the
    // outer one.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"t": {"animation": "dust"}})", "particles.json: t.spriteSet: expected a text"},
        {R"({"t": {"spriteSet": "particle", "animation": "dust", "shape": "cone"}})",
         "particles.json: t.shape: expected one of"},
        {R"({"t": {"spriteSet": "particle", "animation": "dust", "speeed": 5}})",
         "particles.json: t.speeed: expected a particle property"},
        {R"({"t": {"spriteSet": "particle", "animation": "dust", "opacity": 2}})",
         "particles.json: t.opacity: expected a number from 0 to 1"},
        {R"({"t": {"spriteSet": "particle", "animation": "dust", "lifetime": "long"}})",
         "particles.json: t.lifetime: expected a number"},
        {R"({"t": {"spriteSet": "particle", "animation": "dust", "radius": 5, "minRadius": 9}})",
         "particles.json: t.minRadius: expected at most the radius"},
        {R"({"t": 3})", "particles.json: t: expected an object"},
    };
    for (const auto& [text, message] : cases) {
        try {
            pb::parseParticles(nlohmann::ordered_json::parse(text), "particles.json");
            // Reached when the parser lets a bad entry through; without it such a case would pass
            // unnoticed, because the check on the message sits in the handler.
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::exception& e) {
            // A search for a part of the text, so messages may go on after it, as the one for the
            // shape does with its list of choices.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(ParticleTypes, TheTableHoldsEveryTypeTheGameNames) {
    const std::set<std::string> named = {
        "blood", "sliceHitBlood", "bloodSplatter", "bossBloodSplatter", "bearBloodSplatter",
        "bloodSplatterClose", "sliceBloodSplatter", "mouthBlood", "armadilloBloodGeyser",
        "armadilloTears", "bearBloodGeyser", "comboStars", "dandelion", "dust", "eyesBleedBlood",
        "eyesExplosionBlood", "farts", "feathers", "grayLeafScreen", "grayLeafSpawn",
        "greenLeafScreen", "greenLeafScreenLeft", "greenLeafSpawn", "greenLeafTree", "hayScreen",
        "haySpawn", "machineParts", "machinePartsSpawn", "machineSteam", "mapleLeafTree",
        "mouthOrgans", "orangeLeafScreen", "orangeLeafSpawn", "orangeLeafTree", "organs",
        "overheatDust", "pinkPetal", "pinkStars", "rainScreen", "redLeafScreenLeft", "redLeafSpawn",
        "redLeafTree", "shinyGreenLeafSpawn", "sliceDust", "snowScreen", "sparks", "speedStars",
        "sunflowerSpawn", "vomitSplatter", "yellowLeafScreen", "yellowLeafSpawn", "yellowLeafTree",
        "yellowStars",
        // a tapped flower's colour + "Petal"
        "turquoisePetal", "orangePetal", "bluePetal", "velvetPetal"};
    std::set<std::string> inTable;
    for (const auto& [name, type] : shipped()) inTable.insert(name);
    // Comparing whole sets fails in both directions: on a name the table lacks and on a table
    // entry that is not listed here. Adding a type to the file therefore means adding it to this
    // list, and to the count of 57 in the configuration test.
    EXPECT_EQ(inTable, named);
}

TEST(ParticleTypes, TheBloodTypesAreTheOnesOfTheTable) {
    const auto types = shipped();
    // The rows are filled by position, so the order of these fields has to match the columns
    // below. Two names differ from the properties they are compared with: spread is
    // directionVariation and spin is rotationChange.
    struct Row {
        const char* name;
        const char* animation;
        EmissionShape shape;
        double minRadius, radius, speed, speedVariation, spread, weight, lifetime;
        double rotationVariation, spin, scale, scaleVariation, fadeSpeed, fadeDelay;
    };
    using S = EmissionShape;
    // The fading rows end their fade no later than their lifetime, reading times as milliseconds
    // and fadeSpeed as opacity per second. bossBloodSplatter waits 8000, then loses 0.5 a second
    // for 2000, which gives exactly its 10000; sliceHitBlood is gone at 200 + 250 = 450 of its
    // 500.
    const Row rows[] = {
        {"blood", "blood", S::Disc, 0, 15, 200, 20, 270, 0.4, 5000, 360, 270, 0.1, 0.9, 0, 0},
        {"sliceHitBlood", "vertical_blood", S::Point, 0, 0, 150, 100, 0, 0, 500, 0, 0, 0.5, 0.5, -4,
         200},
        {"bloodSplatter", "splatter", S::Band, 25, 50, 0, 0, 0, 0, 2000, 360, 0, 0.5, 0.5, -1,
         1000},
        {"bossBloodSplatter", "splatter", S::Band, 25, 100, 0, 0, 0, 0, 10000, 360, 0, 0.5, 0.5,
         -0.5, 8000},
        {"bearBloodSplatter", "splatter", S::Band, 25, 100, 0, 0, 0, 0, 3000, 360, 0, 0.5, 0.5, -1,
         2000},
        {"bloodSplatterClose", "splatter", S::Disc, 0, 12, 0, 0, 0, 0, 2000, 360, 0, 0.5, 0.5, -1,
         1000},
        {"sliceBloodSplatter", "vertical_blood", S::Disc, 0, 5, 0, 0, 0, 0, 1250, 0, 0, 0.25, 0.5,
         -2, 750},
        {"mouthBlood", "blood", S::Disc, 0, 5, 50, 5, 180, 0.2, 2000, 360, 180, 0.1, 0.5, 0, 0},
    };
    for (const auto& r : rows) {
        // Puts the type's name on each failure of this round; the checks below would otherwise not
        // say which row they belong to.
        SCOPED_TRACE(r.name);
        const auto& t = types.at(r.name);
        const auto& p = t.properties;
        EXPECT_EQ(t.spriteSet, "particle");
        EXPECT_EQ(t.animation, r.animation);
        EXPECT_EQ(p.shape, r.shape);
        // Exact comparison of fractions is fine here, because the file and the row write the same
        // decimal, which reads as the same double on both sides.
        EXPECT_EQ(p.minRadius, r.minRadius);
        EXPECT_EQ(p.radius, r.radius);
        EXPECT_EQ(p.speed, r.speed);
        EXPECT_EQ(p.speedVariation, r.speedVariation);
        EXPECT_EQ(p.directionVariation, r.spread);
        EXPECT_EQ(p.weight, r.weight);
        EXPECT_EQ(p.lifetime, r.lifetime);
        EXPECT_EQ(p.rotation, 0);
        EXPECT_EQ(p.rotationVariation, r.rotationVariation);
        EXPECT_EQ(p.rotationChange, r.spin);
        EXPECT_EQ(p.scale, r.scale);
        EXPECT_EQ(p.scaleVariation, r.scaleVariation);
        EXPECT_EQ(p.opacity, 1);
        EXPECT_EQ(p.fadeSpeed, r.fadeSpeed);
        EXPECT_EQ(p.fadeDelay, r.fadeDelay);
    }
}

TEST(ParticleTypes, EveryTypeSetsUpFromTheGeneratedSheets) {
    pbtest::TestRuntime rt;
    tessomar::Sprite::tearDown();  // sheets are module-wide: start with none
    const auto types = shipped();
    const auto undefinedSet = [&] { tessomar::ParticleEmitter::setup({.particles = types}); };
    // The failed setup must leave nothing behind that hinders the second one, which runs with the
    // same types once the sheet is there.
    EXPECT_THROW(undefinedSet(), std::runtime_error);  // before its sheet is loaded
    pbtest::loadGeneratedSheet("misc");                // the particle sets' sheet
    tessomar::ParticleEmitter::setup({.particles = types});
    auto& fx = rt.platform().particles();
    const auto& misc = tessomar::Sprite::getSets().at("particle")->imageSheet;
    for (const auto& [name, type] : types) {
        const auto* made = fx.findType(name);
        // Ends the test on a missing type, because the pointer is dereferenced right after.
        ASSERT_NE(made, nullptr) << name;
        EXPECT_FALSE(made->image.frames.empty()) << name;
        // None of them shows the "_sprite_missing" image.
        for (const int frame : made->image.frames) EXPECT_GT(frame, 1) << name;
        // Their sets, "particle" and "star", are in the sheet "misc".
        EXPECT_EQ(made->image.sheet, misc) << name;
    }
    EXPECT_EQ(fx.findType("blood")->image.frames.size(), 4u);

    try {
        // The set is looked up before the animation, so the message names the set alone.
        tessomar::loadedSheetFrames("no_such_set", "idle");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Undefined spriteSet: no_such_set");
    }
    try {
        // Here the set exists and the animation does not, and the message names both, since an
        // animation name means something only within its set.
        tessomar::loadedSheetFrames("particle", "lava");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Undefined sprite animation: lava of particle");
    }
    // Leaves no sheets behind for the tests that follow in the same process.
    tessomar::Sprite::tearDown();
}

}  // namespace

namespace {

TEST(ParticleConfig, TheTypesAreInTheConfigurationAndNoParticlesIsReadAtEachCreation) {
    pbtest::TestRuntime rt;
    auto& config = rt.app().config;
    // Assigned into the running app's own configuration, so the emitters created below see the
    // flag that is set through this reference.
    config = pb::loadConfig();
    EXPECT_EQ(config.particles.size(), 57u);
    EXPECT_EQ(config.particles.at("snowScreen").animation, "snow");

    // The flag is flipped with no new setup in between, so both results can hold only if create()
    // looks at it each time. A value cached at the first creation would make the second emitter
    // inert as well.
    config.debug.noParticles = true;
    EXPECT_TRUE(tessomar::ParticleEmitter::create()->inert());
    config.debug.noParticles = false;
    EXPECT_FALSE(tessomar::ParticleEmitter::create()->inert());
}

}  // namespace
