/*
 * Runs the platform without a window, on a simulated clock, replayed input and off-screen
 * canvases. The clock moves only through advance() and setTime(), so simulated time doesn't depend
 * on the machine's speed. pollEvents() hands out the replay by frame number, while present() draws
 * nothing until measureDrawing() has opened the main canvas. The canvases are made when first
 * needed, with separate ones for plain and linearly filtered pictures, so their settings don't
 * touch the main one.
 */
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/SdlRenderer.h"

namespace platform {

namespace {

// A fixed 1/60 s step per frame, as fast as the machine allows; nothing is
// drawn, unless a benchmark measures drawing. Touches and keys come from `Platform::input()` or
// from a replay; screenshots are drawn off-screen on demand.
class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(std::vector<ReplayFrame> replay, MessageBoxes boxes)
        : replay_(std::move(replay)), boxes_(std::move(boxes)) {}
    std::string name() const override { return "headless"; }
    double nowMs() override { return nowMs_; }
    void advance() override { nowMs_ += kFrameStepMs; }
    void setTime(double ms) override { nowMs_ = ms; }
    void pollEvents(Platform& platform) override {
        // Entries for earlier frames are skipped, never delivered late. The replay must be in
        // ascending frame order, and a call delivers at most one entry, so everything for a frame
        // belongs in the same one.
        const long frame = platform.frameCount();
        while (next_ < replay_.size() && replay_[next_].frame < frame) ++next_;
        if (next_ == replay_.size() || replay_[next_].frame != frame) return;
        for (const auto& type : replay_[next_].systemEvents) platform.postSystemEvent(type);
        for (const auto& raw : replay_[next_].input) platform.input().queue(raw);
        ++next_;
    }
    void present(const Stage& stage) override {
        if (!drawing_) return;
        std::string error;
        canvas_->countPixels(counting_);
        // A failure switches drawing off, and later frames are skipped until measureDrawing()
        // opens the canvas again.
        drawing_ = canvas_->present(stage, readBack_, error);
        // Lets drawCost() report the main canvas again instead of the last windowFrame().
        lastCost_ = nullptr;
    }
    bool measureDrawing(bool readBack, std::string& error) override {
        readBack_ = readBack;
        if (!canvas_) canvas_ = std::make_unique<OffscreenCanvas>();
        // Counting comes back on with each call, so countPixels(false) has to follow
        // measureDrawing() to last.
        counting_ = true;
        drawing_ = canvas_->open(error);
        return drawing_;
    }
    void countPixels(bool on) override { counting_ = on; }
    const DrawCost* drawCost() const override {
        return lastCost_ ? lastCost_ : drawing_ ? canvas_->drawCost() : nullptr;
    }
    std::optional<Pixels> windowFrame(const Stage& stage, bool stillLayer,
                                      std::string& error) override {
        // A reference to the member itself, so the canvas made below is kept for later calls.
        auto& canvas = stillLayer ? canvas_ : plainCanvas_;
        if (!canvas) {
            canvas = std::make_unique<OffscreenCanvas>();
            canvas->keepStillLayer(stillLayer);
        }
        Pixels frame;
        if (!canvas->present(stage, false, error, &frame)) return std::nullopt;
        // Reached only on success; after a failed frame drawCost() keeps its earlier source.
        lastCost_ = canvas->drawCost();
        return frame;
    }
    std::optional<Pixels> linearFrame(const Stage& stage, bool window,
                                      std::string& error) override {
        if (!linearCanvas_) {
            linearCanvas_ = std::make_unique<OffscreenCanvas>();
            linearCanvas_->keepStillLayer(false);
            linearCanvas_->nearestOnPixels(false);
        }
        // Without `window` the stage goes through capture(); with it, through present() as
        // windowFrame() does.
        if (!window) return linearCanvas_->capture(stage, error);
        Pixels frame;
        if (!linearCanvas_->present(stage, false, error, &frame)) return std::nullopt;
        return frame;
    }
    std::optional<Pixels> capture(const Stage& stage, std::string& error,
                                  bool skipHidden) override {
        if (!canvas_) canvas_ = std::make_unique<OffscreenCanvas>();
        return canvas_->capture(stage, error, skipHidden);
    }
    std::optional<int> showMessageBox(const Alert& alert, std::string& error) override {
        // With no handler given, the answer is nullopt and `error` stays as it was.
        return boxes_ ? boxes_(alert, error) : std::nullopt;
    }

private:
    std::vector<ReplayFrame> replay_;
    MessageBoxes boxes_;
    std::size_t next_ = 0;
    double nowMs_ = 0;
    std::unique_ptr<OffscreenCanvas> canvas_;
    bool drawing_ = false;  // every frame, while a benchmark measures drawing
    bool readBack_ = true;
    // Tests: frames drawn whole, to set beside the window's.
    std::unique_ptr<OffscreenCanvas> plainCanvas_;
    // Tests: pictures with every sprite filtered linearly.
    std::unique_ptr<OffscreenCanvas> linearCanvas_;
    bool counting_ = true;
    const DrawCost* lastCost_ = nullptr;  // of the last windowFrame
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(std::vector<ReplayFrame> replay, MessageBoxes boxes) {
    return std::make_unique<HeadlessBackend>(std::move(replay), std::move(boxes));
}

}  // namespace platform
