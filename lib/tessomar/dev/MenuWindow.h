#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tessomar/dev/MenuButton.h"

namespace tessomar {

// A developer window: a grid of menu buttons with an optional title and frame.
class MenuWindow : public Object {
public:
    struct Defaults {
        double xpadding = 5, ypadding = 5;
        double strokeWidth = 1;
        double fontSize = 10;  // the title's
        double cornerRadius = 3;
        double titleHeight = 8;
        Colour color{128, 128, 128}, strokeColor{0, 0, 0}, textColor{0, 0, 0};
        bool displayBackground = false;
    };
    struct Options {
        platform::Group* group = nullptr;  // default: the stage
        std::vector<std::shared_ptr<MenuButton>> buttons;
        int columns = 1;
        std::string title;
        std::optional<double> x, y;  // default: centred on the screen
        std::function<void()> onClose;
        std::optional<bool> displayBackground;
        std::optional<double> xpadding, ypadding, strokeWidth, fontSize, cornerRadius, titleHeight;
        std::optional<Colour> color, strokeColor, textColor;
    };
    struct Dimensions {
        double width = 320, height = 200;
    };

    // The screen size later windows are centred on.
    static void initializeDimensions(const Dimensions& screen);
    static void setDefaults(const Defaults& defaults);
    static const Defaults& defaults();

    // A window needs at least one button.
    static std::shared_ptr<MenuWindow> create(const Options& options);

    void show();
    void hide();
    platform::Group& getDisplayObject() { return *group_; }
    const std::vector<std::shared_ptr<MenuButton>>& buttons() const { return buttons_; }
    double width = 0, height = 0;

protected:
    // Destroys the buttons, the title and the background, then calls onClose.
    void onDestroy() override;

private:
    std::shared_ptr<platform::Group> group_;
    std::vector<std::shared_ptr<MenuButton>> buttons_;
    std::shared_ptr<Text> title_;
    std::shared_ptr<Rectangle> background_;
    std::function<void()> onClose_;
};

}  // namespace tessomar
