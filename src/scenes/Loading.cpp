#include "scenes/Loading.h"

#include <string>
#include <vector>

#include "App.h"
#include "platform/Assets.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

const std::vector<std::string> kPreloadedSounds = {
    "music_menu",      "music_ambient",  "button_appear", "button_tap",    "button_shake",
    "title_appear",    "window_appear",  "window_out",    "blood_splash",  "hammer_miss",
    "katana_miss",     "chainsaw_hit",   "chainsaw_miss", "fox_spawn",     "rabbit_spawn",
    "porcupine_spawn", "tortoise_spawn", "bird_spawn",    "skunk_spawn",   "raccoon_spawn",
    "wolf_spawn",      "bat_spawn",      "frog_spawn",    "animal_hidden", "narrator_tutorial",
    "narrator_mistake"};

}  // namespace

void setupSounds() {
    const auto& config = app().config;
    tessomar::Sound::setup({.soundsPath = (platform::assetRoot() / config.paths.sounds).string(),
                            .soundsData = config.sounds});
}

std::shared_ptr<Scene> Loading::create(const SceneOptions&) {
    auto self = std::make_shared<Loading>();
    auto& fw = tessomar::ctx();
    // The white backdrop stays behind every later scene.
    auto& stage = fw.platform.stage();
    stage.backgroundRed = stage.backgroundGreen = stage.backgroundBlue = 1;
    fw.utils.print("[Loading] Setup sounds");
    setupSounds();
    Loading* raw = self.get();
    self->frame_ =
        fw.bus.on<tessomar::EnterFrame>([raw](const tessomar::EnterFrame&) { raw->onFrame(); });
    return self;
}

void Loading::fadedIn() {
    // The studio logo's build-up comes first once it exists; until then the
    // phases start as soon as the scene is visible.
    preloading_ = true;
}

void Loading::onFrame() {
    if (!preloading_ || phase_ > 1) return;
    auto& fw = tessomar::ctx();
    const double start = fw.platform.realMillis();
    fw.utils.print("[Loading] Preload sounds");
    tessomar::Sound::loadSounds(kPreloadedSounds);
    fw.utils.print("[Loading] Sounds loaded (" +
                   std::to_string(static_cast<long>(fw.platform.realMillis() - start)) + "ms)");
    phase_ = 2;
}

void Loading::unbindEvents() {
    frame_.reset();
}

void Loading::onDestroy() {
    frame_.reset();
    Scene::onDestroy();
}

}  // namespace pb
