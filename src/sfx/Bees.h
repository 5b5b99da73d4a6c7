#pragma once

#include <array>
#include <memory>

#include "platform/Display.h"
#include "tessomar/Colour.h"
#include "tessomar/Frame.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace pb {

// Four bees circling a host (the flying beehive, a bear without its helmet),
// half of each turn in front of it and half behind. Driven by the host.
class Bees : public tessomar::Object {
public:
    struct Options {
        platform::Group* group = nullptr;  // the host's display group
        tessomar::vec2 offset{0, 0};
    };
    static std::shared_ptr<Bees> create(const Options& options);

    void enterFrame(const tessomar::Frame& frame);
    void setColor(const tessomar::Colour& color);

    tessomar::Sprite& bee(std::size_t i) { return *bees_[i]; }
    // Whether that bee flies in front of the host now.
    bool inFront(std::size_t i) const { return inFront_[i]; }

private:
    double elapsed_ = 0;
    std::array<std::shared_ptr<tessomar::Sprite>, 4> bees_;
    std::array<bool, 4> inFront_{true, true, true, true};
    std::shared_ptr<platform::Group> back_, fore_;
};

}  // namespace pb
