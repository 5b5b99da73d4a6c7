// The window's still layers: runs of draws that stand unchanged between the
// things that move, each drawn once into a texture and copied in its place.
#include <algorithm>
#include <cmath>

#include "platform/Particles.h"
#include "platform/SdlRenderer.h"
#include "platform/SpriteObject.h"

namespace platform {

namespace {

// A run of steps gets a layer once unchanged for this many frames...
constexpr int kStillFrames = 10;
// ...and two layers side by side are drawn again as one once they have been
// neighbours this long: whatever stood between them is gone for good.
constexpr int kJoinFrames = 120;
// Steps are drawn into the flat layer once unchanged this long.
constexpr int kSettleFrames = 60;
// The joined layer must spare copying this share of the cells.
constexpr std::size_t kJoinedWorth = 20;
// Layers unused this long are given back, and no more than this many kept.
constexpr long kIdleFrames = 30;
constexpr std::size_t kMostLayers = 16;
// A layer is copied by cells of this many pixels: clear ones not at all,
// opaque ones without blending.
constexpr int kCell = 16;
// What a pixel costs the software rasteriser, against a blended fill: a
// filtered image, a fill without blending, an unfiltered copy with and
// without blending.
constexpr double kImageCost = 1.6, kShapeCost = 1, kOpaqueShapeCost = 0.75;
constexpr double kCopyCost = 0.9, kSolidCopyCost = 0.8;
// A mask costs passes of its own over its area: clear, mask, multiply, lay down.
constexpr double kMaskPasses = 4;
// A layer must save this much more than its copy costs, and a layer above
// the lowest hold at least this share of a screen's drawing.
constexpr double kWorth = 1.25;
constexpr double kLeastLayer = 0.03;

std::uint64_t pairKey(std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = a * 0x9e3779b97f4a7c15ULL;
    h ^= b + 0x632be59bd9b4e019ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

bool byKey(const std::pair<std::uint64_t, int>& a, const std::pair<std::uint64_t, int>& b) {
    return a.first < b.first;
}

}  // namespace

void SdlRenderer::ageSteps() {
    const std::size_t n = steps_.size();
    const bool sameKey = frameKey_ == lastFrameKey_;
    const auto ageOf = [&](std::uint64_t key) {
        if (!sameKey) return 0;
        const auto it = std::lower_bound(ages_.begin(), ages_.end(), std::pair{key, 0}, byKey);
        return it != ages_.end() && it->first == key ? it->second + 1 : 0;
    };
    stepAge_.resize(n);
    pairAge_.resize(n);
    nextAges_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t sig = steps_[i].signature;
        stepAge_[i] = ageOf(sig);
        nextAges_.emplace_back(sig, stepAge_[i]);
        pairAge_[i] = 0;
        if (i > 0) {
            const std::uint64_t key = pairKey(steps_[i - 1].signature, sig);
            pairAge_[i] = ageOf(key);
            nextAges_.emplace_back(key, pairAge_[i]);
        }
    }
    std::sort(nextAges_.begin(), nextAges_.end(), byKey);
    std::swap(ages_, nextAges_);
    unitEnd_.resize(n);
    openAt_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        unitEnd_[i] = i + 1;
        switch (steps_[i].op) {
            case Op::PushClip:
            case Op::PushMask:
                unitEnd_[i] = n;  // until its pop
                openAt_.push_back(i);
                break;
            case Op::PopClip:
            case Op::PopMask:
                if (!openAt_.empty()) {
                    unitEnd_[openAt_.back()] = i + 1;
                    openAt_.pop_back();
                }
                break;
            case Op::Draw:
                break;
        }
    }
}

double SdlRenderer::drawWeight(std::size_t from, std::size_t to) const {
    const double w = outputWidth_, h = outputHeight_;
    const auto areaOf = [&](const DrawCommand& c) {
        const Bounds& b = c.box;
        if (b.empty) return 0.0;
        Bounds px;
        for (Point p : {Point{b.xMin, b.yMin}, Point{b.xMax, b.yMin}, Point{b.xMin, b.yMax},
                        Point{b.xMax, b.yMax}})
            px.add(viewport_.toPixels(c.transform.apply(p)));
        const double dx = std::min(px.xMax, w) - std::max(px.xMin, 0.0);
        const double dy = std::min(px.yMax, h) - std::max(px.yMin, 0.0);
        return dx > 0 && dy > 0 ? dx * dy : 0.0;
    };
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        const Step& step = steps_[i];
        const DrawCommand& c = step.command;
        if (step.op == Op::PushMask) {
            if (c.node && c.node->mask) sum += kMaskPasses * areaOf(c);
            continue;
        }
        if (step.op != Op::Draw || !c.node) continue;
        switch (c.kind) {
            case NodeKind::Rect:
            case NodeKind::Circle:
            case NodeKind::Line: {
                const Paint& f = c.node->fill;
                const bool opaque =
                    c.alpha >= 1 && f.colour.a >= 1 &&
                    (!f.gradient || (f.gradient->from.a >= 1 && f.gradient->to.a >= 1));
                sum += (opaque ? kOpaqueShapeCost : kShapeCost) * areaOf(c);
                break;
            }
            default:
                sum += kImageCost * areaOf(c);
                break;
        }
    }
    return sum;
}

SDL_Rect SdlRenderer::reachOf(const Step& step) const {
    const SDL_Rect all{0, 0, outputWidth_, outputHeight_};
    const DrawCommand& c = step.command;
    if (!c.node || c.box.empty) return all;
    double grow = 0;
    switch (c.kind) {
        case NodeKind::Rect:
        case NodeKind::Circle:
            grow = static_cast<const Shape*>(c.node)->strokeWidth;
            break;
        case NodeKind::Line:
            grow = std::max(0.5, static_cast<const Shape*>(c.node)->strokeWidth);
            break;
        case NodeKind::Sprite:
        case NodeKind::Image:
            break;
        default:
            return all;  // texts and particles can reach past their boxes
    }
    const Bounds& b = c.box;
    Bounds px;
    for (Point p : {Point{b.xMin - grow, b.yMin - grow}, Point{b.xMax + grow, b.yMin - grow},
                    Point{b.xMin - grow, b.yMax + grow}, Point{b.xMax + grow, b.yMax + grow}})
        px.add(viewport_.toPixels(c.transform.apply(p)));
    const int x0 = static_cast<int>(std::floor(px.xMin)) - 1;
    const int y0 = static_cast<int>(std::floor(px.yMin)) - 1;
    const int x1 = static_cast<int>(std::ceil(px.xMax)) + 1;
    const int y1 = static_cast<int>(std::ceil(px.yMax)) + 1;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

bool SdlRenderer::maskShowsNothing(std::size_t at) {
    const DrawCommand& c = steps_[at].command;
    if (!c.node || !c.node->mask || !masksWork()) return false;
    const SDL_Rect area = maskArea(c);
    if (area.w <= 0 || area.h <= 0) return true;
    for (std::size_t i = at + 1; i < unitEnd_[at]; ++i) {
        if (steps_[i].op != Op::Draw) continue;
        const SDL_Rect reach = reachOf(steps_[i]);
        if (SDL_HasIntersection(&reach, &area)) return false;
    }
    return true;
}

SdlRenderer::StillLayer* SdlRenderer::layerAt(std::size_t at, std::size_t limit) {
    StillLayer* best = nullptr;
    for (const auto& layer : stills_) {
        const std::size_t length = layer->signatures.size();
        if (layer->frameKey != frameKey_ || layer->base != (at == 0) || length == 0 ||
            at + length > limit)
            continue;
        if (!std::equal(layer->signatures.begin(), layer->signatures.end(), steps_.begin() + at,
                        [](std::uint64_t s, const Step& step) { return s == step.signature; }))
            continue;
        // One that is copied before one that is not worth it, the longest first.
        const bool better = !best || (layer->texture && !best->texture) ||
                            (!layer->texture == !best->texture && length > best->signatures.size());
        if (better) best = layer.get();
    }
    return best;
}

// Draws the steps of the pieces into the layer's texture as into the window
// and finds what its cells hold; what its copy costs, or less than zero when
// it has no texture.
double SdlRenderer::drawLayer(StillLayer& layer, bool base, const Piece* pieces,
                              std::size_t count) {
    if (!layer.texture)
        layer.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                              SDL_TEXTUREACCESS_TARGET, outputWidth_,
                                              outputHeight_));
    if (!layer.texture) return -1;
    layer.id = ++layerIds_;
    layer.base = base;
    SDL_Texture* texture = layer.texture.get();
    // Drawn into the layer exactly as into the window; a layer above starts
    // clear, so what it holds comes out premultiplied.
    SDL_SetRenderTarget(renderer_, texture);
    outputTarget_ = texture;
    flipY_ = true;
    if (base) {
        clearFrame();
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
    }
    for (std::size_t p = 0; p < count; ++p)
        for (std::size_t i = pieces[p].from; i < pieces[p].to; ++i) run(steps_[i]);
    flushBatch();
    while (!masks_.empty()) runPopMask();
    std::string error;
    const auto pixels = base ? std::nullopt : readPixels(error);
    flipY_ = false;
    SDL_SetRenderTarget(renderer_, nullptr);
    outputTarget_ = nullptr;
    applyClip();
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    const double cell = kCell * kCell;
    if (base || !pixels) {
        layer.cells.assign(solidCells_.size(), base ? Cell::Solid : Cell::Mixed);
        return static_cast<double>(solidCells_.size()) * cell * (base ? kSolidCopyCost : kCopyCost);
    }
    // Read back in the layer's own rows, which are the window's mirrored.
    const int w = outputWidth_, h = outputHeight_;
    std::vector<std::uint8_t> lit(solidCells_.size(), 0), solid(solidCells_.size(), 1);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = pixels->rgba.data() + static_cast<std::size_t>(h - 1 - y) *
                                                            static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t a = row[static_cast<std::size_t>(x) * 4 + 3];
            const auto k = static_cast<std::size_t>((y / kCell) * columns_ + x / kCell);
            lit[k] |= a != 0;
            solid[k] &= a == 255;
        }
    }
    layer.cells.resize(solidCells_.size());
    double copy = 0;
    for (std::size_t k = 0; k < solidCells_.size(); ++k) {
        layer.cells[k] = solid[k] ? Cell::Solid : lit[k] ? Cell::Mixed : Cell::Clear;
        copy += solid[k] ? kSolidCopyCost : lit[k] ? kCopyCost : 0;
    }
    return copy * cell;
}

SdlRenderer::StillLayer* SdlRenderer::makeLayer(std::size_t from, std::size_t to) {
    // The same run tried before and found not worth its copy stays so.
    for (const auto& layer : stills_)
        if (layer->frameKey == frameKey_ && layer->signatures.size() == to - from &&
            layer->base == (from == 0) &&
            std::equal(layer->signatures.begin(), layer->signatures.end(), steps_.begin() + from,
                       [](std::uint64_t s, const Step& step) { return s == step.signature; }))
            return layer.get();
    const bool base = from == 0;
    const double screen = static_cast<double>(outputWidth_) * outputHeight_;
    const double weight = drawWeight(from, to);
    if (base ? weight < kWorth * kSolidCopyCost * screen : weight < kLeastLayer * screen)
        return nullptr;
    if (!base && !masksWork()) return nullptr;  // laying it down needs premultiplied "over"
    auto layer = std::make_unique<StillLayer>();
    const Piece run{from, to, nullptr};
    const double copy = drawLayer(*layer, base, &run, 1);
    if (copy < 0) return nullptr;
    layer->frameKey = frameKey_;
    layer->signatures.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) layer->signatures.push_back(steps_[i].signature);
    if (!base && weight < kWorth * copy) {
        // Kept, so the run is not drawn into a layer again while it stands.
        layer->texture.reset();
        layer->cells.clear();
    }
    layer->lastUsed = frame_;
    stills_.push_back(std::move(layer));
    return stills_.back().get();
}

void SdlRenderer::coverRun(std::size_t from, std::size_t to) {
    const std::size_t first = pieces_.size();
    for (std::size_t at = from; at < to;) {
        if (StillLayer* layer = layerAt(at, to)) {
            pieces_.push_back({at, at + layer->signatures.size(), layer});
            at += layer->signatures.size();
            continue;
        }
        // Up to where a layer made before takes over.
        std::size_t end = unitEnd_[at];
        while (end < to && !layerAt(end, to)) end = unitEnd_[end];
        pieces_.push_back({at, end, makeLayer(at, end)});
        at = end;
    }
    if (pieces_.size() - first < 2) return;
    for (std::size_t k = first + 1; k < pieces_.size(); ++k)
        if (pairAge_[pieces_[k].from] < kJoinFrames) return;
    if (StillLayer* one = makeLayer(from, to); one && one->texture) {
        pieces_.resize(first);
        pieces_.push_back({from, to, one});
    }
}

void SdlRenderer::planPieces() {
    pieces_.clear();
    const std::size_t n = steps_.size();
    const auto still = [&](std::size_t at) {
        for (std::size_t i = at; i < unitEnd_[at]; ++i)
            if (stepAge_[i] < kStillFrames) return false;
        return true;
    };
    for (std::size_t at = 0; at < n;) {
        std::size_t end = at;
        while (end < n && still(end)) end = unitEnd_[end];
        if (end > at) {
            coverRun(at, end);
            at = end;
        } else {
            at = unitEnd_[at];
        }
    }
}

// Copies the cells of a layer that hold pixels 1:1, opaque ones without
// blending, the rest laid over what lies below.
void SdlRenderer::copyLayer(SDL_Texture* texture, const std::vector<Cell>& cells, Cells which) {
    flushBatch();
    solidCopy_.clear();
    mixedCopy_.clear();
    const int w = outputWidth_, h = outputHeight_;
    double solidPixels = 0, mixedPixels = 0;
    const auto quad = [&](Mesh& mesh, int x0, int y0, int x1, int y1) {
        // The layer is mirrored: window row y is its row h - 1 - y.
        const float u0 = static_cast<float>(x0) / static_cast<float>(w);
        const float u1 = static_cast<float>(x1) / static_cast<float>(w);
        const float v0 = static_cast<float>(h - y0) / static_cast<float>(h);
        const float v1 = static_cast<float>(h - y1) / static_cast<float>(h);
        const auto fx0 = static_cast<float>(x0), fx1 = static_cast<float>(x1);
        const auto fy0 = static_cast<float>(y0), fy1 = static_cast<float>(y1);
        const SDL_Color white{255, 255, 255, 255};
        const int at = static_cast<int>(mesh.vertices.size());
        mesh.vertices.push_back({{fx0, fy0}, white, {u0, v0}});
        mesh.vertices.push_back({{fx1, fy0}, white, {u1, v0}});
        mesh.vertices.push_back({{fx1, fy1}, white, {u1, v1}});
        mesh.vertices.push_back({{fx0, fy1}, white, {u0, v1}});
        mesh.indices.insert(mesh.indices.end(), {at, at + 1, at + 2, at, at + 2, at + 3});
        return static_cast<double>(x1 - x0) * (y1 - y0);
    };
    const auto kindAt = [&](int col, int row) {
        const auto k = static_cast<std::size_t>(row * columns_ + col);
        bool wanted = true;
        switch (which) {
            case Cells::All:
                break;
            case Cells::Reached:
                wanted = reached_[k] != 0;
                break;
            case Cells::Unreached:
                wanted = reached_[k] == 0;
                break;
            case Cells::Joined:
                wanted = reached_[k] != 0 && inside_[k] == 0;
                break;
            case Cells::Apart:
                wanted = reached_[k] != 0 && inside_[k] != 0;
                break;
        }
        return wanted ? cells[k] : Cell::Clear;
    };
    // Runs of like cells along each row.
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < columns_;) {
            const Cell cell = kindAt(col, row);
            int end = col + 1;
            while (end < columns_ && kindAt(end, row) == cell) ++end;
            const int x0 = col * kCell, x1 = std::min(w, end * kCell);
            const int y0 = row * kCell, y1 = std::min(h, (row + 1) * kCell);
            if (cell == Cell::Solid)
                solidPixels += quad(solidCopy_, x0, y0, x1, y1);
            else if (cell == Cell::Mixed)
                mixedPixels += quad(mixedCopy_, x0, y0, x1, y1);
            col = end;
        }
    SDL_RenderSetClipRect(renderer_, nullptr);
    const auto copy = [&](const Mesh& mesh, SDL_BlendMode mode, double pixels) {
        if (mesh.vertices.empty()) return;
        SDL_SetTextureBlendMode(texture, mode);
        SDL_RenderGeometry(renderer_, texture, mesh.vertices.data(),
                           static_cast<int>(mesh.vertices.size()), mesh.indices.data(),
                           static_cast<int>(mesh.indices.size()));
        if (counting_) {
            ++cost_.calls;
            cost_.pixels[DrawCost::Still] += pixels;
        }
    };
    copy(solidCopy_, SDL_BLENDMODE_NONE, solidPixels);
    copy(mixedCopy_, premultipliedOver_, mixedPixels);
    applyClip();
}

void SdlRenderer::reach(const SDL_Rect& r, const SDL_Rect* within) {
    SDL_Rect in = r;
    if (within && !SDL_IntersectRect(&r, within, &in)) return;
    const int x0 = std::max(0, in.x), y0 = std::max(0, in.y);
    const int x1 = std::min(outputWidth_, in.x + in.w), y1 = std::min(outputHeight_, in.y + in.h);
    if (x0 >= x1 || y0 >= y1) return;
    for (int row = y0 / kCell; row <= (y1 - 1) / kCell; ++row)
        for (int col = x0 / kCell; col <= (x1 - 1) / kCell; ++col)
            reached_[static_cast<std::size_t>(row * columns_ + col)] = 1;
}

void SdlRenderer::reachStep(const Step& step, const SDL_Rect* within) {
    if (step.op != Op::Draw) return;
    const DrawCommand& c = step.command;
    if (c.kind == NodeKind::Sprite && c.node) {
        // Only the cells of its frame that hold pixels, each as far as the
        // filter and the quad's edge pixels go.
        const auto* sprite = static_cast<const SpriteObject*>(c.node);
        const FrameBands* bands = bandsOf(sprite->sheet(), sprite->sheetFrame());
        if (bands && bands->width > 0 && bands->height > 0) {
            const Bounds& b = c.box;
            const double sx = b.width() / bands->width, sy = b.height() / bands->height;
            for (int row = 0; row < bands->rows; ++row)
                for (int col = 0; col < bands->columns; ++col) {
                    if (bands->cells[static_cast<std::size_t>(row * bands->columns + col)] ==
                        Cell::Clear)
                        continue;
                    const double x0 = b.xMin + sx * col * kBandCell;
                    const double y0 = b.yMin + sy * row * kBandCell;
                    const double x1 = b.xMin + sx * std::min(bands->width, (col + 1) * kBandCell);
                    const double y1 = b.yMin + sy * std::min(bands->height, (row + 1) * kBandCell);
                    Bounds px;
                    for (Point p : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}})
                        px.add(viewport_.toPixels(c.transform.apply(p)));
                    const int left = static_cast<int>(std::floor(px.xMin)) - 2;
                    const int top = static_cast<int>(std::floor(px.yMin)) - 2;
                    reach(SDL_Rect{left, top, static_cast<int>(std::ceil(px.xMax)) + 2 - left,
                                   static_cast<int>(std::ceil(px.yMax)) + 2 - top},
                          within);
                }
            return;
        }
    }
    if (c.kind != NodeKind::Particles || !c.node) {
        reach(reachOf(step), within);
        return;
    }
    // Each particle where it is, as far as its turned quad can reach.
    const auto& batch = static_cast<const ParticleBatch&>(*c.node);
    const Affine toPixels =
        Affine{viewport_.scale, 0, 0, viewport_.scale, viewport_.offsetX, viewport_.offsetY} *
        c.transform;
    const double stretch =
        std::max(std::hypot(toPixels.a, toPixels.b), std::hypot(toPixels.c, toPixels.d));
    for (const Particle& p : batch.particles()) {
        const FrameRect& f = p.type->image.sheet->frame(p.type->image.frames[p.frame]);
        const double radius = std::hypot(f.width, f.height) * 0.5 * std::abs(p.scale) * stretch + 2;
        const Point at = toPixels.apply({p.x, p.y});
        const int side = static_cast<int>(std::ceil(2 * radius)) + 1;
        reach(SDL_Rect{static_cast<int>(std::floor(at.x - radius)),
                       static_cast<int>(std::floor(at.y - radius)), side, side},
              within);
    }
}

void SdlRenderer::reachUnit(std::size_t at) {
    const Step& step = steps_[at];
    if (step.op != Op::PushMask) {
        for (std::size_t i = at; i < unitEnd_[at]; ++i) reachStep(steps_[i], nullptr);
        return;
    }
    // Nothing of a masked node shows outside where its mask is light.
    if (maskShowsNothing(at)) return;
    const bool masked = step.command.node && step.command.node->mask && masksWork();
    const SDL_Rect area = masked ? maskArea(step.command) : SDL_Rect{};
    for (std::size_t i = at; i < unitEnd_[at]; ++i) reachStep(steps_[i], masked ? &area : nullptr);
}

bool SdlRenderer::planFlat() {
    const std::size_t n = steps_.size();
    if (pieces_.empty() || pieces_[0].from != 0 || !pieces_[0].layer || !pieces_[0].layer->texture)
        return false;  // it lies where the lowest layer does
    flatStep_.assign(n, 0);
    std::fill(reached_.begin(), reached_.end(), 0);
    std::uint64_t key = frameKey_;
    std::size_t flat = 0, next = 0;
    for (std::size_t at = 0; at < n;) {
        while (next < pieces_.size() && pieces_[next].to <= at) ++next;
        const Piece* piece =
            next < pieces_.size() && pieces_[next].from <= at ? &pieces_[next] : nullptr;
        const bool layered = piece && piece->layer && piece->layer->texture;
        const std::size_t end = unitEnd_[at];
        bool settled = layered;
        for (std::size_t i = at; i < end && settled; ++i) settled = stepAge_[i] >= kSettleFrames;
        if (settled) {
            for (std::size_t i = at; i < end; ++i) {
                flatStep_[i] = 1;
                key = pairKey(key, steps_[i].signature);
            }
            flat += end - at;
        } else if (layered) {
            // New in its layer: wherever the layer holds pixels is reached.
            const auto& cells = piece->layer->cells;
            for (std::size_t k = 0; k < cells.size(); ++k) reached_[k] |= cells[k] != Cell::Clear;
        } else {
            reachUnit(at);
        }
        at = end;
    }
    if (flat == 0 ||
        std::all_of(reached_.begin(), reached_.end(), [](std::uint8_t r) { return r != 0; }))
        return false;
    if (flat_.texture && flat_.key == key) return true;
    if (!flat_.texture)
        flat_.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                              SDL_TEXTUREACCESS_TARGET, outputWidth_,
                                              outputHeight_));
    if (!flat_.texture) return false;
    SDL_SetTextureScaleMode(flat_.texture.get(), SDL_ScaleModeNearest);
    SDL_SetRenderTarget(renderer_, flat_.texture.get());
    outputTarget_ = flat_.texture.get();
    flipY_ = true;
    clearFrame();
    for (std::size_t i = 0; i < n; ++i)
        if (flatStep_[i]) run(steps_[i]);
    flushBatch();
    while (!masks_.empty()) runPopMask();
    flipY_ = false;
    SDL_SetRenderTarget(renderer_, nullptr);
    outputTarget_ = nullptr;
    applyClip();
    flat_.key = key;
    return true;
}

bool SdlRenderer::planJoined() {
    overlays_.clear();
    for (std::size_t p = 1; p < pieces_.size(); ++p)
        if (pieces_[p].layer && pieces_[p].layer->texture) overlays_.push_back(pieces_[p]);
    if (overlays_.size() < 2) return false;
    // The cells that what is drawn between the first and the last reaches.
    inside_.assign(reached_.size(), 0);
    std::swap(reached_, inside_);
    std::size_t next = 1;
    for (std::size_t at = overlays_.front().to; at < overlays_.back().from;) {
        if (next < overlays_.size() && overlays_[next].from == at) {
            at = overlays_[next++].to;
            continue;
        }
        reachUnit(at);
        at = unitEnd_[at];
    }
    std::swap(reached_, inside_);
    // Worth it where two layers or more would be copied apart.
    std::size_t saved = 0;
    for (std::size_t k = 0; k < reached_.size(); ++k) {
        if (!reached_[k] || inside_[k]) continue;
        std::size_t holding = 0;
        for (const Piece& o : overlays_) holding += o.layer->cells[k] != Cell::Clear;
        if (holding > 1) saved += holding - 1;
    }
    if (saved * kJoinedWorth < reached_.size()) return false;
    std::uint64_t key = frameKey_;
    for (const Piece& o : overlays_) key = pairKey(key, static_cast<std::uint64_t>(o.layer->id));
    if (key == joined_.key) return true;
    // Drawn again only once the layers have stood a while as they are.
    if (key != joinedNext_) {
        joinedNext_ = key;
        joinedWaited_ = 0;
    }
    if (++joinedWaited_ < kStillFrames) return false;
    if (drawLayer(joined_.layer, false, overlays_.data(), overlays_.size()) < 0) return false;
    joined_.key = key;
    return true;
}

void SdlRenderer::playSteps() {
    recording_ = false;
    const std::size_t n = steps_.size();
    const bool sameKey = frameKey_ == lastFrameKey_ && !lastSignatures_.empty();
    bool allSame = sameKey && n == lastSignatures_.size();
    for (std::size_t i = 0; i < n && allSame; ++i)
        allSame = lastSignatures_[i] == steps_[i].signature;
    ageSteps();
    lastSignatures_.resize(n);
    for (std::size_t i = 0; i < n; ++i) lastSignatures_[i] = steps_[i].signature;
    lastFrameKey_ = frameKey_;
    const bool redraw = redraw_;
    redraw_ = false;
    if (allSame && skipUnchanged_ && !redraw) {
        unchanged_ = true;  // the window shows this very picture already
        return;
    }
    const int columns = (outputWidth_ + kCell - 1) / kCell;
    const int rows = (outputHeight_ + kCell - 1) / kCell;
    if (columns != columns_ || rows != rows_) {
        columns_ = columns;
        rows_ = rows;
        solidCells_.assign(static_cast<std::size_t>(columns * rows), Cell::Solid);
        reached_.assign(solidCells_.size(), 0);
    }
    planPieces();
    // Where no step outside the flat layer reaches, the flat layer is the
    // frame; elsewhere the frame is drawn from its layers and steps.
    const bool flat = planFlat();
    const bool joined = flat && planJoined();
    const Cells where = flat ? Cells::Reached : Cells::All;
    if (flat) copyLayer(flat_.texture.get(), solidCells_, Cells::Unreached);
    std::size_t at = 0, next = 0;
    if (!pieces_.empty() && pieces_[0].from == 0 && pieces_[0].layer && pieces_[0].layer->texture) {
        copyLayer(pieces_[0].layer->texture.get(), solidCells_, where);
        pieces_[0].layer->lastUsed = frame_;
        at = pieces_[0].to;
        next = 1;
    } else {
        clearFrame();
    }
    while (at < n) {
        if (next < pieces_.size() && pieces_[next].from == at) {
            const Piece& piece = pieces_[next++];
            if (piece.layer) piece.layer->lastUsed = frame_;
            if (piece.layer && piece.layer->texture) {
                if (joined && piece.from == overlays_.front().from)
                    copyLayer(joined_.layer.texture.get(), joined_.layer.cells, Cells::Joined);
                copyLayer(piece.layer->texture.get(), piece.layer->cells,
                          joined ? Cells::Apart : where);
                at = piece.to;
                continue;
            }
        }
        if (steps_[at].op == Op::PushMask && maskShowsNothing(at)) {
            at = unitEnd_[at];
            continue;
        }
        run(steps_[at++]);
    }
    // Layers nobody used for a while go, the oldest first past the most kept.
    std::erase_if(stills_, [&](const auto& l) { return frame_ - l->lastUsed > kIdleFrames; });
    while (stills_.size() > kMostLayers) {
        auto oldest = std::min_element(
            stills_.begin(), stills_.end(),
            [](const auto& a, const auto& b) { return a->lastUsed < b->lastUsed; });
        if ((*oldest)->lastUsed == frame_) break;
        stills_.erase(oldest);
    }
}

}  // namespace platform
