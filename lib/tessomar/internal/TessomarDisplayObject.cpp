/*
 * Drives one platform display node per wrapper and keeps its own copy of each value it sets. A
 * subclass makes the node, and its own group if it has one, before calling super, which places the
 * node in a group and then runs the options through the same setters used later. Opacity and
 * visibility go to the outer node that getDisplayGroup picks; anchor, position, rotation, scale
 * and colour go to the display object itself. Relative moves and turns start from the kept copies,
 * not from the node.
 */
#include "tessomar/internal/TessomarDisplayObject.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/Input.h"
#include "tessomar/Context.h"

namespace tessomar {

// The match is exact and case-sensitive, so "TL" gives nullopt. Fractions run from the top left:
// "bl" is x 0, y 1.
std::optional<vec2> Anchor::byName(const std::string& name) {
    static const std::array<std::pair<const char*, vec2>, 9> names{{{"tl", {0, 0}},
                                                                    {"tc", {0.5, 0}},
                                                                    {"tr", {1, 0}},
                                                                    {"cl", {0, 0.5}},
                                                                    {"c", {0.5, 0.5}},
                                                                    {"cr", {1, 0.5}},
                                                                    {"bl", {0, 1}},
                                                                    {"bc", {0.5, 1}},
                                                                    {"br", {1, 1}}}};
    for (const auto& [n, v] : names)
        if (name == n) return v;
    return std::nullopt;
}

// Explicit fractions pass through unchecked, even outside 0..1. Only a name can fail, which
// setAnchor relies on when it reads the string for its message.
std::optional<vec2> Anchor::fractions() const {
    if (const auto* v = std::get_if<vec2>(&value)) return *v;
    return byName(std::get<std::string>(value));
}

platform::Rgba toRgba(const Colour& c) {
    return {static_cast<float>(c.r / 255), static_cast<float>(c.g / 255),
            static_cast<float>(c.b / 255), static_cast<float>(c.alpha() / 255)};
}

void TessomarDisplayObject::super(const DisplayOptions& o) {
    if (group) {
        // The own group takes the display object; o.group is consulted only for a wrapper without
        // one.
        group->insert(displayObject_);
    } else if (o.group) {
        o.group->insert(displayObject_);
    }
    // Must follow the insertion above: a node without a parent has nothing to go behind, and the
    // request would be dropped.
    if (o.toBack) {
        auto& top = getDisplayGroup();
        if (auto* parent = top.parent()) parent->toBack(&top);
    }
    if (o.anchor) setAnchor(*o.anchor);
    setPosition(o.position);
    setScale(o.scale);
    setRotation(o.rotation);
    setOpacity(o.opacity);
    if (o.visible)
        show();
    else
        hide();
    // Only ever switches hit testing on; false leaves the flags as the node was made.
    if (o.hitTestable) {
        displayObject_->isHitTestable = true;
        if (group) group->isHitTestable = true;
    }
    if (o.color) setColor(*o.color);
    installListeners(displayObject_);
}

platform::DisplayObject& TessomarDisplayObject::getDisplayGroup() {
    return group ? static_cast<platform::DisplayObject&>(*group) : *displayObject_;
}

platform::DisplayObject& TessomarDisplayObject::getDisplayObject() {
    return *displayObject_;
}

vec2 TessomarDisplayObject::getWorldCoordinates() {
    const auto p = displayObject_->localToContent({0, 0});
    return {p.x, p.y};
}

aabb TessomarDisplayObject::getBounds() {
    const vec2 centre = getWorldCoordinates();
    const vec2 half{displayObject_->width() / 2, displayObject_->height() / 2};
    // A 40 by 20 object whose origin is at (100, 50) gives (80, 40) to (120, 60).
    return aabb(centre - half, centre + half);
}

void TessomarDisplayObject::setAnchor(const Anchor& a) {
    const auto f = a.fractions();
    // An unknown name is reported and the previous anchor stays in force.
    if (!f) {
        ctx().utils.softError("Unknown anchor " + std::get<std::string>(a.value));
        return;
    }
    anchor_ = *f;
    displayObject_->anchorX = anchor_.x;
    displayObject_->anchorY = anchor_.y;
}

void TessomarDisplayObject::setPosition(const vec2& p) {
    position_ = p;
    displayObject_->x = p.x;
    displayObject_->y = p.y;
}

void TessomarDisplayObject::move(const vec2& offset) {
    // Adds to the kept position, so an x or y written straight to the node is lost here.
    setPosition(position_ + offset);
}

void TessomarDisplayObject::setRotation(double degrees) {
    rotation_ = degrees;
    displayObject_->rotation = degrees;
}

void TessomarDisplayObject::rotate(double degrees) {
    // Angles are not wrapped: 350 turned by 20 is kept as 370.
    setRotation(rotation_ + degrees);
}

void TessomarDisplayObject::setOpacity(double o) {
    opacity_ = std::clamp(o, 0.0, 1.0);
    getDisplayGroup().alpha = opacity_;
}

void TessomarDisplayObject::setVisible(bool visible) {
    isVisible_ = visible;
    getDisplayGroup().isVisible = visible;
}

void TessomarDisplayObject::show() {
    setVisible(true);
}

void TessomarDisplayObject::hide() {
    setVisible(false);
}

void TessomarDisplayObject::setScale(const Scale& s) {
    // Each axis is handled alone: {0, 2} becomes {0.01, 2}. Negative factors pass unchanged.
    scale_ = {s.value.x == 0 ? 0.01 : s.value.x, s.value.y == 0 ? 0.01 : s.value.y};
    displayObject_->xScale = scale_.x;
    displayObject_->yScale = scale_.y;
}

void TessomarDisplayObject::setColor(const Colour& c) {
    color_ = c;
    // Filled in on the kept copy, so the color view shows the alpha that was used.
    if (!color_.a) color_.a = 255;
    displayObject_->fill = platform::Paint{toRgba(color_), std::nullopt};
}

void TessomarDisplayObject::setFocus(std::uint64_t touchId) {
    ctx().platform.input().setFocus(displayObject_.get(), touchId);
}

void TessomarDisplayObject::releaseFocus(std::uint64_t touchId) {
    // A null target gives up the focus for this touch id only.
    ctx().platform.input().setFocus(nullptr, touchId);
}

void TessomarDisplayObject::removeDisplayObjects() {
    // Either pointer may still be null. Both stay set afterwards; the nodes are only taken off the
    // display.
    if (displayObject_) displayObject_->removeSelf();
    if (group) group->removeSelf();
}

}  // namespace tessomar
