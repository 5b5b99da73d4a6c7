/*
 * Builds one result row as a group of hidden sprites and texts, then reveals it in two steps. The
 * options decide which parts exist; the others stay null, and both show methods skip them. The
 * total is kept as a number from the start but written into its text only with the value, so
 * total() and earnsHeart() answer before anything is visible.
 */
#include "game/scorers/ScoreValueRow.h"

#include <cmath>

#include "hud/WoodText.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {

// Columns, from the row's left end, and the widths a long translation
// shrinks to so it keeps clear of the next column.
constexpr double kIconX = 4;
constexpr double kLabelX = 10;
// The label may run from 10 to 76, which leaves 28 units for a value right-aligned at 104.
constexpr double kLabelWidth = 66;
constexpr double kValueX = 104;
constexpr double kSuffixX = 107;
constexpr double kSuffixWidth = 29;
constexpr double kTotalX = 186;
constexpr double kHeartX = 196;
constexpr double kRatioX = 206;
constexpr double kSlashX = 226;
constexpr double kSlashGap = 3;

}  // namespace

// Rounding down means "100%" appears only when the ratio is really full: 0.999 still reads "99%".
std::string ScoreValueRow::percentText(double ratio) {
    // A hair of tolerance so 0.7 (0.69999...) reads 70 %.
    return tessomar::Utils::numberText(std::floor(ratio * 100 + 1e-9)) + "%";
}

std::shared_ptr<ScoreValueRow> ScoreValueRow::create(const Options& o) {
    auto self = make<ScoreValueRow>();
    self->id_ = o.id;
    self->total_ = o.total == 0 ? 0 : o.total;  // a penalty of nothing reads "0", never "-0"
    self->group_ = self->own(platform::Group::create());
    if (o.group) o.group->insert(self->group_);
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    auto* g = self->group_.get();
    // Every text of the row comes from here: hidden, on the row's middle line and owned by the
    // row. A fitWidth of 0 is passed where the column sets no width.
    const auto text = [&](const std::string& style, const WoodText::Value& value, double x,
                          double size, const char* anchor, bool numeric = false,
                          bool fixSize = false, double fitWidth = 0) {
        return self->own(WoodText::create({.style = style,
                                           .text = value,
                                           .group = g,
                                           .position = tessomar::vec2(x, 0),
                                           .size = size,
                                           .anchor = anchor,
                                           .visible = false,
                                           .fixSize = fixSize,
                                           .numeric = numeric,
                                           .fitWidth = fitWidth}));
    };

    if (o.icon)
        self->icon_ = self->own(tessomar::Sprite::create(
            {.spriteSet = "score",
             .animation = *o.icon,
             .display = {.group = g, .position = {kIconX, 0}, .visible = false}}));
    self->label_ = text("light", o.label, kLabelX, 12, "cl", false, false, kLabelWidth);
    if (o.valueText)  // a text ("+10%") reads from the suffix column, clear of long labels
        self->value_ = text("light", *o.valueText, kSuffixX, 12, "cl", false, false, kSuffixWidth);
    else if (o.value)
        self->value_ = text("light", *o.value, kValueX, 12, "cr");
    if (o.valueSuffix)
        self->suffix_ =
            text("light", *o.valueSuffix, kSuffixX, 10, "cl", false, o.fixSuffix, kSuffixWidth);
    // The 0 is a placeholder; showValue puts the real total in.
    self->totalText_ = text("light", 0, kTotalX, 12, "cr", true);

    // The heart, the ratio and the target are looked at only inside this block, so a row without a
    // container never earns a heart, whatever `heart` says.
    if (o.heartContainer) {
        self->container_ = self->own(tessomar::Sprite::create(
            {.spriteSet = "heart",
             .animation = "container",
             .display = {.group = g, .position = {kHeartX, 0}, .visible = false}}));
        if (o.heart)
            self->heart_ = self->own(tessomar::Sprite::create(
                {.spriteSet = "heart",
                 .animation = "idle",
                 .display = {.group = g, .position = {kHeartX, 0}, .visible = false}}));
        // A target wins over a ratio when both are given. With value 12 and target 15 the row
        // reads "12/15" with a red 12; at 15 the value turns light, since only a smaller one
        // counts as missed. This colour comes from the numbers, while the ratio's colour follows
        // `heart`.
        if (o.target) {
            const double value = o.value.value_or(0);
            self->targetValue_ =
                text(value < *o.target ? "red" : "light", value, kSlashX - kSlashGap, 11, "cr");
            self->slash_ = text("light", "/", kSlashX, 11, "c");
            self->target_ = text("light", *o.target, kSlashX + kSlashGap, 11, "cl");
        } else if (o.ratio) {
            self->ratio_ =
                text(o.heart ? "light" : "red", percentText(*o.ratio), kRatioX, 11, "cl");
        }
    }
    return self;
}

// The empty container appears with the label, so the heart can land in it at the value step.
void ScoreValueRow::showLabel() {
    if (icon_) icon_->show();
    label_->show();
    if (container_) container_->show();
}

void ScoreValueRow::showValue() {
    valueShown_ = true;
    for (auto* part : {value_.get(), suffix_.get(), ratio_.get(), targetValue_.get(), slash_.get(),
                       target_.get()})
        if (part) part->show();
    // The text is set before it is shown, so the placeholder 0 is never seen.
    totalText_->setText(total_);
    totalText_->show();
    if (heart_) {
        // The animation starts first, so the heart does not appear in its idle pose.
        heart_->play("create");
        heart_->show();
    }
}

}  // namespace pb
