/*
 * Plays frame sequences by turning elapsed time into steps of a 1-based position. play() puts the
 * sprite into the platform's SpriteAnimator, which holds it weakly and passes the time to
 * advance(), and that sends the notices as display events. Listeners may call back into the sprite
 * during a notice, so the calls that alter playback bump changes_, and advance() compares it
 * around a notice to see whether its own state is still current.
 */
#include "platform/SpriteObject.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"

namespace platform {

namespace {

// Frame times are sums of fixed steps; a hair's breadth early still counts.
constexpr double kTimeSlackMs = 1e-6;

double platformNow() {
    const auto* p = Platform::currentOrNull();
    return p ? p->millis() : 0;
}

}  // namespace

std::shared_ptr<SpriteObject> SpriteObject::create(
    std::shared_ptr<const ImageSheet> sheet, std::shared_ptr<const SpriteSequences> sequences) {
    auto s = std::make_shared<SpriteObject>();
    s->sheet_ = std::move(sheet);
    // A stand-by sequence with one frame keeps sequence() valid, since it indexes the list with
    // current_ = 0 unchecked.
    if (!sequences || sequences->empty())
        sequences =
            std::make_shared<const SpriteSequences>(SpriteSequences{SpriteSequence{"", {1}, 1}});
    s->sequences_ = std::move(sequences);
    return s;
}

bool SpriteObject::setSequence(const std::string& name) {
    const auto& list = *sequences_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name != name) continue;
        current_ = i;
        position_ = 1;
        intoFrameMs_ = 0;
        playing_ = false;
        fresh_ = true;
        beganDue_ = false;
        ++changes_;
        return true;
    }
    return false;
}

int SpriteObject::sheetFrame() const {
    const auto& frames = sequence().frames;
    if (frames.empty()) return 1;
    return frames[static_cast<std::size_t>(std::clamp(position_, 1, numFrames()) - 1)];
}

void SpriteObject::setFrame(int position) {
    position_ = std::clamp(position, 1, std::max(1, numFrames()));
    intoFrameMs_ = 0;
    ++changes_;
}

void SpriteObject::play() {
    if (!playing_) {
        playing_ = true;
        // Restarting the clock keeps the paused time out of the next step. A sprite already
        // playing keeps its clock, so a repeated play() loses no time.
        lastAdvanceMs_ = platformNow();
    }
    if (fresh_) {
        fresh_ = false;
        beganDue_ = true;
    }
    ++changes_;
    // After pause() the sprite stays listed until the next advance(), so animated_ keeps a quick
    // pause and play from listing it twice.
    if (!animated_) {
        if (auto* p = Platform::currentOrNull()) {
            animated_ = true;
            p->spriteAnimator().add(std::static_pointer_cast<SpriteObject>(shared_from_this()));
        }
    }
}

void SpriteObject::pause() {
    playing_ = false;
    ++changes_;
}

void SpriteObject::setTimeScale(double factor) {
    timeScale_ = std::max(0.0, factor);
}

void SpriteObject::notify(SpritePhase phase, double nowMs) {
    DisplayEvent e;
    e.name = "sprite";
    e.spritePhase = phase;
    e.frame = position_;
    e.time = nowMs;
    dispatchEvent(e);
}

bool SpriteObject::advance(double nowMs) {
    if (!playing_) {
        animated_ = false;
        return false;
    }
    const double dt = std::max(0.0, nowMs - lastAdvanceMs_);
    lastAdvanceMs_ = nowMs;
    if (beganDue_) {
        beganDue_ = false;
        const auto before = changes_;
        notify(SpritePhase::Began, nowMs);
        if (before != changes_) {
            if (!playing_) animated_ = false;
            return playing_;
        }
    }
    const int n = numFrames();
    // Leaving the list goes with animated_ = false, so that a later play() can add the sprite
    // again. playing_ stays true here.
    if (n <= 1) {
        animated_ = false;
        return false;
    }
    const double frameMs = sequence().timeMs / n;
    intoFrameMs_ += dt * timeScale_;
    // At most two passes are caught up after a long stall; the rest is skipped.
    int budget = 2 * n + 2;
    while (playing_ && intoFrameMs_ + kTimeSlackMs >= frameMs) {
        // With 4 frames the budget is 10 steps; fmod then keeps just the part of a frame left
        // over.
        if (--budget < 0) {
            intoFrameMs_ = std::fmod(intoFrameMs_, frameMs);
            break;
        }
        // The slack can admit a step slightly early, which would leave a tiny negative rest.
        intoFrameMs_ = std::max(0.0, intoFrameMs_ - frameMs);
        const bool wraps = position_ >= n;
        position_ = wraps ? 1 : position_ + 1;
        const auto before = changes_;
        notify(wraps ? SpritePhase::Loop : SpritePhase::Next, nowMs);
        if (before != changes_) break;
    }
    if (!playing_) animated_ = false;
    return playing_;
}

void SpriteAnimator::advance(double nowMs) {
    // A listener may start other sprites and so grow the list. Indexing survives the reallocation,
    // and the count taken first leaves newcomers for the next call.
    const auto n = sprites_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto sprite = sprites_[i].lock();
        if (!sprite || !sprite->advance(nowMs)) sprites_[i].reset();
    }
    std::erase_if(sprites_, [](const auto& w) { return w.expired(); });
}

}  // namespace platform
