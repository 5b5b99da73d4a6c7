#include "platform/Renderer.h"

#include "platform/Particles.h"

namespace platform {

namespace {

void drawChildren(const Group& group, const Affine& toContent, float alpha, Renderer& renderer) {
    for (const auto& child : group.children()) {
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

void drawStage(const Stage& stage, Renderer& renderer) {
    renderer.begin(stage.viewport,
                   Rgba{stage.backgroundRed, stage.backgroundGreen, stage.backgroundBlue, 1});
    if (stage.isVisible)
        drawChildren(stage, stage.placement(), static_cast<float>(stage.alpha), renderer);
    renderer.end();
}

void RecordingRenderer::begin(const Viewport& viewport, Rgba) {
    records_.clear();  // keeps its capacity: no allocation in steady frames
    viewport_ = viewport;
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
