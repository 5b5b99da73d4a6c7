#include "scenes/SceneSwitcher.h"

#include <stdexcept>

#include "App.h"
#include "hud/Fader.h"
#include "platform/Particles.h"
#include "scenes/ShellEvents.h"
#include "tessomar/Context.h"

namespace pb {

namespace {
bool optionIsFalse(const SceneOptions& options, const char* key) {
    return options.is_object() && options.contains(key) && options[key].is_boolean() &&
           !options[key].get<bool>();
}
}  // namespace

SceneSwitcher::SceneSwitcher() = default;

SceneSwitcher::~SceneSwitcher() {
    if (fader_ && fader_->alive()) fader_->destroy();
}

void SceneSwitcher::gotoScene(const std::string& name, const SceneOptions& options) {
    app().sceneSwitcher->requestScene(name, options);
}

void SceneSwitcher::destroyScene() {
    app().sceneSwitcher->destroyCurrent();
}

std::optional<std::string> SceneSwitcher::getSceneName() {
    return app().sceneSwitcher->sceneName();
}

void SceneSwitcher::requestScene(const std::string& name, const SceneOptions& options) {
    if (busy_) return;
    sceneName_ = name;
    if (!fader_) fader_ = Fader::create({.faded = true});
    if (!current_) {
        show(name, options);
        return;
    }
    busy_ = true;
    if (current_->hasUnbindEvents()) current_->unbindEvents();
    Fader::Fade fade;
    if (optionIsFalse(options, "fadeOut")) fade.duration = 0;
    fade.fadeEnd = [this, name, options] {
        busy_ = false;
        if (current_) {
            auto old = std::move(current_);
            current_.reset();
            if (old->alive()) old->destroy();
        }
        tessomar::ctx().bus.send(PurgeRogueElements{});
        tessomar::ctx().platform.particles().clear();
        requestScene(name, options);
    };
    fader_->fadeOut(std::move(fade));
}

void SceneSwitcher::show(const std::string& name, const SceneOptions& options) {
    tessomar::ctx().utils.print("[Scene] Show scene " + name);
    const SceneFactory* factory = findScene(name);
    if (!factory) throw std::runtime_error("No scene named " + name);
    current_ = (*factory)(options);
    Fader::Fade fade;
    if (optionIsFalse(options, "fadeIn")) fade.duration = 0;
    std::weak_ptr<Scene> shown = current_;
    fade.fadeEnd = [this, shown] {
        auto scene = shown.lock();
        if (scene && scene == current_ && scene->alive() && scene->hasFadedIn()) scene->fadedIn();
    };
    fader_->fadeIn(std::move(fade));
}

void SceneSwitcher::destroyCurrent() {
    if (!current_) return;
    auto old = std::move(current_);
    current_.reset();
    if (old->hasUnbindEvents()) old->unbindEvents();
    if (old->alive()) old->destroy();
}

}  // namespace pb
