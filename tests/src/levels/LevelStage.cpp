/*
 * Sets up a stage on which tests can play a level: the harness, a player and a set of bus
 * subscriptions. The subscriptions turn mistakes, starts, stops, badges, reports and HUD changes
 * into plain lists and counters that a test compares. A level made from options() gets its frames
 * here, from EnterFrame, for as long as it is alive, while stroke() feeds it touches. The options
 * point into the stage, so it must outlive such a level.
 */
#include "LevelStage.h"

#include "game/GameEvents.h"
#include "game/Player.h"
#include "hud/UiEvents.h"
#include "tessomar/Events.h"

namespace pbtest {

LevelStage::LevelStage(std::uint64_t seed) : h(seed) {
    h.detector->destroy();  // the level brings its own
    h.build();
    player = pb::Player::create();
    auto& bus = h.rt.fw().bus;
    tokens_.push_back(bus.on<pb::Mistake>([this](const pb::Mistake& m) {
        mistakes.push_back(std::string(platform::nameOf(m.type)) + (m.noDamage ? " noDamage" : ""));
    }));
    tokens_.push_back(bus.on<pb::LevelStarted>([this](const auto&) { ++started; }));
    tokens_.push_back(bus.on<pb::LevelStopped>([this](const pb::LevelStopped& e) {
        stopped.push_back(std::string(platform::nameOf(e.status)));
    }));
    tokens_.push_back(bus.on<pb::SetHudVisible>([this](const auto&) { ++hudShown; }));
    tokens_.push_back(bus.on<pb::SetPauseVisible>(
        [this](const pb::SetPauseVisible& e) { pauseButton.push_back(e.visible); }));
    tokens_.push_back(bus.on<pb::SetComboTubeVisible>(
        [this](const pb::SetComboTubeVisible& e) { comboTube.push_back(e.visible); }));
    tokens_.push_back(
        bus.on<pb::UnlockBadge>([this](const pb::UnlockBadge& e) { badges.push_back(e.id); }));
    tokens_.push_back(bus.on<tessomar::LogEvent>(
        [this](const tessomar::LogEvent& e) { reports.push_back(e.id); }));
    tokens_.push_back(bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
        // The level is still called while the harness is paused, and learns of the pause from the
        // frame.
        const pb::Frame frame{e.time, e.dt, h.paused};
        if (level && level->alive()) level->enterFrame(frame);
    }));
}

LevelStage::~LevelStage() {
    // The handlers capture this, so their tokens go first, before the level is destroyed.
    tokens_.clear();
    if (level && level->alive()) level->destroy();
}

pb::Level::Options LevelStage::options(nlohmann::json definition) {
    return {.player = player,
            .definition = std::move(definition),
            .environment = h.stage,
            .kinds = &h.kinds,
            .tutorials = &lessons};
}

// Needs at least one point, since front() and back() are read unchecked. Each point gets a frame
// of its own, then 20 more follow the release: three points take 1 + 2 + 20 = 23 frames.
void LevelStage::stroke(const std::vector<tessomar::vec2>& points) {
    auto& input = h.rt.platform().input();
    const auto finger = input.touchBegan({points.front().x, points.front().y});
    h.frames(1);
    for (std::size_t i = 1; i < points.size(); ++i) {
        input.touchMoved(finger, {points[i].x, points[i].y});
        h.frames(1);
    }
    input.touchEnded(finger, {points.back().x, points.back().y});
    h.frames(20);
}

std::size_t LevelStage::marks() {
    return h.rt.app().groups[pb::Layer::Mistakes].numChildren();
}

// A mark's sprite lies at p, in the layer or in a group of its own there.
bool LevelStage::markAt(tessomar::vec2 p) {
    auto at = [&](const platform::DisplayObject& o) { return o.x == p.x && o.y == p.y; };
    for (const auto& c : h.rt.app().groups[pb::Layer::Mistakes].children()) {
        if (!c) continue;
        if (at(*c)) return true;
        if (const auto* g = dynamic_cast<const platform::Group*>(c.get()))
            for (const auto& inner : g->children())
                if (inner && at(*inner)) return true;
    }
    return false;
}

}  // namespace pbtest
