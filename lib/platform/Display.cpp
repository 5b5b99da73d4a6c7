/*
 * Holds the geometry and the tree behind the display: colours, boxes, transforms, listeners,
 * groups and hit testing. A node's placement maps its local coordinates to its parent's;
 * multiplying placements up to the root gives content coordinates, and the inverse brings a touch
 * back to the node. Groups own their children and keep each child's parent_ and slot_ in step with
 * the list, where removed children leave null holes until settle() closes them. Listener lists
 * likewise put off their changes until no dispatch is running on the object.
 */
#include "platform/Display.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::optional<GradientDirection> gradientDirectionByName(const std::string& name) {
    if (name == "up") return GradientDirection::Up;
    if (name == "down") return GradientDirection::Down;
    if (name == "left") return GradientDirection::Left;
    if (name == "right") return GradientDirection::Right;
    return std::nullopt;
}

// Without a gradient the position is ignored. Otherwise t runs from 0 at `from` to 1 at `to`: at v
// = 0.25, Down gives 0.25 and Up gives 0.75.
Rgba Paint::at(double u, double v) const {
    if (!gradient) return colour;
    double t = 0;
    switch (gradient->direction) {
        case GradientDirection::Down:
            t = v;
            break;
        case GradientDirection::Up:
            t = 1 - v;
            break;
        case GradientDirection::Right:
            t = u;
            break;
        case GradientDirection::Left:
            t = 1 - u;
            break;
    }
    // Points outside the unit square take the nearest end colour instead of running past it.
    t = std::clamp(t, 0.0, 1.0);
    const auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    const auto& f = gradient->from;
    const auto& o = gradient->to;
    return {mix(f.r, o.r), mix(f.g, o.g), mix(f.b, o.b), mix(f.a, o.a)};
}

void Bounds::add(Point p) {
    // The first point sets all four sides. Merging it with the initial zeros would stretch the box
    // to the origin: (5, 5) alone would give 0 to 5.
    if (empty) {
        xMin = xMax = p.x;
        yMin = yMax = p.y;
        empty = false;
        return;
    }
    xMin = std::min(xMin, p.x);
    xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
}

void Bounds::add(const Bounds& b) {
    // An empty box still holds zeros in its corners, which must not be added as points.
    if (b.empty) return;
    add(Point{b.xMin, b.yMin});
    add(Point{b.xMax, b.yMax});
}

// The inner offset passes through this matrix before the outer offset is added: scale 2 with tx
// 10, times an inner tx of 5, gives 2 * 5 + 10 = 20.
Affine Affine::operator*(const Affine& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

std::optional<Affine> Affine::inverse() const {
    const double det = a * d - b * c;
    // The determinant is the factor by which areas grow. Near 0, as with an xScale of 0, the plane
    // is flattened and no way back exists, so callers must handle nullopt.
    if (std::abs(det) < 1e-12) return std::nullopt;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine Affine::place(double x, double y, double rotation, double xScale, double yScale) {
    // Most nodes are upright: no need for the sine and cosine.
    if (rotation == 0) return {xScale, 0, 0, yScale, x, y};
    const double rad = rotation * M_PI / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    // y points down, so a positive angle turns clockwise on the screen.
    return {cs * xScale, sn * xScale, -sn * yScale, cs * yScale, x, y};
}

// Takes the smaller scale so the whole content area fits, and splits the rest evenly: 1000 x 600
// gives min(3.125, 3) = 3 and offsetX (1000 - 960) / 2 = 20. Sizes are raised to at least 1, since
// toContent() divides by the scale.
Viewport Viewport::letterbox(int pixelWidth, int pixelHeight) {
    Viewport v;
    v.pixelWidth = std::max(1, pixelWidth);
    v.pixelHeight = std::max(1, pixelHeight);
    v.scale = std::min(v.pixelWidth / kContentWidth, v.pixelHeight / kContentHeight);
    v.offsetX = (v.pixelWidth - kContentWidth * v.scale) / 2;
    v.offsetY = (v.pixelHeight - kContentHeight * v.scale) / 2;
    return v;
}

void DisplayObject::removeSelf() {
    if (parent_) parent_->remove(this);
    removed_ = true;
}

// An object of 100 x 40 with anchors 0.5 spans (-50, -20) to (50, 20); with anchors 0 it starts at
// (0, 0).
Bounds DisplayObject::localBox() const {
    const double w = width(), h = height();
    Bounds b;
    b.add(Point{-anchorX * w, -anchorY * h});
    b.add(Point{(1 - anchorX) * w, (1 - anchorY) * h});
    return b;
}

Affine DisplayObject::contentTransform() const {
    Affine t = placement();
    // Each parent goes on the left, so the node's own placement is applied first and the root's
    // last.
    for (const Group* p = parent_; p; p = p->parent_) t = p->placement() * t;
    return t;
}

std::optional<Point> DisplayObject::contentToLocal(Point p) const {
    auto inv = contentTransform().inverse();
    if (!inv) return std::nullopt;
    return inv->apply(p);
}

Bounds DisplayObject::contentBounds() const {
    const Bounds box = localBox();
    Bounds out;
    if (box.empty) return out;
    const Affine t = contentTransform();
    // All four corners are needed, as rotation changes which of them lie outermost: a square of
    // side 2 turned by 45 degrees is about 2.83 wide.
    for (Point corner : {Point{box.xMin, box.yMin}, Point{box.xMax, box.yMin},
                         Point{box.xMin, box.yMax}, Point{box.xMax, box.yMax}})
        out.add(t.apply(corner));
    return out;
}

bool DisplayObject::visibleOnStage() const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->isVisible) return false;
    return true;
}

// Ids are shared by all objects and start at 1, so 0 is never handed out. A listener added during
// a dispatch on this object is first called by a later one, once settleListeners() has merged it.
std::uint64_t DisplayObject::addEventListener(const std::string& event, DisplayListener listener) {
    static std::uint64_t nextId = 1;
    const auto id = nextId++;
    (dispatching_ > 0 ? addedListeners_ : listeners_).push_back({id, event, std::move(listener)});
    return id;
}

bool DisplayObject::removeEventListener(const std::string& event, std::uint64_t id) {
    for (auto* list : {&listeners_, &addedListeners_})
        for (auto& l : *list) {
            if (l.id != id || l.event != event || l.removed) continue;
            // The entry is only marked, because it may be the very function now running; erasing
            // it would destroy that function and shift the others.
            l.removed = true;
            listenersRemoved_ = true;
            if (dispatching_ == 0) settleListeners();
            return true;
        }
    return false;
}

bool DisplayObject::hasEventListener(const std::string& event) const {
    const auto live = [&](const Listener& l) { return !l.removed && l.event == event; };
    return std::any_of(listeners_.begin(), listeners_.end(), live) ||
           std::any_of(addedListeners_.begin(), addedListeners_.end(), live);
}

// Must run only while dispatching_ is 0, since it moves and erases entries. Removed ones go first,
// so a listener both added and removed during a dispatch never reaches the main list.
void DisplayObject::settleListeners() {
    if (listenersRemoved_) {
        const auto removed = [](const Listener& e) { return e.removed; };
        std::erase_if(listeners_, removed);
        std::erase_if(addedListeners_, removed);
        listenersRemoved_ = false;
    }
    if (addedListeners_.empty()) return;
    for (auto& l : addedListeners_) listeners_.push_back(std::move(l));
    addedListeners_.clear();
}

bool DisplayObject::dispatchEvent(DisplayEvent& event) {
    // A listener may remove itself or others, or free the object's last owner.
    auto keep = weak_from_this().lock();
    event.target = this;
    bool handled = false;
    ++dispatching_;
    const auto n = listeners_.size();
    for (std::size_t i = 0; i < n && !handled; ++i) {
        auto& l = listeners_[i];
        if (!l.removed && l.event == event.name) handled = l.fn(event);
    }
    // Dispatches on the same object can nest; only the outermost one brings the count to 0 and
    // applies the changes.
    if (--dispatching_ == 0) settleListeners();
    return handled;
}

// Children held elsewhere outlive the group, so their raw parent pointer must be cleared. Holes
// are null and skipped.
Group::~Group() {
    for (auto& c : children_)
        if (c) c->parent_ = nullptr;
}

void Group::insert(std::shared_ptr<DisplayObject> child) {
    insert(numChildren(), std::move(child));
}

// Moves the child here from any parent it has; null and the group itself are ignored. The index
// counts the list without the child: in [A, B, C], inserting A at 2 first leaves [B, C] and then
// gives [B, C, A]. An index past the end appends.
void Group::insert(std::size_t index, std::shared_ptr<DisplayObject> child) {
    if (!child || child.get() == this) return;
    if (child->parent_) child->parent_->remove(child.get());
    // Closes holes first, so the index counts real children and renumber() meets no null.
    settle();
    child->parent_ = this;
    child->removed_ = false;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    renumber(index);
}

void Group::remove(DisplayObject* child) {
    if (!child || child->parent_ != this) return;
    const std::size_t slot = child->slot_;
    // The slot leads straight to the child without a search, which is why every reordering has to
    // renumber.
    if (slot >= children_.size() || children_[slot].get() != child) return;
    child->parent_ = nullptr;
    // Goes once the list is in order again: it may be the child's last owner.
    const auto gone = std::move(children_[slot]);
    ++holes_;
    // The vector keeps its length while holes build up: with 10 entries, 5 holes stay and the
    // sixth closes them all.
    if (holes_ * 2 > children_.size()) closeHoles();
}

void Group::toFront(DisplayObject* child) {
    if (!child || child->parent_ != this) return;
    // Settling may change slot_, so it has to come before the iterator is computed.
    settle();
    const auto it = children_.begin() + static_cast<std::ptrdiff_t>(child->slot_);
    std::rotate(it, it + 1, children_.end());
    // slot_ still holds the old position here, and nothing before it has moved.
    renumber(child->slot_);
}

void Group::toBack(DisplayObject* child) {
    if (!child || child->parent_ != this) return;
    settle();
    const auto it = children_.begin() + static_cast<std::ptrdiff_t>(child->slot_);
    std::rotate(children_.begin(), it, it + 1);
    // Everything from the front up to the old position has shifted by one: [A, B, C] with C sent
    // back becomes [C, A, B].
    renumber(0);
}

// Const because readers such as children() trigger it. It shifts the entries, so iterators and
// element references taken before it must not be used afterwards.
void Group::closeHoles() const {
    std::erase_if(children_, [](const auto& c) { return !c; });
    holes_ = 0;
    renumber(0);
}

void Group::renumber(std::size_t from) const {
    for (std::size_t i = from; i < children_.size(); ++i) children_[i]->slot_ = i;
}

// Maps each child's box through its own placement only, so the result is in this group's
// coordinates. Nested groups recurse through localBox(), so asking for a width walks the subtree.
// Hidden children count too.
Bounds Group::contentBoundsLocal() const {
    Bounds out;
    for (const auto& c : children()) {
        const Bounds box = c->localBox();
        if (box.empty) continue;
        const Affine t = c->placement();
        for (Point corner : {Point{box.xMin, box.yMin}, Point{box.xMax, box.yMin},
                             Point{box.xMin, box.yMax}, Point{box.xMax, box.yMax}})
            out.add(t.apply(corner));
    }
    return out;
}

Bounds Group::contentBounds() const {
    Bounds out;
    for (const auto& c : children()) out.add(c->contentBounds());
    return out;
}

Bounds Container::localBox() const {
    // Skips Group's version on purpose: the base one uses the virtual width(), height() and
    // anchors, so the clip size sets the box whatever the children cover.
    return DisplayObject::localBox();
}

Bounds Container::contentBounds() const {
    return DisplayObject::contentBounds();
}

std::shared_ptr<Container> Container::create(double width, double height) {
    auto c = std::make_shared<Container>();
    c->clipWidth = width;
    c->clipHeight = height;
    return c;
}

std::shared_ptr<RectShape> RectShape::create(double width, double height, double cornerRadius) {
    auto r = std::make_shared<RectShape>();
    r->rectWidth = width;
    r->rectHeight = height;
    r->cornerRadius = cornerRadius;
    return r;
}

bool CircleShape::hitsLocal(Point p) const {
    // The centre comes from the box because the anchor shifts it: radius 10 with anchors 0 puts it
    // at (10, 10).
    const Bounds box = localBox();
    const double cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= radius * radius;
}

std::shared_ptr<CircleShape> CircleShape::create(double radius) {
    auto c = std::make_shared<CircleShape>();
    c->radius = radius;
    return c;
}

// The points alone make the box: anchors and stroke width play no part, and no points leave it
// empty.
Bounds LineShape::localBox() const {
    Bounds b;
    for (auto p : points) b.add(p);
    return b;
}

std::shared_ptr<LineShape> LineShape::create(std::vector<Point> points, double strokeWidth) {
    auto l = std::make_shared<LineShape>();
    l->points = std::move(points);
    l->strokeWidth = strokeWidth;
    return l;
}

namespace {

// Walks the children from last to first, so the topmost come first in `out`, and carries the
// transform down to spare each node the climb to the root. The result tells the caller whether
// anything inside was hit.
bool collectHits(const Group& group, const Affine& parentToContent, Point content,
                 std::vector<std::shared_ptr<DisplayObject>>& out) {
    bool any = false;
    const auto& kids = group.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const auto& child = *it;
        // Nothing drawn, nothing touched: hidden or fully transparent objects
        // only receive touches when they are made hit-testable.
        const bool drawn = child->isVisible && child->alpha > 0;
        // Skipping a group here skips everything inside it as well.
        if (!drawn && !child->isHitTestable) continue;
        const Affine toContent = parentToContent * child->placement();
        const auto inv = toContent.inverse();
        // A child scaled to 0 covers no area, so neither it nor its contents can be hit.
        if (!inv) continue;
        const Point local = inv->apply(content);
        if (child->isGroup()) {
            // Touches outside the clip box must not reach children that stick out of it.
            if (child->kind() == NodeKind::Container && !child->localBox().contains(local))
                continue;
            // A group is listed after its hit descendants, and not at all when none was hit.
            if (collectHits(static_cast<const Group&>(*child), toContent, content, out)) {
                out.push_back(child);
                any = true;
            }
        } else if (child->hitsLocal(local)) {
            out.push_back(child);
            any = true;
        }
    }
    return any;
}

}  // namespace

// The root itself is never in the result, though its own placement counts. The returned pointers
// keep the hit objects alive while the caller dispatches to them.
std::vector<std::shared_ptr<DisplayObject>> hitTest(const Group& root, Point content) {
    std::vector<std::shared_ptr<DisplayObject>> out;
    collectHits(root, root.contentTransform(), content, out);
    return out;
}

}  // namespace platform
