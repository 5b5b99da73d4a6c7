#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tessomar/Colour.h"
#include "tessomar/Object.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Text.h"

namespace tessomar {

// A developer button: a rounded rectangle with a centred label that swallows
// every touch and calls its action when a touch ends on it.
class MenuButton : public Object {
public:
    struct Defaults {
        double width = 60, height = 15;
        bool selected = false;
        double strokeWidth = 1;
        double cornerRadius = 3;
        double fontSize = 6;
        Colour color{180, 180, 180}, strokeColor{42, 42, 42}, textColor{0, 0, 0};
        Colour selectedColor{255, 255, 255}, selectedStrokeColor{0, 0, 0},
            selectedTextColor{0, 0, 0};
    };
    struct Options {
        double x = 0, y = 0;
        std::string text;
        std::function<void(MenuButton&)> actionPerformed;
        platform::Group* group = nullptr;  // default: the stage
        // Any default replaced for this button alone.
        std::optional<double> width, height;
        std::optional<bool> selected;
        std::optional<double> strokeWidth, cornerRadius, fontSize;
        std::optional<Colour> color, strokeColor, textColor;
        std::optional<Colour> selectedColor, selectedStrokeColor, selectedTextColor;
    };

    // Replaces the defaults as a whole: what is left out returns to its default.
    static void setDefaults(const Defaults& defaults);
    static const Defaults& defaults();

    static std::shared_ptr<MenuButton> create(const Options& options);

    platform::Group& getDisplayObject() { return *group_; }
    void show() { group_->isVisible = true; }
    void hide() { group_->isVisible = false; }
    void moveTo(const vec2& position);
    void setSelected(bool selected);

    vec2 position() const { return {group_->x, group_->y}; }
    double width = 0, height = 0;
    bool selected = false;
    const std::string& text() const { return text_->shownText(); }
    Rectangle& background() { return *background_; }

protected:
    void onDestroy() override;

private:
    Defaults look_;
    std::function<void(MenuButton&)> action_;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<Rectangle> background_;
    std::shared_ptr<Text> text_;
    ListenerId touch_ = 0;
};

}  // namespace tessomar
