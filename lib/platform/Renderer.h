#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace platform {

// One visible node to draw: its own box in local coordinates, the transform
// from there to content units and its opacity through every parent.
struct DrawCommand {
    NodeKind kind = NodeKind::Rect;
    const DisplayObject* node = nullptr;
    Affine transform;
    Bounds box;
    float alpha = 1;
};

// Where the display tree goes: the SDL renderer (window and off-screen
// screenshots), the recording renderer (asserts, CPU benchmarks) and the null one.
class Renderer {
public:
    virtual ~Renderer() = default;
    // `covered` is the area (content units) that the frame's first node paints
    // opaque, as a backdrop does: nothing needs to be cleared or filled under it.
    virtual void begin(const Viewport& viewport, Rgba background, const Bounds& covered) = 0;
    virtual void draw(const DrawCommand& command) = 0;
    // Children of a clipping container are drawn between these two.
    virtual void pushClip(const DrawCommand& container) = 0;
    virtual void popClip() = 0;
    // A node with a mask (for a group, everything in it) is drawn between these
    // two; the command's node holds the mask and its placement.
    virtual void pushMask(const DrawCommand& masked) = 0;
    virtual void popMask() = 0;
    virtual void end() = 0;
};

// Walks the tree in drawing order and hands every visible node to the renderer.
// Nothing is clipped to the 320 x 200 area: content at negative coordinates
// shows in the letterbox bars.
void drawStage(const Stage& stage, Renderer& renderer);

// What the first node drawn paints opaque, in content units, when it is an
// upright opaque rectangle (a backdrop); empty otherwise.
Bounds opaqueBackdrop(const Stage& stage);

class NullRenderer final : public Renderer {
public:
    void begin(const Viewport&, Rgba, const Bounds&) override {}
    void draw(const DrawCommand&) override {}
    void pushClip(const DrawCommand&) override {}
    void popClip() override {}
    void pushMask(const DrawCommand&) override {}
    void popMask() override {}
    void end() override {}
};

// Keeps the frame's draw list.
class RecordingRenderer final : public Renderer {
public:
    struct Record {
        enum class Type { Draw, PushClip, PopClip, PushMask, PopMask } type = Type::Draw;
        NodeKind kind = NodeKind::Rect;
        const DisplayObject* node = nullptr;
        Bounds bounds;  // in content units
        float alpha = 1;
        std::size_t particles = 0;  // a particle batch draws this many in one go
    };

    void begin(const Viewport& viewport, Rgba background, const Bounds& covered) override;
    void draw(const DrawCommand& command) override;
    void pushClip(const DrawCommand& container) override;
    void popClip() override;
    void pushMask(const DrawCommand& masked) override;
    void popMask() override;
    void end() override { ++frames_; }

    // What the frame's backdrop covered, as `begin` heard it.
    const Bounds& covered() const { return covered_; }
    const std::vector<Record>& records() const { return records_; }
    // The draw records of one node, in order.
    std::vector<Record> recordsOf(const DisplayObject* node) const;
    // Particles of every batch of the frame.
    std::size_t particlesDrawn() const;
    const Viewport& viewport() const { return viewport_; }
    long frames() const { return frames_; }

private:
    std::vector<Record> records_;
    Viewport viewport_;
    Bounds covered_;
    long frames_ = 0;
};

// A captured frame, 8-bit RGBA rows from the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    struct Colour {
        int r = 0, g = 0, b = 0, a = 0;
    };
    Colour at(int x, int y) const;
};

// Writes PNG, or JPEG for ".jpg" and ".jpeg"; false with `error` set on failure.
bool savePixels(const Pixels& pixels, const std::string& path, std::string& error);
// Reads a PNG or JPEG back; nullopt with `error` set on failure.
std::optional<Pixels> loadPixels(const std::string& path, std::string& error);

}  // namespace platform
