#include "scenes/Scenes.h"

#include "scenes/Loading.h"

namespace pb {

void registerScenes() {
    registerScene("Loading", &Loading::create);
}

}  // namespace pb
