/*
 * Shows the countdown, the current pictogram or the error text in one swaying group. The digits,
 * line and error are made once in create and then only rewritten, shown or hidden, whereas a
 * pictogram is made anew for each instruction and destroyed by clearScreen. A full clear sets
 * blank_, which nothing here resets, so the timer can go on being printed without bringing the
 * colon back.
 */
#include "game/machine/ScreenBlock.h"

#include <cmath>

#include "App.h"
#include "config/Hud.h"
#include "fmt/format.h"

namespace pb {

namespace {
const tessomar::Colour kDigits{1, 193, 255};
const tessomar::Colour kError{240, 28, 28};
}  // namespace

std::shared_ptr<ScreenBlock> ScreenBlock::create(const Options& o) {
    auto self = make<ScreenBlock>();
    self->group_ = self->own(platform::Group::create());
    if (o.group) o.group->insert(self->group_);
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    auto* g = self->group_.get();
    self->block_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "machine_block", .animation = "screen", .display = {.group = g}}));
    self->line_ =
        self->own(tessomar::Sprite::create({.spriteSet = "machine_line",
                                            .animation = "screen",
                                            .display = {.group = g, .position = {-6, 10}}}));
    const std::string& font = app().config.hud.woodText.font;
    const auto text = [&](const char* anchor, tessomar::vec2 at, double size,
                          const tessomar::Colour& colour, bool visible = true) {
        return self->own(tessomar::Text::create({.text = "",
                                                 .font = font,
                                                 .size = size,
                                                 .display = {.group = g,
                                                             .anchor = anchor,
                                                             .position = at,
                                                             .visible = visible,
                                                             .color = colour}}));
    };
    // Held by its right edge, and the seconds by their left, so longer text grows away from the
    // colon.
    self->minutes_ = text("br", {-11, 35}, 20, kDigits);
    self->colon_ = text("bc", {-8, 35}, 20, kDigits);
    self->colon_->setText(":");
    self->seconds_ = text("bl", {-5, 35}, 20, kDigits);
    self->error_ = text("c", {-5, 11}, 24, kError, false);
    self->error_->setText("XXX");
    return self;
}

void ScreenBlock::clearScreen(bool all) {
    if (pictogram_ && pictogram_->alive()) pictogram_->destroy();
    // Dropped even when already destroyed elsewhere, so pictogram() never hands out the old one
    // after a clear.
    pictogram_.reset();
    if (!all) return;
    blank_ = true;
    line_->hide();
    for (auto* t : {&minutes_, &colon_, &seconds_, &error_}) (*t)->hide();
}

void ScreenBlock::printInstruction(const InstructionRecord& record) {
    // Removes the previous pictogram first, so two never overlap; the digits stay.
    clearScreen(false);
    pictogram_ = own(
        Instruction::create({.group = group_.get(), .instruction = record, .position = {-35, -4}}));
}

void ScreenBlock::printTimer(double t) {
    const double minutes = std::floor(t / 60);
    // 125.7 gives 2 minutes and 125 - 120 = 5 seconds, written "2" and "05". Expects t of 0 or
    // more.
    const double seconds = std::floor(t) - 60 * minutes;
    minutes_->setText(fmt::format("{}", static_cast<long>(minutes)));
    seconds_->setText(fmt::format("{:02}", static_cast<long>(seconds)));
    // A blanked screen stays blank.
    if (!blank_) colon_->setVisible(t - seconds - 60 * minutes > 0.5);
}

void ScreenBlock::printError() {
    clearScreen(true);
    // Must follow the clear, which hides the error text as well.
    error_->show();
}

void ScreenBlock::enterFrame(const MachineFrame& frame) {
    // Sways about 0 by half a degree at shake 0 and 1.5 degrees at shake 1; the period must not be
    // 0.
    group_->rotation = std::sin(frame.time / frame.shakePeriod) * (0.5 + 1.0 * frame.shake);
}

}  // namespace pb
