/*
 * Shows one text object with a single outline shadow inside a group of its own. Position,
 * rotation, scale, opacity and visibility act on the group, while setText changes the line and the
 * copy that text() returns.
 */
#include "hud/WoodTextStandIn.h"

#include "App.h"

namespace pb {

std::shared_ptr<WoodTextStandIn> WoodTextStandIn::create(const Options& o) {
    auto self = std::make_shared<WoodTextStandIn>();
    const auto& wood = app().config.hud.woodText;
    // An unknown style silently gets the default-constructed colours.
    const auto style = wood.styles.count(o.style) ? wood.styles.at(o.style) : WoodTextStyle{};
    self->group_ = platform::Group::create();
    if (o.group) o.group->insert(self->group_);
    if (o.position) self->setPosition(*o.position);
    // The option's rotation turns the line about its anchor; setRotation later turns the group, so
    // the two add up.
    self->line_ = tessomar::Text::create(
        {.text = o.text,
         .font = wood.font,
         .size = o.size,
         .color = style.fill,
         .numeric = o.numeric,
         .shadows = {{.offset = {0, 0}, .font = wood.outline, .color = style.border}},
         .align = "center",
         .group = self->group_.get(),
         .anchor = tessomar::Anchor(o.anchor.value_or("c")),
         .rotation = o.rotation});
    self->text_ = o.text;
    if (o.opacity) self->setOpacity(*o.opacity);
    self->group_->isVisible = o.visible;
    return self;
}

void WoodTextStandIn::setText(const std::string& text) {
    text_ = text;
    line_->setText(text);
}
void WoodTextStandIn::setOpacity(double opacity) {
    group_->alpha = opacity;
}
void WoodTextStandIn::setPosition(const tessomar::vec2& p) {
    group_->x = p.x;
    group_->y = p.y;
}
void WoodTextStandIn::setRotation(double degrees) {
    group_->rotation = degrees;
}
void WoodTextStandIn::setScale(double scale) {
    // A zero scale becomes 0.01 on both axes.
    group_->xScale = group_->yScale = scale == 0 ? 0.01 : scale;
}
void WoodTextStandIn::show() {
    group_->isVisible = true;
}
void WoodTextStandIn::hide() {
    group_->isVisible = false;
}

void WoodTextStandIn::onDestroy() {
    // Neither part was handed to own, so both are taken down here: the line first, unless it is
    // already destroyed, then the group that holds it.
    if (line_ && line_->alive()) line_->destroy();
    group_->removeSelf();
    Object::onDestroy();
}

}  // namespace pb
