/*
 * Drives a scene change as a small state machine. A request with a scene on screen starts a
 * fade-out; its end destroys the old scene, purges what it left behind and makes the same request
 * again, which now finds no current scene and shows the new one. The busy flag guards the time in
 * between, and a generation number disarms a fade end that has been overtaken.
 */
#include "scenes/SceneSwitcher.h"

#include <stdexcept>

#include "App.h"
#include "ShellEvents.h"
#include "config/Particles.h"
#include "hud/Fader.h"
#include "platform/Particles.h"
#include "tessomar/Context.h"

namespace pb {

SceneSwitcher::SceneSwitcher() = default;

SceneSwitcher::~SceneSwitcher() {
    if (fader_ && fader_->alive()) fader_->destroy();
}

void SceneSwitcher::gotoScene(const SceneRequest& request) {
    app().sceneSwitcher->requestScene(request);
}

void SceneSwitcher::destroyScene() {
    app().sceneSwitcher->destroyCurrent();
}

std::optional<SceneId> SceneSwitcher::getSceneName() {
    return app().sceneSwitcher->sceneName();
}

void SceneSwitcher::registerFactory(SceneId id, SceneFactory factory) {
    factories_[id] = std::move(factory);
}

void SceneSwitcher::requestScene(const SceneRequest& request) {
    auto& fw = tessomar::ctx();
    // A request during a fade-out is dropped without a trace.
    if (busy_) return;
    // A name without a scene is a fault of the code, not of the player.
    if (!knows(request.scene()))
        throw std::logic_error("no scene " + std::string(pb::sceneName(request.scene())));
    // Set before the fade-out, so from here on the name is that of the coming scene while the old
    // one is still current.
    sceneName_ = request.scene();
    if (!fader_) fader_ = Fader::create({.faded = true});
    if (!current_) {
        show(request);
        return;
    }
    busy_ = true;
    if (current_->hasUnbindEvents()) {
        current_->unbindEvents();
        swallowKeys_ = fw.platform.input().addKeyListener([](platform::KeyEvent&) { return true; });
    }
    Fader::Fade fade;
    if (!request.fades.fadeOut) fade.duration = 0;
    // The copy is compared when the fade ends: started at 0, it no longer matches once
    // destroyCurrent has raised the counter to 1.
    const auto generation = generation_;
    fade.fadeEnd = [this, request, generation] {
        if (generation == generation_) endFadeOut(request);
    };
    fader_->fadeOut(std::move(fade));
}

void SceneSwitcher::endFadeOut(const SceneRequest& request) {
    // Must be cleared before the request is repeated below, or that request would be dropped as
    // one made during a fade.
    busy_ = false;
    swallowKeys_.reset();
    if (current_) {
        auto old = std::move(current_);
        current_.reset();
        if (old->alive()) old->destroy();
    }
    auto& fw = tessomar::ctx();
    fw.bus.send(PurgeRogueElements{});
    fw.platform.particles().clear();
    requestScene(request);
}

void SceneSwitcher::show(const SceneRequest& request) {
    tessomar::ctx().utils.print("[Scene] Show scene " +
                                std::string(pb::sceneName(request.scene())));
    tessomar::ctx().platform.input().startScreen();
    current_ = factories_.at(request.scene())(request);
    Fader::Fade fade;
    if (!request.fades.fadeIn) fade.duration = 0;
    // Held weakly, so a pending fade-in does not keep a scene alive that has been destroyed
    // meanwhile.
    std::weak_ptr<Scene> shown = current_;
    fade.fadeEnd = [this, shown] {
        auto scene = shown.lock();
        if (scene && scene == current_ && scene->alive() && scene->hasFadedIn()) scene->fadedIn();
    };
    fader_->fadeIn(std::move(fade));
}

void SceneSwitcher::destroyCurrent() {
    // A fade-out under way (only on exit) must not destroy the scene a second
    // time when it ends, nor show the next one.
    ++generation_;
    busy_ = false;
    swallowKeys_.reset();
    if (!current_) return;
    auto old = std::move(current_);
    current_.reset();
    if (old->hasUnbindEvents() && !old->destroyed()) old->unbindEvents();
    if (old->alive()) old->destroy();
}

}  // namespace pb
