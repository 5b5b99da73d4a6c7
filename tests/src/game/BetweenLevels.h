/*
 * Lets tests of the windows between levels observe outcomes without the real scenes or mode. Scene
 * switches, heals and saves are noted as short strings and other events as counts, ready to
 * compare. A test puts its own functions into drive and back; the frame event calls the first and
 * the Back key the second. The handlers capture the fixture, so TearDown releases them before its
 * members go.
 */
#pragma once

// The windows and cut-scenes between the levels on the generated sheets, the
// game's sounds (the narrator muted), the shipped transition layouts, the test
// animal kinds, and the scenes they lead to standing by. The test drives a
// cut-scene each frame as the arcade mode would.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "config/Sounds.h"
#include "game/GameEvents.h"
#include "game/RogueTracker.h"
#include "game/StageLayouts.h"
#include "hud/WoodText.h"
#include "platform/Assets.h"
#include "scenes/Scene.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/Narrator.h"
#include "src/game/animals/TestAnimals.h"
#include "support/GeneratedSheets.h"
#include "support/Paths.h"
#include "support/TestRuntime.h"
#include "tessomar/Lang.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"

namespace pbtest {

// What a label shows, without the frame marks every shown text carries.
inline std::string textOf(pb::WoodText* text) {
    // A missing label gives a visible marker, so a comparison fails with a readable message
    // instead of a crash.
    if (!text) return "<none>";
    std::string out;
    for (const auto& line : text->lines()) out += line->shownText();
    // The mark U+00B9 takes two bytes in UTF-8, hence the erase of 2. Lines are joined without a
    // separator, so "AB" over "CD" reads "ABCD".
    for (auto at = out.find("\u00B9"); at != std::string::npos; at = out.find("\u00B9"))
        out.erase(at, 2);
    return out;
}

inline bool isShown(pb::WoodText* text) {
    // A null label counts as not shown. Only the label's own flag is read, so a hidden parent
    // group goes unnoticed.
    return text && text->getDisplayGroup().isVisible;
}

class BetweenLevels : public ::testing::Test {
protected:
    // The defaults let TEST_F build the fixture without arguments, while a derived fixture can
    // pass another device or scale. trace is declared before kinds, so it already exists when its
    // address is taken.
    explicit BetweenLevels(platform::DeviceProfile device = platform::DeviceProfile::tablet(),
                           std::optional<double> imageScale = std::nullopt)
        : rt({.device = std::move(device), .imageScale = imageScale}),
          layouts({.folder = sourceDir() / "runtimedata/environments",
                   .ids = pb::StageLayouts::gameIds()}),
          kinds(testKinds(&trace)) {}

    void SetUp() override {
        rt.app().groups.create(rt.platform().stage());
        loadGeneratedSheet("misc");
        tessomar::Sprite::loadSheet("menus");
        const auto& config = rt.app().config;
        tessomar::Sound::setup(
            {.soundsPath = (platform::assetRoot() / config.paths.sounds).string(),
             .soundsData = config.sounds});
        tessomar::ParticleEmitter::setup({.particles = config.particles});
        rt.fw().lang = tessomar::Lang::create({.id = "en", .roots = {sourceDir()}});
        // Muting is global to the process and is undone in TearDown, so it does not carry over
        // into other tests.
        pb::Narrator::mute();
        tracker = pb::RogueTracker::create();
        auto& switcher = *rt.app().sceneSwitcher;
        // Each factory notes the request and returns an empty scene, so a switch can go through
        // without building the real one.
        switcher.registerScene<pb::ArcadeOptions>([this](const pb::ArcadeOptions&) {
            shown.push_back("Arcade");
            return std::make_shared<pb::Scene>();
        });
        switcher.registerScene<pb::TitleOptions>([this](const pb::TitleOptions& o) {
            shown.push_back(o.showSecondButtons ? "Title second buttons" : "Title");
            return std::make_shared<pb::Scene>();
        });
        switcher.registerScene<pb::GameOptions>([this](const pb::GameOptions& o) {
            shown.push_back("Game " + std::string(pb::difficultyName(o.difficulty)));
            return std::make_shared<pb::Scene>();
        });
        auto& bus = rt.fw().bus;
        subscriptions.push_back(bus.on<pb::Heal>(
            [this](const pb::Heal& e) { heals.push_back(e.noSound ? "silent" : "sound"); }));
        subscriptions.push_back(bus.on<pb::SaveGame>([this](const pb::SaveGame& e) {
            // For example, a save for the next level that uses a continue is noted as "next
            // continue".
            saves.push_back(std::string(e.currentLevel ? "current" : "next") +
                            (e.useContinue ? " continue" : ""));
        }));
        subscriptions.push_back(
            bus.on<pb::GameContinue>([this](const pb::GameContinue&) { ++continues; }));
        subscriptions.push_back(bus.on<pb::LevelTransitionEnded>(
            [this](const pb::LevelTransitionEnded&) { ++walkEnds; }));
        subscriptions.push_back(bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
            // drive is empty until a test sets it, and calling an empty std::function throws.
            if (drive) drive({e.time, e.dt, false});
        }));
        // The Game scene hands the back key to its mode, the mode to its cut-scene.
        keys = input().addKeyListener([this](platform::KeyEvent& e) {
            // Reacts to the release of Back, and only if no earlier listener took it. The answer
            // of back() decides whether the key counts as handled.
            if (e.keyName != platform::Key::Back || e.phase != platform::KeyPhase::Up || e.caught ||
                !back)
                return false;
            e.caught = back();
            return e.caught;
        });
        rt.frames(1);
        rt.takeLines();
    }
    void TearDown() override {
        // The listener goes before the functions it calls. Those may hold references to locals of
        // a test body that has already ended, so they are dropped too.
        keys.reset();
        back = nullptr;
        drive = nullptr;
        subscriptions.clear();
        if (tracker->alive()) tracker->destroy();
        pb::Narrator::unmute();
        releaseModules();
    }

    platform::Input& input() { return rt.platform().input(); }
    // Rounds to the nearest frame at 60 a second: 0.33 seconds is 19.8 frames and runs 20, where
    // plain truncation would run 19.
    void seconds(double s) { rt.frames(static_cast<int>(s * 60 + 0.5)); }
    // A finger down and up at one point within one frame.
    void tap(tessomar::vec2 at) {
        const auto id = input().touchBegan({at.x, at.y});
        input().touchEnded(id, {at.x, at.y});
        rt.frames(1);
    }
    // Where a display group's origin lies on the screen.
    static tessomar::vec2 onScreen(const platform::DisplayObject& object) {
        const auto p = object.localToContent({0, 0});
        return {p.x, p.y};
    }
    void backKey() {
        input().pressKey(platform::Key::Back);
        rt.frames(1);
    }
    bool logged(const std::string& line) {
        const auto lines = rt.takeLines();
        // takeLines hands each line out once, so all of them are gathered in seen. A line can then
        // be asked for repeatedly and in any order.
        seen.insert(seen.end(), lines.begin(), lines.end());
        return std::find(seen.begin(), seen.end(), line) != seen.end();
    }
    int loggedCount(const std::string& prefix) {
        // Called only to move new lines into seen; its answer is not used. The count covers
        // everything since SetUp.
        logged("");
        return static_cast<int>(std::count_if(
            seen.begin(), seen.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; }));
    }

    // Declared first and so destroyed last, after the layouts, the tracker and the subscriptions.
    TestRuntime rt;
    pb::StageLayouts layouts;
    Trace trace;
    pb::AnimalKinds kinds;
    std::shared_ptr<pb::RogueTracker> tracker;
    std::function<void(const pb::Frame&)> drive;  // the mode's frame pass
    std::function<bool()> back;                   // the mode's back key
    std::vector<std::string> shown, heals, saves, seen;
    int continues = 0;
    int walkEnds = 0;
    std::vector<tessomar::Subscription> subscriptions;
    platform::Token keys;
};

}  // namespace pbtest
