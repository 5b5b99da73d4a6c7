#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Display.h"

namespace platform {

// A record whose numeric properties can be read and written by name, so a
// tween can move it. Wrappers and plain data records implement it.
class Tweenable {
public:
    virtual ~Tweenable() = default;
    // None when the record has no property of that name.
    virtual std::optional<double> getProperty(std::string_view name) const = 0;
    // False when the record has no property of that name.
    virtual bool setProperty(std::string_view name, double value) = 0;
};

// Display-object properties by name: x, y, rotation, xScale, yScale, alpha,
// and whatever `defineDisplayProperty` added.
std::optional<double> getDisplayProperty(const DisplayObject& object, std::string_view name);
bool setDisplayProperty(DisplayObject& object, std::string_view name, double value);

// Adds (or replaces) a display property, for node kinds with sizes of their
// own; the getter answers none for objects that lack it.
using DisplayGetter = std::function<std::optional<double>(const DisplayObject&)>;
using DisplaySetter = std::function<bool(DisplayObject&, double)>;
void defineDisplayProperty(std::string name, DisplayGetter get, DisplaySetter set);

// What a tween moves: a display object or a Tweenable record, held weakly.
// A target whose object is gone, or a display object removed from the tree,
// has expired and is left alone.
class TweenTarget {
public:
    TweenTarget() = default;
    template <class T>
    requires std::is_base_of_v<DisplayObject, T> || std::is_base_of_v<Tweenable, T> TweenTarget(
        const std::shared_ptr<T>& object) {  // NOLINT: converts on purpose
        if constexpr (std::is_base_of_v<DisplayObject, T>)
            display_ = std::static_pointer_cast<DisplayObject>(object);
        else
            record_ = std::static_pointer_cast<Tweenable>(object);
    }

    // A display object as the wrappers hand it out, by reference; one that no
    // shared_ptr owns is expired from the start.
    TweenTarget(DisplayObject& object)  // NOLINT: converts on purpose
        : display_(object.weak_from_this()) {}

    bool expired() const;
    std::optional<double> get(std::string_view name) const;
    bool set(std::string_view name, double value) const;

    std::shared_ptr<DisplayObject> displayObject() const { return display_.lock(); }
    std::shared_ptr<Tweenable> record() const { return record_.lock(); }

private:
    std::weak_ptr<DisplayObject> display_;
    std::weak_ptr<Tweenable> record_;
};

}  // namespace platform
