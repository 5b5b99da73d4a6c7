/*
 * Turns the recorded debug marks into platform shapes inside one group, from a hook that runs in
 * the Draw phase. Each call keeps the group on top of the stage, but the shapes are rebuilt, all
 * of them, only when the recorder's revision has moved.
 */
#include "tessomar/math/DebugDrawPainter.h"

#include "tessomar/math/DebugDraw.h"

namespace tessomar {

namespace {

platform::Rgba rgba(const DebugColour& c) {
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1};
}

std::shared_ptr<platform::DisplayObject> markFor(const OutlineRecord& r) {
    const auto colour = rgba(r.colour);
    if (r.kind == OutlineKind::Circle) {
        auto c = platform::CircleShape::create(r.radius);
        c->x = r.center.x;
        c->y = r.center.y;
        // Fully transparent, so only the stroke shows.
        c->fill.colour = {0, 0, 0, 0};
        c->strokeWidth = r.strokeWidth;
        c->strokeColour = colour;
        return c;
    }
    if (r.filled) {
        auto s = platform::RectShape::create(r.width, r.height);
        s->x = r.center.x;
        s->y = r.center.y;
        s->rotation = r.rotation;
        s->fill.colour = colour;
        return s;
    }
    // The corners are already turned, so the line gets no rotation, unlike the filled square
    // above.
    std::vector<platform::Point> points;
    for (const auto& p : r.points) points.push_back({p.x, p.y});
    // Repeats the first corner to close the outline: four corners become five points.
    if (!points.empty()) points.push_back(points.front());
    auto line = platform::LineShape::create(std::move(points), r.strokeWidth);
    line->strokeColour = colour;
    return line;
}

}  // namespace

DebugDrawPainter::DebugDrawPainter(platform::Platform& platform)
    : platform_(platform), group_(platform::Group::create()) {
    group_->name = "debugDraw";
    hook_ = platform_.addFrameHook(platform::FramePhase::Draw, [this](double) { paint(); });
}

DebugDrawPainter::~DebugDrawPainter() {
    group_->removeSelf();
}

void DebugDrawPainter::paint() {
    const auto& draw = DebugDraw::current();
    // An empty list still goes on while old shapes remain, so that clearing the marks also clears
    // the stage.
    if (draw.records().empty() && group_->numChildren() == 0) return;
    auto& stage = platform_.stage();
    if (group_->parent() != &stage)
        stage.insert(group_);
    else
        stage.toFront(group_.get());  // layers made later must not cover the marks
    // Checked after the restacking, because other layers can arrive while the marks stay the same.
    // painted_ starts at the largest value, so revision 0 still counts as new.
    if (draw.revision() == painted_) return;
    painted_ = draw.revision();
    while (group_->numChildren() > 0) group_->remove(group_->child(0).get());
    for (const auto& r : draw.records()) group_->insert(markFor(r));
}

}  // namespace tessomar
