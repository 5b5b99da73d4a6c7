#include "platform/Backend.h"
#include "platform/Platform.h"

namespace platform {

namespace {

// A fixed 1/60 s step per frame, as fast as the machine allows; nothing is drawn.
class HeadlessBackend final : public Backend {
public:
    std::string name() const override { return "headless"; }
    double nowMs() override { return nowMs_; }
    void advance() override { nowMs_ += kFrameStepMs; }
    void setTime(double ms) override { nowMs_ = ms; }
    void pollEvents(Platform&) override {}
    void present(const Stage&) override {}

private:
    double nowMs_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace platform
