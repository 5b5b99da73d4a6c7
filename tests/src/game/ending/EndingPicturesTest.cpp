// Every stage of the ending drawn off-screen on a tablet and a phone: the
// cage with the dog coming out and the slug, a credits page with its texts
// and team members, and the night falling on each of the four endings with
// their texts and the victory window. With POUNCEBERRY_SCREENSHOT_DIR set,
// the pictures are kept there.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/ending/CageTransition.h"
#include "game/ending/CreditsTransition.h"
#include "game/ending/EndTransition.h"
#include "scenes/Credits.h"
#include "src/game/BetweenLevels.h"
#include "support/Pictures.h"

namespace {

using pb::CompanionKind;

// Each test runs once per device name; play() hands the stage's frames to one transition,
// seconds() lets it run, picture() captures it and end() clears it before the next one. Only one
// transition is driven at a time, because play() overwrites drive.
class EndingPictures : public pbtest::BetweenLevels,
                       public ::testing::WithParamInterface<const char*> {
protected:
    // phone() is static, so it can be called here, before the base class that takes its result has
    // been built.
    EndingPictures()
        : BetweenLevels(
              phone() ? platform::DeviceProfile::phone() : platform::DeviceProfile::tablet(), 2) {}
    static bool phone() { return std::string(GetParam()) == "phone"; }

    void SetUp() override {
        BetweenLevels::SetUp();
        tessomar::Sprite::loadSheet("animals");
    }
    template <class T>
    std::shared_ptr<T> play(std::shared_ptr<T> t) {
        // The lambda holds its own reference, so the stage lives as long as drive is set. The
        // check keeps frames from a stage that has already ended.
        drive = [t](const pb::Frame& f) {
            if (t->alive()) t->enterFrame(f);
        };
        return t;
    }
    void end(pb::Environment& stage) {
        // Frames stop before the stage is destroyed, and one more frame runs so that the next
        // stage starts from a settled display.
        drive = nullptr;
        stage.destroy();
        rt.frames(1);
    }
    void picture(const std::string& name) {
        std::string error;
        // The device name leads, so the two runs write different files:
        // tablet_ending_cage_dog_closed.png and phone_ending_cage_dog_closed.png.
        const auto file = std::string(GetParam()) + "_ending_" + name + ".png";
        auto px = rt.screenshot(file, error);
        // A failed assertion leaves picture() only; the calling test goes on to its next picture.
        ASSERT_TRUE(px) << error;
        // No reference picture is compared; this only rules out a blank or nearly uniform one.
        EXPECT_GT(pbtest::differingSamples(*px), 100) << name;
        if (const char* dir = std::getenv("POUNCEBERRY_SCREENSHOT_DIR"))
            std::filesystem::copy_file(rt.dataDir() / file, std::filesystem::path(dir) / file,
                                       std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_P(EndingPictures, TheCage) {
    auto dog =
        play(pb::CageTransition::create({.animal = CompanionKind::Dog, .layouts = &layouts}));
    // The waits add up: the three pictures are taken 1.5, 3.5 and 5.8 s into the transition.
    seconds(1.5);
    picture("cage_dog_closed");
    seconds(2.0);
    picture("cage_dog_jumping_out");
    seconds(2.3);
    picture("cage_dog_free");
    end(*dog);
    auto slug =
        play(pb::CageTransition::create({.animal = CompanionKind::Slug, .layouts = &layouts}));
    seconds(4.5);
    picture("cage_slug");
    end(*slug);
    // No animal is named, so the option keeps its default.
    auto empty = play(pb::CageTransition::create({.layouts = &layouts}));
    seconds(4.5);
    picture("cage_empty");
    end(*empty);
}

TEST_P(EndingPictures, TheCreditsPages) {
    // Pages are numbered from 1 but stored from 0, so page 7 reads index 6.
    for (const auto& [n, animal] : {std::pair{1, std::optional{CompanionKind::Dog}},
                                    std::pair{4, std::optional{CompanionKind::Slug}},
                                    std::pair{7, std::optional<CompanionKind>{}}}) {
        auto page = play(pb::CreditsTransition::create(
            {.animal = animal,
             .page = pb::Credits::pages()[static_cast<std::size_t>(n - 1)],
             .layouts = &layouts}));
        seconds(2.5);
        picture("page_" + std::to_string(n));
        end(*page);
    }
}

TEST_P(EndingPictures, TheFourEndings) {
    // Both moments are counted in seconds from the start of the ending, not from the picture
    // before.
    struct Case {
        const char* name;
        std::optional<CompanionKind> animal;
        bool noAnimals;
        double meeting;  // a moment of its own beats
        double texts;    // its texts shown
    };
    for (const auto& c : {Case{"easy", std::nullopt, false, 12.5, 17},
                          Case{"hard", CompanionKind::Dog, false, 6.75, 12},
                          Case{"nightmare", CompanionKind::Slug, false, 5.7, 13},
                          Case{"alone", std::nullopt, true, 6, 14}}) {
        // The good ending follows from having an animal: hard and nightmare get it, easy and alone
        // do not.
        auto t = play(pb::EndTransition::create(
            {.animal = c.animal,
             .noAnimals = c.noAnimals,
             .goodEnding = c.animal.has_value(),
             .windowOptions = {.score = 123456,
                               .difficulty = c.animal ? pb::Difficulty::Hard : pb::Difficulty::Easy,
                               .stats = {{"kills", 812}, {"hidden", 12}},
                               .level = 16},
             .layouts = &layouts}));
        seconds(2.5);
        picture(std::string(c.name) + "_dusk");
        // Turns a moment into a wait. For hard this is 6.75 - 2.5 = 4.25 s, and the wait for the
        // texts is 12 - 6.75 = 5.25 s.
        seconds(c.meeting - 2.5);
        picture(std::string(c.name) + "_night");
        seconds(c.texts - c.meeting);
        picture(std::string(c.name) + "_texts");
        t->skip();
        // The window is pictured 6.55 s after the skip, whichever ending it was.
        seconds(0.55 + 6);
        picture(std::string(c.name) + "_window");
        end(*t);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, EndingPictures, ::testing::Values("tablet", "phone"));

}  // namespace
