#pragma once

#include <functional>
#include <memory>

#include "scenes/SceneRequest.h"
#include "tessomar/Object.h"

namespace pb {

// One screen of the game. Exactly one lives at a time; the scene switcher
// creates it from its request and destroys it after the fade-out.
class Scene : public tessomar::Object {
public:
    // Scenes that can stop reacting before their fade-out say so here.
    virtual bool hasUnbindEvents() const { return false; }
    virtual void unbindEvents() {}
    virtual bool hasFadedIn() const { return false; }
    virtual void fadedIn() {}
};

using SceneFactory = std::function<std::shared_ptr<Scene>(const SceneRequest&)>;

}  // namespace pb
