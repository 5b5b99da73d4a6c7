#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "tessomar/internal/TessomarDisplayObject.h"

namespace tessomar {

// A line or box of text, with optional shadow copies beneath it, digit
// grouping and spacing marks.
class Text : public TessomarDisplayObject {
public:
    struct Shadow {
        vec2 offset{0, 0};            // from the text's position
        std::string font;             // default: the text's font
        std::optional<Colour> color;  // default: opaque black
    };
    struct Options {
        std::string text;
        double width = 0;   // above 0: a box that wraps
        double height = 0;  // above 0: a box of that height
        std::string font;   // default: the system font
        double size = 8;
        bool numeric = false;    // group the digits of every text shown
        bool addSpaces = false;  // frame every text shown with spacing marks
        std::vector<Shadow> shadows;
        platform::TextAlign align = platform::TextAlign::Left;
        DisplayOptions display;  // the colour defaults to opaque black
    };

    static constexpr const char* kSpacingMark = "\u00B9";

    static std::shared_ptr<Text> create() { return create(Options{}); }
    static std::shared_ptr<Text> create(const Options& options);

    // Unless raw: digit grouping when numeric, then the spacing marks when
    // addSpaces. The shadows show exactly the same characters.
    void setText(const std::string& text, bool raw = false);
    // The first run of digits in groups of three from its right end.
    static std::string formatNumber(const std::string& text);
    void setSize(double size);
    void setPosition(const vec2& position) override;
    void setRotation(double degrees) override;
    void setScale(const Scale& scale) override;

    platform::TextObject& textObject() { return *textObject_; }
    const std::string& shownText() const { return textObject_->text(); }

protected:
    // The box, face and size the text was made with (the size kept by setSize).
    double width_ = 0, height_ = 0;
    std::string font_;
    double size_ = 8;

public:
    // Read-only views of it: a write would change nothing, so it does not compile.
    const double& width = width_;
    const double& height = height_;
    const std::string& font = font_;
    const double& size = size_;

    // Read at each setText.
    bool numeric = false;
    bool addSpaces = false;
    std::vector<std::shared_ptr<Text>> shadows;

protected:
    void onDestroy() override;

private:
    void breakShadowsLikeFront();

    std::shared_ptr<platform::TextObject> textObject_;
};

}  // namespace tessomar
