#include "platform/Renderer.h"

#include <optional>

#include "platform/Particles.h"

namespace platform {

namespace {

// Nodes lie wherever they were made; asking for the next ones early hides the
// wait for memory once a scene outgrows the caches.
constexpr std::size_t kLookAhead = 4;

void prefetchNode(const DisplayObject* node) {
    const auto* bytes = reinterpret_cast<const char*>(node);
    for (std::size_t line = 0; line < sizeof(Group); line += 64) __builtin_prefetch(bytes + line);
}

void drawChildren(const Group& group, const Affine& toContent, float alpha, Renderer& renderer) {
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
        const bool masked = child->mask != nullptr;
        if (masked) {
            cmd.box = child->localBox();
            renderer.pushMask(cmd);
        }
        if (cmd.kind == NodeKind::Container) {
            cmd.box = child->localBox();
            renderer.pushClip(cmd);
            drawChildren(static_cast<const Group&>(*child), cmd.transform, a, renderer);
            renderer.popClip();
        } else if (cmd.kind == NodeKind::Group) {
            drawChildren(static_cast<const Group&>(*child), cmd.transform, a, renderer);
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
    Bounds out;
    if (c.box.empty) return out;
    for (Point p : {Point{c.box.xMin, c.box.yMin}, Point{c.box.xMax, c.box.yMin},
                    Point{c.box.xMin, c.box.yMax}, Point{c.box.xMax, c.box.yMax}})
        out.add(c.transform.apply(p));
    return out;
}

}  // namespace

namespace {

bool opaque(const Paint& paint) {
    if (paint.gradient) return paint.gradient->from.a >= 1 && paint.gradient->to.a >= 1;
    return paint.colour.a >= 1;
}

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
                            opaque(child->fill);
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

void drawStage(const Stage& stage, Renderer& renderer) {
    renderer.begin(stage.viewport,
                   Rgba{stage.backgroundRed, stage.backgroundGreen, stage.backgroundBlue, 1},
                   opaqueBackdrop(stage));
    if (stage.isVisible)
        drawChildren(stage, stage.placement(), static_cast<float>(stage.alpha), renderer);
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
