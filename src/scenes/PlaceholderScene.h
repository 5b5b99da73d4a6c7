#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Input.h"
#include "scenes/Scene.h"

namespace tessomar {
class Text;
}

namespace pb {

// Placeholder: stands for a menu scene that a later issue builds. It shows
// the scene's name and a few choices as plain text lines; a tap on a line
// takes that choice, the back key takes the back action.
class PlaceholderScene : public Scene {
public:
    struct Choice {
        std::string label;
        std::function<void()> action;
    };
    struct Options {
        std::string title;
        std::vector<Choice> choices;
        std::function<void()> back;  // none: the back key is left to the platform
        std::string backLabel;       // how the back action is logged
    };

    static std::shared_ptr<PlaceholderScene> create(const Options& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;
    // Takes a choice as a tap on its line would (for tests and the monkey).
    void choose(std::size_t index);
    std::size_t choiceCount() const { return options_.choices.size(); }
    // The content point at the middle of a choice's line.
    platform::Point choicePoint(std::size_t index) const;

protected:
    void onDestroy() override;

private:
    bool onKey(platform::KeyEvent& key);

    Options options_;
    std::shared_ptr<platform::Group> group_;
    std::vector<std::shared_ptr<tessomar::Text>> texts_;
    platform::InputHandle key_;
    bool chosen_ = false;
};

}  // namespace pb
