#include "scenes/Loading.h"

#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<Scene> Loading::create(const SceneOptions&) {
    auto self = std::make_shared<Loading>();
    auto& stage = tessomar::ctx().platform.stage();
    stage.backgroundRed = stage.backgroundGreen = stage.backgroundBlue = 1;
    return self;
}

void Loading::onDestroy() {
    Scene::onDestroy();
}

}  // namespace pb
