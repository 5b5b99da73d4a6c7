#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hud/TimelineAnnouncement.h"
#include "tessomar/Sprite.h"

namespace pb {

// "Incoming boss": the game dims, a bush pops up, the title fades in, the boss
// rises out of the bush with its cry, a spinning burst and a danger sign
// appear, the narrator announces it, and at 2 s its owner is called back. The
// music stops as it begins. It plays on during a pause and keeps its last
// picture until its owner destroys it.
class IncomingAnimation : public TimelineAnnouncement {
public:
    struct Options {
        std::string animal;  // the boss: its sprite set, and the prefix of its "_spawn" cry
        std::function<void()> onAnimationEnd;
    };

    static std::shared_ptr<IncomingAnimation> create(const Options& options);

    // Timeline actions.
    void showBush(const tessomar::TimelineCall& call);
    void showText(const tessomar::TimelineCall& call);
    void showAnimal(const tessomar::TimelineCall& call);
    void narrator(const tessomar::TimelineCall& call);
    void showBackground(const tessomar::TimelineCall& call);
    void showSign(const tessomar::TimelineCall& call);
    void fadeIn(const tessomar::TimelineCall& call);

    std::string animalName;
    std::shared_ptr<tessomar::Sprite> background, animal, sign, bush;

protected:
    const tessomar::ActionTable& actions() const override;
};

}  // namespace pb
