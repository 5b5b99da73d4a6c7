#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ShellEvents.h"
#include "config/Badges.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "config/Sounds.h"
#include "game/RogueTracker.h"
#include "platform/Audio.h"
#include "platform/Particles.h"
#include "support/GeneratedSheets.h"
#include "support/TestRuntime.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tnt/Tnt.h"

namespace pbtest {

// The game's layers, the generated sheets the effects draw from, the shipped
// particle types and sounds, and a rogue-element tracker, on a headless run.
struct EffectsWorld : ::testing::Test {
    TestRuntime rt;
    std::shared_ptr<pb::RogueTracker> tracker;

    void SetUp() override {
        // Masks are read from the asset root: the build tree's generated ones.
        setenv("POUNCEBERRY_ASSETS", buildDir().c_str(), 1);
        rt.app().groups.create(rt.platform().stage());
        loadGeneratedSheet("misc");
        for (const char* sheet : {"animals", "badges", "lcdHandheld", "stageGloomyGrotto"})
            tessomar::Sprite::loadSheet(sheet);
        tessomar::ParticleEmitter::setup({.particles = rt.app().config.particles});
        tessomar::Sound::setup({.soundsPath = (buildDir() / rt.app().config.paths.sounds).string(),
                                .soundsData = rt.app().config.sounds});
        rt.platform().particles().startAutoUpdate();
        tracker = pb::RogueTracker::create();
        rt.frames(1);
    }
    void TearDown() override {
        unsetenv("POUNCEBERRY_ASSETS");
        if (tracker->alive()) tracker->destroy();
        tessomar::Sound::tearDown();
        tessomar::Sprite::tearDown();
    }

    platform::Group& layer(pb::Layer layer) { return rt.app().groups[layer]; }
    platform::Group& layer(const char* name) { return *rt.app().groups.byName(name); }
    void frames(int n) { rt.frames(n); }
    void seconds(double s) { rt.frames(static_cast<int>(std::lround(s * 60))); }
    void purge() { rt.fw().bus.send(pb::PurgeRogueElements{}); }
    void pause(bool status) {
        rt.fw().bus.send(pb::GamePause{status});
        pauseTimerLibrary(status);
    }

    // The sounds playing now whose file is the key (or one of its variations).
    std::vector<platform::AudioChannelState> playing(const std::string& key) {
        std::vector<platform::AudioChannelState> out;
        for (const auto& c : rt.platform().audio().activeChannels()) {
            const auto stem = std::filesystem::path(c.path).stem().string();
            if (stem == key || stem.rfind(key + "_", 0) == 0) out.push_back(c);
        }
        return out;
    }
    // The pan a channel was given, from its place on the listener's circle.
    static double panOf(const platform::AudioChannelState& c) {
        return std::acos(std::clamp(-c.position[0], -1.0, 1.0)) * 2 / M_PI - 1;
    }

    // Emitters of the facility under that base name, and particles alive in a layer.
    std::size_t particlesIn(const char* layerName) {
        std::size_t n = 0;
        for (const auto& child : layer(layerName).children())
            if (auto batch = std::dynamic_pointer_cast<platform::ParticleBatch>(child))
                n += batch->particles().size();
        return n;
    }
    std::size_t childrenOf(const char* layerName) { return layer(layerName).numChildren(); }
};

}  // namespace pbtest
