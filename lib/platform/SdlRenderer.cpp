/*
 * Draws the display tree through SDL: commands become triangles in pixel coordinates, limited by a
 * stack of clips and, for masked nodes, passed through off-screen layers. begin resets the frame,
 * the calls after it either draw at once or are recorded as steps, and end plays the recorded ones
 * and sends what still waits. Meshes go out through submit, while textured quads gather in a batch
 * that the clip and mask calls flush before they change SDL's state. The rest decodes, reads back
 * and saves images and runs a hidden window for off-screen frames.
 */
#include "platform/SdlRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/FontCache.h"
#include "platform/JsonLimits.h"
#include "platform/Particles.h"
#include "platform/Platform.h"
#include "platform/SpriteObject.h"
#include "platform/Text.h"

namespace platform {

namespace {

// Steps in each quarter circle. roundedOutline writes both ends of an arc, so a corner has 9
// points and a whole outline 36.
constexpr int kCornerSegments = 8;
// Images covering this much of the screen are drawn by cells (kBandCell
// texels), so clear ones cost nothing and solid ones no blending. A pixel
// drawn for a cell has its centre inside the cell, and the filter reaches one
// texel from there: the margin is that, and a texel more.
constexpr double kBandMinScreen = 1.0 / 24;
constexpr int kBandMargin = 2;

constexpr std::uint64_t kHashSeed = 0x9e3779b97f4a7c15ULL;

// The old hash is shifted and added into the new value, so the order of the fields counts:
// swapping two different values gives another hash.
void mixBits(std::uint64_t& h, std::uint64_t v) {
    h ^= v + kHashSeed + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
}

// Feeds values of different types to mixBits, floating-point ones by their exact bits, so 0.0 and
// -0.0 count as different. The pointer test comes before the text test: a character pointer would
// be hashed by its address, a std::string by its content.
template <typename... T>
void mixValue(std::uint64_t& h, const T&... values) {
    const auto one = [&h](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, double>)
            mixBits(h, std::bit_cast<std::uint64_t>(v));
        else if constexpr (std::is_same_v<V, float>)
            mixBits(h, std::bit_cast<std::uint32_t>(v));
        else if constexpr (std::is_pointer_v<V>)
            mixBits(h, reinterpret_cast<std::uintptr_t>(v));
        else if constexpr (std::is_convertible_v<V, std::string_view>)
            mixBits(h, std::hash<std::string_view>{}(std::string_view(v)));
        else
            mixBits(h, static_cast<std::uint64_t>(v));
    };
    (one(values), ...);
}

void mixColour(std::uint64_t& h, const Rgba& c) {
    mixValue(h, c.r, c.g, c.b, c.a);
}
// Text textures unused for this many frames are freed.
constexpr long kTextTextureFrames = 120;
// How often textures of bitmaps nobody holds any more are given back.
constexpr long kBitmapPruneFrames = 60;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Declared ahead because the cache needs it here; it is defined further down, next to the header
// checks.
SdlSurface decodeImage(const std::string& path, std::string& error);

// Decoded image files, shared by every renderer; kept for the whole run.
SDL_Surface* cachedImage(const std::string& path, std::string& error) {
    // The map owns the surfaces and callers only borrow them. No entry is removed here, so a
    // borrowed pointer stays good for the run. A failed decode is not stored, and the next call
    // for that path tries again.
    static std::map<std::string, SdlSurface> images;
    if (auto it = images.find(path); it != images.end()) return it->second.get();
    SdlSurface rgba = decodeImage(path, error);
    if (!rgba) return nullptr;
    // Four bytes a pixel, so a 1024 x 512 image adds 2097152. It is added once for each path, as
    // later calls return from the cache above; without a current platform nothing is counted.
    if (auto* p = Platform::currentOrNull()) p->addTextureMemory(rgba->w * rgba->h * 4);
    return images.emplace(path, std::move(rgba)).first->second.get();
}

// Rounds to the nearest byte after clamping to 0..1: 0.5 becomes 128. The extra alpha scales only
// the paint's own alpha and leaves the colour alone, as SDL's normal blending expects.
SDL_Color toColour(Rgba c, float alpha) {
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

// A negative amount grows the box. One too narrow for the amount collapses to its middle and does
// not turn inside out: 0..4 inset by 3 would give 3..1 and becomes 2..2.
Bounds inset(const Bounds& b, double by) {
    Bounds out = b;
    out.xMin += by;
    out.yMin += by;
    out.xMax -= by;
    out.yMax -= by;
    if (out.xMin > out.xMax) out.xMin = out.xMax = (b.xMin + b.xMax) / 2;
    if (out.yMin > out.yMax) out.yMin = out.yMax = (b.yMin + b.yMax) / 2;
    return out;
}

// A circle is drawn as a box whose corners are rounded by its radius, so it can share the fill and
// stroke code with rectangles.
double cornerRadiusOf(const DrawCommand& c) {
    if (c.kind == NodeKind::Circle) return static_cast<const CircleShape*>(c.node)->radius;
    if (c.kind == NodeKind::Rect) return static_cast<const RectShape*>(c.node)->cornerRadius;
    return 0;
}

// The area of a triangle inside a rectangle (pixels): the triangle cut by each
// edge in turn, then the shoelace.
double clippedArea(const SDL_FPoint (&tri)[3], const SDL_Rect& r) {
    const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const float x1 = x0 + static_cast<float>(r.w), y1 = y0 + static_cast<float>(r.h);
    const auto area = [](const SDL_FPoint* p, int n) {
        double twice = 0;
        for (int i = 0; i < n; ++i) {
            const SDL_FPoint a = p[i], b = p[(i + 1) % n];
            twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        // The sign depends on the winding, which a mirrored node reverses, so only the size is
        // kept.
        return std::abs(twice) / 2;
    };
    float minX = tri[0].x, maxX = minX, minY = tri[0].y, maxY = minY;
    for (const auto& p : tri) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Quick answers before any cutting: a triangle wholly inside keeps its full area, and one
    // wholly outside, or just touching an edge, covers nothing.
    if (minX >= x0 && maxX <= x1 && minY >= y0 && maxY <= y1) return area(tri, 3);
    if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) return 0;
    // Cutting a convex shape along a straight line adds at most one corner, so four cuts turn 3
    // corners into at most 7 and the arrays have room to spare.
    SDL_FPoint a[9], b[9];
    int n = 3;
    std::copy(std::begin(tri), std::end(tri), a);
    // side: 0 left, 1 right, 2 top, 3 bottom
    for (int side = 0; side < 4 && n > 0; ++side) {
        const auto inside = [&](SDL_FPoint p) {
            return side == 0   ? p.x >= x0
                   : side == 1 ? p.x <= x1
                   : side == 2 ? p.y >= y0
                               : p.y <= y1;
        };
        // Called only when p and q lie on different sides of the edge, so their coordinates differ
        // and the division is never by zero.
        const auto cut = [&](SDL_FPoint p, SDL_FPoint q) {
            const float edge = side == 0 ? x0 : side == 1 ? x1 : side == 2 ? y0 : y1;
            const float t = side < 2 ? (edge - p.x) / (q.x - p.x) : (edge - p.y) / (q.y - p.y);
            return SDL_FPoint{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        };
        int m = 0;
        // Walks the outline edge by edge: p is kept when it is inside, and the crossing point is
        // added when the edge changes sides. The result stays in outline order, which the area
        // formula needs.
        for (int i = 0; i < n; ++i) {
            const SDL_FPoint p = a[i], q = a[(i + 1) % n];
            const bool pin = inside(p), qin = inside(q);
            if (pin) b[m++] = p;
            if (pin != qin) b[m++] = cut(p, q);
        }
        std::copy(b, b + m, a);
        n = m;
    }
    return n >= 3 ? area(a, n) : 0;
}

}  // namespace

std::shared_ptr<ImageRect> ImageRect::create(const std::string& path, double width, double height,
                                             std::string& error) {
    // Decodes the file now, so a missing or broken image is reported to whoever creates the node
    // and not at its first drawing. The surface waits in the cache for imageTexture.
    if (!cachedImage(path, error)) return nullptr;
    auto img = std::make_shared<ImageRect>();
    img->path = path;
    img->imageWidth = width;
    img->imageHeight = height;
    return img;
}

// The number of points depends on the segments alone: a radius of 0 gives the same points, all
// lying on the corners. strokeShape needs this to pair an outer outline with an inner one point by
// point.
void roundedOutline(const Bounds& box, double radius, int segments, std::vector<Point>& out) {
    // Limited to half the shorter side, or opposite arcs would cross: radius 50 on a 100 x 20 box
    // becomes 10.
    const double r = std::max(0.0, std::min({radius, box.width() / 2, box.height() / 2}));
    // Arc centres clockwise from the top left corner, each with its start angle.
    const Point centres[4] = {{box.xMin + r, box.yMin + r},
                              {box.xMax - r, box.yMin + r},
                              {box.xMax - r, box.yMax - r},
                              {box.xMin + r, box.yMax - r}};
    out.clear();
    for (int corner = 0; corner < 4; ++corner) {
        // The first arc starts at pi, which points left, and turns to point up. As y grows
        // downwards, growing angles run clockwise on the screen, in the order of the centres
        // above.
        const double start = M_PI + corner * M_PI / 2;
        // Both ends of the arc are included, so the straight sides come from joining one corner's
        // last point to the next corner's first.
        for (int i = 0; i <= segments; ++i) {
            const double a = start + (M_PI / 2) * i / segments;
            out.push_back(
                {centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
        }
    }
}

// Sets up the frame's state and decides between drawing at once and recording. A frame that draws
// at once is cleared here; for a recorded one only the key is worked out, and nothing is painted
// yet.
void SdlRenderer::begin(const Viewport& viewport, Rgba background, const Bounds& covered) {
    viewport_ = viewport;
    background_ = background;
    covered_ = covered;
    ++frame_;
    cost_ = DrawCost{};
    clips_.clear();
    masks_.clear();
    // Remembered because masks switch the target during the frame, and the outermost one has to
    // return to this.
    outputTarget_ = SDL_GetRenderTarget(renderer_);
    int w = 0, h = 0;
    if (outputTarget_)
        SDL_QueryTexture(outputTarget_, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Mask layers are as large as the output, so a new size makes them useless; layerTexture makes
    // new ones when they are next asked for. What was kept from earlier frames is dropped with
    // them.
    if (w != outputWidth_ || h != outputHeight_) {
        layers_.clear();
        stills_.clear();
        flat_ = {};
        joined_ = {};
        outputWidth_ = w;
        outputHeight_ = h;
    }
    cost_.screenPixels = static_cast<double>(w) * h;
    // Clip and blend mode belong to the SDL renderer and outlast a frame, so both are put into a
    // known state before anything is drawn.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    unchanged_ = false;
    // Only frames that go to the window are recorded. With a texture as the target, as in a
    // capture, each call draws directly.
    recording_ = keepStill_ && !outputTarget_;
    if (!recording_) {
        clearFrame();
        return;
    }
    steps_.clear();
    std::uint64_t key = kHashSeed;
    // What the picture depends on besides the steps. The background's alpha is left out because
    // the clear writes it as fully opaque.
    mixValue(key, viewport.pixelWidth, viewport.pixelHeight, viewport.scale, viewport.offsetX,
             viewport.offsetY, background.r, background.g, background.b, covered.empty,
             covered.xMin, covered.yMin, covered.xMax, covered.yMax, w, h);
    frameKey_ = key;
}

void SdlRenderer::clearFrame() {
    // A clear costs the rasteriser next to nothing; a filled rectangle is a
    // pass over its pixels, so only the bars are filled, and without blending.
    const SDL_Color content = toColour(background_, 1);
    // The whole target takes the content's background, and the letterbox bars are then painted
    // black over it.
    SDL_SetRenderDrawColor(renderer_, content.r, content.g, content.b, 255);
    SDL_RenderClear(renderer_);
    const Point tl = viewport_.toPixels({0, 0});
    const Point br = viewport_.toPixels({kContentWidth, kContentHeight});
    // Rounded to whole pixels. With a scale of 3 and offsets of 20 and 0 on a 1000 x 600 output,
    // the content spans columns 20 to 980, which leaves two side bars of 20 columns and no bar
    // above or below.
    const int left = static_cast<int>(std::lround(tl.x)), top = static_cast<int>(std::lround(tl.y));
    const int right = static_cast<int>(std::lround(br.x));
    const int bottom = static_cast<int>(std::lround(br.y));
    Bounds px;
    // Without a backdrop px stays empty, and the test below then answers that no bar is hidden.
    if (!covered_.empty) {
        px.add(viewport_.toPixels({covered_.xMin, covered_.yMin}));
        px.add(viewport_.toPixels({covered_.xMax, covered_.yMax}));
    }
    // Covered when the backdrop holds the centre of every pixel of the rectangle.
    const auto hidden = [&](const SDL_Rect& r) {
        // The first pixel's centre lies at r.x + 0.5. Asking for a hundredth more on each side
        // keeps an edge that falls right on a centre from counting as cover.
        return !px.empty && px.xMin <= r.x + 0.49 && px.yMin <= r.y + 0.49 &&
               px.xMax >= r.x + r.w - 0.49 && px.yMax >= r.y + r.h - 0.49;
    };
    const int w = outputWidth_, h = outputHeight_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The top and bottom bars take the full width and the side bars only the height between them,
    // so no pixel is filled twice.
    for (const SDL_Rect& bar :
         {SDL_Rect{0, 0, w, top}, SDL_Rect{0, bottom, w, h - bottom},
          SDL_Rect{0, top, left, bottom - top}, SDL_Rect{right, top, w - right, bottom - top}}) {
        if (bar.w <= 0 || bar.h <= 0 || hidden(bar)) continue;
        const SDL_Rect fill = onTarget(bar);
        SDL_RenderFillRect(renderer_, &fill);
        countRect(DrawCost::Clear, bar, false);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Takes a point from the node's own coordinates through content units to pixels. The result still
// counts y from the top; the flip for a target stored upside down comes later, in flipVertices.
SDL_Vertex SdlRenderer::vertex(Point local, const Affine& t, Rgba colour, float alpha, float u,
                               float v) const {
    const Point px = viewport_.toPixels(t.apply(local));
    return SDL_Vertex{
        {static_cast<float>(px.x), static_cast<float>(px.y)}, toColour(colour, alpha), {u, v}};
}

// Adds up the area of the triangles inside the output and the current clip. Overlapping triangles
// count each time, since each writes its pixels. A draw that is wholly clipped away still counts
// as a call.
void SdlRenderer::count(DrawCost::Source source, const std::vector<SDL_Vertex>& vertices,
                        const std::vector<int>& indices) {
    if (!counting_ || vertices.empty()) return;
    ++cost_.calls;
    SDL_Rect area{0, 0, outputWidth_, outputHeight_};
    if (!clips_.empty() && !SDL_IntersectRect(&area, &clips_.back(), &area)) return;
    const auto n = indices.empty() ? vertices.size() : indices.size();
    double pixels = 0;
    // Without indices, three vertices in a row make a triangle. The bound leaves out an incomplete
    // group at the end.
    for (std::size_t i = 0; i + 2 < n; i += 3) {
        SDL_FPoint tri[3];
        for (std::size_t k = 0; k < 3; ++k)
            tri[k] = vertices[indices.empty() ? i + k : static_cast<std::size_t>(indices[i + k])]
                         .position;
        pixels += clippedArea(tri, area);
    }
    cost_.pixels[source] += pixels;
}

// Pass false for a fill or copy made while the SDL clip is off; the clip stack would otherwise
// shrink the count below what was really drawn.
void SdlRenderer::countRect(DrawCost::Source source, const SDL_Rect& rect, bool clipped) {
    if (!counting_) return;
    ++cost_.calls;
    SDL_Rect area{0, 0, outputWidth_, outputHeight_};
    if (clipped && !clips_.empty() && !SDL_IntersectRect(&area, &clips_.back(), &area)) return;
    SDL_Rect both{};
    if (SDL_IntersectRect(&area, &rect, &both))
        cost_.pixels[source] += static_cast<double>(both.w) * both.h;
}

// The code keeps rectangles measured from the top and converts them only when they go to SDL. With
// flipY_ set and a height of 600, a rectangle at y 100 that is 50 high moves to 450.
SDL_Rect SdlRenderer::onTarget(SDL_Rect r) const {
    if (flipY_) r.y = outputHeight_ - r.y - r.h;
    return r;
}

// Changes the vertices in place, so it must run once and just before they are sent; a second run
// would undo the first.
void SdlRenderer::flipVertices(SDL_Vertex* vertices, std::size_t n) const {
    if (!flipY_) return;
    const auto h = static_cast<float>(outputHeight_);
    for (std::size_t i = 0; i < n; ++i) vertices[i].position.y = h - vertices[i].position.y;
}

void SdlRenderer::flushBatch() {
    // Counted before the flip, because the clip rectangles are measured from the top. submit keeps
    // the same order.
    count(batchSource_, batch_.vertices, batch_.indices);
    flipVertices(batch_.vertices.data(), batch_.vertices.size());
    // The filter is a setting of the texture and not of a quad, so it is put in place when the
    // batch is sent and not when its quads are added.
    if (!batch_.vertices.empty()) useFilter(batchTexture_, batchFilter_);
    if (!batch_.vertices.empty())
        SDL_RenderGeometry(renderer_, batchTexture_, batch_.vertices.data(),
                           static_cast<int>(batch_.vertices.size()), batch_.indices.data(),
                           static_cast<int>(batch_.indices.size()));
    // Only the geometry is emptied. The batch's texture, source and filter stay, so further quads
    // of the same kind can follow without a new start.
    batch_.clear();
}

// Sends the mesh and empties it. The waiting batch goes first, as its quads were drawn earlier and
// must lie below. With an empty mesh the call just flushes the batch.
void SdlRenderer::submit(SDL_Texture* texture) {
    flushBatch();
    count(source_, mesh_.vertices, mesh_.indices);
    flipVertices(mesh_.vertices.data(), mesh_.vertices.size());
    // Only meshes without a texture qualify: a texture can have clear texels of its own, and SDL
    // then uses the texture's blend mode and not the renderer's.
    const bool opaque = !texture && opaqueMesh();
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (!mesh_.vertices.empty())
        SDL_RenderGeometry(renderer_, texture, mesh_.vertices.data(),
                           static_cast<int>(mesh_.vertices.size()),
                           mesh_.indices.empty() ? nullptr : mesh_.indices.data(),
                           static_cast<int>(mesh_.indices.size()));
    // Put back at once, since the other drawing code counts on blending being on.
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    mesh_.clear();
}

// Solid paint at full opacity writes its own colour whatever lies below, so
// blending it is a pass over the target for nothing.
bool SdlRenderer::opaqueMesh() const {
    return !mesh_.vertices.empty() &&
           std::all_of(mesh_.vertices.begin(), mesh_.vertices.end(),
                       [](const SDL_Vertex& v) { return v.color.a == 255; });
}

// Whatever the argument, all that was kept from earlier frames is dropped, so the next frame is
// compared with nothing old.
void SdlRenderer::keepStillLayer(bool on, bool skipUnchanged) {
    keepStill_ = on;
    skipUnchanged_ = skipUnchanged;
    stills_.clear();
    flat_ = {};
    joined_ = {};
    lastSignatures_.clear();
    ages_.clear();
}

// While recording, nothing reaches SDL before end. The command is copied but its node is only
// pointed to, so nodes have to stay alive and unchanged until then.
void SdlRenderer::draw(const DrawCommand& c) {
    if (recording_)
        record(Op::Draw, &c);
    else
        runDraw(c);
}

void SdlRenderer::pushClip(const DrawCommand& c) {
    if (recording_)
        record(Op::PushClip, &c);
    else
        runPushClip(c);
}

void SdlRenderer::popClip() {
    if (recording_)
        record(Op::PopClip, nullptr);
    else
        runPopClip();
}

void SdlRenderer::pushMask(const DrawCommand& c) {
    if (recording_)
        record(Op::PushMask, &c);
    else
        runPushMask(c);
}

void SdlRenderer::popMask() {
    if (recording_)
        record(Op::PopMask, nullptr);
    else
        runPopMask();
}

// The signature is worked out at once, from the node as it is now. A pop has no command, so its
// step keeps the default one, which is not read.
void SdlRenderer::record(Op op, const DrawCommand* c) {
    Step step;
    step.op = op;
    if (c) step.command = *c;
    step.signature = signatureOf(op, c);
    steps_.push_back(step);
}

// Plays a recorded step through the same functions that direct drawing calls, so there is one
// piece of code for each operation.
void SdlRenderer::run(const Step& step) {
    switch (step.op) {
        case Op::Draw:
            runDraw(step.command);
            break;
        case Op::PushClip:
            runPushClip(step.command);
            break;
        case Op::PopClip:
            runPopClip();
            break;
        case Op::PushMask:
            runPushMask(step.command);
            break;
        case Op::PopMask:
            runPopMask();
            break;
    }
}

// Everything a step's pixels depend on, so equal signatures draw equal pixels.
std::uint64_t SdlRenderer::signatureOf(Op op, const DrawCommand* c) const {
    std::uint64_t h = kHashSeed;
    mixValue(h, static_cast<int>(op));
    // A pop undoes the newest push and carries nothing of its own, so the operation is its whole
    // signature.
    if (!c) return h;
    const Affine& t = c->transform;
    const Bounds& b = c->box;
    mixValue(h, static_cast<int>(c->kind), c->node, t.a, t.b, t.c, t.d, t.tx, t.ty, b.empty, b.xMin,
             b.yMin, b.xMax, b.yMax, c->alpha);
    // A clip's area follows from the transform and the box, which are mixed in already; the node's
    // paint has no part in it.
    if (op == Op::PushClip || !c->node) return h;
    const DisplayObject& node = *c->node;
    if (op == Op::PushMask) {
        mixValue(h, node.mask.get(), node.maskX, node.maskY, node.maskRotation, node.maskXScale,
                 node.maskYScale);
        // A new mask can be allocated at the address of a freed one, so the bitmap's id goes in
        // beside the address.
        if (node.mask) mixValue(h, node.mask->sharedBitmap()->id());
        return h;
    }
    mixColour(h, node.fill.colour);
    if (const auto& g = node.fill.gradient) {
        mixColour(h, g->from);
        mixColour(h, g->to);
        mixValue(h, static_cast<int>(g->direction));
    }
    switch (c->kind) {
        case NodeKind::Rect:
        case NodeKind::Circle:
        case NodeKind::Line: {
            const auto& shape = static_cast<const Shape&>(node);
            mixValue(h, shape.strokeWidth);
            mixColour(h, shape.strokeColour);
            mixValue(h, cornerRadiusOf(*c));
            // Lines with the same box can run through it differently, as the two diagonals of a
            // square do, so the points themselves count.
            if (c->kind == NodeKind::Line)
                for (const Point& p : static_cast<const LineShape&>(node).points)
                    mixValue(h, p.x, p.y);
            break;
        }
        case NodeKind::Image: {
            const auto& image = static_cast<const ImageRect&>(node);
            // Whether there is a crop is mixed in as well as its numbers, which keeps an uncropped
            // image apart from a cropped one.
            mixValue(h, image.path, image.source.has_value());
            if (image.source)
                mixValue(h, image.source->x, image.source->y, image.source->w, image.source->h);
            break;
        }
        case NodeKind::Sprite: {
            const auto& sprite = static_cast<const SpriteObject&>(node);
            const FrameRect& f = sprite.frameRect();
            // Uses the frame's rectangle and not its number, so an animation step that shows the
            // same part of the sheet counts as unchanged.
            mixValue(h, sprite.sheet().bitmap().id(), sprite.sheet().density(), f.x, f.y, f.width,
                     f.height);
            break;
        }
        case NodeKind::Text: {
            const auto& text = static_cast<const TextObject&>(node);
            const TextLayout& layout = text.layout();
            // The laid-out lines are mixed in and not the source string, because they are what
            // drawText puts on the screen.
            mixValue(h, text.size(), layout.face.file.native(), layout.face.outline);
            for (const auto& line : layout.lines) mixValue(h, line.text, line.x, line.y);
            break;
        }
        default:
            // Particles move every frame: never the same.
            mixValue(h, frame_);
            break;
    }
    return h;
}

// The first switch names the kind of cost before anything is drawn, because count books pixels
// under it and batchQuad starts a new batch when it changes. A kind that neither switch knows
// draws nothing.
void SdlRenderer::runDraw(const DrawCommand& c) {
    switch (c.kind) {
        case NodeKind::Rect:
        case NodeKind::Circle:
        case NodeKind::Line:
            source_ = DrawCost::Shape;
            break;
        case NodeKind::Image:
            source_ = DrawCost::Image;
            break;
        case NodeKind::Sprite:
            source_ = DrawCost::Sprite;
            break;
        case NodeKind::Text:
            source_ = DrawCost::Text;
            break;
        case NodeKind::Particles:
            source_ = DrawCost::Particles;
            break;
        default:
            break;
    }
    switch (c.kind) {
        case NodeKind::Rect:
        case NodeKind::Circle: {
            const double radius = cornerRadiusOf(c);
            // The fill goes first, so the inner half of the stroke lies over it.
            fillShape(c, radius);
            strokeShape(c, radius);
            break;
        }
        case NodeKind::Line:
            drawLine(c);
            break;
        case NodeKind::Image:
            drawImage(c);
            break;
        case NodeKind::Sprite:
            drawSprite(c);
            break;
        case NodeKind::Text:
            drawText(c);
            break;
        case NodeKind::Particles:
            drawParticles(c);
            break;
        default:
            break;
    }
}

void SdlRenderer::fillShape(const DrawCommand& c, double radius) {
    const Paint& paint = c.node->fill;
    // A gradient is painted even when the plain colour is clear, as its colours come from its own
    // two ends.
    if (paint.colour.a <= 0 && !paint.gradient) return;
    const Bounds& box = c.box;
    // A box without width or height has nothing to fill, and colourAt would divide by zero.
    if (box.width() <= 0 || box.height() <= 0) return;
    // Gives the paint at a point by its place in the box, from 0 to 1 each way. It is asked only
    // at the vertices; between them the triangles blend the colours.
    auto colourAt = [&](Point p) {
        return paint.at((p.x - box.xMin) / box.width(), (p.y - box.yMin) / box.height());
    };
    if (radius <= 0) {
        const Point corners[4] = {
            {box.xMin, box.yMin}, {box.xMax, box.yMin}, {box.xMax, box.yMax}, {box.xMin, box.yMax}};
        for (Point p : corners)
            mesh_.vertices.push_back(vertex(p, c.transform, colourAt(p), c.alpha));
        // Two triangles that share the diagonal from the top left to the bottom right corner.
        mesh_.indices = {0, 1, 2, 0, 2, 3};
    } else {
        const Point centre{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
        mesh_.vertices.push_back(vertex(centre, c.transform, colourAt(centre), c.alpha));
        roundedOutline(box, radius, kCornerSegments, outline_);
        const auto& outline = outline_;
        for (Point p : outline)
            mesh_.vertices.push_back(vertex(p, c.transform, colourAt(p), c.alpha));
        const int n = static_cast<int>(outline.size());
        // A fan around the centre, which is vertex 0, with the outline from 1 on. For 36 outline
        // points the last triangle is 0, 36, 1, which closes the shape.
        for (int i = 0; i < n; ++i) {
            mesh_.indices.insert(mesh_.indices.end(), {0, 1 + i, 1 + (i + 1) % n});
        }
    }
    submit(nullptr);
}

// A stroke straddles the edge: half inside, half outside.
void SdlRenderer::strokeShape(const DrawCommand& c, double radius) {
    const auto* shape = static_cast<const Shape*>(c.node);
    const double w = shape->strokeWidth;
    if (w <= 0 || shape->strokeColour.a <= 0) return;
    // A width of 4 on a 100 x 100 box with radius 10 gives an outer outline from -2 to 102 with
    // radius 12 and an inner one from 2 to 98 with radius 8. A square corner keeps radius 0, so
    // its outside stays sharp.
    roundedOutline(inset(c.box, -w / 2), radius > 0 ? radius + w / 2 : 0, kCornerSegments,
                   outline_);
    roundedOutline(inset(c.box, w / 2), std::max(0.0, radius - w / 2), kCornerSegments,
                   innerOutline_);
    const auto& outer = outline_;
    const auto& inner = innerOutline_;
    const int n = static_cast<int>(outer.size());
    // Outer and inner points alternate: point i of the outer outline is vertex 2i and its inner
    // partner 2i + 1.
    for (int i = 0; i < n; ++i) {
        mesh_.vertices.push_back(
            vertex(outer[static_cast<std::size_t>(i)], c.transform, shape->strokeColour, c.alpha));
        mesh_.vertices.push_back(
            vertex(inner[static_cast<std::size_t>(i)], c.transform, shape->strokeColour, c.alpha));
    }
    // Two triangles fill the strip between one pair of points and the next; the remainder leads
    // the last pair back to the first. At square corners several pairs coincide and their
    // triangles have no area.
    for (int i = 0; i < n; ++i) {
        const int a = 2 * i, b = 2 * ((i + 1) % n);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
    submit(nullptr);
}

void SdlRenderer::drawLine(const DrawCommand& c) {
    const auto* line = static_cast<const LineShape*>(c.node);
    // Lines thinner than half a unit are drawn half a unit wide, measured before the node's
    // transform.
    const double half = std::max(0.5, line->strokeWidth) / 2;
    for (std::size_t i = 1; i < line->points.size(); ++i) {
        const Point a = line->points[i - 1], b = line->points[i];
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Two equal points have no direction, and the length is divided by below.
        if (len <= 0) continue;
        // The segment's direction turned by a quarter and scaled to half the width. From (0, 0) to
        // (10, 0) with a width of 2 it is (0, 1), so the quad reaches from y -1 to 1.
        const double nx = -dy / len * half, ny = dx / len * half;
        // Indices count from the start of the mesh, so each segment's quad begins after the
        // vertices of those before it.
        const int base = static_cast<int>(mesh_.vertices.size());
        for (Point p : {Point{a.x + nx, a.y + ny}, Point{b.x + nx, b.y + ny},
                        Point{b.x - nx, b.y - ny}, Point{a.x - nx, a.y - ny}})
            mesh_.vertices.push_back(vertex(p, c.transform, line->strokeColour, c.alpha));
        mesh_.indices.insert(mesh_.indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    submit(nullptr);
}

// Textures belong to one SDL renderer, so each drawer keeps its own, made from the shared decoded
// surface. Null means the image could not be decoded or uploaded; that is not stored, so a later
// draw tries again.
SDL_Texture* SdlRenderer::imageTexture(const std::string& path, int& w, int& h) {
    auto it = images_.find(path);
    if (it == images_.end()) {
        std::string error;
        SDL_Surface* surface = cachedImage(path, error);
        if (!surface) return nullptr;
        ImageTexture tex{SdlTexture(SDL_CreateTextureFromSurface(renderer_, surface)), surface->w,
                         surface->h};
        if (!tex.texture) return nullptr;
        SDL_SetTextureBlendMode(tex.texture.get(), SDL_BLENDMODE_BLEND);
        it = images_.emplace(path, std::move(tex)).first;
    }
    w = it->second.width;
    h = it->second.height;
    return it->second.texture.get();
}

void SdlRenderer::drawImage(const DrawCommand& c) {
    const auto* img = static_cast<const ImageRect*>(c.node);
    int tw = 0, th = 0;
    SDL_Texture* texture = imageTexture(img->path, tw, th);
    if (!texture || tw <= 0 || th <= 0) return;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // The crop is given in image pixels and becomes a fraction of the texture: x 64 in an image
    // 256 wide gives 0.25. Without a crop the whole texture is used.
    if (img->source) {
        u0 = static_cast<float>(img->source->x) / static_cast<float>(tw);
        v0 = static_cast<float>(img->source->y) / static_cast<float>(th);
        u1 = static_cast<float>(img->source->x + img->source->w) / static_cast<float>(tw);
        v1 = static_cast<float>(img->source->y + img->source->h) / static_cast<float>(th);
    }
    // An image keeps the filter its texture was made with.
    SDL_ScaleMode filter = SDL_ScaleModeNearest;
    // Handing back the mode the texture already has makes useFilter find nothing to change.
    SDL_GetTextureScaleMode(texture, &filter);
    texturedQuad(c, texture, u0, v0, u1, v1, filter);
}

void SdlRenderer::drawSprite(const DrawCommand& c) {
    const auto* sprite = static_cast<const SpriteObject*>(c.node);
    const ImageSheet& sheet = sprite->sheet();
    SDL_Texture* texture = bitmapTexture(sheet.sharedBitmap());
    if (!texture) return;
    const FrameRect& r = sprite->frameRect();
    // Frame rectangles are in base pixels, and the density says how many texels each has. A frame
    // at x 32 with density 2 in a bitmap 256 wide starts at u 0.25.
    const auto d = static_cast<float>(sheet.density());
    const auto bw = static_cast<float>(sheet.bitmap().width());
    const auto bh = static_cast<float>(sheet.bitmap().height());
    const float u0 = static_cast<float>(r.x) * d / bw, v0 = static_cast<float>(r.y) * d / bh;
    const float u1 = static_cast<float>(r.x + r.width) * d / bw;
    const float v1 = static_cast<float>(r.y + r.height) * d / bh;
    // Decides the filter as well as the way of drawing: when each texel falls on one pixel,
    // nearest filtering gives exact texels; otherwise linear filtering smooths the scaling.
    const auto onPixels = texelsOnPixels(c, sheet, r);
    const SDL_ScaleMode filter = onPixels ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    // Three ways are tried in turn: cells for a large upright sprite, the visible texels alone
    // when they sit on pixels, and the whole quad for the rest. False means that nothing has been
    // drawn yet.
    if (drawInBands(c, sheet, sprite->sheetFrame(), texture, u0, v0, u1, v1, filter)) return;
    if (onPixels)
        drawShownTexels(c, sheet, sprite->sheetFrame(), texture, *onPixels);
    else
        texturedQuad(c, texture, u0, v0, u1, v1, filter);
}

namespace {
bool whole(double v) {
    return std::floor(v) == v;
}
}  // namespace

// Gives the frame's corners in pixels when each texel covers exactly one pixel, and nothing
// otherwise. The node must be upright, the corners whole pixels and the size equal: 16 base pixels
// at density 2 have to span 32 pixels. The sizes are compared without their sign, so a mirrored
// sprite qualifies.
std::optional<SdlRenderer::OnPixels> SdlRenderer::texelsOnPixels(const DrawCommand& c,
                                                                 const ImageSheet& sheet,
                                                                 const FrameRect& frame) const {
    const Affine& t = c.transform;
    if (!nearestOnPixels_ || t.b != 0 || t.c != 0 || !c.node) return std::nullopt;
    const double d = sheet.density();
    const double texelsWide = frame.width * d, texelsHigh = frame.height * d;
    // A fractional density can put a frame's edge inside a texel, and texels could then not be
    // matched to pixels one to one.
    if (!whole(frame.x * d) || !whole(frame.y * d) || !whole(texelsWide) || !whole(texelsHigh))
        return std::nullopt;
    // The very corners `vertex` sends.
    const Bounds& b = c.box;
    const Point p0 = viewport_.toPixels(t.apply({b.xMin, b.yMin}));
    const Point p1 = viewport_.toPixels(t.apply({b.xMax, b.yMax}));
    const OnPixels at{static_cast<float>(p0.x), static_cast<float>(p0.y), static_cast<float>(p1.x),
                      static_cast<float>(p1.y)};
    if (!whole(at.x0) || !whole(at.y0) || !whole(at.x1) || !whole(at.y1)) return std::nullopt;
    if (std::abs(at.x1 - at.x0) != texelsWide || std::abs(at.y1 - at.y0) != texelsHigh)
        return std::nullopt;
    return at;
}

// Nearest filtering reads each pixel's own texel here, so a quad over the
// shown texels alone draws their pixels exactly as the whole frame's quad,
// and the clear rest (which blending would leave as it was) is not drawn.
void SdlRenderer::drawShownTexels(const DrawCommand& c, const ImageSheet& sheet, int frame,
                                  SDL_Texture* texture, const OnPixels& at) {
    const FrameBands* bands = bandsOf(sheet, frame);
    if (!bands) return;
    // A frame without a visible texel keeps the inside-out range that bandsOf starts with, and
    // nothing is drawn.
    if (bands->shownX1 <= bands->shownX0 || bands->shownY1 <= bands->shownY0) return;
    // For a mirrored sprite the texels run the other way: with x0 at 100 and x1 at 68, texel
    // column k begins at 100 - k.
    const float sx = at.x1 >= at.x0 ? 1.0f : -1.0f, sy = at.y1 >= at.y0 ? 1.0f : -1.0f;
    const auto bw = static_cast<float>(sheet.bitmap().width());
    const auto bh = static_cast<float>(sheet.bitmap().height());
    const auto x = [&](int k) { return at.x0 + sx * static_cast<float>(k); };
    const auto y = [&](int k) { return at.y0 + sy * static_cast<float>(k); };
    // The shown range counts from the frame's corner, so the frame's own place in the bitmap is
    // added to reach the right texels.
    const auto u = [&](int k) { return static_cast<float>(bands->x0 + k) / bw; };
    const auto v = [&](int k) { return static_cast<float>(bands->y0 + k) / bh; };
    const SDL_Color colour = toColour(c.node->fill.colour, c.alpha);
    const int a0 = bands->shownX0, a1 = bands->shownX1, b0 = bands->shownY0, b1 = bands->shownY1;
    const SDL_Vertex corners[4] = {{{x(a0), y(b0)}, colour, {u(a0), v(b0)}},
                                   {{x(a1), y(b0)}, colour, {u(a1), v(b0)}},
                                   {{x(a1), y(b1)}, colour, {u(a1), v(b1)}},
                                   {{x(a0), y(b1)}, colour, {u(a0), v(b1)}}};
    batchQuad(texture, SDL_ScaleModeNearest, corners);
}

const SdlRenderer::FrameBands* SdlRenderer::bandsOf(const ImageSheet& sheet, int frame) {
    // Gives each pair of bitmap and frame its own key as long as frame numbers stay below 65537.
    const std::uint64_t key = sheet.bitmap().id() * 65537 + static_cast<std::uint64_t>(frame);
    // The texels are scanned once for each frame of a bitmap; later draws take the stored result.
    if (auto it = bands_.find(key); it != bands_.end()) return &it->second;
    const Bitmap& bitmap = sheet.bitmap();
    const FrameRect& f = sheet.frame(frame);
    const double d = sheet.density();
    FrameBands out;
    // Held weakly: the entry does not keep the bitmap alive, and end drops it once the bitmap is
    // gone.
    out.bitmap = sheet.sharedBitmap();
    out.x0 = static_cast<int>(std::lround(f.x * d));
    out.y0 = static_cast<int>(std::lround(f.y * d));
    const int x1 = static_cast<int>(std::lround((f.x + f.width) * d));
    const int y1 = static_cast<int>(std::lround((f.y + f.height) * d));
    // Rounded up, so a last, narrower cell covers the remainder. If a cell were 32 texels wide, a
    // frame of 100 would have 4 columns, the last one 4 wide.
    out.columns = std::max(0, (x1 - out.x0 + kBandCell - 1) / kBandCell);
    out.rows = std::max(0, (y1 - out.y0 + kBandCell - 1) / kBandCell);
    out.width = x1 - out.x0;
    out.height = y1 - out.y0;
    out.cells.assign(static_cast<std::size_t>(out.columns * out.rows), Cell::Mixed);
    const std::uint8_t* rgba = bitmap.rgba();
    for (int row = 0; row < out.rows; ++row)
        for (int col = 0; col < out.columns; ++col) {
            // What the filter can reach from the cell's pixels: a few texels past it.
            const int cx0 = std::max(0, out.x0 + col * kBandCell - kBandMargin);
            // The margin may reach past the frame into its neighbours on the sheet, because
            // filtering at the edge can reach there too. It stops only at the bitmap's own border.
            const int cy0 = std::max(0, out.y0 + row * kBandCell - kBandMargin);
            const int cx1 = std::min(bitmap.width(),
                                     std::min(x1, out.x0 + (col + 1) * kBandCell) + kBandMargin);
            const int cy1 = std::min(bitmap.height(),
                                     std::min(y1, out.y0 + (row + 1) * kBandCell) + kBandMargin);
            bool clear = true, solid = true;
            // Both answers start as true and are struck out by the first texel that contradicts
            // them. The scan ends early once neither can hold.
            for (int y = cy0; y < cy1 && (clear || solid); ++y)
                for (int x = cx0; x < cx1; ++x) {
                    const std::uint8_t a = rgba[(static_cast<std::size_t>(y) *
                                                     static_cast<std::size_t>(bitmap.width()) +
                                                 static_cast<std::size_t>(x)) *
                                                    4 +
                                                3];
                    clear = clear && a == 0;
                    solid = solid && a == 255;
                }
            // Clear is asked first, so a cell without any texel inside the bitmap counts as clear
            // and is not drawn.
            out.cells[static_cast<std::size_t>(row * out.columns + col)] = clear   ? Cell::Clear
                                                                           : solid ? Cell::Solid
                                                                                   : Cell::Mixed;
        }
    // The box of visible texels starts inside out, and each visible texel widens it. The upper
    // bounds are one past the last texel.
    out.shownX0 = out.width;
    out.shownY0 = out.height;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const auto at =
                static_cast<std::size_t>(out.y0 + y) * static_cast<std::size_t>(bitmap.width()) +
                static_cast<std::size_t>(out.x0 + x);
            // The bounds are tested before the alpha is read, since a frame that reaches past the
            // bitmap would otherwise read outside its data.
            if (out.x0 + x >= bitmap.width() || out.y0 + y >= bitmap.height() ||
                rgba[at * 4 + 3] == 0)
                continue;
            out.shownX0 = std::min(out.shownX0, x);
            out.shownY0 = std::min(out.shownY0, y);
            out.shownX1 = std::max(out.shownX1, x + 1);
            out.shownY1 = std::max(out.shownY1, y + 1);
        }
    return &bands_.emplace(key, std::move(out)).first->second;
}

// A large upright image is drawn cell by cell of its frame, each within a
// scissor: clear cells not at all, solid ones without blending, the rest as
// usual. Every part sends the same quad, so each pixel it draws is the pixel
// the whole quad would have drawn there.
bool SdlRenderer::drawInBands(const DrawCommand& c, const ImageSheet& sheet, int frame,
                              SDL_Texture* texture, float u0, float v0, float u1, float v1,
                              SDL_ScaleMode filter) {
    const Affine& t = c.transform;
    // A rotated or skewed quad does not match the upright rectangles that a scissor can cut, so
    // the caller has to draw it another way.
    if (t.b != 0 || t.c != 0 || !c.node) return false;
    const Bounds& b = c.box;
    const Point p0 = viewport_.toPixels(t.apply({b.xMin, b.yMin}));
    const Point p1 = viewport_.toPixels(t.apply({b.xMax, b.yMax}));
    const double pw = std::abs(p1.x - p0.x), ph = std::abs(p1.y - p0.y);
    // On a 960 x 600 output the limit is about 24000 pixels. Smaller sprites go back to the
    // caller, which can batch them, while the cells below need a draw call for each part.
    if (pw * ph < kBandMinScreen * outputWidth_ * outputHeight_) return false;
    const FrameBands* bands = bandsOf(sheet, frame);
    if (!bands || bands->columns <= 0 || bands->rows <= 0) return false;
    // The parts are sent directly and not through the batch, so quads that wait there have to go
    // out first to stay below.
    flushBatch();
    useFilter(texture, filter);
    const Rgba tint = c.node->fill.colour;
    // Even a solid texel shows what lies below when the tint or the node is translucent, and it
    // then has to be blended.
    const bool solidTint = c.alpha >= 1 && tint.a >= 1;
    const SDL_Vertex quad[4] = {vertex({b.xMin, b.yMin}, t, tint, c.alpha, u0, v0),
                                vertex({b.xMax, b.yMin}, t, tint, c.alpha, u1, v0),
                                vertex({b.xMax, b.yMax}, t, tint, c.alpha, u1, v1),
                                vertex({b.xMin, b.yMax}, t, tint, c.alpha, u0, v1)};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    // Two copies of the quad: the one measured from the top is used for counting, and this one,
    // flipped where the target needs it, goes to SDL.
    SDL_Vertex onTargetQuad[4] = {quad[0], quad[1], quad[2], quad[3]};
    flipVertices(onTargetQuad, 4);
    // Cell edges on the screen, shared by neighbours; the outer ones reach
    // past the quad so its edge pixels stay inside.
    const auto edges = [](double from, double to, int texels, int cells, std::vector<int>& out) {
        out.resize(static_cast<std::size_t>(cells) + 1);
        for (int k = 0; k <= cells; ++k) {
            // Stops at the frame's end when the last cell is cut short. With cells of 32 texels, a
            // frame of 100 drawn from 0 to 200 has edges at 0, 64, 128, 192 and 200; the outer two
            // then move to -1 and 201.
            const double at = from + (to - from) * std::min(texels, k * kBandCell) / texels;
            out[static_cast<std::size_t>(k)] = static_cast<int>(std::lround(at));
        }
        // A mirrored sprite has falling edges, so its first edge moves outwards to the right or
        // down and its last one the other way.
        if (out.front() <= out.back()) {
            out.front() = static_cast<int>(std::floor(std::min(from, to))) - 1;
            out.back() = static_cast<int>(std::ceil(std::max(from, to))) + 1;
        } else {
            out.front() = static_cast<int>(std::ceil(std::max(from, to))) + 1;
            out.back() = static_cast<int>(std::floor(std::min(from, to))) - 1;
        }
    };
    edges(p0.x, p1.x, bands->width, bands->columns, bandXs_);
    edges(p0.y, p1.y, bands->height, bands->rows, bandYs_);
    SDL_Rect limit{0, 0, outputWidth_, outputHeight_};
    // All of it lies outside the clip. That counts as drawn, or the caller would try again with a
    // whole quad; SDL's clip has not been touched yet.
    if (!clips_.empty() && !SDL_IntersectRect(&limit, &clips_.back(), &limit)) return true;
    // Draws the whole quad through a scissor that leaves only a block of cells open. The last
    // column and row are exclusive, as they name the edges that close the block.
    const auto part = [&](int col0, int col1, int row0, int row1, Cell cell) {
        const int xa = bandXs_[static_cast<std::size_t>(col0)];
        const int xb = bandXs_[static_cast<std::size_t>(col1)];
        const int ya = bandYs_[static_cast<std::size_t>(row0)];
        const int yb = bandYs_[static_cast<std::size_t>(row1)];
        // Smallest corner and positive size, whichever way the edges run, so mirrored sprites work
        // too.
        const SDL_Rect want{std::min(xa, xb), std::min(ya, yb), std::abs(xb - xa),
                            std::abs(yb - ya)};
        SDL_Rect area{};
        if (!SDL_IntersectRect(&want, &limit, &area)) return;
        const SDL_Rect scissor = onTarget(area);
        SDL_RenderSetClipRect(renderer_, &scissor);
        SDL_SetTextureBlendMode(
            texture, cell == Cell::Solid && solidTint ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // count reads the newest clip, so the part's area stands on the stack for this one call.
        // Without it each part would count the whole quad.
        if (counting_) {
            clips_.push_back(area);
            bandMesh_.assign(std::begin(quad), std::end(quad));
            count(source_, bandMesh_, bandIndices_);
            clips_.pop_back();
        }
        SDL_RenderGeometry(renderer_, texture, onTargetQuad, 4, kQuad, 6);
    };
    if (counting_) bandIndices_.assign(std::begin(kQuad), std::end(kQuad));
    // Runs of like cells along each row, then rows of the same runs merged.
    const auto cellAt = [&](int col, int row) {
        return bands->cells[static_cast<std::size_t>(row * bands->columns + col)];
    };
    const auto sameRow = [&](int first, int second) {
        for (int col = 0; col < bands->columns; ++col)
            if (cellAt(col, first) != cellAt(col, second)) return false;
        return true;
    };
    // Takes as many equal rows together as it can, then the runs of equal cells inside them. Two
    // rows that both read clear, solid, solid give a single part, two cells wide and two high.
    for (int row = 0; row < bands->rows;) {
        int last = row + 1;
        while (last < bands->rows && sameRow(row, last)) ++last;
        for (int col = 0; col < bands->columns;) {
            const Cell cell = cellAt(col, row);
            int end = col + 1;
            while (end < bands->columns && cellAt(end, row) == cell) ++end;
            if (cell != Cell::Clear) part(col, end, row, last, cell);
            col = end;
        }
        row = last;
    }
    // The parts changed the texture's blend mode and SDL's clip. Later quads count on blending,
    // and the node's siblings on the clip from the stack.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    applyClip();
    return true;
}

// The corners run clockwise from the top left of the box, as the index pattern in batchQuad
// expects; the texture is tinted by the fill colour.
void SdlRenderer::texturedQuad(const DrawCommand& c, SDL_Texture* texture, float u0, float v0,
                               float u1, float v1, SDL_ScaleMode filter) {
    const Bounds& b = c.box;
    const Rgba tint = c.node->fill.colour;
    const SDL_Vertex corners[4] = {vertex({b.xMin, b.yMin}, c.transform, tint, c.alpha, u0, v0),
                                   vertex({b.xMax, b.yMin}, c.transform, tint, c.alpha, u1, v0),
                                   vertex({b.xMax, b.yMax}, c.transform, tint, c.alpha, u1, v1),
                                   vertex({b.xMin, b.yMax}, c.transform, tint, c.alpha, u0, v1)};
    batchQuad(texture, filter, corners);
}

void SdlRenderer::batchQuad(SDL_Texture* texture, SDL_ScaleMode filter,
                            const SDL_Vertex (&corners)[4]) {
    // Quads of one texture and filter in a row go out in one call.
    if (texture != batchTexture_ || source_ != batchSource_ || filter != batchFilter_) {
        // The waiting quads must go out under their own texture and filter, so this comes before
        // the three fields change. The cost source splits batches too, because a batch is counted
        // under one source.
        flushBatch();
        batchTexture_ = texture;
        batchSource_ = source_;
        batchFilter_ = filter;
    }
    // Earlier quads of the batch shift the indices: the second quad starts at 4 and uses 4, 5, 6
    // and 4, 6, 7.
    const int base = static_cast<int>(batch_.vertices.size());
    batch_.vertices.insert(batch_.vertices.end(), std::begin(corners), std::end(corners));
    batch_.indices.insert(batch_.indices.end(),
                          {base, base + 1, base + 2, base, base + 2, base + 3});
}

void SdlRenderer::useFilter(SDL_Texture* texture, SDL_ScaleMode mode) {
    SDL_ScaleMode now = mode;
    // Leaves early when there is no texture, when its mode can't be read or when it is already
    // right; the last spares SDL a flush.
    if (!texture || SDL_GetTextureScaleMode(texture, &now) != 0 || now == mode) return;
    // Draws already queued with the texture keep the filter they were sent with.
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(texture, mode);
}

SDL_Texture* SdlRenderer::bitmapTexture(const std::shared_ptr<const Bitmap>& bitmap) {
    if (!bitmap) return nullptr;
    // Keyed by the bitmap's id, so sheets and masks that share a bitmap share its texture. The
    // entry holds the bitmap weakly, and end frees the texture after the bitmap is gone.
    if (auto it = bitmaps_.find(bitmap->id()); it != bitmaps_.end())
        return it->second.texture.get();
    SdlTexture texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, bitmap->width(),
                                         bitmap->height()));
    if (!texture) return nullptr;
    // A row is exactly four bytes a pixel, without padding.
    SDL_UpdateTexture(texture.get(), nullptr, bitmap->rgba(), bitmap->width() * 4);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Only a starting value; useFilter switches it when a draw needs the other one.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    SDL_Texture* raw = texture.get();
    bitmaps_.emplace(bitmap->id(), BitmapTexture{bitmap, std::move(texture)});
    return raw;
}

// Makes layers one after another until the asked depth exists, each as large as the output.
// Growing the list moves only the owning handles and not the textures, so pointers given out
// earlier stay good.
SDL_Texture* SdlRenderer::layerTexture(std::size_t depth) {
    while (layers_.size() <= depth) {
        // At least one pixel each way, because SDL refuses a texture without width or height.
        SdlTexture t(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                       SDL_TEXTUREACCESS_TARGET, std::max(1, outputWidth_),
                                       std::max(1, outputHeight_)));
        if (!t) return nullptr;
        layers_.push_back(std::move(t));
    }
    return layers_[depth].get();
}

bool SdlRenderer::masksWork() {
    // A negative value means not tried yet. The answer is kept, so the trial and its message
    // happen once.
    if (masksSupported_ >= 0) return masksSupported_ == 1;
    // dst *= mask alpha, and premultiplied "over" for laying the layer down.
    multiplyByMask_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA,
                                                 SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                                 SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    premultipliedOver_ = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Support shows only when a mode is set on a texture, so the first layer serves for the trial.
    // Its mode is set anew before each real use.
    SDL_Texture* probe = layerTexture(0);
    masksSupported_ = probe && SDL_SetTextureBlendMode(probe, multiplyByMask_) == 0 &&
                              SDL_SetTextureBlendMode(probe, premultipliedOver_) == 0
                          ? 1
                          : 0;
    if (!masksSupported_) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        if (auto* p = Platform::currentOrNull())
            p->console().print(std::string("[Platform] The renderer ") +
                               (info.name ? info.name : "?") +
                               " can't blend masks; masked objects draw unmasked");
    }
    return masksSupported_ == 1;
}

// Finds the box of the mask's texels with any alpha. It is scanned once for each bitmap, since
// looking at every texel for each masked node in each frame would be slow.
const SdlRenderer::LightBox& SdlRenderer::lightOf(const MaskImage& mask) {
    const Bitmap& bitmap = mask.bitmap();
    if (auto it = lights_.find(bitmap.id()); it != lights_.end()) return it->second;
    // Starts inside out, with the lower bounds at the far edges. A mask without any light stays
    // that way, and maskArea reads it as an empty area.
    LightBox box{mask.sharedBitmap(), bitmap.width(), bitmap.height(), 0, 0};
    const std::uint8_t* rgba = bitmap.rgba();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width()) +
                      static_cast<std::size_t>(x)) *
                         4 +
                     3] > 0) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    return lights_.emplace(bitmap.id(), box).first->second;
}

// The pixels a masked node can show in, already cut to the output and the current clip. All the
// passes of the mask work inside it, and an empty result means the node is invisible.
SDL_Rect SdlRenderer::maskArea(const DrawCommand& c) {
    const MaskImage& mask = *c.node->mask;
    const LightBox& light = lightOf(mask);
    if (light.x0 >= light.x1 || light.y0 >= light.y1) return SDL_Rect{0, 0, 0, 0};
    // The mask is placed in the node's own coordinates with its centre at the origin, which is why
    // half its size is taken off below.
    const Affine t = c.transform * c.node->maskPlacement();
    // Where the mask is light, and a texel more for the filter's reach: the
    // mask is zero beyond, so nothing of the node shows there.
    const double hw = mask.width() / 2.0, hh = mask.height() / 2.0;
    // In a mask 64 wide whose light columns are 10 to 19, the edges become 9 - 32 = -23 and 21 -
    // 32 = -11.
    const double left = std::max(0, light.x0 - 1) - hw;
    const double right = std::min(mask.width(), light.x1 + 1) - hw;
    const double top = std::max(0, light.y0 - 1) - hh;
    const double bottom = std::min(mask.height(), light.y1 + 1) - hh;
    Bounds px;
    // All four corners are needed, since a rotated mask can have its extremes at any of them.
    for (Point p : {Point{left, top}, Point{right, top}, Point{right, bottom}, Point{left, bottom}})
        px.add(viewport_.toPixels(t.apply(p)));
    // One pixel more each way: the mask's edge texels are filtered into them.
    const int x0 = static_cast<int>(std::floor(px.xMin)) - 1;
    const int y0 = static_cast<int>(std::floor(px.yMin)) - 1;
    const int x1 = static_cast<int>(std::ceil(px.xMax)) + 1;
    const int y1 = static_cast<int>(std::ceil(px.yMax)) + 1;
    const SDL_Rect wanted{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect area{0, 0, outputWidth_, outputHeight_};
    if (!SDL_IntersectRect(&area, &wanted, &area)) return SDL_Rect{0, 0, 0, 0};
    if (!clips_.empty() && !SDL_IntersectRect(&area, &clips_.back(), &area))
        return SDL_Rect{0, 0, 0, 0};
    return area;
}

void SdlRenderer::clearArea(const SDL_Rect& area) {
    if (area.w <= 0 || area.h <= 0) return;
    // The clip still in force belongs to other drawing and could cover part of the area. It is
    // left off, so the caller must set its own afterwards.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Clear paint blended over a pixel would leave it as it was; without blending the zeros are
    // really written.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    const SDL_Rect fill = onTarget(area);
    SDL_RenderFillRect(renderer_, &fill);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    countRect(DrawCost::MaskPass, area, false);
}

// Nothing of a masked node shows outside its mask image, so every pass of
// the mask keeps to the image's place on the screen.
void SdlRenderer::runPushMask(const DrawCommand& c) {
    // The waiting quads belong to the target below and have to be sent before the switch.
    flushBatch();
    // Starts without a target and is pushed either way, so each pop finds its push. When masks are
    // not supported it stays so, and the node draws straight to the target below.
    MaskLayer layer{nullptr, c.node, c.transform};
    if (c.node->mask && masksWork()) {
        // Layer 0 is where the mask itself is drawn; depth d uses layer d + 1.
        if (SDL_Texture* target = layerTexture(masks_.size() + 1)) {
            // Worked out before the area is pushed, so it is cut by the clips of the parents.
            layer.area = maskArea(c);
            SDL_SetRenderTarget(renderer_, target);
            clearArea(layer.area);
            // Inside the layer the area is the clip, so drawing stays within the part that was
            // just cleared. Outside it the texture may still hold pixels of an earlier use.
            clips_.push_back(layer.area);
            applyClip();
            layer.target = target;
        }
    }
    masks_.push_back(layer);
}

// Takes three passes: the mask is drawn into layer 0, the node's layer is multiplied by it, and
// the result is laid on the target below.
void SdlRenderer::runPopMask() {
    flushBatch();
    if (masks_.empty()) return;
    const MaskLayer layer = masks_.back();
    masks_.pop_back();
    // Without a target no clip was pushed either, so there is nothing to undo.
    if (!layer.target) return;
    if (!clips_.empty()) clips_.pop_back();
    // The result goes to the nearest outer mask that has a layer, or to the frame's own target
    // when there is none.
    SDL_Texture* below = outputTarget_;
    for (auto it = masks_.rbegin(); it != masks_.rend(); ++it)
        if (it->target) {
            below = it->target;
            break;
        }
    const MaskImage& mask = *layer.node->mask;
    SDL_Texture* maskTexture = bitmapTexture(mask.sharedBitmap());
    SDL_Texture* scratch = layerTexture(0);
    const SDL_Rect& area = layer.area;
    if (area.w <= 0 || area.h <= 0) {
        SDL_SetRenderTarget(renderer_, below);  // nothing of it shows
        applyClip();
        return;
    }
    if (maskTexture && scratch) {
        // The mask alone: its lightness as alpha, nothing outside it.
        SDL_SetRenderTarget(renderer_, scratch);
        clearArea(area);
        const SDL_Rect scissor = onTarget(area);
        SDL_RenderSetClipRect(renderer_, &scissor);
        // Without blending the layer takes the mask's texels as they are, its alpha included.
        SDL_SetTextureBlendMode(maskTexture, SDL_BLENDMODE_NONE);
        // The same placement that maskArea used, so the mask lands in the area that was cleared
        // for it.
        const Affine t = layer.transform * layer.node->maskPlacement();
        const double hw = mask.width() / 2.0, hh = mask.height() / 2.0;
        const Rgba white{1, 1, 1, 1};
        mesh_.vertices = {vertex({-hw, -hh}, t, white, 1, 0, 0),
                          vertex({hw, -hh}, t, white, 1, 1, 0), vertex({hw, hh}, t, white, 1, 1, 1),
                          vertex({-hw, hh}, t, white, 1, 0, 1)};
        mesh_.indices = {0, 1, 2, 0, 2, 3};
        clips_.push_back(area);  // counted as SDL clips it
        source_ = DrawCost::MaskPass;
        useFilter(maskTexture, SDL_ScaleModeLinear);
        submit(maskTexture);
        clips_.pop_back();
        // What was drawn, times the mask.
        SDL_SetRenderTarget(renderer_, layer.target);
        SDL_RenderSetClipRect(renderer_, nullptr);
        // Scales colour and alpha of the node's layer by the mask's alpha: what lies under a clear
        // part becomes zero and under a solid one stays.
        SDL_SetTextureBlendMode(scratch, multiplyByMask_);
        const SDL_Rect there = onTarget(area);
        // Both textures have the output's size, so the same rectangle is source and destination
        // and nothing is scaled.
        SDL_RenderCopy(renderer_, scratch, &there, &there);
        countRect(DrawCost::MaskPass, area, false);
    }
    SDL_SetRenderTarget(renderer_, below);
    applyClip();
    // Drawing onto a cleared layer leaves colours already multiplied by their alpha. White at half
    // alpha is stored as 0.5 with alpha 0.5, and a mask of 0.5 makes both 0.25. Normal blending
    // would multiply the colour by alpha once more and darken it.
    SDL_SetTextureBlendMode(layer.target, premultipliedOver_);
    const SDL_Rect there = onTarget(area);
    SDL_RenderCopy(renderer_, layer.target, &there, &there);
    // This pass lies under the parent's clip, which is back in force, so it is counted with it.
    countRect(DrawCost::MaskPass, area, true);
}

// Every particle of the batch is a textured quad; quads that share a sheet
// image go to the GPU in one call.
void SdlRenderer::drawParticles(const DrawCommand& c) {
    const auto& batch = static_cast<const ParticleBatch&>(*c.node);
    // The node's transform and the viewport are joined into one, so each corner of each particle
    // is transformed once.
    const Affine toPixels =
        Affine{viewport_.scale, 0, 0, viewport_.scale, viewport_.offsetX, viewport_.offsetY} *
        c.transform;
    const Rgba tint = batch.fill.colour;
    const ParticleType* type = nullptr;
    const ImageSheet* sheet = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* pending = nullptr;
    float uScale = 0, vScale = 0;  // base pixels to texture coordinates
    submit(nullptr);               // whatever waits goes first
    // Rain and the like fall far past the screen's edges: what covers no
    // pixel centre there is not sent at all.
    SDL_Rect visible{0, 0, outputWidth_, outputHeight_};
    // Cut by the current clip as well, so particles outside a clipping parent are dropped too.
    if (!clips_.empty() && !SDL_IntersectRect(&visible, &clips_.back(), &visible)) return;
    // Compares the quad's upright box with the rectangle. A rotated particle near a corner may
    // pass without touching it, which costs a quad but loses none.
    const auto reaches = [](const SDL_Vertex(&q)[4], const SDL_Rect& r) {
        float minX = q[0].position.x, maxX = minX, minY = q[0].position.y, maxY = minY;
        for (const SDL_Vertex& v : q) {
            minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
        }
        return maxX > static_cast<float>(r.x) && minX < static_cast<float>(r.x + r.w) &&
               maxY > static_cast<float>(r.y) && minY < static_cast<float>(r.y + r.h);
    };
    for (const Particle& p : batch.particles()) {
        // The sheet and its scales are looked up only when the type changes, so particles of one
        // type in a row share one lookup.
        if (p.type != type) {
            type = p.type;
            sheet = type->image.sheet.get();
            texture = bitmapTexture(type->image.sheet->sharedBitmap());
            useFilter(texture, SDL_ScaleModeLinear);
            const auto d = static_cast<float>(sheet->density());
            uScale = d / static_cast<float>(sheet->bitmap().width());
            vScale = d / static_cast<float>(sheet->bitmap().height());
        }
        if (!texture) continue;
        // Quads gathered so far use the earlier texture and are sent with it. The first time there
        // is none and the mesh is empty. Types that share a sheet have the same texture and stay
        // in one call.
        if (texture != pending) {
            submit(pending);
            pending = texture;
        }
        const FrameRect& f = sheet->frame(type->image.frames[p.frame]);
        const float u0 = static_cast<float>(f.x) * uScale, v0 = static_cast<float>(f.y) * vScale;
        const float u1 = static_cast<float>(f.x + f.width) * uScale;
        const float v1 = static_cast<float>(f.y + f.height) * vScale;
        const double rad = p.rotation * M_PI / 180;
        const bool upright = p.rotation == 0;  // rain and the like: no sine or cosine
        const double cs = upright ? 1 : std::cos(rad), sn = upright ? 0 : std::sin(rad);
        const double hw = f.width * 0.5 * p.scale, hh = f.height * 0.5 * p.scale;
        // Half the particle's width and height as rotated vectors; a corner is the centre plus or
        // minus each. Turned by 90 degrees with halves of 8 and 4, they are (0, 8) and (-4, 0).
        const Point ax{cs * hw, sn * hw}, ay{-sn * hh, cs * hh};
        // The alpha is rounded to a byte here, so anything below about 0.002 becomes 0 and the
        // particle is skipped.
        const SDL_Color colour = toColour(tint, c.alpha * p.alpha);
        // A clear particle leaves every pixel as it was.
        if (colour.a == 0) continue;
        const auto corner = [&](double kx, double ky, float u, float v) {
            const Point px =
                toPixels.apply({p.x + kx * ax.x + ky * ay.x, p.y + kx * ax.y + ky * ay.y});
            return SDL_Vertex{{static_cast<float>(px.x), static_cast<float>(px.y)}, colour, {u, v}};
        };
        const SDL_Vertex quad[4] = {corner(-1, -1, u0, v0), corner(1, -1, u1, v0),
                                    corner(1, 1, u1, v1), corner(-1, 1, u0, v1)};
        // The corners still count from the top here, like the visible area; submit flips them
        // later.
        if (!reaches(quad, visible)) continue;
        const int base = static_cast<int>(mesh_.vertices.size());
        mesh_.vertices.insert(mesh_.vertices.end(), std::begin(quad), std::end(quad));
        mesh_.indices.insert(mesh_.indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Sends the last run of quads, which no change of texture has sent.
    submit(pending);
}

void SdlRenderer::drawText(const DrawCommand& c) {
    const auto* text = static_cast<const TextObject*>(c.node);
    const TextLayout& layout = text->layout();
    if (layout.face.file.empty()) return;
    // Rasterise at the size the text has on the screen, so it stays sharp.
    const double pixelsPerUnit =
        viewport_.scale *
        std::sqrt(std::abs(c.transform.a * c.transform.d - c.transform.b * c.transform.c));
    // The square root of the determinant is the transform's average scale. Size 12 at 3 pixels a
    // unit is rasterised at 36. Text above 512 is rasterised at 512 and stretched.
    const int pointSize =
        std::clamp(static_cast<int>(std::lround(text->size() * pixelsPerUnit)), 1, 512);
    TTF_Font* font = FontCache::instance().get(layout.face.file, pointSize, layout.face.outline);
    if (!font) return;
    const double unitsPerPixel = text->size() / pointSize;
    for (const auto& line : layout.lines) {
        if (line.text.empty()) continue;
        // The key is looked up with views of the strings, so a line that is already cached needs
        // no copies. Size and outline are part of the key because each gives other pixels.
        auto it =
            texts_.find(std::make_tuple(std::string_view(layout.face.file.native()), pointSize,
                                        layout.face.outline, std::string_view(line.text)));
        if (it == texts_.end()) {
            // Rasterised in white, since the fill colour comes in through the vertices. Changing
            // the colour or fading the text needs no new texture.
            SDL_Surface* surface =
                TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!surface) continue;
            TextTexture tex{SdlTexture(SDL_CreateTextureFromSurface(renderer_, surface)),
                            surface->w, surface->h, frame_};
            SDL_FreeSurface(surface);
            if (!tex.texture) continue;
            SDL_SetTextureBlendMode(tex.texture.get(), SDL_BLENDMODE_BLEND);
            it = texts_
                     .emplace(std::make_tuple(layout.face.file.native(), pointSize,
                                              layout.face.outline, line.text),
                              std::move(tex))
                     .first;
        }
        // Marks the line as in use, so end keeps its texture while the text is on the screen.
        it->second.lastUsed = frame_;
        const double left = c.box.xMin + line.x, top = c.box.yMin + line.y;
        const double right = left + it->second.width * unitsPerPixel;
        const double bottom = top + it->second.height * unitsPerPixel;
        const Rgba colour = text->fill.colour;
        mesh_.vertices = {vertex({left, top}, c.transform, colour, c.alpha, 0, 0),
                          vertex({right, top}, c.transform, colour, c.alpha, 1, 0),
                          vertex({right, bottom}, c.transform, colour, c.alpha, 1, 1),
                          vertex({left, bottom}, c.transform, colour, c.alpha, 0, 1)};
        mesh_.indices = {0, 1, 2, 0, 2, 3};
        // Each line has a texture of its own and so goes out by itself.
        submit(it->second.texture.get());
    }
}

void SdlRenderer::runPushClip(const DrawCommand& c) {
    // Quads drawn before the push must not be cut by the new clip.
    flushBatch();
    Bounds px;
    // The clip is an upright rectangle, so a rotated container clips to the box around its four
    // corners.
    for (Point p : {Point{c.box.xMin, c.box.yMin}, Point{c.box.xMax, c.box.yMin},
                    Point{c.box.xMin, c.box.yMax}, Point{c.box.xMax, c.box.yMax}})
        px.add(viewport_.toPixels(c.transform.apply(p)));
    // Rounded outwards to keep pixels that are partly covered: from 10.2 to 20.7 the clip starts
    // at 10 and is 11 wide.
    SDL_Rect rect{static_cast<int>(std::floor(px.xMin)), static_cast<int>(std::floor(px.yMin)),
                  static_cast<int>(std::ceil(px.xMax) - std::floor(px.xMin)),
                  static_cast<int>(std::ceil(px.yMax) - std::floor(px.yMin))};
    // Each entry is already cut by its parents, so the newest alone is the clip in force and a pop
    // just returns to the one before. An empty overlap is kept as an empty rectangle, which
    // applyClip treats specially.
    if (!clips_.empty()) {
        SDL_Rect both{};
        if (!SDL_IntersectRect(&clips_.back(), &rect, &both)) both = SDL_Rect{0, 0, 0, 0};
        rect = both;
    }
    clips_.push_back(rect);
    applyClip();
}

void SdlRenderer::runPopClip() {
    // The children's last quads still need the clip that is about to go.
    flushBatch();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else if (clips_.back().w <= 0 || clips_.back().h <= 0) {
        // SDL reads an empty rectangle as "no clip"; clip to one pixel outside instead.
        const SDL_Rect none{-2, -2, 1, 1};
        SDL_RenderSetClipRect(renderer_, &none);
    } else {
        const SDL_Rect clip = onTarget(clips_.back());
        SDL_RenderSetClipRect(renderer_, &clip);
    }
}

// Plays what was recorded, sends the last batch and closes masks that were left open, so their
// layers still reach the frame. Only then are the caches tidied, when nothing of the frame needs
// them any more.
void SdlRenderer::end() {
    if (recording_) playSteps();
    flushBatch();
    while (!masks_.empty()) runPopMask();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Copied before the next begin resets the counters, so the figures of a finished frame stay
    // whole while another is drawn.
    lastCost_ = cost_;
    if (frame_ % kBitmapPruneFrames == 0) {
        // An expired reference means that no one holds the bitmap, so its texture, cells and light
        // box can't be asked for again.
        std::erase_if(bitmaps_, [](const auto& e) { return e.second.bitmap.expired(); });
        std::erase_if(bands_, [](const auto& e) { return e.second.bitmap.expired(); });
        std::erase_if(lights_, [](const auto& e) { return e.second.bitmap.expired(); });
    }
    std::erase_if(
        texts_, [this](const auto& e) { return frame_ - e.second.lastUsed > kTextTextureFrames; });
}

std::optional<Pixels> SdlRenderer::readPixels(std::string& error) const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // With a texture as the target its size counts and not the window's.
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_))
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    Pixels out;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // On little-endian machines this format has the bytes in the order red, green, blue, alpha.
    // SDL first finishes the drawing that is still queued, so the pixels are those of the whole
    // frame.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, out.rgba.data(),
                             w * 4) != 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    return out;
}

// Draws the stage into a texture of the viewport's size and reads it back, leaving the renderer's
// target as it was. As a target is set, the drawer draws directly and does not record.
std::optional<Pixels> captureWith(SDL_Renderer* renderer, SdlRenderer& drawer, const Stage& stage,
                                  std::string& error, bool skipHidden) {
    const Viewport& vp = stage.viewport;
    SdlTexture target(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                        SDL_TEXTUREACCESS_TARGET, vp.pixelWidth, vp.pixelHeight));
    if (!target) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // Taken after the last early return, so a failed creation changes nothing.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, target.get());
    if (skipHidden)
        drawVisible(stage, drawer);
    else
        drawStage(stage, drawer);
    // Read while the texture is still the target. A failure still passes through the line that
    // restores the old one, and the texture is freed after that.
    auto pixels = drawer.readPixels(error);
    SDL_SetRenderTarget(renderer, previous);
    return pixels;
}

OffscreenCanvas::~OffscreenCanvas() {
    // The window and renderer have to go before the video system they were made in.
    close();
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenCanvas::open(std::string& error, int width, int height) {
    // An open canvas is kept as it is and the size asked for is ignored; present closes the canvas
    // first when it needs another.
    if (renderer_) return true;
    if (!startedVideo_) {
        // Counted by SDL: each canvas gives back its own hold on video.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            // The hints work only before video starts. If the program has started it already, its
            // driver is kept.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no off-screen video: ") + SDL_GetError();
            return false;
        }
        // Stays set when the canvas is closed, so opening it again takes no second hold and the
        // destructor gives back exactly one.
        startedVideo_ = true;
    }
    window_ = SDL_CreateWindow("Pounceberry", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    // Support for drawing to textures is asked for because captures and mask layers are drawn that
    // way.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    drawer_ = std::make_unique<SdlRenderer>(renderer_);
    // The settings are kept in the canvas and handed to each new drawer, so they outlast a close
    // and a change of size.
    drawer_->keepStillLayer(keepStill_, true);
    drawer_->nearestOnPixels(nearestOnPixels_);
    width_ = width;
    height_ = height;
    return true;
}

void OffscreenCanvas::keepStillLayer(bool on) {
    keepStill_ = on;
    // Before the first open there is no drawer; the stored value is then applied when one is made.
    if (drawer_) drawer_->keepStillLayer(on, true);
}

void OffscreenCanvas::nearestOnPixels(bool on) {
    nearestOnPixels_ = on;
    if (drawer_) drawer_->nearestOnPixels(on);
}

void OffscreenCanvas::close() {
    // The drawer goes first because its textures belong to the SDL renderer, and the renderer
    // before its window.
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
}

// The pixel itself is thrown away. Reading it makes the call wait until the drawing sent so far is
// done.
void readOnePixel(SDL_Renderer* renderer) {
    const SDL_Rect one{0, 0, 1, 1};
    std::uint32_t pixel = 0;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
}

bool OffscreenCanvas::present(const Stage& stage, bool readBack, std::string& error,
                              Pixels* frame) {
    const int w = stage.viewport.pixelWidth, h = stage.viewport.pixelHeight;
    // The off-screen driver keeps the drawable at the size the window had when
    // its renderer was made: a resized window would draw only a corner.
    if (renderer_ && (w != width_ || h != height_)) close();
    if (!open(error, w, h)) return false;
    drawer_->countPixels(counting_);
    // No texture as the target means the window, and it also lets the drawer record its steps.
    SDL_SetRenderTarget(renderer_, nullptr);
    // A caller who wants the pixels needs a real drawing. If the last frame were remembered, the
    // return for an unchanged one could come before the frame is filled.
    if (frame) drawer_->forgetLastFrame();
    drawVisible(stage, *drawer_);
    if (drawer_->frameUnchanged()) return true;  // the window would show it still
    if (frame) {
        // Read before the frame is presented, as the contents of the back buffer are not defined
        // afterwards.
        auto pixels = drawer_->readPixels(error);
        if (!pixels) return false;
        *frame = std::move(*pixels);
    } else if (readBack) {
        readOnePixel(renderer_);
    }
    SDL_RenderPresent(renderer_);
    return true;
}

std::optional<Pixels> OffscreenCanvas::capture(const Stage& stage, std::string& error,
                                               bool skipHidden) {
    // Uses the default size when nothing is open yet. The picture goes to a texture of its own, so
    // the window's size has no effect on it.
    if (!open(error)) return std::nullopt;
    return captureWith(renderer_, *drawer_, stage, error, skipHidden);
}

bool savePixels(const Pixels& pixels, const std::string& path, std::string& error) {
    // The surface borrows the pixels and does not copy them, so they must outlive it. SDL asks for
    // a writable pointer, though saving only reads.
    SdlSurface surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
        pixels.width * 4, SDL_PIXELFORMAT_ABGR8888));
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    std::string ext = std::filesystem::path(path).extension().string();
    // Lower case, so ".JPG" counts as JPEG. Any other extension, or none, is written as PNG.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    const int rc = (ext == ".jpg" || ext == ".jpeg") ? IMG_SaveJPG(surface.get(), path.c_str(), 90)
                                                     : IMG_SavePNG(surface.get(), path.c_str());
    if (rc != 0) {
        error = "Cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

namespace {

// Far above any sheet we draw (4096 at "@4x"), far below what decoding could not hold.
constexpr std::uint32_t kMaxImageSide = 16384;
// A limit beside the one on the sides: 8192 x 8192 pixels at four bytes fit exactly, while 16384 x
// 16384 passes on its sides and fails here.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{256} << 20;

enum class ImageKind { Png, Jpeg };
struct ImageHeader {
    ImageKind kind;
    std::uint32_t width = 0, height = 0;
};

// Puts the first byte highest: 1 and 2 give 258. Up to four bytes fit in the result.
std::uint32_t bigEndian(const unsigned char* at, int bytes) {
    std::uint32_t n = 0;
    for (int i = 0; i < bytes; ++i) n = n << 8 | at[i];
    return n;
}

// The size the decoder will use, read from the header before it allocates
// for it; empty with `error` set for anything but a PNG or a JPEG (the
// screenshot), whatever the file's name says.
std::optional<ImageHeader> readImageHeader(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Needs the full 24 bytes, since the width and height are the last eight of them. A file that
    // could not be opened reads none and ends at the message at the bottom.
    if (in.gcount() == sizeof head && std::memcmp(head, kPng, sizeof kPng) == 0 &&
        std::memcmp(head + 12, "IHDR", 4) == 0)
        return ImageHeader{ImageKind::Png, bigEndian(head + 16, 4), bigEndian(head + 20, 4)};
    if (in.gcount() >= 4 && head[0] == 0xff && head[1] == 0xd8) {
        // Segments up to the first frame header, which holds the size.
        in.clear();
        in.seekg(2);
        // The limit ends the search in a file made of countless small segments.
        for (int segments = 0; segments < 256; ++segments) {
            unsigned char marker[4] = {};
            if (!in.read(reinterpret_cast<char*>(marker), 4) || marker[0] != 0xff) break;
            const std::uint32_t length = bigEndian(marker + 2, 2);
            const unsigned char m = marker[1];
            // The three codes left out lie in the same range but do not start a frame header, so
            // they are skipped like other segments.
            if (m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc) {
                unsigned char frame[5] = {};
                if (!in.read(reinterpret_cast<char*>(frame), 5)) break;
                // The height is stored before the width, so the width comes from the later two
                // bytes.
                return ImageHeader{ImageKind::Jpeg, bigEndian(frame + 3, 2),
                                   bigEndian(frame + 1, 2)};
            }
            // The length includes its own two bytes, which are already read. A smaller value would
            // make the skip below wrap to a huge distance.
            if (length < 2) break;
            in.seekg(length - 2, std::ios::cur);
        }
        error = "a JPEG without a readable frame header";
        return std::nullopt;
    }
    error = "not a PNG image";
    return std::nullopt;
}

// Decodes a PNG (or JPEG) whose header fits the limits, by its own decoder only.
SdlSurface decodeImage(const std::string& path, std::string& error) {
    std::error_code ec;
    // Refuses missing paths, directories and devices before anything is opened.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "Cannot load image (" + path + ")";
        return nullptr;
    }
    std::string why;
    const auto header = readImageHeader(path, why);
    if (header) {
        const auto size = std::to_string(header->width) + " x " + std::to_string(header->height) +
                          " pixels, more than ";
        // The multiplication is done in 64 bits, so two large sides can't wrap to a small product
        // and slip under the limit.
        if (header->width > kMaxImageSide || header->height > kMaxImageSide)
            why = size + std::to_string(kMaxImageSide) + " a side";
        else if (std::uint64_t{header->width} * header->height * 4 > kMaxImageBytes)
            why = size + std::to_string(kMaxImageBytes >> 20) + " MB decoded";
    }
    // The reason is filled by a bad header as well as by a size over the limit, so past this point
    // the header has a value.
    if (!why.empty()) {
        error = "Cannot decode image (" + path + "): " + why;
        return nullptr;
    }
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    // The decoder is chosen by what the file begins with, and the other formats the library knows
    // are not tried.
    SdlSurface loaded(!file                            ? nullptr
                      : header->kind == ImageKind::Png ? IMG_LoadPNG_RW(file)
                                                       : IMG_LoadJPG_RW(file));
    // These loaders leave the file open, so it is closed here whether or not they succeeded.
    if (file) SDL_RWclose(file);
    if (!loaded) {
        // It is there but is no image we can read: say so, not "not found".
        error = "Cannot decode image (" + path + "): " + JsonLimits::cut(IMG_GetError(), 120);
        return nullptr;
    }
    // Palette and three-byte images are brought to four bytes a pixel in one fixed order, which
    // cachedImage and loadPixels count on.
    SdlSurface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
    if (!rgba)
        error = "Cannot decode image (" + path + "): " + JsonLimits::cut(SDL_GetError(), 120);
    return rgba;
}

}  // namespace

// Decodes the file each time and does not use the shared cache, so a picture that has been written
// again is read as it is now.
std::optional<Pixels> loadPixels(const std::string& path, std::string& error) {
    const SdlSurface rgba = decodeImage(path, error);
    if (!rgba) return std::nullopt;
    Pixels out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    // Copied row by row, because a surface may pad its rows: its pitch can be larger than the four
    // bytes a pixel that the result uses.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y * out.width * 4),
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y * rgba->pitch),
                    static_cast<std::size_t>(out.width * 4));
    return out;
}

}  // namespace platform
