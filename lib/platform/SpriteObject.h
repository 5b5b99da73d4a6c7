#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/ImageSheet.h"

namespace platform {

// A named frame list of a sheet: the frames in play order (repeats allowed)
// and the time of one pass. Sequences loop forever; ends are decided by
// whoever listens to the notices.
struct SpriteSequence {
    std::string name;
    std::vector<int> frames;  // sheet frame numbers
    double timeMs = 1;        // one pass
};

using SpriteSequences = std::vector<SpriteSequence>;

// An animated image of a sheet. While it plays, the platform advances it in
// the sprite phase of every frame and sends it the notices "sprite" with the
// phase "began" (the first frame after `play` of a fresh sequence), "next"
// (a new frame) or "loop" (back at the first frame after the last), and the
// frame's position in the sequence. A one-frame sequence never advances.
class SpriteObject : public DisplayObject {
public:
    static std::shared_ptr<SpriteObject> create(std::shared_ptr<const ImageSheet> sheet,
                                                std::shared_ptr<const SpriteSequences> sequences);

    NodeKind kind() const override { return NodeKind::Sprite; }
    // The current frame's size in content units.
    double width() const override { return frameRect().width; }
    double height() const override { return frameRect().height; }

    // Shows the sequence of that name from its first frame, paused; false
    // (and nothing changes) when there is none.
    bool setSequence(const std::string& name);
    const SpriteSequence& sequence() const { return (*sequences_)[current_]; }
    // The position in the current sequence, from 1.
    int frame() const { return position_; }
    int numFrames() const { return static_cast<int>(sequence().frames.size()); }
    // Shows that position (clamped to the sequence); the next one follows a
    // whole frame later.
    void setFrame(int position);
    // Starts or continues the animation.
    void play();
    void pause();
    bool isPlaying() const { return playing_; }
    // Animation speed factor; 0 stands still.
    void setTimeScale(double factor);
    double timeScale() const { return timeScale_; }

    const ImageSheet& sheet() const { return *sheet_; }
    // The sheet frame now shown.
    int sheetFrame() const;
    const FrameRect& frameRect() const { return sheet_->frame(sheetFrame()); }

    // Moves the animation on to `nowMs` and sends the notices that fall due.
    // False once the sprite no longer needs the animator.
    bool advance(double nowMs);

private:
    void notify(SpritePhase phase, double nowMs);

    std::shared_ptr<const ImageSheet> sheet_;
    std::shared_ptr<const SpriteSequences> sequences_;
    std::size_t current_ = 0;
    int position_ = 1;
    bool playing_ = false;
    bool fresh_ = true;  // no "began" sent for the current sequence yet
    bool beganDue_ = false;
    bool animated_ = false;  // in the animator's list
    double timeScale_ = 1;
    double intoFrameMs_ = 0;  // time shown on the current frame
    double lastAdvanceMs_ = 0;
    std::uint64_t changes_ = 0;  // bumped by what a listener may do inside a notice
};

// The playing sprites of one platform, advanced in its sprite phase.
class SpriteAnimator {
public:
    void add(std::weak_ptr<SpriteObject> sprite) { sprites_.push_back(std::move(sprite)); }
    void advance(double nowMs);
    std::size_t size() const { return sprites_.size(); }

private:
    std::vector<std::weak_ptr<SpriteObject>> sprites_;
};

}  // namespace platform
