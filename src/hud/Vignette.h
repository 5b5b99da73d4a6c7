#pragma once

#include <memory>
#include <vector>

#include "platform/Display.h"
#include "tessomar/Colour.h"
#include "tessomar/Object.h"
#include "tessomar/Rectangle.h"

namespace pb {

// Four gradient bands along the screen's edges, from the outer colour at the
// edge to the inner colour inward; they add up in the corners.
class Vignette : public tessomar::Object {
public:
    struct Options {
        double width = 30;  // of each band
        tessomar::Colour outColor{0, 0, 0, 96};
        tessomar::Colour inColor{0, 0, 0, 0};
        double opacity = 1;
    };

    static std::shared_ptr<Vignette> create() { return create(Options{}); }
    static std::shared_ptr<Vignette> create(const Options& options);

    void setOpacity(double opacity);
    platform::Group& group() { return *group_; }
    // Left, right, top, bottom.
    const std::vector<std::shared_ptr<tessomar::Rectangle>>& bands() const { return bands_; }

private:
    std::shared_ptr<platform::Group> group_;
    std::vector<std::shared_ptr<tessomar::Rectangle>> bands_;
};

}  // namespace pb
