#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tessomar/internal/TessomarDisplayObject.h"

namespace tessomar {

// A plain, rounded, image or gradient-filled rectangle with a stroke.
class Rectangle : public TessomarDisplayObject {
public:
    struct Gradient {
        Colour from;
        Colour to;
        platform::GradientDirection direction = platform::GradientDirection::Down;
    };
    struct Options {
        double width = 0;
        double height = 0;
        double strokeWidth = 0;
        double cornerRadius = 0;  // above 0: rounded
        std::string image;        // a file stretched to the size
        std::optional<Colour> strokeColor;
        std::optional<Gradient> gradient;
        DisplayOptions display;
    };
    struct Size {
        std::optional<double> width;
        std::optional<double> height;
    };

    // An image that can't be loaded stops with "Cannot load image (path)".
    static std::shared_ptr<Rectangle> create() { return create(Options{}); }
    static std::shared_ptr<Rectangle> create(const Options& options);

    void resize(const Size& size);
    void setStrokeColor(const Colour& color);
    void setGradient(const Gradient& gradient);
    // Shown only while visible and both sides are above 0.
    void checkVisibility();

protected:
    // The shape's size and stroke, kept by create, resize and setStrokeColor.
    double width_ = 0, height_ = 0;
    double strokeWidth_ = 0;
    double cornerRadius_ = 0;
    Colour strokeColor_{0, 0, 0, 255};

public:
    // Read-only views of it: a write would change nothing, so it does not compile.
    const double& width = width_;
    const double& height = height_;
    const double& strokeWidth = strokeWidth_;
    const double& cornerRadius = cornerRadius_;
    const Colour& strokeColor = strokeColor_;

protected:
    void onDestroy() override;
};

}  // namespace tessomar
