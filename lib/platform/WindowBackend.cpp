#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Backend.h"
#include "platform/Platform.h"

namespace platform {

namespace {

// An SDL2 window showing the 320 x 200 content letterboxed, at 60 frames a second.
class WindowBackend final : public Backend {
  public:
    ~WindowBackend() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool open(Platform& platform, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return false;
        }
        const auto& device = platform.device();
        window_ = SDL_CreateWindow("Pounceberry", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   device.pixelWidth, device.pixelHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
            maxTexture_ = std::max(info.max_texture_width, info.max_texture_height);
        start_ = SDL_GetPerformanceCounter();
        nextFrame_ = 0;
        return true;
    }

    std::string name() const override { return "window"; }

    double nowMs() override {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void pollEvents(Platform& platform) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                platform.postSystemEvent("applicationExit");
            } else if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        setSuspended(platform, true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        setSuspended(platform, false);
                        break;
                    default:
                        break;
                }
            }
        }
    }

    void present(const Stage& stage) override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const double scale = std::min(w / kContentWidth, h / kContentHeight);
        SDL_Rect content{static_cast<int>(std::lround((w - kContentWidth * scale) / 2)),
                         static_cast<int>(std::lround((h - kContentHeight * scale) / 2)),
                         static_cast<int>(std::lround(kContentWidth * scale)),
                         static_cast<int>(std::lround(kContentHeight * scale))};
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(stage.backgroundRed * 255),
                               static_cast<Uint8>(stage.backgroundGreen * 255),
                               static_cast<Uint8>(stage.backgroundBlue * 255), 255);
        SDL_RenderFillRect(renderer_, &content);
        SDL_RenderPresent(renderer_);
    }

    void waitForNextFrame() override {
        nextFrame_ += kFrameStepMs;
        const double now = nowMs();
        if (nextFrame_ < now - 4 * kFrameStepMs) nextFrame_ = now;  // fell behind: don't race
        if (nextFrame_ > now) SDL_Delay(static_cast<Uint32>(nextFrame_ - now));
    }

    int maxTextureSize() const override { return maxTexture_; }

  private:
    // Minimise and focus loss often arrive together; report each change once.
    void setSuspended(Platform& platform, bool suspended) {
        if (suspended == suspended_) return;
        suspended_ = suspended;
        platform.postSystemEvent(suspended ? "applicationSuspend" : "applicationResume");
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Uint64 start_ = 0;
    double nextFrame_ = 0;
    int maxTexture_ = 8192;
    bool suspended_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(Platform& platform, std::string& error) {
    auto backend = std::make_unique<WindowBackend>();
    if (!backend->open(platform, error)) return nullptr;
    return backend;
}

}  // namespace platform
