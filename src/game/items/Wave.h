#pragma once
// Stand-in until the ripple lands from the HUD work: the real one replaces this file.
#include <memory>
#include <string>
#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/math/vec2.h"
namespace pb {
class Wave : public tessomar::Object {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
        std::string animation = "lily";
        double duration = 3;
    };
    static std::shared_ptr<Wave> create(const Options& o) {
        auto w = std::make_shared<Wave>();
        if (o.group) {
            auto r = platform::Group::create();
            r->x = o.position.x;
            r->y = o.position.y;
            o.group->insert(r);
        }
        return w;
    }
};
}  // namespace pb
