// The window's still layers: runs of draws that stand unchanged between the
// things that move, each drawn once into a texture and copied in its place.
#include <algorithm>
#include <cmath>

#include "platform/SdlRenderer.h"

namespace platform {

namespace {

// A run of steps gets a layer once unchanged for this many frames...
constexpr int kStillFrames = 10;
// ...and two layers side by side are drawn again as one once they have been
// neighbours this long: whatever stood between them is gone for good.
constexpr int kJoinFrames = 120;
// Layers unused this long are given back, and no more than this many kept.
constexpr long kIdleFrames = 30;
constexpr std::size_t kMostLayers = 16;
// A layer is copied by cells of this many pixels: clear ones not at all,
// opaque ones without blending.
constexpr int kCell = 32;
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
    layer->texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_TARGET, outputWidth_, outputHeight_));
    if (!layer->texture) return nullptr;
    SDL_Texture* texture = layer->texture.get();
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
    for (std::size_t i = from; i < to; ++i) run(steps_[i]);
    flushBatch();
    while (!masks_.empty()) runPopMask();
    std::string error;
    const auto pixels = base ? std::nullopt : readPixels(error);
    flipY_ = false;
    SDL_SetRenderTarget(renderer_, nullptr);
    outputTarget_ = nullptr;
    applyClip();
    layer->frameKey = frameKey_;
    layer->base = base;
    layer->signatures.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) layer->signatures.push_back(steps_[i].signature);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    const int w = outputWidth_, h = outputHeight_;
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
    };
    if (base) {
        // Opaque all over: one copy without blending.
        quad(layer->solid, 0, 0, w, h);
        layer->solidPixels = screen;
    } else if (!pixels) {
        quad(layer->mixed, 0, 0, w, h);
        layer->mixedPixels = screen;
    } else {
        const int columns = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
        std::vector<Cell> cells(static_cast<std::size_t>(columns * rows), Cell::Clear);
        std::vector<std::uint8_t> lit(cells.size(), 0), solid(cells.size(), 1);
        for (int y = 0; y < h; ++y) {
            // Read back in the layer's own rows, which are the window's mirrored.
            const std::uint8_t* row = pixels->rgba.data() + static_cast<std::size_t>(h - 1 - y) *
                                                                static_cast<std::size_t>(w) * 4;
            for (int x = 0; x < w; ++x) {
                const std::uint8_t a = row[static_cast<std::size_t>(x) * 4 + 3];
                const auto k = static_cast<std::size_t>((y / kCell) * columns + x / kCell);
                lit[k] |= a != 0;
                solid[k] &= a == 255;
            }
        }
        for (std::size_t k = 0; k < cells.size(); ++k)
            cells[k] = solid[k] ? Cell::Solid : lit[k] ? Cell::Mixed : Cell::Clear;
        const auto cellAt = [&](int col, int row) {
            return cells[static_cast<std::size_t>(row * columns + col)];
        };
        const auto sameRow = [&](int first, int second) {
            for (int col = 0; col < columns; ++col)
                if (cellAt(col, first) != cellAt(col, second)) return false;
            return true;
        };
        // Runs of like cells along each row, rows of the same runs merged.
        for (int row = 0; row < rows;) {
            int last = row + 1;
            while (last < rows && sameRow(row, last)) ++last;
            for (int col = 0; col < columns;) {
                const Cell cell = cellAt(col, row);
                int end = col + 1;
                while (end < columns && cellAt(end, row) == cell) ++end;
                if (cell != Cell::Clear) {
                    const int x0 = col * kCell, x1 = std::min(w, end * kCell);
                    const int y0 = row * kCell, y1 = std::min(h, last * kCell);
                    const double area = static_cast<double>(x1 - x0) * (y1 - y0);
                    if (cell == Cell::Solid) {
                        quad(layer->solid, x0, y0, x1, y1);
                        layer->solidPixels += area;
                    } else {
                        quad(layer->mixed, x0, y0, x1, y1);
                        layer->mixedPixels += area;
                    }
                }
                col = end;
            }
            row = last;
        }
        const double copy = kSolidCopyCost * layer->solidPixels + kCopyCost * layer->mixedPixels;
        if (weight < kWorth * copy) {
            // Kept, so the run is not drawn into a layer again while it stands.
            layer->texture.reset();
            layer->solid.clear();
            layer->mixed.clear();
        }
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

void SdlRenderer::copyLayer(const StillLayer& layer) {
    flushBatch();
    SDL_Texture* texture = layer.texture.get();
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
    copy(layer.solid, SDL_BLENDMODE_NONE, layer.solidPixels);
    copy(layer.mixed, premultipliedOver_, layer.mixedPixels);
    applyClip();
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
    planPieces();
    std::size_t at = 0, next = 0;
    if (!pieces_.empty() && pieces_[0].from == 0 && pieces_[0].layer && pieces_[0].layer->texture) {
        copyLayer(*pieces_[0].layer);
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
                copyLayer(*piece.layer);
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
