#pragma once

#include <memory>

#include "scenes/Scene.h"
#include "tessomar/EventBus.h"

namespace pb {

// The first scene: sets up the catalogues and preloads the common assets one
// phase per frame. (The studio logo, the sign-in and the first menu scene join
// it as they are built.)
class Loading : public Scene {
public:
    static std::shared_ptr<Scene> create(const SceneOptions& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;
    bool hasFadedIn() const override { return true; }
    void fadedIn() override;

    int phase() const { return phase_; }
    bool preloading() const { return preloading_; }

protected:
    void onDestroy() override;

private:
    void onFrame();

    bool preloading_ = false;
    int phase_ = 1;
    tessomar::Subscription frame_;
};

// Sets up the sound catalogue from the asset paths and the sound table.
void setupSounds();

}  // namespace pb
