/*
 * Runs a lesson window: a panel with an OK button, two hand sprites in a layer of their own, and
 * an optional looping timeline that calls the actions below by name. Frames pass through
 * enterFrame to the timeline, which calls actions with a progress from 0 to 1; without progress
 * they act as if finished. Elements announced on the bus during those calls are kept in rogue_,
 * and pressing OK destroys them. super has to run before the timeline plays, because the actions
 * use the hands and button it creates.
 */
#include "tutorials/Tutorial.h"

#include <vector>

#include "App.h"
#include "config/Debug.h"
#include "hud/SmallButton.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tnt/Tnt.h"

namespace pb {

nlohmann::json point(const tessomar::vec2& p) {
    return nlohmann::json::array({p.x, p.y});
}

// Reads back what point() wrote. A missing, null or wrongly sized value gives the fallback, but an
// array of two strings still throws in get.
tessomar::vec2 pointOf(const nlohmann::json& value, const tessomar::vec2& fallback) {
    if (!value.is_array() || value.size() != 2) return fallback;
    return {value[0].get<double>(), value[1].get<double>()};
}

namespace {

// Anything except "left" means the right hand, including null parameters, on which value() would
// throw.
Tutorial::Hand whichOf(const nlohmann::json& parameters) {
    return parameters.is_object() && parameters.value("which", "right") == "left"
               ? Tutorial::Hand::Left
               : Tutorial::Hand::Right;
}

bool both(const nlohmann::json& parameters) {
    return parameters.is_object() && parameters.value("both", false);
}

}  // namespace

void Tutorial::super(const Options& o) {
    auto& game = app();
    if (!fadeOpacity) fadeOpacity = 0.2;
    parentGroup = &game.groups[Layer::Tutorial];
    Window::super({.onWindowIn = o.onWindowIn,
                   .onWindowOut = o.onWindowOut,
                   .onHide = o.onHide,
                   .autoDestroy = o.autoDestroy});

    okButton_ = own(SmallButton::create(
        {.position = kOkPosition,
         .group = group.get(),
         .spriteSet = "button",
         .animation = "ok",
         .visible = false,
         .shake = true,
         .once = true,
         .actionPerformed = callback<Tutorial>([](Tutorial& t) { t.actionPerformed(); })}));
    auto& handLayer = game.groups[Layer::Hand];
    // The left hand is the right-hand image mirrored by a negative x scale, so whatever rescales
    // it must keep that sign.
    left_ = own(tessomar::Sprite::create(
        {.spriteSet = "hand",
         .animation = "right",
         .display = {.group = &handLayer, .scale = tessomar::vec2(-1, 1), .opacity = 0}}));
    right_ = own(tessomar::Sprite::create({.spriteSet = "hand",
                                           .animation = "right",
                                           .display = {.group = &handLayer, .opacity = 0}}));

    own(tnt::newTimer(kNarratorDelay * 1000,
                      callback<Tutorial>([](Tutorial& t, const tnt::TimerEvent&) {
                          // A lesson closed before the delay runs out stays silent.
                          if (t.phase() != Phase::Hiding) Narrator::say("tutorial");
                      })));
    auto& bus = tessomar::ctx().bus;
    own(bus.on<tessomar::AddRogueElement>(
        callback<Tutorial>([](Tutorial& t, const tessomar::AddRogueElement& e) {
            // Elements that appear while the timeline isn't running belong to something else and
            // are not kept.
            if (t.recording_ > 0) t.keep(e.element);
        })));
    own(bus.on<tessomar::RemoveRogueElement>(
        callback<Tutorial>([](Tutorial& t, const tessomar::RemoveRogueElement& e) {
            // Compares the pointer as well as the id, so a late removal can't drop a newer element
            // stored under the same id.
            const auto it = t.rogue_.find(e.id);
            if (it != t.rogue_.end() && it->second.get() == e.element) t.rogue_.erase(it);
        })));
}

void Tutorial::setTimeline(tessomar::Timeline entries, double duration) {
    // The last timeline goes before the next is made.
    own(timeline_, [&] {
        // The lesson owns the player, so the player gets a weak pointer back; a shared one would
        // keep both alive forever.
        return tessomar::TimelinePlayer::create(
            {.timeline = tessomar::makeTimeline(std::move(entries)),
             .target = std::weak_ptr<tessomar::Actionable>(sharedSelf<Tutorial>()),
             .loop = true,
             .duration = duration});
    });
}

// Ignores null, dead and zero-id elements; the id is the map key, and a repeated one replaces the
// earlier entry.
void Tutorial::keep(const std::shared_ptr<RogueElement>& element) {
    if (element && element->alive() && element->id() != 0) rogue_[element->id()] = element;
}

// Hands lie outside the panel, so their panel coordinates are shifted by its position. Only the
// offset counts, not a scale.
tessomar::vec2 Tutorial::toScreen(const tessomar::vec2& local) const {
    return local + tessomar::vec2(group->x, group->y);
}

void Tutorial::enterFrame(const Frame& frame) {
    if (frame.paused || !timeline_ || destroyed() || phase() == Phase::Hiding) return;
    // A beat can close the lesson and release its last outside reference, so this one holds it
    // until the function returns.
    const auto keepAlive = shared_from_this();
    recording([&] { timeline_->enterFrame(frame.dt); });
    // OK pressed by the pass's last beat: the loop's restart must not wake the lesson.
    if (!destroyed() && phase() == Phase::Hiding && timeline_) timeline_->pause();
}

void Tutorial::onFullyVisible() {
    if (!timeline_) return;
    // Recorded as well, so that anything spawned by play itself is kept.
    recording([&] { timeline_->play(); });
}

// Releasing a touch on the idle panel brings OK up early, ahead of the showOk beat.
void Tutorial::onPanelTouch(const tessomar::DisplayEvent& event) {
    if (event.phase == platform::TouchPhase::Ended && phase() == Phase::Idle) revealOk();
}

// Can be called repeatedly: the showOk beat comes round in each loop, and a button already visible
// is not shown again.
void Tutorial::revealOk() {
    if (!okButton_ || !okButton_->alive()) return;
    if (!okButton_->visible()) okButton_->show();
    if (app().config.debug.autoPlay) okButton_->select();
}

void Tutorial::actionPerformed() {
    // Ignores a second press once the window is closing.
    if (destroyed() || phase() == Phase::Hiding) return;
    const auto keepAlive = shared_from_this();
    if (timeline_) timeline_->pause();
    hide();
    // Each destroy withdraws its element from the map: walk a copy.
    std::vector<std::shared_ptr<RogueElement>> spawned;
    for (const auto& [id, element] : rogue_) spawned.push_back(element);
    for (const auto& element : spawned)
        if (element->alive()) element->destroy();
    rogue_.clear();
}

// The hands are not children of the panel, so hiding it leaves them on screen unless they are
// cleared here.
void Tutorial::onHide() {
    left_->setOpacity(0);
    right_->setOpacity(0);
}

void Tutorial::onDestroy() {
    // Only lets go of the references; destroying the elements is left to actionPerformed.
    rogue_.clear();
    Window::onDestroy();
}

// --- timeline actions ---------------------------------------------------------------

void Tutorial::reset(const tessomar::TimelineCall&) {
    left_->setOpacity(0);
    right_->setOpacity(0);
    left_->setScale(tessomar::vec2(-1, 1));
    right_->setScale(1);
}

void Tutorial::showHand(const tessomar::TimelineCall& call) {
    const double p = call.progress.value_or(1);
    right_->setOpacity(p);
    if (both(call.parameters)) left_->setOpacity(p);
}

void Tutorial::hideHand(const tessomar::TimelineCall& call) {
    const double p = 1 - call.progress.value_or(1);
    right_->setOpacity(p);
    if (both(call.parameters)) left_->setOpacity(p);
}

void Tutorial::setHandPosition(Hand which, const tessomar::vec2& position) {
    hand(which).setPosition(toScreen(position));
}

// Without a source the start equals the destination, so the hand lands there at any progress;
// LessonBeats::place relies on this. From (180, 140) to (164, 94), progress 0.5 gives (172, 117).
// Parameters must be an object.
void Tutorial::moveHand(const tessomar::TimelineCall& call) {
    const auto destination = pointOf(call.parameters.value("destination", nlohmann::json()));
    const auto source = pointOf(call.parameters.value("source", nlohmann::json()), destination);
    const double p = call.progress.value_or(1);
    setHandPosition(whichOf(call.parameters), source + (destination - source) * p);
}

void Tutorial::setHandScale(double s) {
    left_->setScale(tessomar::vec2(-s, s));
    right_->setScale(s);
}

void Tutorial::pushHand(const tessomar::TimelineCall& call) {
    setHandScale(1 - 0.2 * call.progress.value_or(1));
}

void Tutorial::releaseHand(const tessomar::TimelineCall& call) {
    setHandScale(0.8 + 0.2 * call.progress.value_or(1));
}

// Push and release in one span: the scale is 1 at the start, 0.9 at progress 0.25, 0.8 at 0.5 and
// 1 again at the end. Both halves meet at 0.8, so there is no jump.
void Tutorial::tapHand(const tessomar::TimelineCall& call) {
    const double p = call.progress.value_or(1);
    setHandScale(p < 0.5 ? 1 - 0.2 * (2 * p) : 0.8 + 0.2 * (2 * p - 1));
}

void Tutorial::showOk(const tessomar::TimelineCall&) {
    revealOk();
}

const tessomar::ActionTable& Tutorial::actions() const {
    static const tessomar::ActionTable table{
        {"reset", &Tutorial::reset},       {"showHand", &Tutorial::showHand},
        {"hideHand", &Tutorial::hideHand}, {"moveHand", &Tutorial::moveHand},
        {"pushHand", &Tutorial::pushHand}, {"releaseHand", &Tutorial::releaseHand},
        {"tapHand", &Tutorial::tapHand},   {"showOk", &Tutorial::showOk},
    };
    return table;
}

}  // namespace pb
