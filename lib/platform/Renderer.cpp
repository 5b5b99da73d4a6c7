#include "platform/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/Particles.h"
#include "platform/PixelCost.h"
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
    for (Point p : {Point{box.xMin, box.yMin}, Point{box.xMax, box.yMin}, Point{box.xMin, box.yMax},
                    Point{box.xMax, box.yMax}})
        out.add(t.apply(p));
    return out;
}

// Opaque nodes drawn over others: where they lie (content units, within the
// screen) and their place in the drawing order. A few of the largest are kept.
struct Covers {
    struct Cover {
        long order = 0;
        Bounds area;
        // An image over the whole screen: filtering lets what lies under it
        // through along the screen's edge, this wide (content units).
        bool softEdge = false;
        double edge = 0;
    };
    enum class Seen { Drawn, Hidden, EdgeOnly };
    struct Sight {
        Seen seen = Seen::Drawn;
        double edge = 0;  // EdgeOnly: how wide the edge that shows it is
    };
    static constexpr std::size_t kKept = 4;
    std::array<Cover, kKept> kept{};
    std::size_t count = 0;
    Bounds screen;
    double unit = 0;  // one pixel, in content units

    static double areaOf(const Bounds& b) { return b.width() * b.height(); }

    void offer(const Cover& c) {
        if (c.area.empty || areaOf(c.area) < areaOf(screen) / 16) return;
        if (count < kKept) {
            kept[count++] = c;
            return;
        }
        auto smallest = std::min_element(kept.begin(), kept.end(), [](auto& a, auto& b) {
            return areaOf(a.area) < areaOf(b.area);
        });
        if (areaOf(smallest->area) < areaOf(c.area)) *smallest = c;
    }
    // Whether `b` (content units) lies wholly off the screen or under a cover
    // drawn after `order` (for a soft-edged one: all but the screen's edge).
    Sight seen(long order, const Bounds& b) const {
        if (b.empty) return {};
        const Bounds on = clip(b);
        if (on.empty) return {Seen::Hidden};
        Sight out;
        for (std::size_t i = 0; i < count; ++i) {
            const auto& a = kept[i].area;
            if (kept[i].order <= order || on.xMin < a.xMin || on.xMax > a.xMax ||
                on.yMin < a.yMin || on.yMax > a.yMax)
                continue;
            if (!kept[i].softEdge) return {Seen::Hidden};
            if (out.seen == Seen::Drawn || kept[i].edge < out.edge)
                out = {Seen::EdgeOnly, kept[i].edge};
        }
        return out;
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
    // The screen's edge, `width` wide (content units), as four strips.
    std::array<Bounds, 4> edgeStrips(double width) const {
        const auto strip = [](double x0, double y0, double x1, double y1) {
            Bounds b;
            b.add(Point{x0, y0});
            b.add(Point{x1, y1});
            return b;
        };
        const Bounds& s = screen;
        const double w = width;
        return {strip(s.xMin, s.yMin, s.xMax, s.yMin + w),
                strip(s.xMin, s.yMax - w, s.xMax, s.yMax),
                strip(s.xMin, s.yMin + w, s.xMin + w, s.yMax - w),
                strip(s.xMax - w, s.yMin + w, s.xMax, s.yMax - w)};
    }
};

// Whether every pixel of the sheet's frame n is opaque; found on first asking,
// then kept by the bitmap's id (never reused within a run).
bool frameOpaque(const ImageSheet& sheet, int n) {
    static std::unordered_map<std::uint64_t, std::vector<signed char>> known;
    if (n < 1 || n > sheet.frameCount()) n = 1;
    const Bitmap& bitmap = sheet.bitmap();
    auto& frames = known[bitmap.id()];
    if (frames.empty()) frames.assign(static_cast<std::size_t>(sheet.frameCount()), -1);
    auto& answer = frames[static_cast<std::size_t>(n - 1)];
    if (answer >= 0) return answer == 1;
    const FrameRect& f = sheet.frame(n);
    const double d = sheet.density();
    const int x0 = static_cast<int>(std::floor(f.x * d)),
              y0 = static_cast<int>(std::floor(f.y * d));
    const int x1 = std::min(bitmap.width(), static_cast<int>(std::ceil((f.x + f.width) * d)));
    const int y1 = std::min(bitmap.height(), static_cast<int>(std::ceil((f.y + f.height) * d)));
    bool all = x0 >= 0 && y0 >= 0 && x1 > x0 && y1 > y0;
    for (int y = y0; all && y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (bitmap.rgba()[(static_cast<std::size_t>(y) *
                                   static_cast<std::size_t>(bitmap.width()) +
                               static_cast<std::size_t>(x)) *
                                  4 +
                              3] != 255) {
                all = false;
                break;
            }
    answer = all ? 1 : 0;
    return all;
}

bool opaquePaint(const Paint& paint) {
    if (paint.gradient) return paint.gradient->from.a >= 1 && paint.gradient->to.a >= 1;
    return paint.colour.a >= 1;
}

// What an upright node drawn at full opacity paints opaque, within the screen:
// a plain rectangle's box, or an image whose every pixel is opaque, less one
// of its texels and a pixel along each edge (filtering softens an image's
// edge). An image over the whole screen keeps the screen whole, its edge
// marked soft instead.
Covers::Cover coverOf(const DisplayObject& node, const Affine& t, double alpha, long order,
                      const Covers& covers) {
    Covers::Cover out{order, {}, false};
    if (alpha < 1 || t.b != 0 || t.c != 0) return out;
    const NodeKind kind = node.kind();
    bool image = false;
    double texel = 0;
    if (kind == NodeKind::Rect) {
        if (static_cast<const RectShape&>(node).cornerRadius > 0 || !opaquePaint(node.fill))
            return out;
    } else if (kind == NodeKind::Sprite) {
        const auto& sprite = static_cast<const SpriteObject&>(node);
        if (node.fill.colour.a < 1 || !frameOpaque(sprite.sheet(), sprite.sheetFrame())) return out;
        image = true;
        texel = std::max(std::abs(t.a), std::abs(t.d)) / sprite.sheet().density();
    } else {
        return out;
    }
    const Bounds box = boundsOf(t, node.localBox());
    Bounds on = covers.clip(box);
    if (on.empty || !image) {
        out.area = on;
        return out;
    }
    const Bounds& s = covers.screen;
    const double edge = std::max(texel, covers.unit) + covers.unit;
    if (box.xMin <= s.xMin && box.yMin <= s.yMin && box.xMax >= s.xMax && box.yMax >= s.yMax) {
        out.area = on;
        out.softEdge = true;
        out.edge = edge;
        return out;
    }
    on.xMin += edge, on.yMin += edge, on.xMax -= edge, on.yMax -= edge;
    on.empty = on.xMin >= on.xMax || on.yMin >= on.yMax;
    out.area = on;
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
        if (!confined && !child->mask) covers.offer(coverOf(*child, t, a, order, covers));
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

// A node that is not a group, with its mask.
void drawLeaf(const DisplayObject& node, DrawCommand cmd, const Affine& toContent,
              Renderer& renderer) {
    const bool masked = node.mask != nullptr;
    if (masked) {
        cmd.box = node.localBox();
        renderer.pushMask(cmd);
    }
    if (cmd.kind == NodeKind::Particles) {
        // Particles live in the parent's coordinates: the emitter's own
        // place only says where new ones are born.
        const auto& batch = static_cast<const ParticleBatch&>(node);
        if (!batch.particles().empty()) {
            cmd.transform = toContent;
            cmd.box = batch.particleBounds();
            renderer.draw(cmd);
        }
    } else {
        cmd.box = node.localBox();
        renderer.draw(cmd);
    }
    if (masked) renderer.popMask();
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
            const auto sight =
                covers ? covers->seen(order, paintedArea(*child, at)) : Covers::Sight{};
            if (sight.seen == Covers::Seen::Hidden) continue;
            if (sight.seen == Covers::Seen::EdgeOnly) {
                // Only the screen's edge can show it.
                for (const Bounds& strip : covers->edgeStrips(sight.edge)) {
                    DrawCommand edge;
                    edge.kind = NodeKind::Container;
                    edge.node = child.get();
                    edge.box = strip;
                    renderer.pushClip(edge);
                    drawLeaf(*child, cmd, toContent, renderer);
                    renderer.popClip();
                }
                continue;
            }
        }
        if (kind != NodeKind::Container && kind != NodeKind::Group) {
            drawLeaf(*child, cmd, toContent, renderer);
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

namespace {

void draw(const Stage& stage, Renderer& renderer, bool skipHidden) {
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
        findCovers(stage, stage.placement(), static_cast<float>(stage.alpha), false, order,
                   *covers);
        // The background is filled only where no cover lies over it; a soft
        // edge lets it through.
        for (std::size_t i = 0; i < covers->count; ++i) {
            const Bounds& a = covers->kept[i].area;
            if (!covers->kept[i].softEdge && Covers::areaOf(a) > Covers::areaOf(covered))
                covered = a;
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

}  // namespace

void drawStage(const Stage& stage, Renderer& renderer) {
    draw(stage, renderer, false);
}

void drawVisible(const Stage& stage, Renderer& renderer) {
    draw(stage, renderer, true);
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
