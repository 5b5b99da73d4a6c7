/*
 * Turns a property name into a read or write on a display object through one process-wide table of
 * getter and setter pairs, which starts with the built-in names and can be extended or overridden
 * at run time. A tween target sits on top: it first checks that its object still counts as live,
 * then sends display objects to the table and other records to their own virtual accessors. An
 * unknown name, an unsuited object and an expired target all give the same answer: none on
 * reading, false on writing.
 */
#include "platform/Properties.h"

#include <map>

namespace platform {

namespace {

struct DisplayProperty {
    DisplayGetter get;
    DisplaySetter set;
};

// The member is a template argument, so the lambdas capture nothing; values are stored as given,
// with no range check, so an alpha of 1.5 stays 1.5.
template <double DisplayObject::*member>
DisplayProperty memberProperty() {
    return {[](const DisplayObject& o) -> std::optional<double> { return o.*member; },
            [](DisplayObject& o, double v) {
                o.*member = v;
                return true;
            }};
}

// Width and height belong to the kinds of object that have their own size.
DisplayProperty sizeProperty(bool width) {
    return {[width](const DisplayObject& o) -> std::optional<double> {
                switch (o.kind()) {
                    case NodeKind::Rect:
                    case NodeKind::Image:
                    case NodeKind::Container:
                        return width ? o.width() : o.height();
                    default:
                        return std::nullopt;
                }
            },
            [width](DisplayObject& o, double v) {
                if (auto* r = dynamic_cast<RectShape*>(&o)) {
                    (width ? r->rectWidth : r->rectHeight) = v;
                } else if (auto* i = dynamic_cast<ImageRect*>(&o)) {
                    (width ? i->imageWidth : i->imageHeight) = v;
                } else if (auto* c = dynamic_cast<Container*>(&o)) {
                    (width ? c->clipWidth : c->clipHeight) = v;
                } else {
                    // Nothing has been written here; a circle asked for "width" ends up here, just
                    // as its getter answers none.
                    return false;
                }
                return true;
            }};
}

// Built on first call, so a definition made during static initialisation elsewhere still finds the
// built-in names. The transparent comparator lets a string_view be looked up without building a
// string.
std::map<std::string, DisplayProperty, std::less<>>& displayProperties() {
    static std::map<std::string, DisplayProperty, std::less<>> table = {
        {"x", memberProperty<&DisplayObject::x>()},
        {"y", memberProperty<&DisplayObject::y>()},
        {"rotation", memberProperty<&DisplayObject::rotation>()},
        {"xScale", memberProperty<&DisplayObject::xScale>()},
        {"yScale", memberProperty<&DisplayObject::yScale>()},
        {"alpha", memberProperty<&DisplayObject::alpha>()},
        {"width", sizeProperty(true)},
        {"height", sizeProperty(false)},
    };
    return table;
}

}  // namespace

std::optional<double> getDisplayProperty(const DisplayObject& object, std::string_view name) {
    const auto& table = displayProperties();
    const auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second.get(object);
}

bool setDisplayProperty(DisplayObject& object, std::string_view name, double value) {
    const auto& table = displayProperties();
    const auto it = table.find(name);
    return it != table.end() && it->second.set(object, value);
}

// Replacing a name changes it for every object at once. Don't redefine a name from inside its own
// getter or setter: the assignment would destroy the function being run.
void defineDisplayProperty(std::string name, DisplayGetter get, DisplaySetter set) {
    displayProperties()[std::move(name)] = {std::move(get), std::move(set)};
}

bool TweenTarget::expired() const {
    if (const auto d = display_.lock()) return d->removed();
    // Reached when no display object is left; a record that was never set also counts as expired,
    // so a default-made target is expired.
    return record_.expired();
}

std::optional<double> TweenTarget::get(std::string_view name) const {
    // Needed although the locks below fail for dead objects: a removed display object that someone
    // still holds would lock and be read.
    if (expired()) return std::nullopt;
    if (const auto d = display_.lock()) return getDisplayProperty(*d, name);
    if (const auto r = record_.lock()) return r->getProperty(name);
    return std::nullopt;
}

bool TweenTarget::set(std::string_view name, double value) const {
    if (expired()) return false;
    if (const auto d = display_.lock()) return setDisplayProperty(*d, name, value);
    if (const auto r = record_.lock()) return r->setProperty(name, value);
    return false;
}

}  // namespace platform
