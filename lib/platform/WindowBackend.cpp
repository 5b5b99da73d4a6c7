/*
 * Runs the platform in a desktop window through SDL: it opens the window and renderer, turns SDL
 * events into touches, keys and system events, draws the stage and paces the frames. Mouse and
 * finger positions both pass through window coordinates and output pixels before the stage's
 * viewport maps them to content units. Drawing goes through one drawer bound to the renderer,
 * which also tells whether a frame differs from the last, so unchanged frames are not presented.
 * Message boxes share one helper, with or without a parent window.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <map>
#include <vector>

#include "platform/Backend.h"
#include "platform/Dialogs.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/SdlRenderer.h"

namespace platform {

namespace {

// The desktop's message box, over `parent` when there is one; it holds the
// caller until answered.
std::optional<int> messageBox(SDL_Window* parent, const Alert& alert, std::string& error) {
    const std::string message = wrapAlertText(alert.message);
    std::vector<SDL_MessageBoxButtonData> buttons;
    // A lone button is what Return and Escape press.
    const Uint32 keys = alert.buttons.size() == 1 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                                        SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT
                                                  : 0;
    // Ids start at 1, so the first button answers 1 and 0 is left for a box closed without a
    // choice.
    for (std::size_t i = 0; i < alert.buttons.size(); ++i)
        buttons.push_back({keys, static_cast<int>(i + 1), alert.buttons[i].c_str()});
    // This only borrows pointers: the wrapped message, the button list and `alert` must all live
    // until the box has been answered.
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION,
                                  parent,
                                  alert.title.c_str(),
                                  message.c_str(),
                                  static_cast<int>(buttons.size()),
                                  buttons.data(),
                                  nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // SDL reports -1 when the box is closed without a button; callers get 0 for that.
    return std::max(pressed, 0);
}

// An SDL2 window showing the 320 x 200 content letterboxed, at 60 frames a
// second. The mouse is one finger (a fresh touch id for every press), touch
// screens give real fingers, Escape is the hardware back key.
class WindowBackend final : public Backend {
public:
    ~WindowBackend() override {
        // Taken down in reverse order of creation: the drawer works on the renderer, and the
        // renderer belongs to the window. The null checks serve an `open` that failed halfway.
        drawer_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // On failure `error` holds SDL's message and whatever was already created is left for the
    // destructor to release.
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
        // Falls back to software drawing where no accelerated renderer can be had, and fails only
        // when both are refused.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
        drawer_ = std::make_unique<SdlRenderer>(renderer_);
        // Mouse events that SDL makes up from fingers would press twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // When the renderer names no limit, the default of `maxTexture_` stands.
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
            maxTexture_ = std::max(info.max_texture_width, info.max_texture_height);
        // Zero point of `nowMs`; the frame deadline counts on the same scale, so both start
        // together.
        start_ = SDL_GetPerformanceCounter();
        nextFrame_ = 0;
        return true;
    }

    std::string name() const override { return "window"; }

    // The ticks are subtracted as integers before the conversion, which keeps the fraction exact
    // however large the counter is. At 10,000,000 ticks a second, 250,000 ticks give 25 ms.
    double nowMs() override {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void pollEvents(Platform& platform) override {
        int w = 0, h = 0;
        // The viewport is brought up to date before any event is read, because touch positions are
        // mapped through it as they are queued.
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        auto& viewport = platform.stage().viewport;
        if (w != viewport.pixelWidth || h != viewport.pixelHeight)
            viewport = Viewport::letterbox(w, h);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (handleInput(platform, e)) continue;
            if (e.type == SDL_QUIT) {
                platform.postSystemEvent(SystemEventType::ApplicationExit);
            } else if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        setSuspended(platform, true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        // What the window showed may be gone by now, so the next frame must not be
                        // skipped as unchanged.
                        drawer_->forgetLastFrame();
                        setSuspended(platform, false);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        drawer_->forgetLastFrame();
                        break;
                    default:
                        break;
                }
            }
        }
    }

    void present(const Stage& stage) override {
        // Must come before the question below, which is about the frame just drawn.
        drawVisible(stage, *drawer_);
        if (drawer_->frameUnchanged()) return;  // nothing moved: the window shows it still
        // Read before presenting, since SDL leaves the back buffer's contents undefined
        // afterwards.
        if (readBack_) readOnePixel(renderer_);
        SDL_RenderPresent(renderer_);
    }

    bool measureDrawing(bool readBack, std::string&) override {
        readBack_ = readBack;
        drawer_->countPixels(true);
        return true;
    }
    const DrawCost* drawCost() const override { return &drawer_->lastCost(); }
    void countPixels(bool on) override { drawer_->countPixels(on); }

    std::optional<Pixels> capture(const Stage& stage, std::string& error,
                                  bool skipHidden) override {
        return captureWith(renderer_, *drawer_, stage, error, skipHidden);
    }

    void waitForNextFrame() override {
        // The deadline advances from the previous deadline, not from the present time, so small
        // errors do not add up. With a deadline of 100 and the clock at 90.6, the delay is cut to
        // 9 ms, yet the next deadline still counts from 100. A lag of up to four steps is caught
        // up by frames without a delay; beyond that the schedule restarts from now.
        nextFrame_ += kFrameStepMs;
        const double now = nowMs();
        if (nextFrame_ < now - 4 * kFrameStepMs) nextFrame_ = now;  // fell behind: don't race
        if (nextFrame_ > now) SDL_Delay(static_cast<Uint32>(nextFrame_ - now));
    }

    int maxTextureSize() const override { return maxTexture_; }

    // A native message box over the window; it holds the game until answered.
    std::optional<int> showMessageBox(const Alert& alert, std::string& error) override {
        return messageBox(window_, alert, error);
    }

private:
    // Window coordinates to content units.
    Point contentAt(Platform& platform, double windowX, double windowY) const {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &pw, &ph);
        // On a high-density display the output has more pixels than the window has units: 1280
        // over 640 gives 2, so x = 100 becomes pixel 200. A window of size zero uses 1 instead of
        // dividing by it.
        const double sx = ww > 0 ? static_cast<double>(pw) / ww : 1;
        const double sy = wh > 0 ? static_cast<double>(ph) / wh : 1;
        return platform.stage().viewport.toContent({windowX * sx, windowY * sy});
    }

    Point fingerAt(Platform& platform, const SDL_TouchFingerEvent& f) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // SDL gives finger positions as shares of the window, so 0.5 across a width of 640 is 320
        // in window coordinates.
        return contentAt(platform, f.x * ww, f.y * wh);
    }

    // Touches and the back key; false for every other event.
    bool handleInput(Platform& platform, const SDL_Event& e) {
        Input& input = platform.input();
        switch (e.type) {
            // Other buttons and mouse events made from touches are consumed without effect.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    return true;
                // A press while the last one still counts as held means its release was never
                // seen; that touch is ended first so that it does not stay down forever.
                if (mouseTouch_)
                    input.queueTouch(TouchPhase::Ended, contentAt(platform, e.button.x, e.button.y),
                                     mouseTouch_);
                mouseTouch_ = input.newTouchId();
                input.queueTouch(TouchPhase::Began, contentAt(platform, e.button.x, e.button.y),
                                 mouseTouch_);
                return true;
            case SDL_MOUSEMOTION:
                // Movement counts only while the button is held: a finger cannot hover.
                if (e.motion.which != SDL_TOUCH_MOUSEID && mouseTouch_)
                    input.queueTouch(TouchPhase::Moved, contentAt(platform, e.motion.x, e.motion.y),
                                     mouseTouch_);
                return true;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    return true;
                // A release without a known press queues nothing.
                if (mouseTouch_)
                    input.queueTouch(TouchPhase::Ended, contentAt(platform, e.button.x, e.button.y),
                                     mouseTouch_);
                mouseTouch_ = 0;
                return true;
            case SDL_FINGERDOWN: {
                // SDL may use a finger id again for a later press, so each press is mapped to a
                // fresh touch id for as long as it lasts.
                const auto id = input.newTouchId();
                fingers_[e.tfinger.fingerId] = id;
                input.queueTouch(TouchPhase::Began, fingerAt(platform, e.tfinger), id);
                return true;
            }
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto it = fingers_.find(e.tfinger.fingerId);
                // Its press was never seen, so there is no touch to move or end.
                if (it == fingers_.end()) return true;
                const bool up = e.type == SDL_FINGERUP;
                input.queueTouch(up ? TouchPhase::Ended : TouchPhase::Moved,
                                 fingerAt(platform, e.tfinger), it->second);
                // Erased only after the touch id has been read from the entry.
                if (up) fingers_.erase(it);
                return true;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A key held down gives one Down and one Up, without the repeats between them.
                if (e.key.repeat) return true;
                const auto phase = e.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up;
                // SDL's codes for letters and digits are their ASCII characters, so the A key
                // gives the one-letter name "a". A character that names no `Key` is dropped.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    input.queueKey(Key::Back, phase);
                } else if ((e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z) ||
                           (e.key.keysym.sym >= SDLK_0 && e.key.keysym.sym <= SDLK_9)) {
                    // Letters and digits by their own name, for developer screens.
                    if (auto key =
                            fromName<Key>(std::string(1, static_cast<char>(e.key.keysym.sym))))
                        input.queueKey(*key, phase);
                }
                // Keys that queued nothing are consumed too.
                return true;
            }
            default:
                return false;
        }
    }

    // Minimise and focus loss often arrive together; report each change once.
    void setSuspended(Platform& platform, bool suspended) {
        if (suspended == suspended_) return;
        suspended_ = suspended;
        platform.postSystemEvent(suspended ? SystemEventType::ApplicationSuspend
                                           : SystemEventType::ApplicationResume);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    // Makes `present` read a pixel back from each changed frame; set by `measureDrawing`.
    bool readBack_ = false;
    // Touch id of the held left button, 0 while it is up.
    std::uint64_t mouseTouch_ = 0;
    // SDL finger id to touch id, for the fingers now down.
    std::map<SDL_FingerID, std::uint64_t> fingers_;
    Uint64 start_ = 0;
    // When the next frame is due, in `nowMs` milliseconds.
    double nextFrame_ = 0;
    int maxTexture_ = 8192;
    // The state last reported, which `setSuspended` compares against.
    bool suspended_ = false;
};

}  // namespace

// Needs no backend: with no parent window the box stands by itself.
std::optional<int> showDesktopMessageBox(const Alert& alert, std::string& error) {
    return messageBox(nullptr, alert, error);
}

std::unique_ptr<Backend> makeWindowBackend(Platform& platform, std::string& error) {
    auto backend = std::make_unique<WindowBackend>();
    // Dropping the half-opened backend here runs its destructor, which frees what `open` had made;
    // the caller gets null and the reason in `error`.
    if (!backend->open(platform, error)) return nullptr;
    return backend;
}

}  // namespace platform
