/*
 * Builds a display group on the HUD layer with a wooden text inside it, then spins and grows the
 * group by a timeline until the word stands still. The effect owns both the group and the text.
 */
#include "sfx/Nope.h"

#include "sfx/EffectUtils.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

// The word is in place after 0.4 s and stays for another 0.6 s before the effect is destroyed.
std::shared_ptr<const tessomar::Timeline> nopeTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "showNope", .from = 0, .to = 0.4},
        {.action = "destroy", .at = 1},
    });
    return timeline;
}

}  // namespace

std::weak_ptr<Nope> Nope::create(const Options& o) {
    auto self = make<Nope>();
    self->group_ = platform::Group::create();
    self->group_->x = o.position.x;
    self->group_->y = o.position.y - 20;
    self->group_->rotation = o.rotation;
    effects::layer(Layer::Hud).insert(self->own(self->group_));
    // The fixed English word of the decoy, not a language key.
    self->text_ = self->own(WoodText::create(
        {.style = "light", .text = "Nope!", .group = self->group_.get(), .size = 24}));
    tessomar::Sound::create("nope");
    self->becomeRogue();
    // Needs the group to exist, as showNope turns and scales it.
    self->playTimeline(nopeTimeline(), Clock::FrameEvent);
    return self;
}

const tessomar::ActionTable& Nope::actions() const {
    static const tessomar::ActionTable table(TimelineEffect::actions(),
                                             {{"showNope", &Nope::showNope}});
    return table;
}

void Nope::showNope(const tessomar::TimelineCall& call) {
    const double p = call.progress.value_or(1);
    // The angle is set, not added: 352.5 at half progress and 705 at the end. That is two turns
    // less 15 degrees, so the word comes to rest slightly tilted.
    group_->rotation = 705 * p;
    // The platform keeps a scale of 0 drawable as nothing.
    group_->xScale = group_->yScale = std::max(p, 0.001);
}

}  // namespace pb
