#include "platform/Renderer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/Particles.h"
#include "platform/SpriteObject.h"

namespace platform {

namespace {

// Nodes lie wherever they were made; asking for the next ones early hides the
// wait for memory once a scene outgrows the caches.
constexpr std::size_t kLookAhead = 4;

void prefetchNode(const DisplayObject* node) {
    const auto* bytes = reinterpret_cast<const char*>(node);
    for (std::size_t line = 0; line < sizeof(Group); line += 64) __builtin_prefetch(bytes + line);
}

Bounds boundsOf(const Affine& t, const Bounds& box) {
    Bounds out;
    if (box.empty) return out;
    for (Point p : {Point{box.xMin, box.yMin}, Point{box.xMax, box.yMin},
                    Point{box.xMin, box.yMax}, Point{box.xMax, box.yMax}})
        out.add(t.apply(p));
    return out;
}

// Opaque nodes drawn over others: where they lie (content units, within the
// screen) and their place in the drawing order. A few of the largest are kept.
struct Covers {
    struct Cover {
        long order = 0;
        Bounds area;
    };
    static constexpr std::size_t kKept = 4;
    std::array<Cover, kKept> kept{};
    std::size_t count = 0;
    Bounds screen;
    double unit = 0;  // one pixel, in content units

    void offer(long order, const Bounds& area) {
        if (area.empty || area.width() * area.height() < screen.width() * screen.height() / 16)
            return;
        Cover c{order, area};
        if (count < kKept) {
            kept[count++] = c;
            return;
        }
        auto smallest = std::min_element(kept.begin(), kept.end(), [](auto& a, auto& b) {
            return a.area.width() * a.area.height() < b.area.width() * b.area.height();
        });
        if (smallest->area.width() * smallest->area.height() < area.width() * area.height())
            *smallest = c;
    }
    // Whether `b` (content units) lies wholly off the screen or under a cover
    // drawn after `order`.
    bool hides(long order, const Bounds& b) const {
        if (b.empty) return false;
        const Bounds on = clip(b);
        if (on.empty) return true;
        for (std::size_t i = 0; i < count; ++i) {
            const auto& a = kept[i].area;
            if (kept[i].order > order && on.xMin >= a.xMin && on.xMax <= a.xMax &&
                on.yMin >= a.yMin && on.yMax <= a.yMax)
                return true;
        }
        return false;
    }
    Bounds clip(const Bounds& b) const {
        Bounds out;
        out.xMin = std::max(b.xMin, screen.xMin);
        out.yMin = std::max(b.yMin, screen.yMin);
        out.xMax = std::min(b.xMax, screen.xMax);
        out.yMax = std::min(b.yMax, screen.yMax);
        out.empty = b.empty || out.xMin >= out.xMax || out.yMin >= out.yMax;
        return out;
    }
};

bool opaquePaint(const Paint& paint) {
    if (paint.gradient) return paint.gradient->from.a >= 1 && paint.gradient->to.a >= 1;
    return paint.colour.a >= 1;
}

// What an upright node drawn at full opacity paints opaque, within the screen:
// a plain rectangle's box, or an image whose every pixel is opaque, less one
// pixel along edges inside the screen (filtering softens an image's edge).
Bounds coverOf(const DisplayObject& node, const Affine& t, double alpha, const Covers& covers) {
    if (alpha < 1 || t.b != 0 || t.c != 0) return {};
    const NodeKind kind = node.kind();
    Bounds area;
    double edge = 0;
    if (kind == NodeKind::Rect) {
        if (static_cast<const RectShape&>(node).cornerRadius > 0 || !opaquePaint(node.fill))
            return {};
        area = boundsOf(t, node.localBox());
    } else if (kind == NodeKind::Sprite) {
        const auto& sprite = static_cast<const SpriteObject&>(node);
        if (node.fill.colour.a < 1 || !sprite.sheet().frameOpaque(sprite.sheetFrame())) return {};
        area = boundsOf(t, node.localBox());
        edge = covers.unit;
    } else {
        return {};
    }
    const Bounds on = covers.clip(area);
    if (on.empty) return {};
    Bounds out = on;
    if (on.xMin > covers.screen.xMin) out.xMin += edge;
    if (on.yMin > covers.screen.yMin) out.yMin += edge;
    if (on.xMax < covers.screen.xMax) out.xMax -= edge;
    if (on.yMax < covers.screen.yMax) out.yMax -= edge;
    out.empty = out.xMin >= out.xMax || out.yMin >= out.yMax;
    return out;
}

// Numbers the nodes drawn, in the order drawChildren meets them, and notes the
// covers among them. Inside a mask or a clip nothing counts as a cover.
void findCovers(const Group& group, const Affine& toContent, float alpha, bool confined,
                long& order, Covers& covers) {
    for (const auto& child : group.children()) {
        if (!child->isVisible) continue;
        const float a = alpha * static_cast<float>(child->alpha);  // as drawChildren has it
        if (a <= 0) continue;
        const NodeKind kind = child->kind();
        if (kind == NodeKind::Group && !child->mask &&
            static_cast<const Group&>(*child).numChildren() == 0)
            continue;
        const Affine t = toContent * child->placement();
        if (kind == NodeKind::Group || kind == NodeKind::Container) {
            findCovers(static_cast<const Group&>(*child), t, a,
                       confined || child->mask || kind == NodeKind::Container, order, covers);
            continue;
        }
        ++order;
        if (!confined && !child->mask) covers.offer(order, coverOf(*child, t, a, covers));
    }
}

// What a leaf paints at most, for telling whether a cover hides it; empty when
// that is not known (texts, lines), so it is always drawn.
Bounds paintedArea(const DisplayObject& node, const Affine& t) {
    switch (node.kind()) {
        case NodeKind::Rect:
        case NodeKind::Circle: {
            Bounds box = node.localBox();
            const double w = static_cast<const Shape&>(node).strokeWidth / 2;
            box.xMin -= w, box.yMin -= w, box.xMax += w, box.yMax += w;
            return boundsOf(t, box);
        }
        case NodeKind::Image:
        case NodeKind::Sprite:
            return boundsOf(t, node.localBox());
        case NodeKind::Particles:
            return boundsOf(t, static_cast<const ParticleBatch&>(node).particleBounds());
        default:
            return {};
    }
}

void drawChildren(const Group& group, const Affine& toContent, float alpha, Renderer& renderer,
                  const Covers* covers, long& order) {
    const auto& kids = group.children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (i + kLookAhead < kids.size()) prefetchNode(kids[i + kLookAhead].get());
        const auto& child = kids[i];
        if (!child->isVisible) continue;
        const float a = alpha * static_cast<float>(child->alpha);
        if (a <= 0) continue;
        const NodeKind kind = child->kind();
        // An empty group draws nothing: not even its place is worked out.
        if (kind == NodeKind::Group && !child->mask &&
            static_cast<const Group&>(*child).numChildren() == 0)
            continue;
        DrawCommand cmd;
        cmd.kind = kind;
        cmd.node = child.get();
        cmd.transform = toContent * child->placement();
        cmd.alpha = a;
        if (kind != NodeKind::Container && kind != NodeKind::Group) {
            ++order;
            // Particles lie in the parent's coordinates.
            const Affine& at = kind == NodeKind::Particles ? toContent : cmd.transform;
            if (covers && covers->hides(order, paintedArea(*child, at)))
                continue;
        }
        const bool masked = child->mask != nullptr;
        if (masked) {
            cmd.box = child->localBox();
            renderer.pushMask(cmd);
        }
        if (cmd.kind == NodeKind::Container) {
            cmd.box = child->localBox();
            renderer.pushClip(cmd);
            drawChildren(static_cast<const Group&>(*child), cmd.transform, a, renderer, covers,
                         order);
            renderer.popClip();
        } else if (cmd.kind == NodeKind::Group) {
            drawChildren(static_cast<const Group&>(*child), cmd.transform, a, renderer, covers,
                         order);
        } else if (cmd.kind == NodeKind::Particles) {
            // Particles live in the parent's coordinates: the emitter's own
            // place only says where new ones are born.
            const auto& batch = static_cast<const ParticleBatch&>(*child);
            if (!batch.particles().empty()) {
                cmd.transform = toContent;
                cmd.box = batch.particleBounds();
                renderer.draw(cmd);
            }
        } else {
            cmd.box = child->localBox();
            renderer.draw(cmd);
        }
        if (masked) renderer.popMask();
    }
}

Bounds boundsOf(const DrawCommand& c) {
    return boundsOf(c.transform, c.box);
}

}  // namespace

namespace {

// The first node in drawing order, followed down through plain groups; only
// an upright opaque rectangle drawn at full opacity covers what lies under it.
std::optional<Bounds> firstCover(const Group& group, const Affine& toContent, double alpha) {
    for (const auto& child : group.children()) {
        if (!child->isVisible || alpha * child->alpha <= 0) continue;
        const NodeKind kind = child->kind();
        if (kind == NodeKind::Group && !child->mask &&
            static_cast<const Group&>(*child).numChildren() == 0)
            continue;
        const Affine t = toContent * child->placement();
        const double a = alpha * child->alpha;
        if (kind == NodeKind::Group && !child->mask) {
            if (auto found = firstCover(static_cast<const Group&>(*child), t, a)) return found;
            continue;
        }
        const bool covers = kind == NodeKind::Rect && !child->mask && a >= 1 && t.b == 0 &&
                            t.c == 0 && static_cast<const RectShape&>(*child).cornerRadius <= 0 &&
                            opaquePaint(child->fill);
        if (!covers) return Bounds{};
        const Bounds box = child->localBox();
        Bounds out;
        if (box.empty) return out;
        out.add(t.apply({box.xMin, box.yMin}));
        out.add(t.apply({box.xMax, box.yMax}));
        return out;
    }
    return std::nullopt;  // nothing drawn in this group
}

}  // namespace

Bounds opaqueBackdrop(const Stage& stage) {
    if (!stage.isVisible || stage.alpha < 1) return {};
    return firstCover(stage, stage.placement(), stage.alpha).value_or(Bounds{});
}

void drawStage(const Stage& stage, Renderer& renderer, bool skipHidden) {
    Bounds covered = opaqueBackdrop(stage);
    std::optional<Covers> covers;
    if (skipHidden && stage.isVisible && stage.alpha > 0) {
        const Viewport& vp = stage.viewport;
        covers.emplace();
        covers->screen.add(Point{vp.screenOriginX(), vp.screenOriginY()});
        covers->screen.add(Point{vp.screenOriginX() + vp.actualContentWidth(),
                                 vp.screenOriginY() + vp.actualContentHeight()});
        covers->unit = 1 / vp.scale;
        long order = 0;
        findCovers(stage, stage.placement(), static_cast<float>(stage.alpha), false, order, *covers);
        // The background is filled only where no cover lies over it.
        for (std::size_t i = 0; i < covers->count; ++i) {
            const Bounds& a = covers->kept[i].area;
            if (a.width() * a.height() > covered.width() * covered.height()) covered = a;
        }
    }
    renderer.begin(stage.viewport,
                   Rgba{stage.backgroundRed, stage.backgroundGreen, stage.backgroundBlue, 1},
                   covered);
    long order = 0;
    if (stage.isVisible)
        drawChildren(stage, stage.placement(), static_cast<float>(stage.alpha), renderer,
                     covers ? &*covers : nullptr, order);
    renderer.end();
}

void RecordingRenderer::begin(const Viewport& viewport, Rgba, const Bounds& covered) {
    records_.clear();  // keeps its capacity: no allocation in steady frames
    viewport_ = viewport;
    covered_ = covered;
}

void RecordingRenderer::draw(const DrawCommand& c) {
    Record r{Record::Type::Draw, c.kind, c.node, boundsOf(c), c.alpha};
    if (c.kind == NodeKind::Particles)
        r.particles = static_cast<const ParticleBatch*>(c.node)->particles().size();
    records_.push_back(r);
}

std::size_t RecordingRenderer::particlesDrawn() const {
    std::size_t n = 0;
    for (const auto& r : records_) n += r.particles;
    return n;
}

void RecordingRenderer::pushClip(const DrawCommand& c) {
    records_.push_back({Record::Type::PushClip, c.kind, c.node, boundsOf(c), c.alpha});
}

void RecordingRenderer::popClip() {
    Record r;
    r.type = Record::Type::PopClip;
    records_.push_back(r);
}

void RecordingRenderer::pushMask(const DrawCommand& c) {
    records_.push_back({Record::Type::PushMask, c.kind, c.node, boundsOf(c), c.alpha});
}

void RecordingRenderer::popMask() {
    Record r;
    r.type = Record::Type::PopMask;
    records_.push_back(r);
}

std::vector<RecordingRenderer::Record> RecordingRenderer::recordsOf(
    const DisplayObject* node) const {
    std::vector<Record> out;
    for (const auto& r : records_)
        if (r.node == node && r.type == Record::Type::Draw) out.push_back(r);
    return out;
}

Pixels::Colour Pixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)) *
                   4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

}  // namespace platform
