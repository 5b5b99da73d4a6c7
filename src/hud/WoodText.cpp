/*
 * Builds a label as a group holding one text object per line. create resolves style, language and
 * anchor into lineOptions_, the template from which setText makes lines whenever it needs more.
 * Every text change ends in placeLines, which stacks the lines around the group's origin and works
 * out the shrink for fitWidth_. A label created hidden only stores its text in pendingText_, and
 * show builds it.
 */
#include "hud/WoodText.h"

#include <algorithm>

#include "App.h"
#include "config/Hud.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"

namespace pb {

namespace {

// Where a named anchor sits, as fractions of the width and height; none for no anchor.
std::optional<tessomar::vec2> fractionsOf(const std::optional<std::string>& anchor) {
    return anchor ? tessomar::Anchor::byName(*anchor) : std::nullopt;
}
bool isTop(const std::optional<std::string>& a) {
    const auto f = fractionsOf(a);
    return f && f->y == 0;
}
bool isBottom(const std::optional<std::string>& a) {
    const auto f = fractionsOf(a);
    return f && f->y == 1;
}

platform::TextAlign alignFor(const std::optional<std::string>& anchor) {
    const auto f = fractionsOf(anchor);
    if (f && f->x == 0) return platform::TextAlign::Left;
    if (f && f->x == 1) return platform::TextAlign::Right;
    // The middle column, a missing anchor and an unknown name all end up centred.
    return platform::TextAlign::Center;
}

// The non-empty pieces between line breaks.
std::vector<std::string> splitLines(const std::string& text) {
    // Empty pieces are dropped, so "a\r\n\nb" gives just "a" and "b": a blank line takes no space,
    // and a two-character break counts once.
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // piece.
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

}  // namespace

std::shared_ptr<WoodText> WoodText::create(const Options& o) {
    auto self = make<WoodText>();
    auto& fw = tessomar::ctx();
    const auto& wood = app().config.hud.woodText;
    const auto style = wood.styles.find(o.style);
    if (style == wood.styles.end()) fw.utils.softError("[WoodText] Unknown style " + o.style);
    const WoodTextStyle colours = style != wood.styles.end()
                                      ? style->second
                                      : WoodTextStyle{{0, 0, 0, 255}, {255, 255, 255, 255}};
    self->japanese_ = fw.lang && fw.lang->getCurrentLanguage() == "jp";
    // With fixSize in Japanese a size of 20 becomes 17. Line spacing and shadow offsets follow, as
    // they derive from size_.
    self->size_ = o.size * (o.fixSize && self->japanese_ ? 0.85 : 1);
    self->fitWidth_ = o.fitWidth;
    if (o.anchor && !tessomar::Anchor::byName(*o.anchor)) {
        fw.utils.softError("[WoodText] Unknown anchor " + *o.anchor);
        // An unknown anchor is treated as none from here on, so lines are centred and stacked
        // around the position.
        self->anchor_.reset();
    } else {
        self->anchor_ = o.anchor;
    }

    self->group_ = self->own(platform::Group::create());
    self->group_->name = kLayoutName;
    if (o.group) o.group->insert(self->group_);
    if (o.position) self->setPosition(*o.position);

    auto& line = self->lineOptions_;
    line.font = wood.font;
    line.display.color = colours.fill;
    line.size = self->size_;
    line.width = o.width;
    line.align = o.align.value_or(alignFor(self->anchor_));
    if (self->anchor_) line.display.anchor = tessomar::Anchor(*self->anchor_);
    line.display.rotation = o.rotation;
    line.numeric = o.numeric;
    line.addSpaces = true;
    if (self->japanese_) {
        // The offsets are factors of the text size: a factor of 0.05 at size 20 shifts a copy by
        // 1.
        const auto shifts = wood.shadows.find("japanese");
        if (shifts != wood.shadows.end())
            for (const auto& s : shifts->second)
                line.shadows.push_back(
                    {.offset = {s.factorOffset.x * self->size_, s.factorOffset.y * self->size_},
                     .font = wood.font,
                     .color = colours.border});
    } else {
        // The outline sits a little towards the side the label grows from.
        const double shift = isTop(self->anchor_)      ? -self->size_ / 30
                             : isBottom(self->anchor_) ? self->size_ / 30
                                                       : 0;
        // At size 30 the outline moves by -1 for a top anchor, by 1 for a bottom one and not at
        // all otherwise.
        line.shadows.push_back(
            {.offset = {0, shift}, .font = wood.outline, .color = colours.border});
    }

    if (!o.visible) {
        // A set pendingText_, even an empty one, marks a label that was never shown.
        self->pendingText_ = o.text.text;
        self->group_->isVisible = false;
    } else if (!o.text.text.empty()) {
        self->setText(o.text);
    }
    if (o.opacity) self->setOpacity(*o.opacity);
    return self;
}

void WoodText::setText(const Value& value) {
    if (pendingText_) {
        // Still hidden since its creation: the new text waits for the first show.
        pendingText_ = value.text;
        return;
    }
    // Existing lines are reused. Going from two lines to three rewrites two and creates one; going
    // back to one rewrites the first and destroys the rest.
    const auto pieces = splitLines(value.text);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i < lines_.size()) {
            lines_[i]->setText(pieces[i]);
        } else {
            auto options = lineOptions_;
            options.text = pieces[i];
            options.display.group = group_.get();
            lines_.push_back(own(tessomar::Text::create(options)));
        }
    }
    while (lines_.size() > pieces.size()) {
        lines_.back()->destroy();
        lines_.pop_back();
    }
    placeLines();
}

void WoodText::placeLines() {
    const double n = static_cast<double>(lines_.size());
    const double s = lineSpacing();
    // With size 20 the spacing is 22, so three lines stand at 0, 22, 44 for a top anchor, at -44,
    // -22, 0 for a bottom one and at -22, 0, 22 otherwise.
    const double first = isTop(anchor_) ? 0 : isBottom(anchor_) ? -(n - 1) * s : -(n - 1) * s / 2;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        lines_[i]->setPosition({0, first + static_cast<double>(i) * s});
    fit_ = 1;
    applyScale();
    if (fitWidth_ <= 0) return;
    double widest = 0;
    for (const auto& line : lines_)
        for (const auto& l : line->textObject().layout().lines) widest = std::max(widest, l.width);
    // A widest line of 125 in a fitWidth_ of 100 gives 0.8. With no lines widest stays 0, so the
    // division is not reached.
    fit_ = widest > fitWidth_ ? fitWidth_ / widest : 1;
    applyScale();
}

void WoodText::setLayoutRole(const std::string& role) {
    group_->name = std::string(kLayoutName) + ":" + role;
}

void WoodText::setFitWidth(double width) {
    fitWidth_ = width;
    // Measures afresh, so a width of 0 also undoes an earlier shrink.
    placeLines();
}

void WoodText::applyScale() {
    // The caller's scale and the shrink are kept apart and multiplied here, so new text can change
    // fit_ without losing the scale that was set.
    group_->xScale = scale_.x * fit_;
    group_->yScale = scale_.y * fit_;
}

void WoodText::show() {
    if (pendingText_) {
        const auto text = std::move(*pendingText_);
        // Must be empty before setText runs, or that would only store the text again and build no
        // lines.
        pendingText_.reset();
        setText(text);
    }
    group_->isVisible = true;
}

void WoodText::hide() {
    group_->isVisible = false;
}

void WoodText::setOpacity(double opacity) {
    group_->alpha = std::clamp(opacity, 0.0, 1.0);
}

void WoodText::setPosition(const tessomar::vec2& p) {
    position_ = p;
    group_->x = p.x;
    group_->y = p.y;
}

void WoodText::setRotation(double degrees) {
    rotation_ = degrees;
    group_->rotation = degrees;
}

void WoodText::setScale(const tessomar::vec2& s) {
    scale_ = {s.x == 0 ? 0.01 : s.x, s.y == 0 ? 0.01 : s.y};
    applyScale();
}

}  // namespace pb
