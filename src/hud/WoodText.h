#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Display.h"
#include "platform/Text.h"
#include "tessomar/Object.h"
#include "tessomar/Text.h"
#include "tessomar/Utils.h"
#include "tessomar/math/vec2.h"

namespace pb {

// The label of every menu, window, button and announcement: the title font
// filled with a style's colour over a border (the outline font beneath it, or
// in Japanese five shifted copies of the line), one text line per line of the
// text, stacked around the label's position by its anchor.
class WoodText : public tessomar::Object {
public:
    // A text, or a number shown as its decimal digits.
    struct Value {
        std::string text;
        Value() = default;
        Value(const char* t) : text(t ? t : "") {}    // NOLINT: converts on purpose
        Value(std::string t) : text(std::move(t)) {}  // NOLINT
        template <class T>
        requires std::is_arithmetic_v<T> Value(T number)  // NOLINT
            : text(tessomar::Utils::numberText(static_cast<double>(number))) {}
    };

    struct Options {
        std::string style;  // "dark", "light", "white", "orange", "orangeRed", "green", "red"
        Value text;
        platform::Group* group = nullptr;
        std::optional<tessomar::vec2> position;
        double size = 20;
        // One of the nine anchor names; none keeps each line centred.
        std::optional<std::string> anchor;
        std::optional<platform::TextAlign> align;  // default: by the anchor's column
        double width = 320;                        // the box each line wraps in
        double height = 0;                         // accepted from callers, not used
        double rotation = 0;                       // each line about its own anchor
        std::optional<double> opacity;
        bool visible = true;
        bool fixSize = false;  // smaller in Japanese
        bool numeric = false;  // digits grouped by threes
        // Above 0: a line wider than this shrinks the whole label to fit, so a
        // long translation keeps to its column.
        double fitWidth = 0;
    };

    // The name of a label's group in the display tree, which the layout check reads.
    static constexpr const char* kLayoutName = "woodText";
    // A stamp laid across a button or a badge on purpose.
    static constexpr const char* kStampRole = "stamp";

    static std::shared_ptr<WoodText> create(const Options& options);

    void setText(const Value& text);
    // A label created hidden builds its lines on its first show.
    void show();
    void hide();
    void setOpacity(double opacity);
    // 0: the label keeps its size whatever its length.
    void setFitWidth(double width);
    // What the label is to the layout check, beside its text ("stamp").
    void setLayoutRole(const std::string& role);
    void setPosition(const tessomar::vec2& position);
    void setRotation(double degrees);
    // A zero becomes 0.01.
    void setScale(double scale) { setScale(tessomar::vec2(scale, scale)); }
    void setScale(const tessomar::vec2& scale);
    platform::Group& getDisplayGroup() { return *group_; }

    // The text size after the Japanese factor, and the line spacing.
    double size() const { return size_; }
    double lineSpacing() const { return 1.1 * size_; }
    const std::vector<std::shared_ptr<tessomar::Text>>& lines() const { return lines_; }
    bool japanese() const { return japanese_; }

private:
    // Where the label's group stands, kept by the setters above.
    tessomar::vec2 position_{0, 0};
    double rotation_ = 0;
    tessomar::vec2 scale_{1, 1};

public:
    // Read-only views of it: a write would move nothing, so it does not compile.
    const tessomar::vec2& position = position_;
    const double& rotation = rotation_;
    const tessomar::vec2& scale = scale_;

private:
    void placeLines();
    void applyScale();

    std::shared_ptr<platform::Group> group_;
    std::vector<std::shared_ptr<tessomar::Text>> lines_;
    tessomar::Text::Options lineOptions_;
    std::optional<std::string> anchor_;
    double size_ = 20;
    double fitWidth_ = 0;
    double fit_ = 1;  // the shrink that keeps the widest line within fitWidth
    bool japanese_ = false;
    std::optional<std::string> pendingText_;
};

}  // namespace pb
