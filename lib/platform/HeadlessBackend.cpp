#include "platform/Backend.h"
#include "platform/Platform.h"
#include "platform/SdlRenderer.h"

namespace platform {

namespace {

// A fixed 1/60 s step per frame, as fast as the machine allows; nothing is
// drawn. Touches and keys come from `Platform::input()`; screenshots are drawn
// off-screen on demand.
class HeadlessBackend final : public Backend {
public:
    std::string name() const override { return "headless"; }
    double nowMs() override { return nowMs_; }
    void advance() override { nowMs_ += kFrameStepMs; }
    void setTime(double ms) override { nowMs_ = ms; }
    void pollEvents(Platform&) override {}
    void present(const Stage&) override {}
    std::optional<Pixels> capture(const Stage& stage, std::string& error) override {
        if (!canvas_) canvas_ = std::make_unique<OffscreenCanvas>();
        return canvas_->capture(stage, error);
    }

private:
    double nowMs_ = 0;
    std::unique_ptr<OffscreenCanvas> canvas_;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace platform
