#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Input.h"
#include "scenes/Scene.h"

namespace tessomar {
class Sprite;
}

namespace pb {

// The grid of flags: the first flag tapped loads its language, stores it and
// goes on. "1337" joins the grid once the badge `month` is unlocked.
class Language : public Scene {
public:
    static std::shared_ptr<Scene> create(const LanguageOptions& options);

    // The name a language is reported by ("English" for "en"); empty when unknown.
    static std::string_view displayName(std::string_view code);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    // The flag of a code, or null when the grid does not offer it.
    tessomar::Sprite* flag(const std::string& code) const;
    const std::map<std::string, std::shared_ptr<tessomar::Sprite>>& flags() const { return flags_; }

    void choose(const std::string& code);

protected:
    // Unloads the scene's own sheet.
    void onDestroy() override;

private:
    void build(const LanguageOptions& options);
    bool key(platform::KeyEvent& key);

    SceneId target_ = SceneId::Title;
    bool selected_ = false;
    std::map<std::string, std::shared_ptr<tessomar::Sprite>> flags_;
    platform::Token keyListener_;
};

}  // namespace pb
