/*
 * Creates a field in the platform's particle facility and ties it to an object's life: a positive
 * duration arms a timer that destroys the object, and onDestroy cancels that timer and removes the
 * field through the kept handle.
 */
#include "tessomar/ParticleFxField.h"

#include "tessomar/Context.h"
#include "tessomar/internal/NumberedNames.h"
#include "tnt/Tnt.h"

namespace tessomar {

namespace {

std::map<std::string, long>& nameCounters() {
    static std::map<std::string, long> counters;
    return counters;
}

// Names match exactly, so "Attract" or an empty mode also ends in the soft error and the fallback.
platform::FieldMode modeByName(const std::string& mode) {
    using M = platform::FieldMode;
    if (mode == "attract") return M::Attract;
    if (mode == "reject") return M::Reject;
    if (mode == "kill") return M::Kill;
    if (mode == "softRedirect") return M::SoftRedirect;
    if (mode == "hardRedirect") return M::HardRedirect;
    ctx().utils.softError("[Particles] Unknown field mode: " + mode);
    return M::Attract;
}

}  // namespace

std::shared_ptr<ParticleFxField> ParticleFxField::create(const Options& o) {
    auto self = make<ParticleFxField>();
    self->name = numberedName(nameCounters(), o.name.empty() ? "field" : o.name);
    self->handle_ = ctx().platform.particles().createField({.name = self->name,
                                                            .mode = modeByName(o.mode),
                                                            .x = o.position.x,
                                                            .y = o.position.y,
                                                            .strength = o.strength,
                                                            .radius = o.radius,
                                                            .rotation = o.rotation,
                                                            .effectId = o.id,
                                                            .group = o.group});
    // Zero or a negative duration arms no timer; the field then stays until it is stopped or
    // destroyed.
    if (o.duration > 0) {
        // The object holds the timer, so a strong pointer in the callback could form a cycle and
        // keep the field alive.
        std::weak_ptr<ParticleFxField> weak = self;
        // Seconds become milliseconds: 2.5 is passed as 2500.
        self->timer = tnt::newTimer(o.duration * 1000, [weak](const tnt::TimerEvent&) {
            if (const auto field = weak.lock(); field && field->alive()) field->destroy();
        });
    }
    return self;
}

void ParticleFxField::stop() {
    handle_.remove();
}

void ParticleFxField::onDestroy() {
    if (timer) timer->cancel();
    timer.reset();
    stop();
    Object::onDestroy();
}

}  // namespace tessomar
