/*
 * Collects console output in memory, spills it to a log file in the data folder, and turns an
 * unhandled error into a bug report mail. create() hooks the logger into the platform's system
 * events, error reports and console capture through weak pointers, so the hooks do not keep it
 * alive. Captured lines gather in one buffer, which writeFile() empties when it is full, before a
 * mail and at destroy. An error runs from onUnhandledError() through the screenshot, the pause
 * request and the alert to sendEmail(), which runs if the player agrees.
 */
#include "tessomar/Logger.h"

#include <iostream>

#include "platform/DataFolderFile.h"
#include "platform/Dialogs.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Sound.h"

namespace tessomar {

std::shared_ptr<Logger> Logger::create(const Options& options) {
    auto self = make<Logger>();
    self->options_ = options;
    auto& platform = ctx().platform;
    // Without a usable data folder both paths stay empty, and the rest of the class reads that as
    // "no file": writeFile() drops lines instead of saving them and takeScreenshot() does nothing.
    if (!platform.dataDir().empty() && platform.dataDirError().empty()) {
        self->logPath_ = platform.dataDir() / options.bugReportName;
        self->screenshotPath_ = platform.dataDir() / options.screenshotName;
        // A link in the log's place is refused, never followed. The last
        // session's log stays until this one's first write replaces it whole.
        const platform::DataFolderFile log(self->logPath_, platform::DataFolderFile::Mode::Append);
        if (!log.isOpen()) self->reportWriteFailure(log.error());
        // Set even when the probe above failed, so the first writeFile() still tries to replace
        // the file.
        self->replaceLog_ = true;
    }
    std::weak_ptr<Logger> weak = self;
    self->systemEvents_ = platform.addSystemListener([weak](const platform::SystemEvent& e) {
        if (auto logger = weak.lock();
            logger && logger->alive() && e.type == platform::SystemEventType::MemoryWarning)
            logger->onMemoryWarning();
    });
    self->errors_ = platform.addErrorListener([weak](const platform::UnhandledError& e) {
        if (auto logger = weak.lock(); logger && logger->alive()) logger->onUnhandledError(e);
    });
    // The capture that was installed before is kept, because onDestroy() has to put it back.
    self->previousCapture_ = platform.console().setCapture([weak](platform::Console::Args args) {
        if (auto logger = weak.lock()) logger->capture(args);
    });
    return self;
}

std::string Logger::formatLine(platform::Console::Args args) {
    std::string line;
    appendLine(line, args);
    return line;
}

// The blank goes before the argument, so a line starts with one: "a" and "b" give " a b".
void Logger::appendLine(std::string& out, platform::Console::Args args) {
    for (const auto& a : args) {
        if (a == platform::Console::absentArg()) break;
        out += ' ';
        out += a;
    }
}

void Logger::capture(platform::Console::Args args) {
    appendLine(buffered_, args);
    buffered_ += '\n';
    // Hours in the menus must not grow memory without end.
    if (++lineCount_ >= options_.maxBufferedLines) writeFile();
}

void Logger::writeFile() {
    if (logPath_.empty()) {
        // Without a log file the buffer still stays bounded.
        if (lineCount_ >= options_.maxBufferedLines) clearBuffer();
        return;
    }
    // The flag drops after a successful replace. If it fails, the next write tries to replace
    // again rather than append to the last session's log.
    if (replaceLog_) {
        if (const auto error = platform::DataFolderFile::replace(logPath_, buffered_);
            !error.empty())
            reportWriteFailure(error);
        else
            replaceLog_ = false;
    } else {
        platform::DataFolderFile out(logPath_, platform::DataFolderFile::Mode::Append);
        if (!out.write(buffered_)) reportWriteFailure(out.error());
    }
    // The buffer is emptied whether or not the write worked, so a disk that keeps failing cannot
    // make it grow; the lines of a failed write are lost.
    clearBuffer();
}

void Logger::clearBuffer() {
    buffered_.clear();
    lineCount_ = 0;
}

void Logger::takeScreenshot() {
    if (screenshotPath_.empty()) return;
    std::string error;
    if (ctx().platform.saveScreenshot(screenshotPath_, error))
        screenshotWaiting_ = true;
    else
        ctx().utils.print("[Logger] Cannot take screenshot: " + error);
}

void Logger::sendEmail() {
    // Brings the file up to date first, so the attached log includes the lines that led up to the
    // mail.
    writeFile();
    platform::Mail mail{.to = options_.bugReportMail,
                        .subject = texts_.mailTitle,
                        .body = texts_.mailBody,
                        .attachments = {}};
    if (!logPath_.empty()) mail.attachments.push_back({logPath_, "text"});
    if (screenshotWaiting_) {
        mail.attachments.push_back({screenshotPath_, "image"});
        // One screenshot goes with one mail; a later mail carries an image after another
        // takeScreenshot() succeeds.
        screenshotWaiting_ = false;
    }
    ctx().platform.dialogs().composeMail(mail);
}

void Logger::onUnhandledError(const platform::UnhandledError& error) {
    // A second error while the dialog is open adds nothing.
    if (crashBeingHandled_) return;
    crashBeingHandled_ = true;
    auto& u = ctx().utils;
    u.print(" ");
    u.print(" ");
    u.print("[Warning] *X*X*X*X*X*X*X*X*X*X*X*X*X*");
    u.print("[Warning] *X*                     *X*");
    u.print("[Warning] *X*   Unhandled  Error  *X*");
    u.print("[Warning] *X*                     *X*");
    u.print("[Warning] *X*X*X*X*X*X*X*X*X*X*X*X*X*");
    u.print(" ");
    u.print(error.errorMessage);
    u.print(" ");
    u.print(error.stackTrace);
    u.print(" ");
    auto& platform = ctx().platform;
    if (platform.isSimulator()) {
        u.print("[Logger] Cannot send mail from simulator");
        // No dialog will come to clear the flag on this path, so it is cleared here and the next
        // error is printed too.
        crashBeingHandled_ = false;
        return;
    }
    u.print("[Logger] Take screenshot");
    // Comes before the pause request, so the picture is asked for before listeners change the
    // screen.
    takeScreenshot();
    u.print("[Logger] Pause game");
    // A listener that throws while pausing must not cost the player the report: the exception is
    // printed and the alert still follows.
    try {
        ctx().bus.send(RequirePause{.status = true, .system = false});
    } catch (const std::exception& e) {
        u.print("[Logger] Error while pausing game", e.what());
    }
    u.print("[Logger] Send event");
    ctx().bus.send(LogEvent{
        .id = "unhandledError",
        .parameters = {{"message", error.errorMessage}, {"stackTrace", error.stackTrace}}});
    u.print("[Logger] Ask to send mail");
    auto weak = weakSelf<Logger>();
    platform.dialogs().showAlert({.title = texts_.popupTitle,
                                  .message = texts_.popupContent,
                                  .buttons = {texts_.no, texts_.yes},
                                  .onComplete = [weak](int button) {
                                      auto self = weak.lock();
                                      if (!self || !self->alive()) return;
                                      self->crashBeingHandled_ = false;
                                      // Buttons count from 1 in the order given above, so 2 is
                                      // "yes". Other values just end the handling, which lets the
                                      // next error open a dialog again.
                                      if (button != 2) return;
                                      ctx().utils.print("[Logger] Send mail");
                                      self->sendEmail();
                                  }});
}

void Logger::onMemoryWarning() {
    auto& u = ctx().utils;
    u.print("[Warning] *X*X*X*X*X*X*X*X*X*X*X*X*");
    u.print("[Warning] *X*                   *X*");
    u.print("[Warning] *X*  Memory  Warning  *X*");
    u.print("[Warning] *X*                   *X*");
    u.print("[Warning] *X*X*X*X*X*X*X*X*X*X*X*X*");
    const double now = ctx().platform.millis() / 1000.0;
    // Warnings can come in bursts, so purges are kept more than 15 seconds apart. After a purge at
    // 20 s, a warning at 30 s just prints, while one at 36 s purges again.
    if (now - lastMemoryPurge_ > 15) {
        u.print("[Memory Warning] Collect garbage");
        Sound::purgeSounds();
        lastMemoryPurge_ = now;
    }
    u.printMemory();
}

void Logger::reportWriteFailure(const std::string& why) {
    // One message per logger, since nothing sets the flag back. It goes to std::cerr directly
    // instead of through the log that could not be written.
    if (writeFailed_) return;
    writeFailed_ = true;
    std::cerr << "[Logger] Cannot write " << logPath_.string() << ": " << why << '\n';
}

// The listeners go first so no report arrives during teardown, then the remaining lines are
// written. Handing back the earlier capture means that loggers created on top of one another must
// be destroyed newest first, or an older one would displace the capture of a newer one.
void Logger::onDestroy() {
    systemEvents_.reset();
    errors_.reset();
    writeFile();
    ctx().platform.console().setCapture(std::move(previousCapture_));
    Object::onDestroy();
}

}  // namespace tessomar
