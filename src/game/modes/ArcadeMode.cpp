#include "game/modes/ArcadeMode.h"

#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<GameMode> ArcadeMode::create(const GameOptions& options) {
    auto self = make<ArcadeMode>();
    self->options_ = options;
    return self;
}

void ArcadeMode::enterFrame(const Frame&) {
    if (ended_) return;
    ended_ = true;
    tessomar::ctx().utils.print("[Arcade] No arcade levels yet: back to the title");
    SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = true});
}

}  // namespace pb
