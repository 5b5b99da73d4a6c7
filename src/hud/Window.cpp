/*
 * Runs a sliding panel as a small state machine driven by the ends of its transitions. A subclass
 * sets its protected fields and calls super, which builds the overlay and the panel and, if
 * visible, starts the slide-in. Each slide that ends reaches transitionEnd, which picks the next
 * step from the phase: overshoot, settle, idle, or out and perhaps destroyed. Hooks and callbacks
 * may destroy the window, so the code checks for that after them.
 */
#include "hud/Window.h"

#include "App.h"
#include "config/Hud.h"
#include "hud/Fader.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"

namespace pb {

void Window::super(const Options& o) {
    options_ = o;
    const auto& screen = app().config.hud.screen;
    auto& parent = parentGroup ? *parentGroup : app().groups[Layer::Windows];
    overlayGroup_ = own(platform::Group::create());
    group = own(platform::Group::create());
    parent.insert(overlayGroup_);
    parent.insert(group);
    // The window now holds a reference to itself, so it lives on when its creator keeps no
    // pointer; onDestroy breaks the cycle.
    if (o.autoDestroy) keepAlive_ = sharedSelf<Window>();

    auto overlayTouch = o.onFaderTouch;
    if (!overlayTouch && panel == WindowPanel::Small) {
        // The small window closes when the dimmed area is touched while it is in.
        overlayTouch = callback<Window>([](Window& self, const platform::DisplayEvent&) {
            if (self.phase_ == Phase::Idle) self.hide();
        });
    }
    fader_ = own(Fader::create(
        {.group = overlayGroup_.get(), .preventTouch = true, .onFaderTouch = overlayTouch}));

    window = own(tessomar::Sprite::create({.spriteSet = "background",
                                           .animation = std::string(platform::nameOf(panel)),
                                           .display = {.group = group.get(), .anchor = "tl"}}));
    window->getDisplayObject().name = kPanelName;
    width = window->width;
    height = window->height;
    group->x = screen.halfWidth - width / 2;
    // The panel must stand below the screen before show, which slides it from wherever it is.
    group->y = hiddenY();
    if (visible) show();
    fader_->fadeOut({.to = fadeOpacity.value_or(1)});
    // Touches on the panel stop there.
    window->addEventListener("touch", callback<Window>([](Window& self, tessomar::DisplayEvent& e) {
                                 self.onPanelTouch(e);
                                 return true;
                             }));
    window->addEventListener("tap", [](tessomar::DisplayEvent&) { return true; });
}

double Window::hiddenY() const {
    // The panel's top edge lies 25 below the bottom of the screen: at a height of 320, y is 345.
    return app().config.hud.screen.height + 25;
}

std::string Window::phaseName() const {
    switch (phase_) {
        case Phase::Showing:
            return "showing";
        case Phase::Bouncing:
            return "bouncing";
        case Phase::Idle:
            return "idle";
        case Phase::Hiding:
            return "hiding";
        case Phase::None:
            break;
    }
    return "";
}

void Window::show() {
    // Hiding is final: transitionEnd sets no new phase after it, so neither show nor a second hide
    // gets past this test.
    if (destroyed() || phase_ == Phase::Hiding) return;
    phase_ = Phase::Showing;
    tessomar::Sound::create("window_appear");
    slideTo(kOvershootY, 450, platform::easing::inQuad);
}

void Window::hide() {
    if (destroyed() || phase_ == Phase::Hiding) return;
    // A slide-in still running is stopped: one slide at a time.
    phase_ = Phase::Hiding;
    tessomar::Sound::create("window_out");
    slideTo(hiddenY(), 400, platform::easing::linear);
    fader_->fadeIn();
    // onHide or the callback may drop the last outside reference; this one keeps the members valid
    // until the method returns.
    const auto keep = shared_from_this();
    onHide();
    if (destroyed()) return;
    // Called through a copy, because destroying the window from inside the callback empties
    // options_.
    auto callback = options_.onHide;
    if (callback) callback();
}

void Window::slideTo(double y, double ms, platform::Easing easing) {
    own(slide_, tnt::newTransition(
                    group, {.time = ms,
                            .properties = {{"y", y}},
                            .transition = easing,
                            .onEnd = callback<Window>([](Window& self, const platform::TweenTarget&,
                                                         const tnt::TransitionInfo&) {
                                // Cleared before transitionEnd, which may put the settling slide
                                // into the same slot; clearing afterwards would drop that new
                                // slide.
                                self.slide_.clear();
                                self.transitionEnd();
                            })}));
}

void Window::transitionEnd() {
    const auto keep = shared_from_this();
    switch (phase_) {
        case Phase::Showing:
            phase_ = Phase::Bouncing;
            // The slide-in stopped at 20, which is 6 above the resting place, so this short move
            // goes down to 26.
            slideTo(kShownY, 100, platform::easing::linear);
            break;
        case Phase::Bouncing: {
            phase_ = Phase::Idle;
            onFullyVisible();
            if (destroyed()) return;
            auto callback = options_.onWindowIn;
            if (callback) callback();
            break;
        }
        case Phase::Hiding: {
            auto callback = options_.onWindowOut;
            if (callback) callback();
            // The callback may have destroyed the window already, hence the alive test.
            if (options_.autoDestroy && alive()) destroy();
            break;
        }
        case Phase::Idle:
        case Phase::None:
            break;
    }
}

void Window::onDestroy() {
    options_ = {};
    keepAlive_.reset();  // destroy keeps the object alive to its end
    Object::onDestroy();
}

}  // namespace pb
