#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Names.h"

namespace platform {

// The phases of a touch.
enum class TouchPhase { Began, Moved, Ended, Cancelled };
template <>
struct EnumNames<TouchPhase> {
    static constexpr std::string_view what = "touch phase";
    static constexpr std::array<std::string_view, 4> names = {"began", "moved", "ended",
                                                              "cancelled"};
};

// What a playing sprite reports: the first frame after a fresh play, a new
// frame, a pass begun again, the last pass over (the framework's sprites).
enum class SpritePhase { Began, Next, Loop, Ended };
template <>
struct EnumNames<SpritePhase> {
    static constexpr std::string_view what = "sprite phase";
    static constexpr std::array<std::string_view, 4> names = {"began", "next", "loop", "ended"};
};

inline constexpr double kContentWidth = 320;
inline constexpr double kContentHeight = 200;

// Colour components 0 to 1.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Rgba&) const = default;
};

enum class GradientDirection { Up, Down, Left, Right };

// "up", "down", "left", "right"; nullopt for anything else.
std::optional<GradientDirection> gradientDirectionByName(const std::string& name);

// "down" runs from `from` at the top to `to` at the bottom; the others alike.
struct Gradient {
    Rgba from, to;
    GradientDirection direction = GradientDirection::Down;
    bool operator==(const Gradient&) const = default;
};

// A solid colour, or a linear gradient when one is set.
struct Paint {
    Rgba colour;
    std::optional<Gradient> gradient;
    // The colour at a point of the unit square (u right, v down).
    Rgba at(double u, double v) const;
};

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// Axis-aligned box in content units; empty when nothing was added.
struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool empty = true;
    void add(Point p);
    void add(const Bounds& b);
    double width() const { return empty ? 0 : xMax - xMin; }
    double height() const { return empty ? 0 : yMax - yMin; }
    bool contains(Point p) const {
        return !empty && p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax;
    }
};

// x' = a x + c y + tx, y' = b x + d y + ty
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `inner`
    Affine operator*(const Affine& inner) const;
    std::optional<Affine> inverse() const;
    // Position, rotation (degrees, clockwise on the screen), then scale.
    static Affine place(double x, double y, double rotation, double xScale, double yScale);
};

// Where the 320 x 200 content lies in the output, in pixels. Wider or taller
// outputs show more content than the 320 x 200 area: the screen origin then
// lies at negative content coordinates.
struct Viewport {
    int pixelWidth = 960;
    int pixelHeight = 600;
    double scale = 3;  // pixels per content unit
    double offsetX = 0, offsetY = 0;

    static Viewport letterbox(int pixelWidth, int pixelHeight);
    Point toPixels(Point content) const {
        return {offsetX + content.x * scale, offsetY + content.y * scale};
    }
    Point toContent(Point pixel) const {
        return {(pixel.x - offsetX) / scale, (pixel.y - offsetY) / scale};
    }
    // The top left corner of the output in content units.
    double screenOriginX() const { return -offsetX / scale; }
    double screenOriginY() const { return -offsetY / scale; }
    // The whole output in content units.
    double actualContentWidth() const { return pixelWidth / scale; }
    double actualContentHeight() const { return pixelHeight / scale; }
};

class Group;
class DisplayObject;

// What touch, tap and notice listeners of a display object receive.
struct DisplayEvent {
    std::string name;                              // "touch", "tap", "sprite", ...
    TouchPhase phase = TouchPhase::Began;          // "touch" and "tap"
    SpritePhase spritePhase = SpritePhase::Began;  // "sprite"
    double x = 0, y = 0;                           // content units
    double xStart = 0, yStart = 0;                 // where the touch began
    std::uint64_t id = 0;                          // the touch; never reused
    double time = 0;                               // milliseconds since start
    int numTaps = 0;
    int frame = 0;
    DisplayObject* target = nullptr;  // the object whose listener is called
};

// Returns true to keep the event from what lies below.
using DisplayListener = std::function<bool(DisplayEvent&)>;

enum class NodeKind { Group, Container, Rect, Circle, Line, Image, Text, Sprite, Particles };

class MaskImage;

// A node of the display tree. Plain data owned by its parent group; game code
// keeps weak references or the wrapper that owns it.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    virtual ~DisplayObject() = default;

    double x = 0;
    double y = 0;
    double rotation = 0;  // degrees, clockwise on the screen
    double xScale = 1;    // negative mirrors
    double yScale = 1;
    double alpha = 1;
    bool isVisible = true;
    // Keeps receiving touches while invisible.
    bool isHitTestable = false;
    // Fractions of the width and height at which the object is held.
    double anchorX = 0.5;
    double anchorY = 0.5;
    // Fill of shapes and texts, tint of images.
    Paint fill;
    std::string name;  // for debugging and draw records

    // A bitmap mask: the object (a group with all it holds) shows only where the
    // mask image is light, and nothing of it outside the mask image. The mask is
    // centred at (maskX, maskY) in the object's own coordinates and has its own
    // rotation and scale (1: one mask pixel per content unit).
    std::shared_ptr<const MaskImage> mask;
    double maskX = 0, maskY = 0;
    double maskRotation = 0;
    double maskXScale = 1, maskYScale = 1;
    // The mask's placement in the object's own coordinates.
    Affine maskPlacement() const {
        return Affine::place(maskX, maskY, maskRotation, maskXScale, maskYScale);
    }

    Group* parent() const { return parent_; }
    // Detaches from the parent; the node stays valid while someone holds it.
    void removeSelf();
    bool removed() const { return removed_; }

    virtual NodeKind kind() const = 0;
    bool isGroup() const { return kind() == NodeKind::Group || kind() == NodeKind::Container; }

    // The object's own size in content units, before scale and rotation.
    virtual double width() const { return 0; }
    virtual double height() const { return 0; }
    // Its own box in local coordinates: the anchor lies at (0, 0).
    virtual Bounds localBox() const;
    // Whether a point in local coordinates lies on the object.
    virtual bool hitsLocal(Point p) const { return localBox().contains(p); }

    // Local (origin at the object's position) to parent and to content coordinates.
    Affine placement() const { return Affine::place(x, y, rotation, xScale, yScale); }
    Affine contentTransform() const;
    Point localToContent(Point p) const { return contentTransform().apply(p); }
    // nullopt when a scale of 0 makes it impossible.
    std::optional<Point> contentToLocal(Point p) const;
    // The object on the screen, in content units.
    virtual Bounds contentBounds() const;
    // Visible itself and through every parent.
    bool visibleOnStage() const;

    // Listeners by event name, called in the order they were added.
    std::uint64_t addEventListener(const std::string& event, DisplayListener listener);
    // False when no such listener was added.
    bool removeEventListener(const std::string& event, std::uint64_t id);
    bool hasEventListener(const std::string& event) const;
    // Calls the listeners of `event.name` until one returns true; sets the target.
    bool dispatchEvent(DisplayEvent& event);

protected:
    friend class Group;
    Group* parent_ = nullptr;
    std::size_t slot_ = 0;  // where it lies in the parent's list
    bool removed_ = false;

private:
    struct Listener {
        std::uint64_t id;
        std::string event;
        DisplayListener fn;
        bool removed = false;
    };
    void settleListeners();
    // Listeners added during a dispatch wait here, so the ones being called
    // never move and are called in place.
    std::vector<Listener> listeners_, addedListeners_;
    int dispatching_ = 0;
    bool listenersRemoved_ = false;
};

// Children draw in insertion order: later ones lie above earlier ones.
class Group : public DisplayObject {
public:
    ~Group() override;
    NodeKind kind() const override { return NodeKind::Group; }

    void insert(std::shared_ptr<DisplayObject> child);
    void insert(std::size_t index, std::shared_ptr<DisplayObject> child);
    void remove(DisplayObject* child);
    void toFront(DisplayObject* child);
    void toBack(DisplayObject* child);

    std::size_t numChildren() const { return children_.size() - holes_; }
    const std::shared_ptr<DisplayObject>& child(std::size_t i) const {
        settle();
        return children_[i];
    }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const {
        settle();
        return children_;
    }

    // A group is as large as what it holds; its origin is its position.
    double width() const override { return contentBoundsLocal().width(); }
    double height() const override { return contentBoundsLocal().height(); }
    Bounds localBox() const override { return contentBoundsLocal(); }
    bool hitsLocal(Point) const override { return false; }
    Bounds contentBounds() const override;

    static std::shared_ptr<Group> create() { return std::make_shared<Group>(); }

private:
    Bounds contentBoundsLocal() const;
    // A removed child leaves a hole, closed before anyone looks at the list
    // (or once holes are half of it): taking thousands of children away costs
    // each a constant time, not a shift of the whole list.
    void settle() const {
        if (holes_ > 0) closeHoles();
    }
    void closeHoles() const;
    void renumber(std::size_t from) const;
    mutable std::vector<std::shared_ptr<DisplayObject>> children_;
    mutable std::size_t holes_ = 0;
};

// A group that shows its children only inside its own box.
class Container : public Group {
public:
    NodeKind kind() const override { return NodeKind::Container; }
    double clipWidth = 0, clipHeight = 0;
    double width() const override { return clipWidth; }
    double height() const override { return clipHeight; }
    Bounds localBox() const override;
    Bounds contentBounds() const override;

    static std::shared_ptr<Container> create(double width, double height);
};

// Rectangles, rounded rectangles, circles and lines.
class Shape : public DisplayObject {
public:
    double strokeWidth = 0;
    Rgba strokeColour{0, 0, 0, 1};
};

class RectShape : public Shape {
public:
    NodeKind kind() const override { return NodeKind::Rect; }
    double rectWidth = 0, rectHeight = 0;
    double cornerRadius = 0;  // above 0: a rounded rectangle
    double width() const override { return rectWidth; }
    double height() const override { return rectHeight; }

    static std::shared_ptr<RectShape> create(double width, double height, double cornerRadius = 0);
};

class CircleShape : public Shape {
public:
    NodeKind kind() const override { return NodeKind::Circle; }
    double radius = 0;
    double width() const override { return 2 * radius; }
    double height() const override { return 2 * radius; }
    bool hitsLocal(Point p) const override;

    static std::shared_ptr<CircleShape> create(double radius);
};

// A polyline through points given relative to its position; drawn with the stroke.
class LineShape : public Shape {
public:
    NodeKind kind() const override { return NodeKind::Line; }
    std::vector<Point> points;
    double width() const override { return localBox().width(); }
    double height() const override { return localBox().height(); }
    Bounds localBox() const override;

    static std::shared_ptr<LineShape> create(std::vector<Point> points, double strokeWidth = 1);
};

// An image file (or a part of it) stretched to a size.
class ImageRect : public DisplayObject {
public:
    NodeKind kind() const override { return NodeKind::Image; }
    std::string path;
    double imageWidth = 0, imageHeight = 0;
    // The part of the file shown, in the file's pixels; the whole file when absent.
    struct Source {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<Source> source;
    double width() const override { return imageWidth; }
    double height() const override { return imageHeight; }

    // nullptr with `error` set ("Cannot load image (path)") when the file can't be read.
    static std::shared_ptr<ImageRect> create(const std::string& path, double width, double height,
                                             std::string& error);
};

class TextObject;
using TextObjectPtr = std::shared_ptr<TextObject>;

// The root of the display tree; what the renderer draws.
class Stage : public Group {
public:
    // Content-area colour behind everything (the letterbox bars stay black).
    float backgroundRed = 0, backgroundGreen = 0, backgroundBlue = 0;
    Viewport viewport;
};

// The objects under a point, topmost first, that can receive touches; a group
// follows the hit objects inside it.
std::vector<std::shared_ptr<DisplayObject>> hitTest(const Group& root, Point content);

}  // namespace platform
