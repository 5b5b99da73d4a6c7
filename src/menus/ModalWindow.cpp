/*
 * Builds a panel with a title and a column of buttons over an overlay that covers the screen, in a
 * phone and a tablet form. `create` sets up the groups, overlay, panel and title once; `setTitle`
 * and `setButtons` can then be called again to turn the same window into another page. Button
 * places come from `layoutFor`, which depends on the number of buttons. The back key goes through
 * `key` to `backAction_`, which `setButtons` renews together with the buttons.
 */
#include "menus/ModalWindow.h"

#include <algorithm>

#include "App.h"
#include "config/Hud.h"
#include "hud/Window.h"
#include "hud/WoodText.h"
#include "tessomar/Context.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

// Positions inside the panel's group; `step` is the vertical distance from one button to the next.
struct Layout {
    tessomar::vec2 title;
    tessomar::vec2 first;
    double step = 0;
};

constexpr double kPhoneButtonHalfHeight = 15;
// The title keeps this far inside the panel's sides: the frame's width and a little air.
constexpr double kTitleMargin = 10;

// Where the title and the buttons go, for a panel of that size and a number of buttons.
Layout layoutFor(bool phone, double panelWidth, std::size_t count, double screenHeight) {
    // No buttons count as one, and more than five share the last entry. Three buttons give index
    // 2: on a tablet they stand at y 55, 81 and 107.
    const std::size_t index = std::clamp<std::size_t>(count, 1, 5) - 1;
    if (!phone) {
        static constexpr double firstY[] = {85, 65, 55, 55, 55};
        return {{panelWidth / 2, 25}, {panelWidth / 2, firstY[index]}, 26};
    }
    static constexpr double firstY[] = {95, 85, 75, 75, 75};
    Layout l{{90, 40}, {90, firstY[index]}, 35};
    // A single button never needs closing up, and the check keeps `n` below from being zero in the
    // division.
    if (count > 1) {
        // Buttons that would leave the screen close up beneath the title instead.
        const double bottom = screenHeight - kPhoneButtonHalfHeight - 2;
        const double n = static_cast<double>(count - 1);
        // The column first moves up, but no nearer than 25 to the title, and only then is the step
        // reduced. With five buttons on a screen 200 high, `bottom` is 183 and the last would
        // stand at 75 + 4 * 35 = 215; the first moves to 65 and the step becomes 118 / 4 = 29.5,
        // which puts the last exactly at 183.
        if (l.first.y + n * l.step > bottom) {
            l.first.y = std::max(l.title.y + 25, bottom - n * l.step);
            l.step = std::min(l.step, (bottom - l.first.y) / n);
        }
    }
    return l;
}

}  // namespace

std::shared_ptr<ModalWindow> ModalWindow::create(const Options& o) {
    auto self = make<ModalWindow>();
    auto& fw = tessomar::ctx();
    const auto& screen = app().config.hud.screen;
    self->phone_ = screen.isPhone;
    auto& layer = app().groups[Layer::Windows];
    self->overlayGroup_ = self->own(platform::Group::create());
    self->group_ = self->own(platform::Group::create());
    // The overlay goes in first so that the panel lies above it. Being in a group of its own, it
    // stays in place while the panel is hidden by a delay or slides.
    layer.insert(self->overlayGroup_);
    layer.insert(self->group_);

    if (o.delay > 0) {
        self->group_->isVisible = false;
        self->delay_ = self->own(tnt::newTimer(
            o.delay * 1000,
            self->callback<ModalWindow>([](ModalWindow& modal, const tnt::TimerEvent&) {
                modal.group_->isVisible = true;
            })));
    }

    self->overlay_ = self->own(tessomar::Rectangle::create(
        {.width = screen.width,
         .height = screen.height,
         .display = {
             .group = self->overlayGroup_.get(),
             .anchor = "tl",
             .hitTestable = true,
             .color = o.overlay ? tessomar::Colour{0, 0, 0, 128} : tessomar::Colour{0, 0, 0, 0}}}));
    self->panel_ = self->own(
        tessomar::Sprite::create({.spriteSet = "background",
                                  .animation = self->phone_ ? "phone" : "tablet",
                                  .display = {.group = self->group_.get(), .anchor = "tl"}}));
    self->panel_->getDisplayObject().name = Window::kPanelName;
    // The panel's size is known only once the sprite exists. A phone panel stands flush with the
    // top right corner, so one 180 wide on a screen 320 wide rests at x 140; a tablet panel is
    // centred, 5 units lower.
    const double pw = self->panel_->width, ph = self->panel_->height;
    self->panelPosition_ =
        self->phone_ ? tessomar::vec2(screen.width - pw, 0)
                     : tessomar::vec2(screen.halfWidth - pw / 2, screen.halfHeight - ph / 2 + 5);
    // `visible` matters only on phones; a tablet panel starts at its resting place either way.
    self->group_->x = !o.visible && self->phone_ ? screen.width : self->panelPosition_.x;
    self->group_->y = self->panelPosition_.y;

    // The title's place does not depend on the number of buttons, so any count serves here.
    const auto layout = layoutFor(self->phone_, pw, 1, screen.height);
    self->title_ = self->own(WoodText::create({.style = "orange",
                                               .text = "",
                                               .group = self->group_.get(),
                                               .position = layout.title,
                                               .size = o.titleSize * screen.fontSizeModifier,
                                               .fixSize = true,
                                               // A long word (German on the phone's narrow panel)
                                               // shrinks to stay inside the frame.
                                               .fitWidth = pw - 2 * kTitleMargin}));
    if (o.title) self->setTitle(*o.title);
    if (!o.buttons.empty()) self->setButtons(o.buttons);

    self->own(fw.platform.input().addKeyListener(self->callback(&ModalWindow::key)));
    // Returning true claims the event, so it does not go on to what lies beneath, even when the
    // overlay is transparent.
    for (const char* event : {"touch", "tap"})
        self->overlay_->addEventListener(event, [](tessomar::DisplayEvent&) { return true; });
    return self;
}

void ModalWindow::setTitle(const std::string& title) {
    title_->setText(title);
}

void ModalWindow::setButtons(const std::vector<ButtonEntry>& entries) {
    // A button may have been destroyed already by other means, so only living ones are destroyed
    // here.
    for (auto& b : buttons_)
        if (b->alive()) b->destroy();
    buttons_.clear();
    // Cleared before the early return, because it holds a plain pointer to one of the buttons just
    // destroyed. An empty list thus leaves the window without a back action.
    backAction_ = nullptr;
    if (entries.empty()) return;
    const auto& screen = app().config.hud.screen;
    const auto layout = layoutFor(phone_, panel_->width, entries.size(), screen.height);
    tessomar::vec2 position = layout.first;
    for (const auto& entry : entries) {
        // A copy, so that the group and the position can be filled in without changing the
        // caller's entry. A position set in `entry.button` is overwritten; only `entry.position`
        // counts.
        auto options = entry.button;
        if (!options.group) options.group = group_.get();
        options.position = entry.position.value_or(position);
        auto button = own(Button::create(options));
        // If several entries are marked, the last one wins.
        if (entry.backAction) {
            // The buttons and their back action are replaced together.
            backAction_ = [button = button.get(), action = options.actionPerformed] {
                if (action) action(*button);
            };
        }
        buttons_.push_back(std::move(button));
        // The place moves on even after an entry with its own position, so the following buttons
        // keep their usual rows.
        position = position + tessomar::vec2(0, layout.step);
    }
}

void ModalWindow::disableButtons() {
    for (auto& b : buttons_) b->disable();
}

void ModalWindow::show() {
    // Only x moves, as y was set in `create`. The target is the resting place, so calling this on
    // a panel already there shifts nothing.
    own(slide_, tnt::newTransition(group_, {.time = 250,
                                            .properties = {{"x", panelPosition_.x}},
                                            .transition = platform::easing::outQuad}));
}

bool ModalWindow::key(platform::KeyEvent& e) {
    // Acts on the release of the key, and only if no other listener has caught it.
    if (e.keyName != platform::Key::Back || e.phase != platform::KeyPhase::Up || e.caught)
        return false;
    tessomar::ctx().utils.print("[Back] ModalWindow.Back: Do back action");
    e.caught = true;
    // Keeps the object's memory until this method returns, since the action may let go of the last
    // other reference.
    const auto keep = shared_from_this();
    auto action = backAction_;  // a copy: it may destroy the window
    // The key counts as taken even without a back action, so it does not fall through to the
    // screen behind.
    if (action) action();
    return true;
}

void ModalWindow::onDestroy() {
    backAction_ = nullptr;
    Object::onDestroy();
}

}  // namespace pb
