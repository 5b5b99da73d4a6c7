#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace pb {

class WoodText;

// One row of a result table, left to right: an optional icon, the label, the
// value with its suffix, the row total and, for rows that can earn a heart,
// the heart container with the heart and the ratio or the value against its
// target. Everything starts hidden; the table's timeline shows the label,
// then the value.
class ScoreValueRow : public tessomar::Object {
public:
    struct Options {
        platform::Group* group = nullptr;  // the table's panel
        tessomar::vec2 position{0, 0};     // the row's left end, on its middle line
        std::string id;
        std::string label;
        std::optional<double> value;           // shown as a number, compared with the target
        std::optional<std::string> valueText;  // shown instead of the number ("+10%")
        std::optional<std::string> valueSuffix;
        double total = 0;
        bool fixSuffix = false;
        std::optional<std::string> icon;  // an animation of the set "score"
        bool heartContainer = false;
        bool heart = false;  // earned: shown in the container with the value
        std::optional<double> ratio;
        std::optional<double> target;
    };

    static std::shared_ptr<ScoreValueRow> create(const Options& options);

    void showLabel();
    void showValue();

    const std::string& rowId() const { return id_; }
    double total() const { return total_; }
    bool earnsHeart() const { return static_cast<bool>(heart_); }
    // Parts for the tests: nothing where the row has none.
    WoodText* label() { return label_.get(); }
    WoodText* value() { return value_.get(); }
    WoodText* totalText() { return totalText_.get(); }
    WoodText* ratioText() { return ratio_.get(); }
    WoodText* targetValue() { return targetValue_.get(); }
    WoodText* targetText() { return target_.get(); }
    tessomar::Sprite* heartContainer() { return container_.get(); }
    tessomar::Sprite* heart() { return heart_.get(); }
    bool valueShown() const { return valueShown_; }

    // The whole percentage a ratio reads as: 0.899 reads "89%".
    static std::string percentText(double ratio);

private:
    std::string id_;
    double total_ = 0;
    bool valueShown_ = false;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::Sprite> icon_, container_, heart_;
    std::shared_ptr<WoodText> label_, value_, suffix_, totalText_, ratio_, targetValue_, slash_,
        target_;
};

}  // namespace pb
