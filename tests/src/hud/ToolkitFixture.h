/*
 * Gives the interface tests a running app with generated menu sheets, tone files for the toolkit's
 * sounds and the English table. SetUp() builds this on the shared runtime `rt`, and the helpers
 * then drive it: touches and keys go into the platform input, and frames are run so that the app
 * acts on them. Sounds are counted from the audio channels still active, and log lines are
 * gathered from the runtime as a test asks for them.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Sounds.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "support/GeneratedSheets.h"
#include "support/SoundFiles.h"
#include "support/TestRuntime.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tnt/Tnt.h"

namespace pbtest {

// The interface toolkit on the generated menu sheets, with the toolkit's
// sounds as long tones (so every play still holds its channel when counted)
// and the English table.
class ToolkitFixture : public ::testing::Test {
protected:
    explicit ToolkitFixture(platform::DeviceProfile device = platform::DeviceProfile::tablet(),
                            std::optional<double> imageScale = std::nullopt)
        : rt({.device = device, .imageScale = imageScale}) {}

    void SetUp() override {
        rt.app().groups.create(rt.platform().stage());
        loadGeneratedSheet("menus");
        tessomar::Sprite::loadSheet("misc");
        nlohmann::ordered_json interface = nlohmann::ordered_json::object();
        // One name serves as both the file's stem and the catalogue key, which is what lets
        // plays() find a sound by its path.
        for (const char* key : kSounds) {
            writeTone(soundDir / (std::string(key) + ".wav"), 3000);
            interface[key] = {{"extension", "wav"}};
        }
        tessomar::Sound::setup(
            {.soundsPath = soundDir.string() + "/",
             .soundsData = tessomar::SoundCatalogue::fromJson({{"interface", interface}})});
        rt.fw().lang = tessomar::Lang::create({.id = "en", .roots = {sourceDir()}});
        rt.frames(1);
        // Drops what setup itself logged, so logged() answers for the test's own lines.
        rt.takeLines();
    }
    void TearDown() override {
        releaseModules();
        std::filesystem::remove_all(soundDir);
    }

    // Plays of a sound so far (each holds a channel for three seconds).
    int plays(const std::string& key) {
        const auto states = rt.platform().audio().activeChannels();
        return static_cast<int>(std::count_if(states.begin(), states.end(), [&](const auto& s) {
            return std::filesystem::path(s.path).stem() == key;
        }));
    }

    platform::Input& input() { return rt.platform().input(); }
    // A finger down and up at one point within one frame.
    void tap(double x, double y) {
        const auto id = input().touchBegan({x, y});
        input().touchEnded(id, {x, y});
        rt.frames(1);
    }
    // Time is counted in frames at 60 a second, rounded to the nearest: 0.12 s is 7.2 frames and
    // runs 7.
    void seconds(double s) { rt.frames(static_cast<int>(s * 60 + 0.5)); }
    void backKey() {
        input().pressKey(platform::Key::Back);
        rt.frames(1);
    }
    bool logged(const std::string& line) {
        const auto lines = rt.takeLines();
        // Lines taken from the runtime are kept in `seen`, so a later question still finds a line
        // that an earlier call took.
        seen.insert(seen.end(), lines.begin(), lines.end());
        return std::find(seen.begin(), seen.end(), line) != seen.end();
    }

    static constexpr const char* kSounds[] = {"button_tap",       "button_shake", "window_appear",
                                              "window_out",       "badge_detach", "badge_attach",
                                              "jingle_new_record"};
    TestRuntime rt;
    std::filesystem::path soundDir = makeTempDir("pb-toolkit-sounds");
    std::vector<std::string> seen;
};

}  // namespace pbtest
