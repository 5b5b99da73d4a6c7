/*
 * Builds one tile, opens a window when a touch ends on it and closes that window from back().
 * Tiles share no object; they agree through the bus: the touched tile sends LockChallenges, each
 * listening tile sets its own touchLocked_, and UnlockChallenges clears it. The unlock comes from
 * the window's hideWindow(), so a close has to go through the stored hideWindow_ closure.
 */
#include "menus/Challenge.h"

#include "hud/UiEvents.h"
#include "menus/ChallengeWindow.h"
#include "tessomar/Context.h"
#include "tessomar/Sprite.h"
#include "tutorials/UnlockChallengeTutorial.h"

namespace pb {

namespace {
using tessomar::vec2;
}  // namespace

std::shared_ptr<Challenge> Challenge::create(const Options& o) {
    auto self = make<Challenge>();
    self->options_ = o;
    const auto sprite = [&](const char* set, const std::string& animation, vec2 offset) {
        return self->own(tessomar::Sprite::create(
            {.spriteSet = set,
             .animation = animation,
             .display = {.group = o.group, .position = o.position + offset}}));
    };
    self->background_ = sprite("challenge", o.locked ? "locked" : "background", {0, 0});
    if (o.locked) {
        self->lock_ = sprite("icon", "lock", {0, 0});
    } else {
        self->picture_ = sprite("challenge", o.id, {-0.5, 0});
        // A medal wins over the "new" mark: with both set in the options only the medal is drawn,
        // and new_ stays null.
        if (o.medal)
            self->medal_ = sprite("medal", *o.medal, {22, -16});
        else if (o.isNew)
            self->new_ = sprite("icon", "new", {22, -20});
    }
    // Only the end counts, wherever the touch began; it goes on to what lies below.
    self->background_->addEventListener(
        "touch", self->callback<Challenge>([](Challenge& c, tessomar::DisplayEvent& e) {
            if (e.phase == platform::TouchPhase::Ended) c.touched();
            return false;
        }));
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<LockChallenges>(self->callback<Challenge>(
        [](Challenge& c, const LockChallenges&) { c.touchLocked_ = true; })));
    self->own(bus.on<UnlockChallenges>(self->callback<Challenge>(
        [](Challenge& c, const UnlockChallenges&) { c.touchLocked_ = false; })));
    return self;
}

Window* Challenge::openWindow() const {
    // window_ can outlive the window's own destruction, so alive() decides and a destroyed window
    // counts as none.
    return window_ && window_->alive() ? window_.get() : nullptr;
}

namespace {
// Both windows unlock the tiles as they start to hide, through `hideWindow`.
template <class W>
std::function<void()> hiding(const std::shared_ptr<W>& window) {
    return [window] {
        if (window->alive()) window->hideWindow();
    };
}
}  // namespace

void Challenge::touched() {
    if (touchLocked_) return;
    tessomar::ctx().bus.send(LockChallenges{});
    if (options_.locked) {
        const auto window = own(UnlockChallengeTutorial::create(
            {.neededMedals = options_.neededMedals, .autoDestroy = true}));
        // The base pointer serves openWindow(); the closure keeps the concrete type, whose
        // hideWindow() also unlocks the tiles.
        window_ = window;
        hideWindow_ = hiding(window);
    } else {
        const auto window = own(ChallengeWindow::create(
            {.id = options_.id, .autoDestroy = true, .onStart = options_.onStart}));
        window_ = window;
        hideWindow_ = hiding(window);
    }
}

bool Challenge::back() {
    if (!openWindow()) return false;
    if (hideWindow_) hideWindow_();
    // Forgotten at once, even if the hiding still runs: a second back() finds no window and
    // returns false.
    window_.reset();
    hideWindow_ = nullptr;
    return true;
}

}  // namespace pb
