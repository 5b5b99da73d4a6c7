/*
 * Keeps one front text and its shadow copies in step: text, size, rotation and scale set on the
 * front are handed on to each copy. A copy is itself a Text without shadows, so creation nests
 * just one level. With shadows present, a group carries the position and the copies sit at their
 * offsets inside it. Every text passes through setText, which formats it once and then matches the
 * copies' line breaks to the front's.
 */
#include "tessomar/Text.h"

#include <algorithm>
#include <cctype>

#include "tessomar/Context.h"

namespace tessomar {

namespace {
// The cast matters: isdigit is undefined for negative values, which bytes of UTF-8 text can be
// where char is signed.
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

std::shared_ptr<Text> Text::create(const Options& o) {
    auto self = make<Text>();
    self->width_ = o.width;
    self->height_ = o.height;
    self->font_ = o.font.empty() ? platform::Fonts::kSystemFont : o.font;
    self->size_ = o.size;
    self->numeric = o.numeric;
    self->addSpaces = o.addSpaces;

    if (!o.shadows.empty()) {
        self->group = platform::Group::create();
        if (o.display.group) o.display.group->insert(self->group);
        for (const auto& s : o.shadows) {
            self->shadows.push_back(
                Text::create({.width = o.width,
                              .height = o.height,
                              .font = s.font.empty() ? self->font : s.font,
                              .size = o.size,
                              .align = o.align,
                              .display = {.group = self->group.get(),
                                          .anchor = o.display.anchor,
                                          .position = s.offset,
                                          .rotation = o.display.rotation,
                                          .color = s.color.value_or(Colour{0, 0, 0, 255})}}));
        }
    }
    // A negative width or height counts as 0, which means no box.
    self->textObject_ = platform::TextObject::create("", self->font, o.size, std::max(0.0, o.width),
                                                     std::max(0.0, o.height), o.align);
    self->displayObject_ = self->textObject_;
    // The shadows must exist by now, since setText fills them too. An empty initial text gets no
    // spacing marks.
    if (!o.text.empty()) self->setText(o.text);
    auto display = o.display;
    display.color = o.display.color.value_or(Colour{0, 0, 0, 255});
    self->super(display);
    // The group carries the position, so the front stays at its origin and shadow offsets count
    // from there.
    if (self->group) self->textObject_->x = self->textObject_->y = 0;
    return self;
}

// Only the first run is grouped: "Won 1234567 of 5000" gives "Won 1 234 567 of 5000".
std::string Text::formatNumber(const std::string& text) {
    std::size_t first = 0;
    while (first < text.size() && !isDigit(text[first])) ++first;
    if (first == text.size()) return text;
    std::size_t end = first;
    while (end < text.size() && isDigit(text[end])) ++end;
    const std::string digits = text.substr(first, end - first);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: in "1234" at i = 1, with
        // three left. The test on i prevents a leading space in "123".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return text.substr(0, first) + grouped + text.substr(end);
}

void Text::setText(const std::string& text, bool raw) {
    std::string shown = text;
    if (!raw) {
        if (numeric) shown = formatNumber(shown);
        if (addSpaces) shown = std::string(kSpacingMark) + shown + kSpacingMark;
    }
    textObject_->setText(shown);
    // Passed raw because the string is already formatted; the copies must not format it again.
    for (auto& s : shadows) s->setText(shown, true);
    if (width > 0) breakShadowsLikeFront();
}

// A copy in the outline font runs wider than the front and may wrap where
// the front does not, standing a line above it: such a copy takes the front's
// lines, in a box just wide enough for them.
void Text::breakShadowsLikeFront() {
    const auto& front = textObject_->layout().lines;
    for (auto& s : shadows) {
        auto& copy = *s->textObject_;
        // An earlier call may have widened this box, so it is reset before the lines are compared.
        copy.setBox(std::max(0.0, width), std::max(0.0, height));
        const auto& own = copy.layout().lines;
        if (std::equal(own.begin(), own.end(), front.begin(), front.end(),
                       [](const auto& a, const auto& b) { return a.text == b.text; }))
            continue;
        std::string rows;
        double widest = width;
        for (const auto& line : front) {
            if (!rows.empty()) rows += '\n';
            rows += line.text;
            widest = std::max(
                widest, platform::TextMeasure::lineWidth(copy.layout().face, size, line.text));
        }
        // The spare unit keeps the widest row from wrapping again. The copy's own text now holds
        // line breaks where the front wrapped.
        copy.setBox(widest + 1, std::max(0.0, height));
        copy.setText(rows);
    }
}

void Text::setSize(double s) {
    // Kept because breakShadowsLikeFront measures the copies' lines with it.
    size_ = s;
    textObject_->setSize(s);
    for (auto& shadow : shadows) shadow->setSize(s);
}

void Text::setPosition(const vec2& p) {
    position_ = p;
    // The cast gives both branches one type. Moving the group takes the shadows along.
    auto& moved = group ? static_cast<platform::DisplayObject&>(*group) : *displayObject_;
    moved.x = p.x;
    moved.y = p.y;
}

void Text::setRotation(double degrees) {
    TessomarDisplayObject::setRotation(degrees);
    for (auto& s : shadows) s->setRotation(degrees);
}

void Text::setScale(const Scale& s) {
    TessomarDisplayObject::setScale(s);
    for (auto& shadow : shadows) shadow->setScale(s);
}

void Text::onDestroy() {
    // A shadow may already have been destroyed elsewhere, hence the alive test.
    for (auto& s : shadows)
        if (s->alive()) s->destroy();
    shadows.clear();
    removeDisplayObjects();
    TessomarDisplayObject::onDestroy();
}

}  // namespace tessomar
