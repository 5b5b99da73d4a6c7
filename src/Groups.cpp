#include "Groups.h"

#include <stdexcept>
#include <string>

namespace pb {

void Groups::create(platform::Group& stage) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        layers_[i] = platform::Group::create();
        layers_[i]->name = std::string(kNames[i]);
        stage.insert(layers_[i]);
    }
    created_ = true;
}

void Groups::removeAll() {
    for (auto& l : layers_)
        if (l) l->removeSelf();
    layers_ = {};
    created_ = false;
}

platform::Group* Groups::get(std::string_view name) const {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return layers_[i].get();
    return nullptr;
}

platform::Group& Groups::operator[](std::string_view name) const {
    auto* g = get(name);
    if (!g) throw std::out_of_range("no display layer " + std::string(name));
    return *g;
}

}  // namespace pb
