#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/Display.h"
#include "tessomar/Colour.h"
#include "tessomar/internal/EventAttacher.h"
#include "tessomar/math/aabb.h"
#include "tessomar/math/vec2.h"

namespace tessomar {

// An anchor by name ("tl", "tc", "tr", "cl", "c", "cr", "bl", "bc", "br") or as
// fractions of the width and height.
struct Anchor {
    std::variant<std::string, vec2> value;
    Anchor(const char* name) : value(std::string(name)) {}
    Anchor(std::string name) : value(std::move(name)) {}
    Anchor(vec2 fractions) : value(fractions) {}
    // nullopt for an unknown name.
    std::optional<vec2> fractions() const;
    static std::optional<vec2> byName(const std::string& name);
};

// A scale given as one number for both axes or as a vec2.
struct Scale {
    vec2 value{1, 1};
    Scale(double s) : value(s, s) {}
    Scale(int s) : value(s, s) {}
    Scale(vec2 v) : value(v) {}
};

// What every display wrapper (Sprite, Text, Rectangle) takes beside its own
// options: where it goes and how it shows. Each wrapper's Options holds it as
// `display`.
struct DisplayOptions {
    platform::Group* group = nullptr;
    bool toBack = false;
    std::optional<Anchor> anchor;
    vec2 position{0, 0};
    Scale scale = 1;
    double rotation = 0;
    double opacity = 1;
    bool visible = true;
    bool hitTestable = false;
    std::optional<Colour> color;  // absent: the wrapper's own default
};

// The base of the display wrappers (Sprite, Text, Rectangle): positions as
// vec2, colours 0-255, anchors by name, a scale that is never 0, and listeners
// that see the wrapper as the event's target.
class TessomarDisplayObject : public EventAttacher {
public:
    // The common initialiser; the subclass makes its display object (and its own
    // group, where it has one) first.
    virtual void super(const DisplayOptions& options);

    // The own group if there is one, else the display object.
    virtual platform::DisplayObject& getDisplayGroup();
    virtual platform::DisplayObject& getDisplayObject();
    // The content position of the display object's local origin.
    virtual vec2 getWorldCoordinates();
    // Centred on the world coordinates, half the object's own size to each side
    // (neither its scale nor its rotation counts).
    virtual aabb getBounds();
    virtual void setAnchor(const Anchor& anchor);
    virtual void setPosition(const vec2& position);
    virtual void move(const vec2& offset);
    virtual void setRotation(double degrees);
    virtual void rotate(double degrees);
    // Clamped to 0..1 and set once, on the display group, so a wrapper with its
    // own group shows at the opacity asked for.
    virtual void setOpacity(double opacity);
    virtual void setVisible(bool visible);
    virtual void show();
    virtual void hide();
    // A component of 0 becomes 0.01.
    virtual void setScale(const Scale& scale);
    // Alpha 255 is filled in when absent; the fill (tint for images) follows.
    virtual void setColor(const Colour& color);

    // The touch focus: the later phases of that touch come to this wrapper alone.
    void setFocus(std::uint64_t touchId);
    void releaseFocus(std::uint64_t touchId);

    std::shared_ptr<platform::Group> group;  // the own group, when the wrapper has one

protected:
    // What the display node shows, kept by the setters above.
    vec2 anchor_{0.5, 0.5};
    vec2 position_{0, 0};
    vec2 scale_{1, 1};
    double rotation_ = 0;
    double opacity_ = 1;
    bool isVisible_ = true;
    Colour color_{255, 255, 255, 255};

public:
    // Read-only views of it: a write would move nothing, so it does not compile.
    const vec2& anchor = anchor_;
    const vec2& position = position_;
    const vec2& scale = scale_;
    const double& rotation = rotation_;
    const double& opacity = opacity_;
    const bool& isVisible = isVisible_;
    const Colour& color = color_;

protected:
    // Removes the own group and the display object from the display.
    void removeDisplayObjects();

    std::shared_ptr<platform::DisplayObject> displayObject_;
};

// Colour components 0-255 to the platform's 0-1.
platform::Rgba toRgba(const Colour& colour);

}  // namespace tessomar
