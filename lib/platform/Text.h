#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace platform {

enum class TextAlign { Left, Center, Right };

// "left", "center", "right"; nullopt for anything else.
std::optional<TextAlign> textAlignByName(const std::string& name);

// A font the game names, resolved to a file of a free Debian package.
struct FontFace {
    std::filesystem::path file;  // empty: no font could be found
    bool outline = false;        // drawn as its outline only
};

// The game's font names and the files behind them: "Pounceberry" is the rounded
// display face, "FuzzletOutline" the same face drawn as an outline, anything
// else the system font. Japanese texts (or the "jp" language) use the face that
// has its glyphs.
class Fonts {
public:
    static constexpr const char* kSystemFont = "system";

    static FontFace resolve(const std::string& fontName, const std::string& text);
    // "jp" switches every face to the one with Japanese glyphs.
    static void setLanguage(const std::string& code);
    static const std::string& language();
};

// One laid-out line of a text object, in content units relative to the box's
// top left corner.
struct TextLine {
    std::string text;  // as drawn (spacing marks already replaced)
    double x = 0, y = 0;
    double width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    double width = 0, height = 0;  // the box
    double lineHeight = 0;
    FontFace face;
};

// Measures and breaks texts with the real font metrics; works without a window.
class TextMeasure {
public:
    // Lays `text` out at `size` content units: one line per '\n' when boxWidth
    // is 0, else wrapped at word boundaries to boxWidth. A boxHeight above 0
    // fixes the height and drops the lines that don't fit.
    static TextLayout layout(const std::string& text, const std::string& fontName, double size,
                             double boxWidth, double boxHeight, TextAlign align);
    // The width of one line in content units.
    static double lineWidth(const FontFace& face, double size, const std::string& line);
    // Replaces the spacing mark "¹" with a blank the font draws as a gap.
    static std::string spacingMarksAsGaps(const FontFace& face, const std::string& text);
    // Whether the face can draw every character of the text.
    static bool hasGlyphs(const std::filesystem::path& file, const std::string& text);
};

// A text on the display: a single line (boxWidth 0) or a box that wraps.
class TextObject : public DisplayObject {
public:
    NodeKind kind() const override { return NodeKind::Text; }

    void setText(const std::string& text);
    void setFont(const std::string& font);
    void setSize(double size);
    void setBox(double width, double height);
    void setAlign(TextAlign align);

    const std::string& text() const { return text_; }
    const std::string& font() const { return font_; }
    double size() const { return size_; }
    TextAlign align() const { return align_; }
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    const TextLayout& layout() const;

    double width() const override { return layout().width; }
    double height() const override { return layout().height; }

    static std::shared_ptr<TextObject> create(const std::string& text, const std::string& font,
                                              double size, double boxWidth = 0,
                                              double boxHeight = 0,
                                              TextAlign align = TextAlign::Left);

private:
    std::string text_;
    std::string font_ = Fonts::kSystemFont;
    double size_ = 8;
    double boxWidth_ = 0, boxHeight_ = 0;
    TextAlign align_ = TextAlign::Left;
    mutable std::optional<TextLayout> layout_;
    mutable std::string layoutLanguage_;
};

}  // namespace platform
