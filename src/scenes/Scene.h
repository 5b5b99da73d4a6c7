#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tessomar/Object.h"

namespace pb {

// The options record of a scene request, passed unchanged to the scene.
using SceneOptions = nlohmann::json;

// One screen of the game. Exactly one lives at a time.
class Scene : public tessomar::Object {
  public:
    // Scenes that can stop reacting before their fade-out say so here.
    virtual bool hasUnbindEvents() const { return false; }
    virtual void unbindEvents() {}
    virtual bool hasFadedIn() const { return false; }
    virtual void fadedIn() {}
};

using SceneFactory = std::function<std::shared_ptr<Scene>(const SceneOptions&)>;

// Scenes register their factory under their name.
void registerScene(const std::string& name, SceneFactory factory);
const SceneFactory* findScene(const std::string& name);

}  // namespace pb
