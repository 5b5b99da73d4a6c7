#pragma once

// A headless stage for the machine's parts: the game's layers, the grotto
// sheet that holds the machine's sprites, its sounds and particles, a gesture
// detector and fingers; each "instructionComplete" written down.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "config/Paths.h"
#include "game/machine/MachineTypes.h"
#include "src/game/animals/TestAnimals.h"
#include "support/GeneratedSheets.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"

namespace pbtest {

struct MachineStage : ::testing::Test {
    GestureStage stage;
    int completed = 0;
    std::vector<tessomar::Subscription> subscriptions;
    // Where the two hosting blocks put their controls on the screen.
    std::shared_ptr<platform::Group> mainGroup = platform::Group::create();
    std::shared_ptr<platform::Group> verticalGroup = platform::Group::create();

    MachineStage() {
        setenv("POUNCEBERRY_ASSETS", buildDir().c_str(), 1);
        auto& app = stage.rt.app();
        app.groups.create(stage.rt.platform().stage());
        loadGeneratedSheet("misc");
        tessomar::Sprite::loadSheet("stageGloomyGrotto");
        tessomar::ParticleEmitter::setup({.particles = app.config.particles});
        tessomar::Sound::setup({.soundsPath = (buildDir() / app.config.paths.sounds).string(),
                                .soundsData = app.config.sounds});
        auto& foreground = app.groups[pb::Layer::Foreground];
        for (auto* g : {&mainGroup, &verticalGroup}) foreground.insert(*g);
        mainGroup->x = 170, mainGroup->y = 210;
        verticalGroup->x = 228, verticalGroup->y = 60;
        subscriptions.push_back(stage.rt.fw().bus.on<pb::InstructionComplete>(
            [this](const pb::InstructionComplete&) { ++completed; }));
    }
    ~MachineStage() override {
        unsetenv("POUNCEBERRY_ASSETS");
        tessomar::Sound::tearDown();
        tessomar::Sprite::tearDown();
    }

    // A finger along the points, one frame a point, lifted at the last.
    void drag(const std::vector<tessomar::vec2>& points) {
        auto f = stage.down(points.front().x, points.front().y);
        stage.frames(1);
        for (std::size_t i = 1; i < points.size(); ++i) {
            stage.move(f, points[i].x, points[i].y);
            stage.frames(1);
        }
        stage.up(f, points.back().x, points.back().y);
        stage.frames(2);
    }
    void tap(tessomar::vec2 p) {
        auto f = stage.down(p.x, p.y);
        stage.frames(2);
        stage.up(f, p.x, p.y);
        stage.frames(2);
    }
    // Points on a circle around `center`, `degrees` clockwise on the screen
    // from straight down, `step` degrees apart.
    static std::vector<tessomar::vec2> turn(tessomar::vec2 center, double radius, double from,
                                            double degrees, double step) {
        std::vector<tessomar::vec2> points;
        const int n = static_cast<int>(std::ceil(std::fabs(degrees) / step));
        for (int i = 0; i <= n; ++i) {
            const double a = -(from + degrees * i / n) * M_PI / 180;
            points.push_back(center + tessomar::vec2{std::sin(a), std::cos(a)} * radius);
        }
        return points;
    }
    // Whether a gesture of the trace was judged a miss.
    static bool missed(const Trace& trace) {
        for (const auto& line : trace)
            if (line.find("missed") != std::string::npos) return true;
        return false;
    }
};

}  // namespace pbtest
