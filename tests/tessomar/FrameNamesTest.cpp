/*
 * Checks how an animation's base name and its frame rule turn into image names. sequenceFrameNames
 * gives one name for each step played, repeats included, while imageNames gives each image once,
 * in the order of its first use. A frame list decides the numbers if there is one; otherwise they
 * run from 1 to the frame count, and a count of 1 leaves the name without a number. The names are
 * built from strings alone, so no image has to exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessomar/internal/FrameNames.h"

namespace {

using tessomar::FrameRule;
using Names = std::vector<std::string>;

TEST(FrameNames, TheRuleDerivesEveryFrameInPlayOrder) {
    struct Case {
        std::string what;
        std::string base;
        // A rule left as {} behaves as frame count 1, no list and no period.
        FrameRule rule;
        Names sequence;
        Names images;
    };
    // The list {1, 2, 3, 2} shows the two results apart: four steps are played from three images,
    // since the second 2 adds a step but no image. hasPeriod matters where there is just one
    // image: with it the name is played twice, without it once.
    const std::vector<Case> cases = {
        {"a frame list with repeats plays each listed image",
         "porcupine_hit",
         {.frameCount = 1, .frames = {1, 1, 1, 1, 1, 1, 2, 3, 4}, .hasPeriod = true},
         {"porcupine_hit_01", "porcupine_hit_01", "porcupine_hit_01", "porcupine_hit_01",
          "porcupine_hit_01", "porcupine_hit_01", "porcupine_hit_02", "porcupine_hit_03",
          "porcupine_hit_04"},
         {"porcupine_hit_01", "porcupine_hit_02", "porcupine_hit_03", "porcupine_hit_04"}},
        {"a frame list ignores the frame count",
         "dragonfly_fly",
         {.frameCount = 7, .frames = {1, 2, 3, 2}, .hasPeriod = true},
         {"dragonfly_fly_01", "dragonfly_fly_02", "dragonfly_fly_03", "dragonfly_fly_02"},
         {"dragonfly_fly_01", "dragonfly_fly_02", "dragonfly_fly_03"}},
        {"a one-image list with a period is doubled and keeps its number",
         "glitch_idle",
         {.frameCount = 1, .frames = {3}, .hasPeriod = true},
         {"glitch_idle_03", "glitch_idle_03"},
         {"glitch_idle_03"}},
        {"frame count 1 with a period: the bare name, twice",
         "wolf_hit",
         {.frameCount = 1, .frames = {}, .hasPeriod = true},
         {"wolf_hit", "wolf_hit"},
         {"wolf_hit"}},
        {"frame count 1 without a period never advances",
         "raccoon_dead",
         {},
         {"raccoon_dead"},
         {"raccoon_dead"}},
        {"numbered frames from 01",
         "fox_dead",
         {.frameCount = 3, .frames = {}, .hasPeriod = true},
         {"fox_dead_01", "fox_dead_02", "fox_dead_03"},
         {"fox_dead_01", "fox_dead_02", "fox_dead_03"}},
        {"numbers from 10 on are written as they are",
         "snake_dead",
         {.frameCount = 1, .frames = {9, 10, 11, 100}, .hasPeriod = true},
         {"snake_dead_09", "snake_dead_10", "snake_dead_11", "snake_dead_100"},
         {"snake_dead_09", "snake_dead_10", "snake_dead_11", "snake_dead_100"}},
        {"a count above 9 runs into two digits",
         "walk_x",
         {.frameCount = 11, .frames = {}, .hasPeriod = false},
         {"walk_x_01", "walk_x_02", "walk_x_03", "walk_x_04", "walk_x_05", "walk_x_06", "walk_x_07",
          "walk_x_08", "walk_x_09", "walk_x_10", "walk_x_11"},
         {"walk_x_01", "walk_x_02", "walk_x_03", "walk_x_04", "walk_x_05", "walk_x_06", "walk_x_07",
          "walk_x_08", "walk_x_09", "walk_x_10", "walk_x_11"}},
    };
    for (const auto& c : cases) {
        // The failing case is named by its text, as the table shares one pair of checks.
        EXPECT_EQ(tessomar::sequenceFrameNames(c.base, c.rule), c.sequence) << c.what;
        EXPECT_EQ(tessomar::imageNames(c.base, c.rule), c.images) << c.what;
    }
}

TEST(FrameNames, VariationsAreSeparateSeriesNamedBySuffix) {
    // fart/cloud with "_01" to "_03": three single images, not numbered frames.
    Names images;
    for (const std::string suffix : {"_01", "_02", "_03"}) {
        // The suffix becomes part of the base name, so fart_cloud_01 is a whole name. With the
        // default rule no frame number follows it; otherwise it would end in _01_01.
        const auto base = tessomar::frameBaseName("fart", "cloud", suffix);
        for (const auto& name : tessomar::sequenceFrameNames(base, FrameRule{})) {
            images.push_back(name);
        }
    }
    EXPECT_EQ(images, (Names{"fart_cloud_01", "fart_cloud_02", "fart_cloud_03"}));
    // Without a suffix just the first two parts are joined.
    EXPECT_EQ(tessomar::frameBaseName("fox", "idle"), "fox_idle");
}

TEST(FrameNames, NumbersHaveAtLeastTwoDigits) {
    EXPECT_EQ(tessomar::frameNumber(1), "01");
    EXPECT_EQ(tessomar::frameNumber(9), "09");
    // Padding stops at two digits: 9 gets a zero in front, 10 and 123 get none.
    EXPECT_EQ(tessomar::frameNumber(10), "10");
    EXPECT_EQ(tessomar::frameNumber(123), "123");
}

}  // namespace
