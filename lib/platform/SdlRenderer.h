#pragma once

// Inside lib/platform only: the renderer that draws the display tree with
// SDL_Renderer, in the window and off-screen.

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/ImageSheet.h"
#include "platform/PixelCost.h"
#include "platform/Renderer.h"
#include "platform/TupleViewLess.h"

namespace platform {

struct SdlTextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using SdlTexture = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

// Geometry in content units, before the move to pixels.
struct Mesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    void clear() {
        vertices.clear();
        indices.clear();
    }
};

// The outline of a box with rounded corners, clockwise from the top left arc;
// the same number of points for every radius, so two outlines can be joined.
// Written into `out`, whose room is kept from frame to frame.
void roundedOutline(const Bounds& box, double radius, int segmentsPerCorner,
                    std::vector<Point>& out);

class SdlRenderer final : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Each pixel is written once before the nodes: black bars, the content
    // area in the background colour, and neither where the backdrop covers them.
    void begin(const Viewport& viewport, Rgba background, const Bounds& covered) override;
    void draw(const DrawCommand& command) override;
    void pushClip(const DrawCommand& container) override;
    void popClip() override;
    // Masks draw what they mask into a layer of their own, multiply it by the
    // mask and lay it over what lies below. Needs custom blend modes (the
    // "opengl" renderer has them); without, masked nodes draw unmasked.
    void pushMask(const DrawCommand& masked) override;
    void popMask() override;
    void end() override;

    // The current target, read back as RGBA.
    std::optional<Pixels> readPixels(std::string& error) const;

    // Benchmarks: keep the pixels each frame covers (off by default, it costs a
    // little CPU per triangle). `lastCost` is the frame `end` closed.
    void countPixels(bool on) { counting_ = on; }
    const DrawCost& lastCost() const { return lastCost_; }

    // Frames drawn into the window (no render target set) keep what they
    // share with the frames before them: each run of draws that have not
    // changed for a while (the scenery between the things that move) is drawn
    // once into a still layer of its own, which later frames copy 1:1 in its
    // place. The lowest layer is opaque and copied as it is; a layer above
    // holds premultiplied colour and is laid over what lies below, which can
    // round a channel one level from the draws themselves. With
    // `skipUnchanged`, a frame whose every draw is the last frame's draws
    // nothing at all and `frameUnchanged` says so: the window still shows it.
    // On by default.
    void keepStillLayer(bool on, bool skipUnchanged);
    bool frameUnchanged() const { return unchanged_; }
    // The window lost its picture (exposed, resized): the next frame is drawn.
    void forgetLastFrame() { redraw_ = true; }
    // Sprites whose frame lies texel for texel on whole pixels are drawn with
    // nearest filtering, which gives the picture linear filtering gives there
    // for less, and only over their texels that show (on by default; tests
    // switch it off to compare).
    void nearestOnPixels(bool on) { nearestOnPixels_ = on; }

private:
    enum class Op : std::uint8_t { Draw, PushClip, PopClip, PushMask, PopMask };
    // A call of the frame, kept until `end` when still layers are in use.
    struct Step {
        Op op = Op::Draw;
        DrawCommand command;
        std::uint64_t signature = 0;  // all that decides its pixels
    };
    void record(Op op, const DrawCommand* command);
    void run(const Step& step);
    void runDraw(const DrawCommand& command);
    void runPushClip(const DrawCommand& container);
    void runPopClip();
    void runPushMask(const DrawCommand& masked);
    void runPopMask();
    // The frame's first pixels: the background, black bars around it.
    void clearFrame();
    // Plays the recorded steps, the unchanged runs from their still layers.
    void playSteps();
    std::uint64_t signatureOf(Op op, const DrawCommand* command) const;
    // What a cell of a frame or a still layer holds, by texel or pixel alpha.
    enum class Cell : std::uint8_t { Clear, Mixed, Solid };
    // A still layer: the pixels of a run of steps, drawn once.
    struct StillLayer {
        SdlTexture texture;  // none: not worth its copy, its steps are drawn
        std::uint64_t frameKey = 0;
        std::vector<std::uint64_t> signatures;  // of the steps it holds
        bool base = false;  // holds the frame's first pixels: opaque, at the bottom
        std::vector<Cell> cells;
        long lastUsed = 0;
        long id = 0;  // new for every drawing
    };
    // Which cells a copy takes: all, those something else reaches this
    // frame, or the others; of those, where the joined layer serves or not.
    enum class Cells : std::uint8_t { All, Reached, Unreached, Joined, Apart };
    // Which of the frame's steps come from which layer.
    struct Piece {
        std::size_t from = 0, to = 0;
        StillLayer* layer = nullptr;  // nullptr: drawn as they are
    };
    // How long each step (and each pair of neighbours) has stood unchanged,
    // and where each step's unit (a draw, a clip or mask with all it holds) ends.
    void ageSteps();
    void planPieces();
    void coverRun(std::size_t from, std::size_t to);
    StillLayer* layerAt(std::size_t at, std::size_t limit);
    StillLayer* makeLayer(std::size_t from, std::size_t to);
    double drawLayer(StillLayer& layer, bool base, const Piece* pieces, std::size_t count);
    // The joined layer: every layer above the lowest in one, laid down where
    // nothing drawn between them reaches. False when it would not serve.
    bool planJoined();
    void copyLayer(SDL_Texture* texture, const std::vector<Cell>& cells, Cells which);
    // The flat layer: every settled step a still layer holds, drawn as the
    // window would; copied wherever nothing else reaches. False when it
    // would not serve this frame.
    bool planFlat();
    // Marks the cells that pixels (within `within`, when given) fall in as reached.
    void reach(const SDL_Rect& pixels, const SDL_Rect* within);
    void reachStep(const Step& step, const SDL_Rect* within);
    void reachUnit(std::size_t at);
    // What drawing steps from..to costs, in pixels weighed by their kind.
    double drawWeight(std::size_t from, std::size_t to) const;
    // The pixels a step can touch, or the whole output when that is not known.
    SDL_Rect reachOf(const Step& step) const;
    // A mask whose light part misses everything it holds shows nothing.
    bool maskShowsNothing(std::size_t at);
    void fillShape(const DrawCommand& c, double radius);
    void strokeShape(const DrawCommand& c, double radius);
    void drawLine(const DrawCommand& c);
    void drawImage(const DrawCommand& c);
    void drawSprite(const DrawCommand& c);
    void drawText(const DrawCommand& c);
    void drawParticles(const DrawCommand& c);
    void texturedQuad(const DrawCommand& c, SDL_Texture* texture, float u0, float v0, float u1,
                      float v1, SDL_ScaleMode filter);
    // Four corners, clockwise from the top left, into the batch of their texture.
    void batchQuad(SDL_Texture* texture, SDL_ScaleMode filter, const SDL_Vertex (&corners)[4]);
    // Where a sprite's frame lies texel for texel on whole pixels: the pixel
    // corners of its box (first: the frame's top left texel's corner).
    struct OnPixels {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    std::optional<OnPixels> texelsOnPixels(const DrawCommand& c, const ImageSheet& sheet,
                                           const FrameRect& frame) const;
    // A texture's filter is its own state in SDL, not a draw's.
    void useFilter(SDL_Texture* texture, SDL_ScaleMode mode);
    // What a frame's cells of this many texels hold (the filter's reach included).
    static constexpr int kBandCell = 32;
    struct FrameBands {
        std::weak_ptr<const Bitmap> bitmap;         // the entry goes once it expires
        int x0 = 0, y0 = 0, width = 0, height = 0;  // the frame in texels
        int columns = 0, rows = 0;
        std::vector<Cell> cells;  // by row
        // The texels that are not clear, from the frame's corner; empty when
        // none is (shownX1 <= shownX0).
        int shownX0 = 0, shownY0 = 0, shownX1 = 0, shownY1 = 0;
    };
    const FrameBands* bandsOf(const ImageSheet& sheet, int frame);
    bool drawInBands(const DrawCommand& c, const ImageSheet& sheet, int frame, SDL_Texture* texture,
                     float u0, float v0, float u1, float v1, SDL_ScaleMode filter);
    // A frame that lies texel for texel on the pixels, drawn over its shown texels only.
    void drawShownTexels(const DrawCommand& c, const ImageSheet& sheet, int frame,
                         SDL_Texture* texture, const OnPixels& at);
    // The renderer's texture for a bitmap, made on first use.
    SDL_Texture* bitmapTexture(const std::shared_ptr<const Bitmap>& bitmap);
    // A render target of the output's size, transparent.
    SDL_Texture* layerTexture(std::size_t depth);
    bool masksWork();
    // Where a mask is light, in its texels; empty when nowhere.
    struct LightBox {
        std::weak_ptr<const Bitmap> bitmap;  // the entry goes once it expires
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    const LightBox& lightOf(const MaskImage& mask);
    // The pixels a masked node can show in: where its mask is light, within the clip.
    SDL_Rect maskArea(const DrawCommand& masked);
    // Makes the area of the current target transparent (the clip aside).
    void clearArea(const SDL_Rect& area);
    void submit(SDL_Texture* texture);
    // Every vertex of the waiting shape is opaque: it is filled without blending.
    bool opaqueMesh() const;
    void flushBatch();
    // A render target is drawn upside down from the window (SDL flips the
    // window's rows, not a texture's), which moves the rasteriser's ties at
    // pixel centres: still layers are therefore drawn mirrored, as the
    // window is, and copied back mirrored. These mirror what goes to SDL then.
    SDL_Rect onTarget(SDL_Rect r) const;
    void flipVertices(SDL_Vertex* vertices, std::size_t n) const;
    void applyClip();
    // What the next geometry call covers, within the clip and the output.
    void count(DrawCost::Source source, const std::vector<SDL_Vertex>& vertices,
               const std::vector<int>& indices);
    void countRect(DrawCost::Source source, const SDL_Rect& rect, bool clipped);
    SDL_Vertex vertex(Point local, const Affine& t, Rgba colour, float alpha, float u = 0,
                      float v = 0) const;
    SDL_Texture* imageTexture(const std::string& path, int& w, int& h);

    struct TextTexture {
        SdlTexture texture;
        int width = 0, height = 0;
        long lastUsed = 0;
    };
    struct ImageTexture {
        SdlTexture texture;
        int width = 0, height = 0;
    };
    struct BitmapTexture {
        std::weak_ptr<const Bitmap> bitmap;  // the entry goes once it expires
        SdlTexture texture;
    };
    struct MaskLayer {
        SDL_Texture* target = nullptr;  // nullptr: the mask is not drawn
        const DisplayObject* node = nullptr;
        Affine transform;
        SDL_Rect area{0, 0, 0, 0};  // pixels the mask image covers, within the clip
    };

    SDL_Renderer* renderer_;
    Viewport viewport_;
    Mesh mesh_;
    Mesh batch_;  // textured quads waiting for their one call
    std::vector<Point> outline_, innerOutline_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_ScaleMode batchFilter_ = SDL_ScaleModeLinear;
    DrawCost::Source batchSource_ = DrawCost::Sprite;
    bool nearestOnPixels_ = true;
    DrawCost::Source source_ = DrawCost::Shape;  // of the command being drawn
    bool counting_ = false;
    DrawCost cost_, lastCost_;
    std::vector<SDL_Rect> clips_;
    // Font file, point size, outline, line; looked up by views, so a frame
    // that shows the same lines copies no text.
    std::map<std::tuple<std::string, int, bool, std::string>, TextTexture, TupleViewLess> texts_;
    std::map<std::string, ImageTexture> images_;
    std::unordered_map<std::uint64_t, BitmapTexture> bitmaps_;
    std::unordered_map<std::uint64_t, FrameBands> bands_;
    std::unordered_map<std::uint64_t, LightBox> lights_;
    std::vector<int> bandXs_, bandYs_;
    std::vector<SDL_Vertex> bandMesh_;
    std::vector<int> bandIndices_;
    std::vector<SdlTexture> layers_;  // one per mask depth, plus one for the mask itself
    std::vector<MaskLayer> masks_;
    SDL_Texture* outputTarget_ = nullptr;  // what the frame draws into (nullptr: the window)
    int outputWidth_ = 0, outputHeight_ = 0;
    SDL_BlendMode multiplyByMask_ = SDL_BLENDMODE_INVALID;
    SDL_BlendMode premultipliedOver_ = SDL_BLENDMODE_INVALID;
    int masksSupported_ = -1;  // -1 unknown, 0 no, 1 yes
    long frame_ = 0;
    Rgba background_;
    Bounds covered_;
    // The still layers and what it takes to use them.
    bool keepStill_ = true, skipUnchanged_ = true;
    bool recording_ = false;  // this frame's steps wait for `end`
    bool unchanged_ = false;
    bool redraw_ = false;
    bool flipY_ = false;  // drawing into a still layer
    std::vector<Step> steps_;
    std::vector<std::uint64_t> lastSignatures_;
    std::uint64_t frameKey_ = 0, lastFrameKey_ = 0;
    // Frames unchanged by signature, so a node inserted before a step does
    // not make it new: this frame's by step, last frame's sorted for look-up.
    std::vector<std::pair<std::uint64_t, int>> ages_, nextAges_;
    std::vector<int> stepAge_, pairAge_;  // pairAge_[i]: steps i - 1 and i side by side
    std::vector<std::size_t> unitEnd_, openAt_;
    std::vector<std::unique_ptr<StillLayer>> stills_;
    std::vector<Piece> pieces_;
    struct FlatLayer {
        SdlTexture texture;
        std::uint64_t key = 0;  // of the steps it holds
    } flat_;
    struct JoinedLayer {
        StillLayer layer;
        std::uint64_t key = 0;  // of the layers it holds
    } joined_;
    std::vector<Piece> overlays_;       // this frame's layers above the lowest
    std::vector<std::uint8_t> inside_;  // by cell: reached from between them
    std::uint64_t joinedNext_ = 0;      // the layers it would hold next...
    int joinedWaited_ = 0;              // ...for this many frames now
    long layerIds_ = 0;
    int columns_ = 0, rows_ = 0;          // the output in cells
    std::vector<std::uint8_t> reached_;   // by cell: reached by a step not in the flat layer
    std::vector<std::uint8_t> flatStep_;  // by step: drawn into the flat layer
    std::vector<Cell> solidCells_;        // every cell opaque, for the base and flat layers
    Mesh solidCopy_, mixedCopy_;
};

// A hidden window and renderer for screenshots without a visible window:
// SDL's "offscreen" video driver with the "opengl" renderer, or the current
// driver when video is already running.
class OffscreenCanvas {
public:
    ~OffscreenCanvas();
    // Draws the stage at its viewport size and reads it back.
    std::optional<Pixels> capture(const Stage& stage, std::string& error, bool skipHidden = true);
    // Draws the stage into the hidden window at its viewport size as a window
    // frame is drawn, reads one pixel back (with `readBack`) and presents it;
    // counts its pixels. With `frame` the whole frame is read back into it.
    bool present(const Stage& stage, bool readBack, std::string& error, Pixels* frame = nullptr);
    const DrawCost* drawCost() const { return drawer_ ? &drawer_->lastCost() : nullptr; }
    // As SdlRenderer::keepStillLayer, for every frame `present` draws (on by default).
    void keepStillLayer(bool on);
    // As SdlRenderer::nearestOnPixels (on by default).
    void nearestOnPixels(bool on);
    // Whether `present` counts the pixels it draws (on by default).
    void countPixels(bool on) { counting_ = on; }
    // Opens the hidden window and its renderer, once, at that size.
    bool open(std::string& error, int width = 64, int height = 64);

private:
    void close();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    int width_ = 0, height_ = 0;  // the drawable's, fixed when the renderer is made
    bool keepStill_ = true;
    bool nearestOnPixels_ = true;
    bool counting_ = true;
    bool startedVideo_ = false;
};

// Reads one pixel of the current target: the driver must finish drawing the
// frame first, as a window's compositor makes it.
void readOnePixel(SDL_Renderer* renderer);

// Draws the stage into a target texture of `renderer` and reads it back.
std::optional<Pixels> captureWith(SDL_Renderer* renderer, SdlRenderer& drawer, const Stage& stage,
                                  std::string& error, bool skipHidden = true);

}  // namespace platform
