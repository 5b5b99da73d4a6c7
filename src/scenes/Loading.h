#pragma once

#include "scenes/Scene.h"

namespace pb {

// The first scene. For now it only shows its white backdrop; asset loading
// phase by phase joins it with the catalogues.
class Loading : public Scene {
  public:
    static std::shared_ptr<Scene> create(const SceneOptions& options);

  protected:
    void onDestroy() override;
};

}  // namespace pb
