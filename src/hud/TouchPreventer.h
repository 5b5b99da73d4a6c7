#pragma once

#include <memory>

#include "platform/Display.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"

namespace pb {

// The single invisible touch shield above everything: "preventTouch" true
// blocks at once, false gives touches back three frames later.
class TouchPreventer : public tessomar::Object {
public:
    static std::shared_ptr<TouchPreventer> create();

    bool preventing() const { return prevent_; }
    int pendingFrames() const { return delay_; }

protected:
    // Ends the frame subscription it keeps as a member: it comes and goes.
    void onDestroy() override;

private:
    void onPreventTouch(bool status);
    void onFrame();

    std::shared_ptr<platform::RectShape> shield_;
    bool prevent_ = false;
    int delay_ = 0;
    tessomar::Token frame_;  // only while touches wait to come back
};

}  // namespace pb
