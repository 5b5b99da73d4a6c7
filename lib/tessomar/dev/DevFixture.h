#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "tessomar/Object.h"

namespace tessomar {

// Screens of framework widgets alone, for looking at them and for window
// checks (`--fixture NAME`). "widgets": a developer window of buttons and the
// frame-rate meter; each press prints "[Fixture] Pressed " and the label and
// plays the button sound when the sound catalogue has one.
class DevFixture : public Object {
public:
    static const std::vector<std::string>& names();
    // nullptr for an unknown name.
    static std::shared_ptr<DevFixture> show(const std::string& name, platform::Group& layer);

protected:
    void onDestroy() override;

private:
    std::vector<std::shared_ptr<Object>> parts_;
};

}  // namespace tessomar
