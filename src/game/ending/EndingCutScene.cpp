/*
 * Gives the ending's cut-scenes a common set of timeline actions for the avatar and the companion,
 * plus helpers that build the actions' JSON parameters. playTimeline() starts a player that
 * targets the scene, and the player reaches the methods by name through the virtual actions(),
 * which a subclass can extend. The subclass also has to advance the player each frame. Figures are
 * optional, so an action whose figure is absent does nothing to it.
 */
#include "game/ending/EndingCutScene.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "game/Dovu.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

using tessomar::vec2;

// A missing key, or a value that isn't an array of two, gives the origin, so a misspelt key sends
// the figure to (0, 0) without an error. Elements that aren't numbers make get() throw.
vec2 point(const nlohmann::json& parameters, const char* key) {
    const auto it = parameters.find(key);
    if (it == parameters.end() || !it->is_array() || it->size() != 2) return {0, 0};
    return {(*it)[0].get<double>(), (*it)[1].get<double>()};
}

// Not clamped: a p outside 0 to 1 goes past the ends.
vec2 along(const vec2& from, const vec2& to, double p) {
    return from + (to - from) * p;
}

}  // namespace

namespace ending {

nlohmann::json xy(double x, double y) {
    return nlohmann::json::array({x, y});
}

nlohmann::json walk(double x0, double y0, double x1, double y1) {
    return {{"from", xy(x0, y0)}, {"to", xy(x1, y1)}};
}

nlohmann::json face(const char* animation) {
    return {{"animation", animation}};
}

// The alive() test comes before isPlaying(), since a held pointer can outlast the sound's own
// life.
bool playing(const std::shared_ptr<tessomar::Sound>& sound) {
    return sound && sound->alive() && sound->isPlaying();
}

}  // namespace ending

const tessomar::ActionTable& EndingCutScene::actions() const {
    static const tessomar::ActionTable table({
        {"dovuWalk", &EndingCutScene::dovuWalk},
        {"davyhead", &EndingCutScene::davyhead},
        {"dovuStop", &EndingCutScene::dovuStop},
        {"dovuReverse", &EndingCutScene::dovuReverse},
        {"animalWalk", &EndingCutScene::animalWalk},
        {"animalJump", &EndingCutScene::animalJump},
        {"animalStop", &EndingCutScene::animalStop},
        {"playSound", &EndingCutScene::playSound},
    });
    return table;
}

// The player sits in an owned slot, so it goes with the scene. It only starts here; time passes
// when its enterFrame is called.
void EndingCutScene::playTimeline(std::shared_ptr<const tessomar::Timeline> entries) {
    ownFirst(timeline, tessomar::TimelinePlayer::create({.timeline = std::move(entries),
                                                         .target = sharedSelf<EndingCutScene>()}));
    timeline->play();
}

// The position is worked out afresh from both ends in each call, so no error builds up. Halfway
// through a walk from 320 to 70, x is 195.
void EndingCutScene::dovuWalk(const tessomar::TimelineCall& call) {
    if (!dovu) return;
    if (call.firstFrame) dovu->setBody("walking");
    const auto& p = call.parameters;
    dovu->setPosition(along(point(p, "from"), point(p, "to"), call.progress.value_or(1)));
}

// Changes only the head, so a face stays on while the body walks or stops. Without an animation
// the head is left as it is.
void EndingCutScene::davyhead(const tessomar::TimelineCall& call) {
    const auto animation = call.parameters.value("animation", std::string());
    if (dovu && !animation.empty()) dovu->setHead(animation);
}

void EndingCutScene::dovuStop(const tessomar::TimelineCall&) {
    if (dovu) dovu->setBody("weapons");
}

void EndingCutScene::dovuReverse(const tessomar::TimelineCall&) {
    if (dovu) dovu->reverse();
}

void EndingCutScene::animalWalk(const tessomar::TimelineCall& call) {
    if (!animal) return;
    if (call.firstFrame) animal->play("walk");
    const auto& p = call.parameters;
    animal->setPosition(along(point(p, "from"), point(p, "to"), call.progress.value_or(1)));
    repositionShadow();
}

// With a position both ends of the line are the same point, so only the rise changes. The rise is
// handed over apart from the ground position: for height 10 it is 0 at the start, 10 at half time
// and 0 again on landing.
void EndingCutScene::animalJump(const tessomar::TimelineCall& call) {
    if (!animal) return;
    if (call.firstFrame) animal->play("jump");
    const auto& p = call.parameters;
    const double progress = call.progress.value_or(1);
    const bool inPlace = p.contains("position");
    const vec2 from = point(p, inPlace ? "position" : "from");
    const vec2 to = inPlace ? from : point(p, "to");
    const double rise = p.value("height", 10.0) * std::sin(progress * std::numbers::pi);
    animal->setPosition(along(from, to, progress), rise);
    repositionShadow();
}

// The hook runs even without a companion, so an override can stop a sound that has no figure.
void EndingCutScene::animalStop(const tessomar::TimelineCall&) {
    companionStops();
    if (animal) animal->play("idle");
}

void EndingCutScene::companionStops() {}

// The handle isn't kept, so a sound started here can't be stopped by a later action.
void EndingCutScene::playSound(const tessomar::TimelineCall& call) {
    const auto sound = call.parameters.value("sound", std::string());
    if (sound.empty()) return;
    tessomar::Sound::Options options;
    options.pan = call.parameters.value("pan", 0.0);
    tessomar::Sound::create(sound, options);
}

void EndingCutScene::repositionShadow() {
    if (animal) animal->followShadow();
}

}  // namespace pb
