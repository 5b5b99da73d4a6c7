/*
 * Lays out ready-made buttons row by row in a group of its own, and centres that group on the
 * screen size set beforehand. The geometry is worked out once, at creation, from the first button
 * and the paddings. From then on the buttons follow the window: showing, hiding or destroying it
 * does the same to them.
 */
#include "tessomar/dev/MenuWindow.h"

#include <cmath>

#include "tessomar/Context.h"

namespace tessomar {

namespace {
MenuWindow::Defaults gDefaults;
MenuWindow::Dimensions gScreen;
}  // namespace

void MenuWindow::initializeDimensions(const Dimensions& screen) {
    gScreen = screen;
}

void MenuWindow::setDefaults(const Defaults& defaults) {
    gDefaults = defaults;
}

const MenuWindow::Defaults& MenuWindow::defaults() {
    return gDefaults;
}

std::shared_ptr<MenuWindow> MenuWindow::create(const Options& o) {
    auto self = make<MenuWindow>();
    // If softError returns, the caller gets a window without a group. Showing, hiding and
    // destroying it still work, but getDisplayObject needs a group and must not be called on it.
    if (o.buttons.empty()) {
        ctx().utils.softError("MenuWindow needs at least one button");
        return self;
    }
    const auto& d = gDefaults;
    const double xpadding = o.xpadding.value_or(d.xpadding);
    const double ypadding = o.ypadding.value_or(d.ypadding);
    const double titleHeight = o.title.empty() ? 0 : o.titleHeight.value_or(d.titleHeight);
    // A count below 1 becomes 1, which also keeps the divisions by columns valid.
    const int columns = std::max(1, o.columns);
    // The first button sets the cell size for the whole grid, so the spacing is even only when all
    // buttons share its size.
    const double bw = o.buttons.front()->width, bh = o.buttons.front()->height;
    const double gap = bh / 4;
    // Rounds up so that a partly filled last row gets its height: 5 buttons in 2 columns take 3
    // rows.
    const auto rows = static_cast<int>(std::ceil(static_cast<double>(o.buttons.size()) / columns));

    self->buttons_ = o.buttons;
    self->onClose_ = o.onClose;
    // Six 60 by 15 buttons in 2 columns, with paddings of 5 and a title height of 8, give a width
    // of 5 + 2 * 65 = 135 and a height of 10 + 3 * 18.75 + 8 = 74.25.
    self->width = xpadding + columns * (xpadding + bw);
    self->height = 2 * ypadding + rows * (gap + bh) + titleHeight;
    self->group_ = platform::Group::create();
    (o.group ? *o.group : ctx().platform.stage()).insert(self->group_);

    if (o.displayBackground.value_or(d.displayBackground)) {
        self->background_ = Rectangle::create(
            {.width = self->width,
             .height = self->height,
             .strokeWidth = o.strokeWidth.value_or(d.strokeWidth),
             .cornerRadius = o.cornerRadius.value_or(d.cornerRadius),
             .strokeColor = o.strokeColor.value_or(d.strokeColor),
             .display = {
                 .group = self->group_.get(), .anchor = "tl", .color = o.color.value_or(d.color)}});
    }
    if (!o.title.empty()) {
        self->title_ =
            Text::create({.text = o.title,
                          .size = o.fontSize.value_or(d.fontSize),
                          .display = {.group = self->group_.get(),
                                      .anchor = "c",
                                      .position = {self->width / 2, ypadding + titleHeight / 2},
                                      .color = o.textColor.value_or(d.textColor)}});
    }
    for (std::size_t i = 0; i < o.buttons.size(); ++i) {
        // In that example index 3 falls in row 1, column 1, and is placed at x = 5 + 65 = 70, y =
        // 5 + 3.75 + 8 + 18.75 = 35.5 within the window's group.
        const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
        auto& button = *o.buttons[i];
        self->group_->insert(button.getDisplayObject().shared_from_this());
        button.moveTo(
            {xpadding + column * (bw + xpadding), ypadding + gap + titleHeight + row * (bh + gap)});
    }
    // Read once here: a later initializeDimensions does not move this window. On a 320 wide
    // screen, a width of 135 gives x = 92.5.
    self->group_->x = o.x.value_or((gScreen.width - self->width) / 2);
    self->group_->y = o.y.value_or((gScreen.height - self->height) / 2);
    return self;
}

void MenuWindow::show() {
    if (!group_) return;
    group_->isVisible = true;
    for (auto& b : buttons_) b->show();
}

void MenuWindow::hide() {
    if (!group_) return;
    for (auto& b : buttons_) b->hide();
    group_->isVisible = false;
}

void MenuWindow::onDestroy() {
    // A button may have been destroyed on its own while the window still listed it.
    for (auto& b : buttons_)
        if (b->alive()) b->destroy();
    buttons_.clear();
    if (title_) title_->destroy();
    if (background_) background_->destroy();
    if (group_) group_->removeSelf();
    // Moved to a local so that the member is already empty when the callback runs, by which time
    // the buttons and the group are gone too.
    auto onClose = std::move(onClose_);
    onClose_ = nullptr;
    if (onClose) onClose();
    Object::onDestroy();
}

}  // namespace tessomar
