/*
 * Draws a combo gauge whose liquid follows a target fill and whose labels follow a multiplier. The
 * two inputs are separate: updateCombo only sets the target, which enterFrame approaches frame by
 * frame, while updateMultiplicator recolours labels and moves the star at once. Showing and hiding
 * slide the whole group between two fixed places, on a direct call or a bus event. The fill and
 * the sway stand still while the frame is paused.
 */
#include "hud/ComboTube.h"

#include <cmath>

#include "App.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "hud/UiEvents.h"
#include "platform/Assets.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

const tessomar::Colour kDark{44, 33, 39, 255};
const tessomar::Colour kLit{237, 222, 73, 255};
// Where the blood mask stands when the tube is empty, and how far it rises to fill it.
constexpr double kEmptyY = 48;
// A fill of 1 puts the mask at 48 - 91 = -43; smaller y is higher up.
constexpr double kFullRise = 91;
constexpr double kSway = 9;
// The longest the combo word may be, measured along the text before its rotation.
constexpr double kComboLabelRoom = 12.5;
constexpr double kStarSwing = 15;  // degrees either way

// The labels climb the tube in steps of about 23 units. The default case serves the fifth
// multiplier, the highest one that gets a label.
tessomar::vec2 labelPosition(int m) {
    switch (m) {
        case 2:
            return {0.5, 29};
        case 3:
            return {0.5, 6};
        case 4:
            return {0.5, -17};
        default:
            return {0.5, -38.5};
    }
}

}  // namespace

std::shared_ptr<ComboTube> ComboTube::create(const Options& o) {
    auto self = make<ComboTube>();
    auto& config = app().config;
    self->group_ = self->own(platform::Group::create());
    if (o.group) o.group->insert(self->group_);
    // Starts at the hidden place, in line with visible being false, so the first show has a slide
    // to make.
    self->group_->x = kHidden.x;
    self->group_->y = kHidden.y;
    auto* g = self->group_.get();
    self->background = self->own(tessomar::Sprite::create(
        {.spriteSet = "tube", .animation = "background", .display = {.group = g}}));
    self->blood = self->own(tessomar::Sprite::create(
        {.spriteSet = "tube",
         .animation = "blood",
         .display = {.group = g},
         .mask = tessomar::Sprite::Mask{
             .image = (platform::assetRoot() / config.paths.maskPath("blood")).string(),
             .position = {self->x, kEmptyY}}}));
    self->foreground = self->own(tessomar::Sprite::create(
        {.spriteSet = "tube", .animation = "foreground", .display = {.group = g}}));
    const auto& font = config.hud.woodText.font;
    // Labels exist up to the fifth multiplier only; the scoring table stops there.
    const int maxCombo = std::min(5, static_cast<int>(config.game.scoring.maxCombo));
    // There is no label for 1, the resting state. With a maxCombo of 3 only x2 and x3 are made, so
    // lookups in the map have to allow for a missing entry.
    for (int m = 2; m <= maxCombo; ++m)
        self->multiplicators[m] = self->own(tessomar::Text::create(
            {.text = "x" + std::to_string(m),
             .font = font,
             .size = 7,
             .display = {.group = g, .position = labelPosition(m), .color = kDark}}));
    self->comboLabel = self->own(tessomar::Text::create(
        {.text = tessomar::translate("combo"),
         .font = font,
         .size = 6,
         .display = {
             .group = g, .anchor = "cl", .position = {1, 48}, .rotation = -90, .color = kDark}}));
    // It runs up from the tube's foot to a little under the x2 label; a longer
    // word (another language, a wider face) is narrowed to fit there.
    if (const double length = self->comboLabel->textObject().width(); length > kComboLabelRoom)
        self->comboLabel->setScale(tessomar::vec2{kComboLabelRoom / length, 1});
    self->star = self->own(tessomar::Sprite::create(
        {.spriteSet = "star", .animation = "combo", .display = {.group = g, .visible = false}}));
    // The emitter sits in the Blood layer and not in the tube's group, which is why its position
    // is later set from the star's world coordinates.
    self->stars = self->own(tessomar::ParticleEmitter::create(
        {.name = "comboStars",
         .particles = {{"comboStars", {.rate = 8, .ignoreFps = true}}},
         .group = &app().groups[pb::Layer::Blood],
         .autoStart = false,
         .oneShotEmission = true}));
    self->animateStar();
    self->own(tessomar::ctx().bus.on<SetComboTubeVisible>(
        self->callback(&ComboTube::setComboTubeVisible)));
    return self;
}

void ComboTube::enterFrame(const Frame& frame) {
    if (frame.paused) return;
    x = std::sin(1.5 * frame.time) * kSway;
    // Covers a share of the remaining gap each frame: from 0 towards 1 with dt 0.05 the share is
    // 0.2, giving 0.2, then 0.36. The fill slows down as it nears the target.
    value += (target - value) * frame.dt * 4;
    // A value of 0.5 puts the mask at 48 - 45.5 = 2.5, and x carries the sway.
    blood->setMaskPosition({x, kEmptyY - kFullRise * value});
}

void ComboTube::updateCombo(double v) {
    target = v;
}

// Going from 4 to 2 moves the star beside x2, lights that label and darkens x3 and x4. Going from
// 4 to 1 hides the star and darkens x2 to x4 and the combo word. A multiplier without a label
// leaves the star where it was.
void ComboTube::updateMultiplicator(int m) {
    if (m == currentMultiplicator) return;
    const auto lit = multiplicators.find(m);
    if (m > 1) {
        if (lit != multiplicators.end()) {
            star->setPosition(labelPosition(m) + tessomar::vec2{8.5, 0.5});
            star->show();
            lit->second->setColor(kLit);
        }
        comboLabel->setColor(kLit);
    } else {
        star->hide();
        comboLabel->setColor(kDark);
    }
    if (m > currentMultiplicator) {
        // The star has already been moved to the new label, so the burst starts there.
        stars->setPosition(star->getWorldCoordinates());
        stars->start();
    } else {
        for (int i = m + 1; i <= currentMultiplicator; ++i)
            if (auto it = multiplicators.find(i); it != multiplicators.end())
                it->second->setColor(kDark);
    }
    // Set last, because the tests above compare m with the previous multiplier.
    currentMultiplicator = m;
}

void ComboTube::animateStar() {
    own(tnt::newTransition(star->getDisplayObject(), {.time = 250,
                                                      .properties = {{"rotation", -kStarSwing}},
                                                      .transition = platform::easing::inOutQuad,
                                                      .cycle = 0,
                                                      .backAndForth = true,
                                                      .backTo = {{"rotation", kStarSwing}}}));
}

void ComboTube::slide(const tessomar::vec2& to, platform::Easing easing) {
    // Only the end point is given, so a slide that replaces a running one sets out from wherever
    // the group stands.
    own(slide_, tnt::newTransition(
                    *group_,
                    {.time = 500, .properties = {{"x", to.x}, {"y", to.y}}, .transition = easing}));
}

void ComboTube::show() {
    // A repeated call must not start the slide again.
    if (visible) return;
    visible = true;
    slide(kShown, platform::easing::outQuad);
}

void ComboTube::hide() {
    if (!visible) return;
    visible = false;
    slide(kHidden, platform::easing::inQuad);
}

void ComboTube::setComboTubeVisible(const SetComboTubeVisible& e) {
    if (e.visible)
        show();
    else
        hide();
}

}  // namespace pb
