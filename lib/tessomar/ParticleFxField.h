#pragma once

#include <memory>
#include <string>

#include "platform/Particles.h"
#include "tessomar/Object.h"
#include "tessomar/math/vec2.h"

namespace tnt {
class TntTimer;
}

namespace tessomar {

// A force field of the particle facility that attracts, rejects, kills or
// redirects the particles of the types with its effect id.
class ParticleFxField : public Object {
public:
    struct Options {
        std::string name = "field";  // the base of the unique name
        // "attract", "reject", "kill", "softRedirect" or "hardRedirect"
        std::string mode = "attract";
        vec2 position{0, 0};
        double strength = 0;
        double radius = 0;
        double rotation = 0;
        int id = 0;                        // the effect id of the types it acts on
        double duration = 0;               // seconds; above 0 the field ends itself after it
        platform::Group* group = nullptr;  // where its outline shows
    };

    // An unknown mode is a soft error; the field then attracts.
    static std::shared_ptr<ParticleFxField> create() { return create(Options{}); }
    static std::shared_ptr<ParticleFxField> create(const Options& options);
    ~ParticleFxField() override { handle_.remove(); }

    // Deletes the facility field, once.
    void stop();

    std::string name;
    std::shared_ptr<tnt::TntTimer> timer;
    const platform::FieldHandle& handle() const { return handle_; }

protected:
    void onDestroy() override;

private:
    platform::FieldHandle handle_;
};

}  // namespace tessomar
