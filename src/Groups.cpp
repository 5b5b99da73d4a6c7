/*
 * Makes the display layers, looks them up by enum value or by name, and takes them down again.
 */
#include "Groups.h"

#include <stdexcept>
#include <string>

namespace pb {

void Groups::create(platform::Group& stage) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        layers_[i] = platform::Group::create();
        layers_[i]->name = std::string(kNames[i]);
        // Insertion follows the enum's order, which gives the stacking; index i must stay equal to
        // the Layer value and its place in kNames.
        stage.insert(layers_[i]);
    }
    created_ = true;
}

void Groups::removeAll() {
    for (auto& l : layers_)
        if (l) l->removeSelf();
    // Dropping the pointers makes get() return nullptr again, so operator[] throws until the next
    // create().
    layers_ = {};
    created_ = false;
}

platform::Group* Groups::get(Layer layer) const {
    const auto i = static_cast<std::size_t>(layer);
    return i < layers_.size() ? layers_[i].get() : nullptr;
}

platform::Group& Groups::operator[](Layer layer) const {
    auto* g = get(layer);
    if (!g)
        throw std::out_of_range("display layer " + std::string(platform::nameOf(layer)) +
                                " used before the layers were made");
    return *g;
}

platform::Group* Groups::byName(std::string_view name) const {
    const auto layer = platform::fromName<Layer>(name);
    return layer ? get(*layer) : nullptr;
}

}  // namespace pb
