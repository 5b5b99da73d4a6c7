#include "platform/SdlRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/FontCache.h"
#include "platform/Particles.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace platform {

namespace {

constexpr int kCornerSegments = 8;
// Text textures unused for this many frames are freed.
constexpr long kTextTextureFrames = 120;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Decoded image files, shared by every renderer; kept for the whole run.
SDL_Surface* cachedImage(const std::string& path, std::string& error) {
    static std::map<std::string, SdlSurface> images;
    if (auto it = images.find(path); it != images.end()) return it->second.get();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "Cannot load image (" + path + ")";
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "Cannot load image (" + path + ")";
        return nullptr;
    }
    if (auto* p = Platform::currentOrNull()) p->addTextureMemory(rgba->w * rgba->h * 4);
    return images.emplace(path, SdlSurface(rgba)).first->second.get();
}

SDL_Color toColour(Rgba c, float alpha) {
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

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

double cornerRadiusOf(const DrawCommand& c) {
    if (c.kind == NodeKind::Circle) return static_cast<const CircleShape*>(c.node)->radius;
    if (c.kind == NodeKind::Rect) return static_cast<const RectShape*>(c.node)->cornerRadius;
    return 0;
}

}  // namespace

std::shared_ptr<ImageRect> ImageRect::create(const std::string& path, double width, double height,
                                             std::string& error) {
    if (!cachedImage(path, error)) return nullptr;
    auto img = std::make_shared<ImageRect>();
    img->path = path;
    img->imageWidth = width;
    img->imageHeight = height;
    return img;
}

std::vector<Point> roundedOutline(const Bounds& box, double radius, int segments) {
    const double r = std::max(0.0, std::min({radius, box.width() / 2, box.height() / 2}));
    // Arc centres clockwise from the top left corner, each with its start angle.
    const Point centres[4] = {{box.xMin + r, box.yMin + r},
                              {box.xMax - r, box.yMin + r},
                              {box.xMax - r, box.yMax - r},
                              {box.xMin + r, box.yMax - r}};
    std::vector<Point> out;
    out.reserve(static_cast<std::size_t>(4 * (segments + 1)));
    for (int corner = 0; corner < 4; ++corner) {
        const double start = M_PI + corner * M_PI / 2;
        for (int i = 0; i <= segments; ++i) {
            const double a = start + (M_PI / 2) * i / segments;
            out.push_back(
                {centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
        }
    }
    return out;
}

void SdlRenderer::begin(const Viewport& viewport, Rgba background) {
    viewport_ = viewport;
    ++frame_;
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The content area gets the background; the bars beyond it stay black.
    const Point tl = viewport.toPixels({0, 0});
    const Point br = viewport.toPixels({kContentWidth, kContentHeight});
    const SDL_Rect content{static_cast<int>(std::lround(tl.x)), static_cast<int>(std::lround(tl.y)),
                           static_cast<int>(std::lround(br.x - tl.x)),
                           static_cast<int>(std::lround(br.y - tl.y))};
    const SDL_Color bg = toColour(background, 1);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &content);
}

SDL_Vertex SdlRenderer::vertex(Point local, const Affine& t, Rgba colour, float alpha, float u,
                               float v) const {
    const Point px = viewport_.toPixels(t.apply(local));
    return SDL_Vertex{
        {static_cast<float>(px.x), static_cast<float>(px.y)}, toColour(colour, alpha), {u, v}};
}

void SdlRenderer::submit(SDL_Texture* texture) {
    if (!mesh_.vertices.empty())
        SDL_RenderGeometry(renderer_, texture, mesh_.vertices.data(),
                           static_cast<int>(mesh_.vertices.size()),
                           mesh_.indices.empty() ? nullptr : mesh_.indices.data(),
                           static_cast<int>(mesh_.indices.size()));
    mesh_.clear();
}

void SdlRenderer::draw(const DrawCommand& c) {
    switch (c.kind) {
        case NodeKind::Rect:
        case NodeKind::Circle: {
            const double radius = cornerRadiusOf(c);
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
    if (paint.colour.a <= 0 && !paint.gradient) return;
    const Bounds& box = c.box;
    if (box.width() <= 0 || box.height() <= 0) return;
    auto colourAt = [&](Point p) {
        return paint.at((p.x - box.xMin) / box.width(), (p.y - box.yMin) / box.height());
    };
    if (radius <= 0) {
        const Point corners[4] = {
            {box.xMin, box.yMin}, {box.xMax, box.yMin}, {box.xMax, box.yMax}, {box.xMin, box.yMax}};
        for (Point p : corners)
            mesh_.vertices.push_back(vertex(p, c.transform, colourAt(p), c.alpha));
        mesh_.indices = {0, 1, 2, 0, 2, 3};
    } else {
        const Point centre{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
        mesh_.vertices.push_back(vertex(centre, c.transform, colourAt(centre), c.alpha));
        const auto outline = roundedOutline(box, radius, kCornerSegments);
        for (Point p : outline)
            mesh_.vertices.push_back(vertex(p, c.transform, colourAt(p), c.alpha));
        const int n = static_cast<int>(outline.size());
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
    const auto outer =
        roundedOutline(inset(c.box, -w / 2), radius > 0 ? radius + w / 2 : 0, kCornerSegments);
    const auto inner =
        roundedOutline(inset(c.box, w / 2), std::max(0.0, radius - w / 2), kCornerSegments);
    const int n = static_cast<int>(outer.size());
    for (int i = 0; i < n; ++i) {
        mesh_.vertices.push_back(
            vertex(outer[static_cast<std::size_t>(i)], c.transform, shape->strokeColour, c.alpha));
        mesh_.vertices.push_back(
            vertex(inner[static_cast<std::size_t>(i)], c.transform, shape->strokeColour, c.alpha));
    }
    for (int i = 0; i < n; ++i) {
        const int a = 2 * i, b = 2 * ((i + 1) % n);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
    submit(nullptr);
}

void SdlRenderer::drawLine(const DrawCommand& c) {
    const auto* line = static_cast<const LineShape*>(c.node);
    const double half = std::max(0.5, line->strokeWidth) / 2;
    for (std::size_t i = 1; i < line->points.size(); ++i) {
        const Point a = line->points[i - 1], b = line->points[i];
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len <= 0) continue;
        const double nx = -dy / len * half, ny = dx / len * half;
        const int base = static_cast<int>(mesh_.vertices.size());
        for (Point p : {Point{a.x + nx, a.y + ny}, Point{b.x + nx, b.y + ny},
                        Point{b.x - nx, b.y - ny}, Point{a.x - nx, a.y - ny}})
            mesh_.vertices.push_back(vertex(p, c.transform, line->strokeColour, c.alpha));
        mesh_.indices.insert(mesh_.indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    submit(nullptr);
}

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
    if (img->source) {
        u0 = static_cast<float>(img->source->x) / static_cast<float>(tw);
        v0 = static_cast<float>(img->source->y) / static_cast<float>(th);
        u1 = static_cast<float>(img->source->x + img->source->w) / static_cast<float>(tw);
        v1 = static_cast<float>(img->source->y + img->source->h) / static_cast<float>(th);
    }
    const Bounds& b = c.box;
    const Rgba tint = img->fill.colour;
    mesh_.vertices = {vertex({b.xMin, b.yMin}, c.transform, tint, c.alpha, u0, v0),
                      vertex({b.xMax, b.yMin}, c.transform, tint, c.alpha, u1, v0),
                      vertex({b.xMax, b.yMax}, c.transform, tint, c.alpha, u1, v1),
                      vertex({b.xMin, b.yMax}, c.transform, tint, c.alpha, u0, v1)};
    mesh_.indices = {0, 1, 2, 0, 2, 3};
    submit(texture);
}

const std::string& SdlRenderer::densityVariant(const std::string& path) {
    const int density = viewport_.scale >= 4 ? 4 : viewport_.scale >= 2 ? 2 : 1;
    auto key = std::make_pair(path, density);
    if (auto it = variants_.find(key); it != variants_.end()) return it->second;
    std::string chosen = path;
    const std::filesystem::path file(path);
    for (int d = density; d > 1; d /= 2) {
        auto variant = file;
        variant.replace_filename(file.stem().string() + "@" + std::to_string(d) + "x" +
                                 file.extension().string());
        std::error_code ec;
        if (std::filesystem::exists(variant, ec)) {
            chosen = variant.string();
            break;
        }
    }
    return variants_.emplace(std::move(key), std::move(chosen)).first->second;
}

// Every particle of the batch is a textured quad; quads that share a sheet
// image go to the GPU in one call.
void SdlRenderer::drawParticles(const DrawCommand& c) {
    const auto& batch = static_cast<const ParticleBatch&>(*c.node);
    const Affine toPixels =
        Affine{viewport_.scale, 0, 0, viewport_.scale, viewport_.offsetX, viewport_.offsetY} *
        c.transform;
    const Rgba tint = batch.fill.colour;
    const ParticleType* type = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* pending = nullptr;
    float sheetW = 1, sheetH = 1;
    mesh_.clear();
    for (const Particle& p : batch.particles()) {
        if (p.type != type) {
            type = p.type;
            int tw = 0, th = 0;
            texture = imageTexture(densityVariant(type->image.path), tw, th);
            sheetW = static_cast<float>(type->image.sheetWidth > 0 ? type->image.sheetWidth : tw);
            sheetH = static_cast<float>(type->image.sheetHeight > 0 ? type->image.sheetHeight : th);
        }
        if (!texture || sheetW <= 0 || sheetH <= 0) continue;
        if (texture != pending) {
            submit(pending);
            pending = texture;
        }
        const ParticleFrame& f = type->image.frames[p.frame];
        const float u0 = static_cast<float>(f.source.x) / sheetW;
        const float v0 = static_cast<float>(f.source.y) / sheetH;
        const float u1 = static_cast<float>(f.source.x + f.source.w) / sheetW;
        const float v1 = static_cast<float>(f.source.y + f.source.h) / sheetH;
        const double rad = p.rotation * M_PI / 180;
        const double cs = std::cos(rad), sn = std::sin(rad);
        const double hw = f.width * 0.5 * p.scale, hh = f.height * 0.5 * p.scale;
        const Point ax{cs * hw, sn * hw}, ay{-sn * hh, cs * hh};
        const SDL_Color colour = toColour(tint, c.alpha * p.alpha);
        const auto corner = [&](double kx, double ky, float u, float v) {
            const Point px =
                toPixels.apply({p.x + kx * ax.x + ky * ay.x, p.y + kx * ax.y + ky * ay.y});
            mesh_.vertices.push_back(
                SDL_Vertex{{static_cast<float>(px.x), static_cast<float>(px.y)}, colour, {u, v}});
        };
        const int base = static_cast<int>(mesh_.vertices.size());
        corner(-1, -1, u0, v0);
        corner(1, -1, u1, v0);
        corner(1, 1, u1, v1);
        corner(-1, 1, u0, v1);
        mesh_.indices.insert(mesh_.indices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
    }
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
    const int pointSize =
        std::clamp(static_cast<int>(std::lround(text->size() * pixelsPerUnit)), 1, 512);
    TTF_Font* font = FontCache::instance().get(layout.face.file, pointSize, layout.face.outline);
    if (!font) return;
    const double unitsPerPixel = text->size() / pointSize;
    for (const auto& line : layout.lines) {
        if (line.text.empty()) continue;
        auto key =
            std::make_tuple(layout.face.file.string(), pointSize, layout.face.outline, line.text);
        auto it = texts_.find(key);
        if (it == texts_.end()) {
            SDL_Surface* surface =
                TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!surface) continue;
            TextTexture tex{SdlTexture(SDL_CreateTextureFromSurface(renderer_, surface)),
                            surface->w, surface->h, frame_};
            SDL_FreeSurface(surface);
            if (!tex.texture) continue;
            SDL_SetTextureBlendMode(tex.texture.get(), SDL_BLENDMODE_BLEND);
            it = texts_.emplace(std::move(key), std::move(tex)).first;
        }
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
        submit(it->second.texture.get());
    }
}

void SdlRenderer::pushClip(const DrawCommand& c) {
    Bounds px;
    for (Point p : {Point{c.box.xMin, c.box.yMin}, Point{c.box.xMax, c.box.yMin},
                    Point{c.box.xMin, c.box.yMax}, Point{c.box.xMax, c.box.yMax}})
        px.add(viewport_.toPixels(c.transform.apply(p)));
    SDL_Rect rect{static_cast<int>(std::floor(px.xMin)), static_cast<int>(std::floor(px.yMin)),
                  static_cast<int>(std::ceil(px.xMax) - std::floor(px.xMin)),
                  static_cast<int>(std::ceil(px.yMax) - std::floor(px.yMin))};
    if (!clips_.empty()) {
        SDL_Rect both{};
        if (!SDL_IntersectRect(&clips_.back(), &rect, &both)) both = SDL_Rect{0, 0, 0, 0};
        rect = both;
    }
    clips_.push_back(rect);
    applyClip();
}

void SdlRenderer::popClip() {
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
        SDL_RenderSetClipRect(renderer_, &clips_.back());
    }
}

void SdlRenderer::end() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    std::erase_if(
        texts_, [this](const auto& e) { return frame_ - e.second.lastUsed > kTextTextureFrames; });
}

std::optional<Pixels> SdlRenderer::readPixels(std::string& error) const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_))
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    Pixels out;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, out.rgba.data(),
                             w * 4) != 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    return out;
}

std::optional<Pixels> captureWith(SDL_Renderer* renderer, SdlRenderer& drawer, const Stage& stage,
                                  std::string& error) {
    const Viewport& vp = stage.viewport;
    SdlTexture target(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                        SDL_TEXTUREACCESS_TARGET, vp.pixelWidth, vp.pixelHeight));
    if (!target) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, target.get());
    drawStage(stage, drawer);
    auto pixels = drawer.readPixels(error);
    SDL_SetRenderTarget(renderer, previous);
    return pixels;
}

OffscreenCanvas::~OffscreenCanvas() {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenCanvas::open(std::string& error) {
    if (renderer_) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no off-screen video: ") + SDL_GetError();
            return false;
        }
        startedVideo_ = true;
    }
    window_ = SDL_CreateWindow("Pounceberry", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    drawer_ = std::make_unique<SdlRenderer>(renderer_);
    return true;
}

std::optional<Pixels> OffscreenCanvas::capture(const Stage& stage, std::string& error) {
    if (!open(error)) return std::nullopt;
    return captureWith(renderer_, *drawer_, stage, error);
}

bool savePixels(const Pixels& pixels, const std::string& path, std::string& error) {
    SdlSurface surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
        pixels.width * 4, SDL_PIXELFORMAT_ABGR8888));
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    std::string ext = std::filesystem::path(path).extension().string();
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

std::optional<Pixels> loadPixels(const std::string& path, std::string& error) {
    SdlSurface loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        error = "Cannot load image (" + path + ")";
        return std::nullopt;
    }
    SdlSurface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
    if (!rgba) {
        error = SDL_GetError();
        return std::nullopt;
    }
    Pixels out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y * out.width * 4),
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y * rgba->pitch),
                    static_cast<std::size_t>(out.width * 4));
    return out;
}

}  // namespace platform
