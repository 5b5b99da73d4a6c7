/*
 * Builds and runs the walk between two stages. create sets up the stage, then the spawner, the
 * timeline if there is one to play, and the gesture detector; enterFrame drives them, moves the
 * avatar and calls skip once it is past the right edge. The ways of ending meet in skip, where
 * ended_ lets only the first one through to the bus. The detector then moves to a second slot and
 * a timer drops it, because skip can run inside its touch handling.
 */
#include "game/LevelTransition.h"

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Debug.h"
#include "config/Hud.h"
#include "game/CutSceneAnimals.h"
#include "game/Dovu.h"
#include "game/GameEvents.h"
#include "game/GestureDetector.h"
#include "game/MusicPlayer.h"
#include "game/Spawner.h"
#include "game/animals/AnimalKinds.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

// The layout's `timeline` (a list the layout reader has checked to be one) as
// timeline entries; an entry without an action or a time is said and left out.
std::shared_ptr<const tessomar::Timeline> layoutTimeline(const StageLayout& layout) {
    tessomar::Timeline entries;
    // A missing key and one that holds no number both give an empty result, so a time written as
    // the text "2" counts as no time.
    const auto number = [](const nlohmann::json& e, const char* key) -> std::optional<double> {
        const auto it = e.find(key);
        if (it == e.end() || !it->is_number()) return std::nullopt;
        return it->get<double>();
    };
    for (std::size_t i = 0; i < layout.timeline.size(); ++i) {
        const auto& e = layout.timeline[i];
        // Only an object is searched. For another kind of element the entry keeps its empty action
        // and ends in the error below, which names its index in the layout's list, counted from 0.
        const auto action = e.is_object() ? e.find("action") : e.end();
        tessomar::TimelineEntry entry;
        if (e.is_object() && action != e.end() && action->is_string()) {
            entry.action = action->get<std::string>();
            entry.at = number(e, "at");
            entry.from = number(e, "from");
            entry.to = number(e, "to");
            entry.parameters = e.value("parameters", nlohmann::json::object());
        }
        if (entry.action.empty() || (!entry.at && !entry.from)) {
            tessomar::ctx().utils.softError("[LevelTransition] " + layout.file + ": timeline[" +
                                            std::to_string(i) +
                                            "] needs an action and a time (at, or from and to)");
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return tessomar::makeTimeline(std::move(entries));
}

}  // namespace

std::shared_ptr<LevelTransition> LevelTransition::create(const Options& o) {
    auto self = make<LevelTransition>();
    // loadAvatar reads these four fields, so they must be set before it can run.
    self->dovuFace = o.dovuFace;
    self->glitch = o.glitch;
    self->oob = o.oob;
    self->warp = o.warp;
    self->skippable = true;
    self->super({.id = o.id, .skippable = true, .layouts = o.layouts});

    const bool porcupinesDie = o.killable.porcupines;
    // The lambda below takes this pointer and the flag by value, since the options are only
    // borrowed for this call. Kinds passed in by the caller must outlive the spawner.
    const AnimalKinds* kinds = o.kinds ? o.kinds : &AnimalKinds::game();
    self->ownFirst(self->spawner, CutSceneAnimals::spawner(
                                      {.stage = self->sharedSelf<Environment>(),
                                       .glitch = o.glitch,
                                       .secondAnimal = o.secondAnimal,
                                       .noAnimals = o.noAnimals,
                                       .base =
                                           [porcupinesDie, kinds](const std::string& kind) {
                                               // The flag lifts the limit for every kind: one whose
                                               // traits have target false gets canDie false without
                                               // it and true with it.
                                               const bool canDie =
                                                   kinds->traits(kind).target || porcupinesDie;
                                               return nlohmann::json{{"canDie", canDie},
                                                                     {"doNotSendMistake", true},
                                                                     {"noAutoHit", true}};
                                           },
                                       .kinds = o.kinds}));
    if (!self->definition->timeline.empty() &&
        !(self->id == "transitionEarlyFall" && (o.secondAnimal || o.noAnimals))) {
        // The face turns sick on that screen only because of the skunk.
        self->ownFirst(self->timeline, tessomar::TimelinePlayer::create(
                                           {.timeline = layoutTimeline(*self->definition),
                                            .target = self->sharedSelf<LevelTransition>()}));
        self->timeline->play();
    }
    self->ownFirst(self->gestureDetector, GestureDetector::create());
    if (!o.muteMusic) MusicPlayer::play("music_arcade_transition");
    auto& bus = tessomar::ctx().bus;
    bus.send(SetPauseVisible{.visible = false});
    bus.send(SetHudVisible{.visible = false});
    return self;
}

void LevelTransition::loadAvatar(const ContentEntry& entry) {
    // The old avatar goes first, so a repeated load never leaves two.
    dovu.clear();
    auto position = entry.avatarPosition.value_or(Vec2(10, 177));
    auto* group = &layer();
    if (oob) {
        // Screen y grows downwards, so the rise is subtracted: the default start (10, 177) becomes
        // (10, 32).
        position = position + tessomar::vec2(0, -kOobRise);
        group = &app().groups[Layer::Foreground];
    }
    ownFirst(dovu, Dovu::create({.position = position,
                                 .group = group,
                                 .reverse = warp,
                                 .body = "walking",
                                 .head = dovuFace,
                                 .glitch = glitch}));
}

const tessomar::ActionTable& LevelTransition::actions() const {
    static const tessomar::ActionTable table({{"setHead", &LevelTransition::setHead}});
    return table;
}

void LevelTransition::setHead(const tessomar::TimelineCall& call) {
    const auto animation = call.parameters.value("animation", std::string());
    if (dovu && !animation.empty()) dovu->setHead(animation);
}

void LevelTransition::enterFrame(const Frame& frame) {
    // A callback below may drop the last outside reference to the walk; this one keeps the members
    // valid until the method returns.
    const auto keep = sharedSelf<LevelTransition>();
    // Each part is held by a local pointer while it runs, so a callback that empties its slot, as
    // skip does with the detector's, cannot free it in mid-call.
    if (auto s = spawner.shared()) s->enterFrame(frame);
    if (auto t = timeline.shared()) t->enterFrame(frame.dt);
    if (auto d = gestureDetector.shared()) d->enterFrame(frame);
    if (!alive()) return;
    // At 70 units a second a frame of 0.1 moves the avatar 7 units. It keeps walking after the
    // end, until the walk is destroyed.
    if (dovu) dovu->setPosition(dovu->position + tessomar::vec2(kWalkSpeed * frame.dt, 0));
    // With noTransition set the walk ends on the first frame that has an avatar, wherever it
    // stands.
    if (!ended_ && dovu &&
        (app().config.debug.noTransition || dovu->position.x > app().config.hud.screen.width)) {
        disableSkippable();  // the skip button goes, the back key no longer skips
        skip();
    }
    // Checked again because listeners of LevelTransitionEnded may have destroyed the walk during
    // skip.
    if (alive()) Environment::enterFrame(frame);
}

// From the avatar leaving, the skip button or the back key: the first one ends the walk.
void LevelTransition::skip() {
    if (ended_) return;
    // Set before anything is sent, so a listener that calls skip again returns at once.
    ended_ = true;
    skipped = true;
    // Not now: this is often reached from inside one of its gestures.
    ownFirst(retiredDetector_, gestureDetector.release());
    // From here enterFrame finds the detector's slot empty and drives no more gestures. The timer
    // belongs to the walk and is only made when there was a detector to retire.
    if (retiredDetector_)
        own(tnt::newTimer(1, callback<LevelTransition>(
                                 [](LevelTransition& t, const auto&) { t.dropDetector(); })));
    tessomar::ctx().bus.send(LevelTransitionEnded{});
}

// Destroying the detector cancels its open gestures, so their listeners still hear them end, but
// only after the touch that led to skip has been handled.
void LevelTransition::dropDetector() {
    retiredDetector_.clear();
}

void LevelTransition::onDestroy() {
    MusicPlayer::stop();
    Environment::onDestroy();
}

}  // namespace pb
