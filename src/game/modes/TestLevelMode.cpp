/*
 * Stands in for a level with a strip of grass and a label on an empty field. create makes what is
 * seen, the first frame makes the gesture detector and announces the level, and later frames only
 * feed the detector.
 */
#include "game/modes/TestLevelMode.h"

#include "App.h"
#include "game/GameEvents.h"
#include "game/GestureDetector.h"
#include "tessomar/Context.h"
#include "tessomar/Text.h"

namespace pb {

std::shared_ptr<GameMode> TestLevelMode::create(const GameOptions& options) {
    auto self = make<TestLevelMode>();
    self->field_ = platform::Group::create();
    app().groups[pb::Layer::Level].insert(self->field_);
    auto grass = platform::RectShape::create(platform::kContentWidth, 60);
    // The shape is placed by its centre: 60 high and centred 30 above the bottom edge, it fills
    // the lowest 60 of the screen.
    grass->x = platform::kContentWidth / 2;
    grass->y = platform::kContentHeight - 30;
    grass->fill.colour = {0.45f, 0.68f, 0.32f, 1};
    self->field_->insert(grass);
    self->label_ = tessomar::Text::create(
        {.text = "Test level " + std::to_string(options.level.value_or(1)) + " (placeholder)",
         .size = 10,
         .align = "center",
         .display = {.group = self->field_.get(),
                     .position = {platform::kContentWidth / 2, 30},
                     .color = tessomar::Colour{40, 60, 30, 255}}});
    return self;
}

void TestLevelMode::enterFrame(const Frame& frame) {
    // Runs once, so LevelStarted goes out a single time, with the detector already made.
    if (!running_) {
        running_ = true;
        tessomar::ctx().utils.print("[Level] Start level");
        detector_ = GestureDetector::create();
        tessomar::ctx().bus.send(LevelStarted{});
    }
    if (detector_ && detector_->alive()) detector_->enterFrame(frame);
}

void TestLevelMode::onDestroy() {
    if (detector_ && detector_->alive()) detector_->destroy();
    detector_.reset();
    // The label goes before the field whose group it sits in.
    if (label_ && label_->alive()) label_->destroy();
    label_.reset();
    if (field_) field_->removeSelf();
    field_.reset();
    GameMode::onDestroy();
}

}  // namespace pb
