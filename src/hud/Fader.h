#pragma once

#include <functional>
#include <memory>

#include "platform/Display.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"

namespace pb {

// A black cover over the whole screen whose darkness (0 clear, 1 black) fades
// linearly over time. A slow frame never advances a fade by more than 0.1 s,
// and the end callback comes on the frame after the one that reached the target.
class Fader : public tessomar::Object {
public:
    struct Options {
        bool faded = false;                // start fully black
        platform::Group* group = nullptr;  // default: the layer "fader"
        bool preventTouch = false;         // keep the touches that reach it
        // Called with every phase of a touch on the fader, which then keeps it.
        std::function<void(const platform::DisplayEvent&)> onFaderTouch;
    };
    struct Fade {
        double to = -1;        // default: 1 for fadeOut, 0 for fadeIn
        double duration = -1;  // default: the HUD table's fade time
        std::function<void()> fadeEnd;
    };

    static std::shared_ptr<Fader> create() { return create(Options{}); }
    static std::shared_ptr<Fader> create(const Options& options);

    void fadeOut() { fadeOut(Fade{}); }
    void fadeOut(Fade fade);
    void fadeIn() { fadeIn(Fade{}); }
    void fadeIn(Fade fade);

    double opacity() const { return opacity_; }
    platform::RectShape& rectangle() { return *rect_; }
    bool fading() const { return fading_; }

protected:
    // Drops the end callback, which may hold whoever waits on the fade.
    void onDestroy() override;

private:
    void start(double to, double duration, std::function<void()> end);
    void onFrame(double dt);
    void show();

    std::shared_ptr<platform::RectShape> rect_;
    double opacity_ = 0;
    double source_ = 0;
    double target_ = 0;
    double duration_ = 0;
    double time_ = 0;
    bool fading_ = false;
    std::function<void()> fadeEnd_;
    bool preventTouch_ = false;
    std::function<void(const platform::DisplayEvent&)> onFaderTouch_;
};

}  // namespace pb
