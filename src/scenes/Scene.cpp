/*
 * Keeps one process-wide map from scene name to factory: registering a name again replaces its
 * factory, and looking up an unknown name yields null.
 */
#include "scenes/Scene.h"

#include <map>

namespace pb {

namespace {
std::map<std::string, SceneFactory>& registry() {
    static std::map<std::string, SceneFactory> scenes;
    return scenes;
}
}  // namespace

void registerScene(const std::string& name, SceneFactory factory) {
    registry()[name] = std::move(factory);
}

const SceneFactory* findScene(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

}  // namespace pb
