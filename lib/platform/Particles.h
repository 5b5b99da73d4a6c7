#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/ImageSheet.h"
#include "platform/Platform.h"
#include "platform/WeakHandle.h"

namespace platform {

// Downward acceleration of a particle of weight 1, content units per second squared.
inline constexpr double kParticleGravity = 980;

// Where a particle is born around its emitter.
enum class EmissionShape {
    Point,   // at the emitter
    Line,    // on a line across the emission direction, two radii long
    Circle,  // on the circle of the radius
    Disc,    // anywhere inside that circle
    Band,    // between the minimum radius and the radius
};

// "point", "line", "circle", "disc", "band"; nullopt for anything else.
std::optional<EmissionShape> emissionShapeByName(const std::string& name);

// How one kind of particle is born, moves and fades. Speeds in content units
// per second, angles in degrees, times in milliseconds.
struct ParticleProperties {
    EmissionShape shape = EmissionShape::Point;
    double radius = 0;
    double minRadius = 0;
    double speed = 0;
    double speedVariation = 0;      // a random amount from 0 to this is added
    double speedChange = 0;         // relative change of the speed per second
    double directionVariation = 0;  // spread centred on the emitter's rotation
    double weight = 0;              // times the gravity
    double lifetime = 1000;
    double rotation = 0;
    double rotationVariation = 0;  // a random whole amount up to this is added
    double rotationChange = 0;     // spin, degrees per second
    double scale = 1;
    double scaleVariation = 0;
    double opacity = 1;
    double fadeSpeed = 0;  // opacity per second once the delay is over; negative fades out
    double fadeDelay = 0;
    bool killOutsideScreen = true;
    int effectId = 0;  // the force fields with this id act on the type
};

// The images of a type: frames of one sheet, each particle showing one of
// them, drawn at random, at the size of its rectangle.
struct ParticleImage {
    std::shared_ptr<const ImageSheet> sheet;
    std::vector<int> frames;  // the sheet's frame numbers, from 1
};

struct ParticleTypeDef {
    std::string name;
    ParticleImage image;
    ParticleProperties properties;
};

// A defined type. Kept for the facility's whole life, so live particles can
// point at it even after the name is defined anew.
struct ParticleType {
    std::string name;
    ParticleImage image;
    ParticleProperties properties;
    // Half the diagonal of the largest frame: how far a particle of scale 1
    // reaches from its centre, whatever its rotation.
    double reach = 0;
};

// One live particle: position and velocity in the coordinates of the group
// that holds its emitter.
struct Particle {
    const ParticleType* type = nullptr;
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float rotation = 0;
    float scale = 1;
    float alpha = 1;
    float age = 0;            // milliseconds
    std::uint32_t frame = 0;  // index into the type's frame list
};

// The display node of an emitter: it stands where the emitter is (position,
// rotation and a scale that sizes the emission shape) and draws its
// particles in one go at its place in the tree. It is not drawn itself, and
// its particles live in its parent's coordinates, so moving the emitter
// leaves the particles already out where they are.
class ParticleBatch final : public DisplayObject {
public:
    NodeKind kind() const override { return NodeKind::Particles; }
    Bounds localBox() const override { return {}; }
    bool hitsLocal(Point) const override { return false; }
    // The particles on the screen, in content units.
    Bounds contentBounds() const override;

    const std::vector<Particle>& particles() const { return particles_; }
    // Around every particle, in the parent's coordinates.
    const Bounds& particleBounds() const { return bounds_; }

private:
    friend class Particles;
    friend class EmitterHandle;
    std::vector<Particle> particles_;
    Bounds bounds_;
};

// What an emitter emits of one type.
struct ParticleFeed {
    std::string type;
    // Particles per second while continuous; the number of particles of a one-shot start.
    double rate = 0;
    double durationMs = 1000;
    double delayMs = 0;
    // The facility's quantity factor does not thin this feed out.
    bool ignoreQuantity = false;
};

struct EmitterOptions {
    std::string name;
    double x = 0, y = 0;
    double rotation = 0;
    bool loop = false;       // starts again once every feed has ended
    Group* group = nullptr;  // where the emitter and its particles sit; the stage when absent
};

struct FollowOptions {
    double offsetX = 0, offsetY = 0;  // content units, added to the target's position
    bool autoRotate = false;          // turn with the target
    double rotation = 0;              // added to the target's rotation
};

enum class FieldMode { Attract, Reject, Kill, SoftRedirect, HardRedirect };

struct FieldOptions {
    std::string name;
    FieldMode mode = FieldMode::Attract;
    double x = 0, y = 0;  // content units
    double strength = 0;  // units/s² for attract and reject, degrees/s for a soft redirect
    double radius = 0;
    double rotation = 0;  // the direction redirects send particles in
    int effectId = 0;
    Group* group = nullptr;  // where its outline is drawn; the stage when absent
};

namespace detail {
struct EmitterState;
struct FieldState;
}  // namespace detail

extern template class WeakHandle<detail::EmitterState>;

// A named emitter; `active` until it is deleted.
class EmitterHandle : public WeakHandle<detail::EmitterState> {
public:
    using WeakHandle::WeakHandle;

    std::string name() const;
    // The emitter's node; nullptr once deleted.
    std::shared_ptr<ParticleBatch> displayObject() const;

    // False for a type the facility doesn't know. The rate is thinned by the
    // quantity factor of this moment, unless the feed ignores it.
    bool attach(const ParticleFeed& feed);
    void detachAll();
    // The rate of every feed of that type, thinned as in `attach`.
    void setRate(const std::string& type, double rate, bool ignoreQuantity = false);
    std::size_t feedCount() const;

    // Every feed starts after its delay; a one-shot start emits each feed's
    // whole rate at once (fractions dropped). Starting again restarts.
    void start(bool oneShot = false);
    void stop();
    // Emits no more; its particles live out their lifetimes, then its node
    // leaves the display, and `holder` (the emitter's own group) with it.
    void remove(std::shared_ptr<DisplayObject> holder = nullptr);
    // As `remove`, but feeds still under way first emit what falls due up to
    // their end (an automatic end that lands in the frame of the last emission).
    void retire(std::shared_ptr<DisplayObject> holder = nullptr);
    // True while a feed still has emission ahead.
    bool emitting() const;

    void setPosition(double x, double y);
    void setRotation(double degrees);
    // Each frame the emitter moves to the target's position (through its own
    // group's coordinates); it stops following when the target goes.
    void follow(const std::weak_ptr<DisplayObject>& target, const FollowOptions& options);
    void unfollow();

    std::size_t liveParticles() const;
    // Removes the particles it sent out, also after it was removed; the other
    // emitters' particles stay.
    void clearParticles();
};

extern template class WeakHandle<detail::FieldState>;

// A force field; `active` until it is removed.
class FieldHandle : public WeakHandle<detail::FieldState> {
public:
    using WeakHandle::WeakHandle;
    std::string name() const;
    // The outline; nullptr once deleted.
    std::shared_ptr<DisplayObject> displayObject() const;
    void setPosition(double x, double y);
    void remove();
};

// The particle-effects facility: named types made from property records with
// image-sheet frames, named emitters, and force fields. Each emitter keeps its
// particles in one flat array that is updated in place and drawn as one node,
// so thousands of particles cost no allocation per frame once warmed up.
class Particles {
public:
    explicit Particles(Platform& platform);
    ~Particles();
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // Defines or redefines a type; particles already out keep their old look.
    // False (and nothing defined) for a type without a sheet or frames.
    bool defineType(const ParticleTypeDef& def);
    const ParticleType* findType(const std::string& name) const;
    std::size_t typeCount() const { return byName_.size(); }

    EmitterHandle createEmitter(const EmitterOptions& options);
    FieldHandle createField(const FieldOptions& options);

    // The factor feeds are thinned by when they are attached (1 at start, 0..1).
    void setQuantityFactor(double factor);
    double quantityFactor() const { return quantity_; }

    // While frozen nothing is emitted, moved, aged or faded.
    void freeze() { frozen_ = true; }
    void wake() { frozen_ = false; }
    bool frozen() const { return frozen_; }
    // Removes every particle; emitters stay.
    void clear();

    // Updates every emitter and particle; the first call only sets the clock.
    void update(double nowMs);
    // From now on `update` runs in every frame's particle phase.
    void startAutoUpdate();
    bool autoUpdating() const { return hook_.has_value(); }

    std::size_t liveParticles() const;
    // Emitters still held by the facility (deleted ones until their particles end).
    std::size_t emitterCount() const { return emitters_.size(); }
    std::size_t fieldCount() const { return fields_.size(); }

private:
    friend class EmitterHandle;
    friend class FieldHandle;

    void updateEmitter(detail::EmitterState& e, double dtMs);
    void moveParticles(detail::EmitterState& e, double dtMs);
    bool applyFields(Particle& q, int effectId, float seconds) const;
    void runFeeds(detail::EmitterState& e, double dtMs);
    void emit(detail::EmitterState& e, const ParticleType& type, long count);
    void applyFollow(detail::EmitterState& e);
    void dropFinishedEmitters();
    double rate(const ParticleFeed& feed) const;
    float random();

    struct LocalField {
        const FieldOptions* options;
        double x, y;
    };

    Platform& platform_;
    std::vector<std::unique_ptr<ParticleType>> types_;
    std::map<std::string, const ParticleType*, std::less<>> byName_;
    std::vector<std::shared_ptr<detail::EmitterState>> emitters_;
    std::vector<std::shared_ptr<detail::FieldState>> fields_;
    std::vector<LocalField> localFields_;  // reused each frame
    double quantity_ = 1;
    bool frozen_ = false;
    std::optional<double> lastMs_;
    std::uint64_t rng_;
    // Its frame hook captures `this`: the platform owns the facility, and the
    // token goes with it, so the hook never outlives it.
    std::optional<Token> hook_;
};

}  // namespace platform
