/*
 * Emits, moves and culls particles for emitters placed in the display tree, and bends or kills
 * them with circular fields. Each update() follows the emitter's target, moves the particles
 * already out, then lets the feeds emit what has come due. Handles act on state shared with the
 * emitter and field lists, and emission needs a defined type, then attach(), then start().
 * Particles live in the coordinates of the batch's parent group, so moving an emitter leaves those
 * already out where they are. A removed emitter stays listed until it has stopped running and its
 * last particle is gone.
 */
#include "platform/Particles.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace platform {

namespace detail {

// One particle type being emitted. `rate` is worked out on attach and in setRate, so a later
// change of the quantity factor does not reach it by itself.
struct Feed {
    const ParticleType* type = nullptr;
    ParticleFeed given;  // as attached
    double rate = 0;     // after the quantity factor
    double elapsed = 0;
    // Continuous emission counts from the last rate change, so a new rate
    // neither repeats nor skips particles.
    double rateSince = 0;
    // Particles out before the last rate change. After 1000 ms at 10 per second, a change to 20
    // stores 10 here and 1000 in rateSince; at 1500 ms the total due is 10 + 20 * 0.5 = 20.
    long emittedBefore = 0;
    long emitted = 0;
    // Set when the feed has nothing more to emit in this run; runFeeds skips it until startFeeds
    // clears it.
    bool done = false;
};

// The target is held weakly, so following an object does not keep it alive.
struct Follow {
    std::weak_ptr<DisplayObject> target;
    FollowOptions options;
};

// `deleted` and `running` are independent: a retired emitter is deleted yet goes on emitting until
// its feeds end.
struct EmitterState {
    Particles* owner = nullptr;
    std::string name;
    std::shared_ptr<ParticleBatch> node;
    std::shared_ptr<DisplayObject> holder;  // leaves the display with the node
    std::vector<Feed> feeds;
    std::optional<Follow> follow;
    bool loop = false;
    bool oneShot = false;
    bool running = false;
    bool deleted = false;
    bool over() const { return deleted; }
};

// The options drive the physics, with x and y read as content coordinates; the outline just shows
// where the field is.
struct FieldState {
    FieldOptions options;
    std::shared_ptr<CircleShape> outline;
    bool deleted = false;
    bool over() const { return deleted; }
};

}  // namespace detail

// Instantiated here because both state types are complete at this point.
template class WeakHandle<detail::EmitterState>;
template class WeakHandle<detail::FieldState>;

namespace {

constexpr double kDegrees = M_PI / 180;
// A fading particle is dropped once its alpha falls below this.
constexpr float kVanishingOpacity = 0.01f;

// Direction of an angle: 0 points up the screen, positive angles turn clockwise.
Point heading(double degrees) {
    // The y axis points down, hence the minus: 0 degrees gives (0, -1) and 90 gives (1, 0).
    return {std::sin(degrees * kDegrees), -std::cos(degrees * kDegrees)};
}

// Uses the parent's transform, not the node's own, because particle positions already include the
// node's position and scale.
Affine parentToContent(const DisplayObject& node) {
    const Group* parent = node.parent();
    return parent ? parent->contentTransform() : Affine{};
}

// Rewinds each feed to the start of its delay. Without feeds the emitter does not count as
// running.
void startFeeds(detail::EmitterState& e) {
    for (auto& f : e.feeds) {
        f.elapsed = 0;
        f.rateSince = 0;
        f.emittedBefore = 0;
        f.emitted = 0;
        f.done = false;
    }
    e.running = !e.feeds.empty();
}

// One SplitMix64 step: the state advances by a fixed odd constant and a mixed copy is returned, so
// any seed works, zero included.
std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Half the diagonal of the largest frame, which covers the image at any rotation: a 6 by 8 frame
// gives 5. Callers multiply it by the particle's scale.
double reachOf(const ParticleImage& image) {
    double reach = 0;
    for (const int n : image.frames) {
        const FrameRect& f = image.sheet->frame(n);
        reach = std::max(reach, std::hypot(f.width, f.height) / 2);
    }
    return reach;
}

}  // namespace

std::optional<EmissionShape> emissionShapeByName(const std::string& name) {
    if (name == "point") return EmissionShape::Point;
    if (name == "line") return EmissionShape::Line;
    if (name == "circle") return EmissionShape::Circle;
    if (name == "disc") return EmissionShape::Disc;
    if (name == "band") return EmissionShape::Band;
    return std::nullopt;
}

// Transforms all four corners, since under a rotated parent any of them can become an extreme.
Bounds ParticleBatch::contentBounds() const {
    Bounds out;
    if (bounds_.empty) return out;
    const Affine t = parentToContent(*this);
    for (Point p : {Point{bounds_.xMin, bounds_.yMin}, Point{bounds_.xMax, bounds_.yMin},
                    Point{bounds_.xMin, bounds_.yMax}, Point{bounds_.xMax, bounds_.yMax}})
        out.add(t.apply(p));
    return out;
}

// --- handles ---------------------------------------------------------------

std::string EmitterHandle::name() const {
    return withState([](const detail::EmitterState& s) { return s.name; });
}

std::shared_ptr<ParticleBatch> EmitterHandle::displayObject() const {
    return with([](const detail::EmitterState& s) { return s.node; });
}

// False, with nothing attached, when the type is unknown. The feed keeps the type as defined now,
// even if the name is defined again later. Negative or NaN times become 0, while an infinite
// duration keeps the feed going until it is stopped.
bool EmitterHandle::attach(const ParticleFeed& feed) {
    return with([&feed](detail::EmitterState& s) {
        const ParticleType* type = s.owner->findType(feed.type);
        if (!type) return false;
        detail::Feed f;
        f.type = type;
        f.given = feed;
        f.given.durationMs = std::max(0.0, feed.durationMs);
        f.given.delayMs = std::max(0.0, feed.delayMs);
        f.rate = s.owner->rate(feed);
        f.done = true;  // idle until the next start
        s.feeds.push_back(f);
        return true;
    });
}

// Particles already out live on; just the emission ends.
void EmitterHandle::detachAll() {
    with([](detail::EmitterState& s) {
        s.feeds.clear();
        s.running = false;
    });
}

// Changes every feed of that type name. The count so far and the current time become the new
// baseline; during the delay that time is held at 0, so emission still begins when the delay ends.
void EmitterHandle::setRate(const std::string& type, double rate, bool ignoreQuantity) {
    with([&](detail::EmitterState& s) {
        for (auto& f : s.feeds) {
            if (f.given.type != type) continue;
            f.given.rate = rate;
            f.given.ignoreQuantity = ignoreQuantity;
            f.rate = s.owner->rate(f.given);
            f.emittedBefore = f.emitted;
            f.rateSince = std::max(0.0, f.elapsed - f.given.delayMs);
        }
    });
}

std::size_t EmitterHandle::feedCount() const {
    return with([](const detail::EmitterState& s) { return s.feeds.size(); });
}

// Restarts all feeds from zero, including any still in progress.
void EmitterHandle::start(bool oneShot) {
    with([oneShot](detail::EmitterState& s) {
        s.oneShot = oneShot;
        startFeeds(s);
        // Feeds without a delay begin at once; a frozen facility waits for its wake.
        if (!s.owner->frozen()) {
            // Follow first, so that a burst without delay is born at the target's present place.
            // The zero-length step lets such a burst out now, while a continuous feed merely
            // begins counting.
            s.owner->applyFollow(s);
            s.owner->runFeeds(s, 0);
        }
    });
}

// Ends the run without touching live particles. A looping emitter does not restart either, because
// runFeeds returns before its loop step once `running` is false.
void EmitterHandle::stop() {
    with([](detail::EmitterState& s) {
        s.running = false;
        for (auto& f : s.feeds) f.done = true;
    });
}

// Stops emission at once but lets live particles finish; the node and `holder` leave the display
// after the last one.
void EmitterHandle::remove(std::shared_ptr<DisplayObject> holder) {
    with([&holder](detail::EmitterState& s) {
        s.holder = std::move(holder);
        s.deleted = true;
        s.running = false;
        s.feeds.clear();
        s.follow.reset();
        // Finishes the removal now if no particles are out. Kept last, as it may release the
        // list's reference to this state.
        s.owner->dropFinishedEmitters();
    });
}

// Gentler than remove(): feeds in progress run to the end of their duration first. An idle emitter
// has nothing to wait for and is removed directly.
void EmitterHandle::retire(std::shared_ptr<DisplayObject> holder) {
    const bool running = with([](const detail::EmitterState& s) { return s.running; });
    if (!running) {
        remove(std::move(holder));
        return;
    }
    with([&holder](detail::EmitterState& s) {
        s.holder = std::move(holder);
        s.deleted = true;
        // Without this, runFeeds would restart the feeds and the emitter would never finish.
        s.loop = false;
    });
}

bool EmitterHandle::emitting() const {
    return with([](const detail::EmitterState& s) { return s.running; });
}

// While a target is followed, the next update overwrites this position.
void EmitterHandle::setPosition(double x, double y) {
    with([x, y](detail::EmitterState& s) {
        s.node->x = x;
        s.node->y = y;
    });
}

void EmitterHandle::setRotation(double degrees) {
    with([degrees](detail::EmitterState& s) { s.node->rotation = degrees; });
}

// Takes effect at once, without waiting for the next update.
void EmitterHandle::follow(const std::weak_ptr<DisplayObject>& target,
                           const FollowOptions& options) {
    with([&](detail::EmitterState& s) {
        s.follow = detail::Follow{target, options};
        s.owner->applyFollow(s);
    });
}

void EmitterHandle::unfollow() {
    with([](detail::EmitterState& s) { s.follow.reset(); });
}

std::size_t EmitterHandle::liveParticles() const {
    return withState([](const detail::EmitterState& s) { return s.node->particles().size(); });
}

// Bounds are reset together with the list they describe. A removed emitter may have been waiting
// just for these particles, so it can be dropped now.
void EmitterHandle::clearParticles() {
    withState([](detail::EmitterState& s) {
        s.node->particles_.clear();
        s.node->bounds_ = Bounds{};
        s.owner->dropFinishedEmitters();
    });
}

std::string FieldHandle::name() const {
    return withState([](const detail::FieldState& s) { return s.options.name; });
}

std::shared_ptr<DisplayObject> FieldHandle::displayObject() const {
    return with(
        [](const detail::FieldState& s) -> std::shared_ptr<DisplayObject> { return s.outline; });
}

// Both must move together: moveParticles reads the options, while the display shows the outline.
void FieldHandle::setPosition(double x, double y) {
    with([x, y](detail::FieldState& s) {
        s.options.x = s.outline->x = x;
        s.options.y = s.outline->y = y;
    });
}

// The state is only marked here; moveParticles ignores it until a later sweep erases it from the
// list.
void FieldHandle::remove() {
    with([](detail::FieldState& s) {
        s.deleted = true;
        s.outline->removeSelf();
    });
}

// --- the facility ------------------------------------------------------------

// Particles draw from a generator of their own, so the number of particles
// (which the quantity factor changes with the frame rate) never shifts the
// game's random sequence.
Particles::Particles(Platform& platform)
    : platform_(platform),
      rng_(platform.options().seed.value_or(static_cast<std::uint64_t>(std::time(nullptr))) ^
           0x5061727469636c65ull) {}

// Batches must leave the display before the types are destroyed, because their particles hold raw
// pointers into types_.
Particles::~Particles() {
    for (auto& e : emitters_) e->node->removeSelf();
    for (auto& f : fields_) f->outline->removeSelf();
}

// Refuses a type without a sheet or frames; emit relies on there being at least one frame.
bool Particles::defineType(const ParticleTypeDef& def) {
    if (!def.image.sheet || def.image.frames.empty()) return false;
    auto type = std::make_unique<ParticleType>(
        ParticleType{def.name, def.image, def.properties, reachOf(def.image)});
    // Defining a name again redirects later lookups. The earlier type stays in types_, so feeds
    // and live particles pointing at it remain valid, and holding each type by unique_ptr keeps
    // its address fixed as the vector grows.
    byName_[def.name] = type.get();
    types_.push_back(std::move(type));
    return true;
}

const ParticleType* Particles::findType(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

// The new emitter is on display but idle: it has no feeds and is not running. Without a group it
// goes on the stage.
EmitterHandle Particles::createEmitter(const EmitterOptions& options) {
    auto state = std::make_shared<detail::EmitterState>();
    state->owner = this;
    state->name = options.name;
    state->loop = options.loop;
    state->node = std::make_shared<ParticleBatch>();
    state->node->name = options.name;
    state->node->x = options.x;
    state->node->y = options.y;
    state->node->rotation = options.rotation;
    Group& group = options.group ? *options.group : platform_.stage();
    group.insert(state->node);
    emitters_.push_back(state);
    return EmitterHandle(state);
}

FieldHandle Particles::createField(const FieldOptions& options) {
    auto state = std::make_shared<detail::FieldState>();
    state->options = options;
    state->options.radius = std::max(0.0, options.radius);
    state->outline = CircleShape::create(state->options.radius);
    state->outline->name = options.name;
    state->outline->x = options.x;
    state->outline->y = options.y;
    state->outline->fill.colour = Rgba{0, 0, 0, 0};
    state->outline->strokeWidth = 0.5;
    state->outline->strokeColour = Rgba{1, 0, 1, 0.75f};
    Group& group = options.group ? *options.group : platform_.stage();
    group.insert(state->outline);
    fields_.push_back(state);
    // Swept here as well, since update() returns before its own sweep while frozen.
    std::erase_if(fields_, [](const auto& f) { return f->deleted; });
    return FieldHandle(state);
}

namespace {
// Far above a busy scene (a few thousand particles): a rate or a burst asking
// for more is cut to these, not allocated.
constexpr double kMaxRate = 10000;
constexpr std::size_t kMaxBatchParticles = 20000;
}  // namespace

// A NaN or infinite factor counts as 1 and a negative one as 0.
void Particles::setQuantityFactor(double factor) {
    quantity_ = std::isfinite(factor) ? std::max(0.0, factor) : 1.0;
}

// The cap comes after the factor: 8000 with a factor of 2 gives 10000, not 16000, and with
// ignoreQuantity it stays 8000. A negative or non-finite rate gives 0.
double Particles::rate(const ParticleFeed& feed) const {
    const double r = std::isfinite(feed.rate) ? std::max(0.0, feed.rate) : 0.0;
    return std::min(feed.ignoreQuantity ? r : r * quantity_, kMaxRate);
}

// Empties the batches without stopping emission, so running emitters fill them again.
void Particles::clear() {
    for (auto& e : emitters_) {
        e->node->particles_.clear();
        e->node->bounds_ = Bounds{};
    }
    dropFinishedEmitters();
}

// A second call does nothing, which keeps update() from being hooked in twice per frame.
void Particles::startAutoUpdate() {
    if (hook_) return;
    hook_ = platform_.addFrameHook(FramePhase::Particles, [this](double nowMs) { update(nowMs); });
}

std::size_t Particles::liveParticles() const {
    std::size_t n = 0;
    for (const auto& e : emitters_) n += e->node->particles_.size();
    return n;
}

float Particles::random() {
    // Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 up to but not
    // including 1; rounding cannot push it to 1.
    return static_cast<float>(splitmix(rng_) >> 40) * (1.0f / 16777216.0f);
}

// The first call only sets the time base.
void Particles::update(double nowMs) {
    if (!lastMs_) {
        lastMs_ = nowMs;
        return;
    }
    const double dt = nowMs - *lastMs_;
    // Recorded even while frozen, so that thawing does not produce one huge step covering the
    // whole pause.
    lastMs_ = nowMs;
    if (frozen_ || dt <= 0) return;
    std::erase_if(fields_, [](const auto& f) { return f->deleted; });
    for (std::size_t i = 0; i < emitters_.size(); ++i) updateEmitter(*emitters_[i], dt);
    dropFinishedEmitters();
}

// The order matters: following first puts this frame's newborns at the target's current place.
void Particles::updateEmitter(detail::EmitterState& e, double dtMs) {
    applyFollow(e);
    // Particles already out move first; this frame's newborns start at the emitter.
    moveParticles(e, dtMs);
    runFeeds(e, dtMs);
}

void Particles::applyFollow(detail::EmitterState& e) {
    if (!e.follow) return;
    const auto target = e.follow->target.lock();
    // A target that is gone ends the following, and the emitter stays where it last was.
    if (!target || target->removed()) {
        e.follow.reset();
        return;
    }
    const auto& o = e.follow->options;
    // The offset is added in content coordinates, so the target's rotation and scale do not turn
    // or stretch it. The sum is then converted to the parent's space, where the node's x and y are
    // measured.
    Point at = target->localToContent({0, 0});
    at.x += o.offsetX;
    at.y += o.offsetY;
    if (const Group* parent = e.node->parent())
        if (const auto local = parent->contentToLocal(at)) at = *local;
    e.node->x = at.x;
    e.node->y = at.y;
    if (o.autoRotate) e.node->rotation = target->rotation + o.rotation;
}

void Particles::runFeeds(detail::EmitterState& e, double dtMs) {
    if (!e.running) return;
    // True while some feed is still in its delay or duration; otherwise the run is over.
    bool ahead = false;
    for (auto& f : e.feeds) {
        if (f.done) continue;
        f.elapsed += dtMs;
        if (f.elapsed < f.given.delayMs) {
            ahead = true;
            continue;
        }
        if (e.oneShot) {
            // In a one-shot the rate is a count, not a speed: 50 releases 50 particles together,
            // and the duration is ignored.
            emit(e, *f.type, static_cast<long>(std::floor(f.rate)));
            f.done = true;
            continue;
        }
        // Capped at the duration so a long frame cannot overrun it: at 20 per second for 500 ms, a
        // feed seen at 700 ms still ends with 10 particles.
        const double active = std::min(f.elapsed - f.given.delayMs, f.given.durationMs);
        // The epsilon keeps 20 per second over 60 frames of 1/60 s at 20, not 19.
        const long due =
            f.emittedBefore +
            static_cast<long>(std::floor(f.rate * (active - f.rateSince) / 1000 + 1e-9));
        // Emits the difference from a running total, so fractions carry over: at 20 per second
        // with 16 ms frames, three frames give 0.96 and no particle, the fourth 1.28 and one.
        if (due > f.emitted) emit(e, *f.type, due - f.emitted);
        // Counts what was due even if emit cut it at the batch limit, so the shortfall is not made
        // up later.
        f.emitted = std::max(f.emitted, due);
        if (f.elapsed - f.given.delayMs >= f.given.durationMs)
            f.done = true;
        else
            ahead = true;
    }
    if (ahead) return;
    e.running = false;
    // A loop starts over with the delays included and emits again from the next update.
    if (e.loop) startFeeds(e);
}

// Appends up to `count` particles at the node's current position, drawing each property from the
// type's ranges.
void Particles::emit(detail::EmitterState& e, const ParticleType& type, long count) {
    // A batch never grows past its bound, whatever rate it was asked for.
    const auto room = kMaxBatchParticles - std::min(kMaxBatchParticles, e.node->particles_.size());
    count = std::min(count, static_cast<long>(room));
    if (count <= 0) return;
    const ParticleProperties& p = type.properties;
    const ParticleBatch& node = *e.node;
    const double facing = node.rotation;
    // A line emitter spreads at right angles to its facing: facing up, the line is horizontal.
    const Point across = heading(facing + 90);
    const auto frames = static_cast<std::uint32_t>(type.image.frames.size());
    auto& out = e.node->particles_;
    for (long i = 0; i < count; ++i) {
        Point offset{0, 0};
        switch (p.shape) {
            case EmissionShape::Point:
                break;
            case EmissionShape::Line: {
                // Spans both sides of the centre, from -radius to +radius.
                const double t = (random() * 2 - 1) * p.radius;
                offset = {across.x * t, across.y * t};
                break;
            }
            case EmissionShape::Circle:
            case EmissionShape::Disc:
            case EmissionShape::Band: {
                double r = p.radius;
                // The square root spreads particles evenly over the area; a plain random radius
                // would crowd the centre. A draw of 0.25 lands at half the radius.
                if (p.shape == EmissionShape::Disc) r = p.radius * std::sqrt(random());
                if (p.shape == EmissionShape::Band) {
                    // Even over the ring's area as well: with radii 3 and 5, a draw of 0.5 gives
                    // sqrt(9 + 0.5 * 16), about 4.12.
                    const double lo = p.minRadius * p.minRadius, hi = p.radius * p.radius;
                    r = std::sqrt(lo + random() * (hi - lo));
                }
                const Point d = heading(random() * 360.0);
                offset = {d.x * r, d.y * r};
                break;
            }
        }
        // Centred on the facing: a variation of 90 spreads 45 degrees to either side. The speed
        // variation, by contrast, only adds to the base speed when positive.
        const double direction = facing + (random() - 0.5) * p.directionVariation;
        const double speed = p.speed + random() * p.speedVariation;
        const Point v = heading(direction);
        Particle q;
        q.type = &type;
        // Scaled but not rotated here: the line's offset already includes the facing, and the
        // round shapes look the same at any angle.
        q.x = static_cast<float>(node.x + offset.x * node.xScale);
        q.y = static_cast<float>(node.y + offset.y * node.yScale);
        q.vx = static_cast<float>(v.x * speed);
        q.vy = static_cast<float>(v.y * speed);
        const double spread = std::floor(std::max(0.0, p.rotationVariation));
        // Steps in whole degrees with both ends included: a variation of 10 adds 0 to 10.
        q.rotation = static_cast<float>(p.rotation + std::floor(random() * (spread + 1)) + facing);
        q.scale = static_cast<float>(p.scale + random() * p.scaleVariation);
        q.alpha = static_cast<float>(std::min(1.0, p.opacity));
        // Holds the index at the last frame at most; defineType guarantees that `frames - 1` does
        // not wrap below zero.
        q.frame = std::min(frames - 1, static_cast<std::uint32_t>(random() * frames));
        // moveParticles has already rebuilt the bounds this frame, so newborns must extend them
        // here or they would lie outside until the next update.
        const double r = type.reach * std::abs(q.scale);
        e.node->bounds_.add(Point{q.x - r, q.y - r});
        e.node->bounds_.add(Point{q.x + r, q.y + r});
        out.push_back(q);
    }
}

namespace {

// What one frame does to the particles of a type, worked out once per run of
// particles of that type.
struct Motion {
    float lifetime, damping, gravity, spin, fadeSpeed, fadeDelay, reach;
    bool fades, kill;
    int effectId;

    Motion(const ParticleType& type, float seconds) {
        const ParticleProperties& p = type.properties;
        lifetime = static_cast<float>(p.lifetime);
        // Held at 0 so a strong slowdown stops a particle instead of reversing it: -2 over 0.6 s
        // would give -0.2.
        damping = std::max(0.0f, 1 + static_cast<float>(p.speedChange) * seconds);
        gravity = static_cast<float>(p.weight * kParticleGravity) * seconds;
        spin = static_cast<float>(p.rotationChange) * seconds;
        // Per millisecond, to match ages and frame times. A negative speed fades out, a positive
        // one fades in.
        fadeSpeed = static_cast<float>(p.fadeSpeed) / 1000;
        fadeDelay = static_cast<float>(p.fadeDelay);
        reach = static_cast<float>(type.reach);
        fades = p.fadeSpeed != 0;
        kill = p.killOutsideScreen;
        effectId = p.effectId;
    }
};

}  // namespace

// False when a kill field took the particle.
bool Particles::applyFields(Particle& q, int effectId, float seconds) const {
    // moveParticles has already converted these positions to the particles' space. Fields act in
    // list order, each on the velocity the previous one left.
    for (const auto& f : localFields_) {
        if (f.options->effectId != effectId) continue;
        const double dx = f.x - q.x, dy = f.y - q.y, d2 = dx * dx + dy * dy;
        if (d2 > f.options->radius * f.options->radius) continue;
        const double d = std::sqrt(d2);
        const double speed = std::hypot(q.vx, q.vy);
        switch (f.options->mode) {
            case FieldMode::Attract:
            case FieldMode::Reject: {
                // At the exact centre there is no direction to push in, and the division below
                // would be by zero.
                if (d <= 0) break;
                // Dividing by the distance makes the push equally strong anywhere in the radius.
                // With strength 100, 0.1 s and an offset of (3, 4), k is 2 and the velocity
                // changes by (6, 8), which is 10 long.
                const double k = (f.options->mode == FieldMode::Attract ? 1 : -1) *
                                 f.options->strength * seconds / d;
                q.vx += static_cast<float>(dx * k);
                q.vy += static_cast<float>(dy * k);
                break;
            }
            case FieldMode::Kill:
                return false;
            case FieldMode::SoftRedirect: {
                // The inverse of heading(): recovers the angle of travel from the velocity.
                const double now = std::atan2(q.vx, -q.vy) / kDegrees;
                const double most = f.options->strength * seconds;
                // remainder picks the shorter way round: from 10 to 350 degrees it turns by -20,
                // not 340. The clamp limits how much of that happens this frame, and the speed is
                // kept.
                const double turn =
                    std::clamp(std::remainder(f.options->rotation - now, 360.0), -most, most);
                const Point v = heading(now + turn);
                q.vx = static_cast<float>(v.x * speed);
                q.vy = static_cast<float>(v.y * speed);
                break;
            }
            case FieldMode::HardRedirect: {
                const Point v = heading(f.options->rotation);
                q.vx = static_cast<float>(v.x * speed);
                q.vy = static_cast<float>(v.y * speed);
                break;
            }
        }
    }
    return true;
}

// Ages, moves, fades and culls in place: survivors keep their order, so
// overlapping particles don't swap places from one frame to the next.
void Particles::moveParticles(detail::EmitterState& e, double dtMs) {
    auto& parts = e.node->particles_;
    e.node->bounds_ = Bounds{};
    if (parts.empty()) return;
    const float s = static_cast<float>(dtMs / 1000);
    const float dt = static_cast<float>(dtMs);
    const Affine toContent = parentToContent(*e.node);
    const float ta = static_cast<float>(toContent.a), tb = static_cast<float>(toContent.b);
    const float tc = static_cast<float>(toContent.c), td = static_cast<float>(toContent.d);
    const float tx = static_cast<float>(toContent.tx), ty = static_cast<float>(toContent.ty);
    const Viewport& vp = platform_.stage().viewport;
    const float left = static_cast<float>(vp.screenOriginX());
    const float top = static_cast<float>(vp.screenOriginY());
    const float right = left + static_cast<float>(vp.actualContentWidth());
    const float bottom = top + static_cast<float>(vp.actualContentHeight());

    // Fields act in the emitter's group, where the particles live.
    localFields_.clear();
    if (!fields_.empty()) {
        const auto inverse = toContent.inverse();
        for (const auto& f : fields_) {
            // If the group's transform cannot be inverted, the field has no position in particle
            // space and is left out for this batch.
            if (f->deleted || !inverse) continue;
            const Point at = inverse->apply({f->options.x, f->options.y});
            localFields_.push_back({&f->options, at.x, at.y});
        }
    }
    const bool anyField = !localFields_.empty();

    float xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
    const ParticleType* type = nullptr;
    std::optional<Motion> m;
    std::size_t kept = 0;
    for (std::size_t i = 0, n = parts.size(); i < n; ++i) {
        Particle q = parts[i];
        // Neighbouring particles of one type share the worked-out Motion; it is rebuilt only where
        // the type changes.
        if (q.type != type) {
            type = q.type;
            m.emplace(*type, s);
        }
        q.age += dt;
        if (q.age >= m->lifetime) continue;
        // Velocity is settled first, fields included, and the position then moves by the new
        // value.
        q.vx *= m->damping;
        q.vy = q.vy * m->damping + m->gravity;
        if (anyField && !applyFields(q, m->effectId, s)) continue;
        q.x += q.vx * s;
        q.y += q.vy * s;
        q.rotation += m->spin;
        if (m->fades && q.age > m->fadeDelay) {
            // On the frame that crosses the delay, only the part after it counts: with a delay of
            // 100, an age of 110 and a 16 ms frame, 10 ms of fading apply.
            const float fading = std::min(dt, q.age - m->fadeDelay);
            q.alpha = std::min(1.0f, q.alpha + m->fadeSpeed * fading);
            if (q.alpha < kVanishingOpacity) continue;
        }
        const float r = m->reach * std::abs(q.scale);
        if (m->kill) {
            // Born outside and heading in (leaves from above the top edge) lives on.
            const float cx = ta * q.x + tc * q.y + tx, cy = tb * q.x + td * q.y + ty;
            // The velocity is turned into content space too, without the translation, so its signs
            // can be compared with the screen edges. A particle is culled when it lies wholly past
            // an edge and is not moving back towards it.
            const float vx = ta * q.vx + tc * q.vy, vy = tb * q.vx + td * q.vy;
            if ((cx + r < left && vx <= 0) || (cx - r > right && vx >= 0) ||
                (cy + r < top && vy <= 0) || (cy - r > bottom && vy >= 0))
                continue;
        }
        xMin = std::min(xMin, q.x - r);
        yMin = std::min(yMin, q.y - r);
        xMax = std::max(xMax, q.x + r);
        yMax = std::max(yMax, q.y + r);
        // `kept` never passes `i`, so no unread particle is overwritten.
        parts[kept++] = q;
    }
    parts.resize(kept);
    // With no survivors the limits are still infinite, so the bounds must stay empty.
    if (kept > 0) {
        e.node->bounds_.add(Point{xMin, yMin});
        e.node->bounds_.add(Point{xMax, yMax});
    }
}

// Erases an emitter once it is deleted, no longer running and out of particles, taking its node
// and any holder off the display at that moment.
void Particles::dropFinishedEmitters() {
    std::erase_if(emitters_, [](const auto& e) {
        if (!e->deleted || e->running || !e->node->particles_.empty()) return false;
        e->node->removeSelf();
        if (e->holder) e->holder->removeSelf();
        return true;
    });
}

}  // namespace platform
