#pragma once

// Placeholder until the toolkit's WoodText lands on main: one outlined line in
// the wood font, with the options and operations the HUD uses. It goes then.

#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/Text.h"
#include "tessomar/math/vec2.h"

namespace pb {

class WoodTextStandIn : public tessomar::Object {
public:
    struct Options {
        std::string style = "light";
        std::string text;
        platform::Group* group = nullptr;
        std::optional<tessomar::vec2> position;
        double size = 20;
        std::optional<std::string> anchor;
        double rotation = 0;
        std::optional<double> opacity;
        bool visible = true;
        bool fixSize = false;
        bool numeric = false;
    };
    static std::shared_ptr<WoodTextStandIn> create(const Options& options);

    void setText(const std::string& text);
    void setOpacity(double opacity);
    void setPosition(const tessomar::vec2& position);
    void setRotation(double degrees);
    void setScale(double scale);
    void show();
    void hide();
    platform::Group& getDisplayGroup() { return *group_; }
    const std::string& text() const { return text_; }

protected:
    void onDestroy() override;

private:
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::Text> line_;
    std::string text_;
};

}  // namespace pb
