#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"
#include "tessomar/math/vec2.h"

namespace pb {

class Glitch;

// The player's avatar as a little puppet of body, head and tail sprites that
// bobs its head for ever. Dovu, or Zidid (the same figure with hair), wears
// the medal of the best challenge badge on its chest. It drives itself from
// the frame event, so it bobs on during a pause.
class Dovu : public tessomar::Object, public tessomar::Actionable {
public:
    struct Options {
        std::optional<tessomar::vec2> position;
        platform::Group* group = nullptr;
        bool reverse = false;
        double scale = 1;
        double speed = 1;                   // pace of the bob
        double rotation = 0;                // of the whole figure
        std::optional<std::string> ground;  // "rainbow" or "thunder"
        std::optional<std::string> body;
        std::optional<std::string> head;
        bool hasPlan = false;
        std::optional<bool> zidid;  // none: the saved choice
        bool hasBadges = false;
        bool glitch = false;
        bool visible = true;
        double animationOffset = 0;  // seconds into the bob
    };

    static std::shared_ptr<Dovu> create(const Options& options);
    static std::shared_ptr<Dovu> create() { return create(Options{}); }

    // Whether a figure made now, without the `zidid` option, wears the hair.
    static bool savedZidid();
    // The medal on the chest: "gold", "silver", "bronze" or none.
    static std::optional<std::string> savedMedal();

    void show();
    void hide();
    void setBody(const std::string& animation);
    void setHead(const std::string& animation);
    // Toggles the facing; `isReversed` stays what it was at creation.
    void reverse();
    void setPosition(const tessomar::vec2& position);
    void setScale(double factor);

    // The idle bob's timeline actions.
    void headUp(const tessomar::TimelineCall& call);
    void headDown(const tessomar::TimelineCall& call);

    void enterFrame(const tessomar::EnterFrame& frame);

    platform::Group& group() { return *group_; }
    tessomar::vec2 position{0, 0};
    bool isReversed = false;
    double groupScale = 1;
    double speed = 1;
    bool zidid = false;

    std::shared_ptr<tessomar::Sprite> ground, body, tail, head, plan;
    std::shared_ptr<Glitch> glitch;

protected:
    const tessomar::ActionTable& actions() const override;

private:
    void bob(double p);

    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::TimelinePlayer> timeline_;
};

}  // namespace pb
