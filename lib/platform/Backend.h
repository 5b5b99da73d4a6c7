#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/PixelCost.h"
#include "platform/Renderer.h"
#include "platform/Replay.h"

namespace platform {

class Platform;
struct Alert;

// What differs between the window and the headless run: where time comes from,
// where input comes from and where frames go.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string name() const = 0;
    // Milliseconds since start; the headless backend only moves when stepped.
    virtual double nowMs() = 0;
    // Fixed step backends advance their clock here (called once per frame).
    virtual void advance() {}
    virtual void setTime(double ms) { (void)ms; }
    // Feeds pending system events and input into the platform.
    virtual void pollEvents(Platform& platform) = 0;
    virtual void present(const Stage& stage) = 0;
    // Waits until the next frame is due (window) or returns at once (headless).
    virtual void waitForNextFrame() {}
    virtual int maxTextureSize() const { return 8192; }
    // The stage as drawn by the SDL renderer (off-screen when there is no window);
    // `skipHidden` false draws every node, hidden or not (to compare pictures).
    virtual std::optional<Pixels> capture(const Stage& stage, std::string& error,
                                          bool skipHidden = true) = 0;
    // Benchmarks: from now on every frame is drawn with the SDL renderer as a
    // window draws it (headless: into a hidden off-screen window); with
    // `readBack` one pixel is read back before it is presented, so the frame is
    // really rasterised (a driver that draws off-screen skips what nobody
    // reads). `drawCost` tells what the last frame drew. False with `error` set
    // when nothing can be drawn.
    virtual bool measureDrawing(bool readBack, std::string& error) {
        (void)readBack;
        error = "the " + name() + " backend cannot draw";
        return false;
    }
    virtual const DrawCost* drawCost() const { return nullptr; }
    // Benchmarks: whether those frames count their pixels for `drawCost`
    // (on from `measureDrawing`; it costs a little CPU per triangle, which
    // timed frames leave out).
    virtual void countPixels(bool on) { (void)on; }
    // Tests: the stage drawn as the hidden window's next frame, read back
    // whole; with `stillLayer` false the frame keeps nothing of the ones
    // before it (as every frame was drawn before the still layers).
    virtual std::optional<Pixels> windowFrame(const Stage& stage, bool stillLayer,
                                              std::string& error) {
        (void)stage;
        (void)stillLayer;
        error = "the " + name() + " backend has no hidden window";
        return std::nullopt;
    }
    // Tests: the stage drawn with every sprite filtered linearly, even where
    // its texels lie one to one on whole pixels (where the renderer takes
    // nearest), as a window frame (`window`) or a capture.
    virtual std::optional<Pixels> linearFrame(const Stage& stage, bool window, std::string& error) {
        (void)stage;
        (void)window;
        error = "the " + name() + " backend has no hidden window";
        return std::nullopt;
    }
    // Shows the alert and returns the button pressed (from 1); nothing when the
    // backend has no message box and the alert stays open, or with `error`
    // saying why the box could not be shown.
    virtual std::optional<int> showMessageBox(const Alert& alert, std::string& error) {
        (void)alert;
        (void)error;
        return std::nullopt;
    }
};

// Shows an alert and answers as `Backend::showMessageBox` does.
using MessageBoxes = std::function<std::optional<int>(const Alert& alert, std::string& error)>;
// `replay`: recorded input, fed into the platform at the frames it was recorded in.
// `boxes`: where its alerts show (by default nowhere: they wait for an answer).
std::unique_ptr<Backend> makeHeadlessBackend(std::vector<ReplayFrame> replay = {},
                                             MessageBoxes boxes = {});
// The desktop's message box on its own, with no game window under it.
std::optional<int> showDesktopMessageBox(const Alert& alert, std::string& error);
// nullptr with `error` filled when no window can be opened.
std::unique_ptr<Backend> makeWindowBackend(Platform& platform, std::string& error);

}  // namespace platform
