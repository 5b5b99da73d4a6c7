#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/Frame.h"
#include "game/RogueElement.h"
#include "hud/Window.h"
#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"
#include "tessomar/math/vec2.h"

namespace pb {

class SmallButton;

// The base of the lesson windows: a panel on the layer "tutorial" that plays
// the lesson's looping timeline once it is in, with two pointing hands on the
// layer "hand" and an OK button that shows at the lesson's beat (or at a touch
// on the panel). Closing it destroys what the lesson spawned and still lives.
// Owner-driven: the level (or the badge lesson itself) calls enterFrame.
class Tutorial : public Window, public tessomar::Actionable {
public:
    struct Options {
        nlohmann::json levelId;  // the level number or the challenge id
        bool glitch = false;     // the run's glitch look
        std::optional<std::string> title;
        std::function<void()> onWindowIn;
        std::function<void()> onWindowOut;
        std::function<void()> onHide;
        bool autoDestroy = false;
    };

    enum class Hand { Left, Right };

    // Advances the timeline unless the frame is paused.
    virtual void enterFrame(const Frame& frame);
    // OK, or the owner's back key: the lesson freezes, the window goes and
    // whatever the lesson spawned is destroyed. Nothing while hiding.
    virtual void actionPerformed();

    // Timeline actions.
    virtual void reset(const tessomar::TimelineCall& call);
    void showHand(const tessomar::TimelineCall& call);
    void hideHand(const tessomar::TimelineCall& call);
    void moveHand(const tessomar::TimelineCall& call);
    void pushHand(const tessomar::TimelineCall& call);
    void releaseHand(const tessomar::TimelineCall& call);
    void tapHand(const tessomar::TimelineCall& call);
    void showOk(const tessomar::TimelineCall& call);

    // In window coordinates.
    void setHandPosition(Hand which, const tessomar::vec2& position);

    SmallButton& okButton() { return *okButton_; }
    tessomar::Sprite& hand(Hand which) { return which == Hand::Left ? *left_ : *right_; }
    tessomar::TimelinePlayer* timeline() const { return timeline_.get(); }
    // What the lesson spawned that still lives, by id.
    const std::map<std::uint64_t, std::shared_ptr<RogueElement>>& rogueElements() const {
        return rogue_;
    }

    static constexpr tessomar::vec2 kOkPosition{232, 128};
    static constexpr double kNarratorDelay = 1.25;  // seconds after creation

protected:
    void super(const Options& options);
    // The looping timeline, played from the window's idle on.
    void setTimeline(tessomar::Timeline entries, double duration);
    // Shows OK (pressed at once with the developer switch `autoPlay`).
    void revealOk();
    // Keeps an element the lesson made outside its own calls (an effect's
    // children), so it goes with the window too.
    void keep(const std::shared_ptr<RogueElement>& element);
    // What the lesson announces inside `fn` is its own.
    template <class Fn>
    void recording(Fn&& fn) {
        ++recording_;
        struct Done {
            int& depth;
            ~Done() { --depth; }
        } done{recording_};
        fn();
    }

    void onFullyVisible() override;
    void onHide() override;
    void onPanelTouch(const tessomar::DisplayEvent& event) override;
    // Lets go of what the lesson spawned: the tracker destroys it, not the lesson.
    void onDestroy() override;
    const tessomar::ActionTable& actions() const override;

    // A point of the window in screen coordinates.
    tessomar::vec2 toScreen(const tessomar::vec2& local) const;
    void setHandScale(double s);

private:
    std::shared_ptr<SmallButton> okButton_;
    std::shared_ptr<tessomar::Sprite> left_, right_;
    tessomar::Slot<tessomar::TimelinePlayer> timeline_;
    std::map<std::uint64_t, std::shared_ptr<RogueElement>> rogue_;
    int recording_ = 0;
};

// Timeline parameters: a point as [x, y].
nlohmann::json point(const tessomar::vec2& p);
tessomar::vec2 pointOf(const nlohmann::json& value, const tessomar::vec2& fallback = {0, 0});

}  // namespace pb
