#include "tessomar/Logger.h"

#include <iostream>

#include "platform/DataFolderFile.h"

#include "tessomar/Context.h"

namespace tessomar {

std::shared_ptr<Logger> Logger::create(const Options& options) {
    auto self = make<Logger>();
    self->options_ = options;
    auto& platform = ctx().platform;
    if (!platform.dataDir().empty() && platform.dataDirError().empty()) {
        self->logPath_ = platform.dataDir() / options.bugReportName;
        self->screenshotPath_ = platform.dataDir() / options.screenshotName;
        // A link in the log's place is refused, never followed and emptied.
        const platform::DataFolderFile log(self->logPath_,
                                           platform::DataFolderFile::Mode::Truncate);
        if (!log.isOpen()) self->reportWriteFailure(log.error());
    }
    std::weak_ptr<Logger> weak = self;
    self->previousCapture_ =
        platform.console().setCapture([weak](const std::vector<std::string>& args) {
            if (auto logger = weak.lock()) logger->capture(args);
        });
    return self;
}

std::string Logger::formatLine(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& a : args) {
        if (a == platform::Console::absentArg()) break;
        line += ' ';
        line += a;
    }
    return line;
}

void Logger::capture(const std::vector<std::string>& args) {
    lines_.push_back(formatLine(args));
    // Hours in the menus must not grow memory without end.
    if (lines_.size() >= options_.maxBufferedLines) writeFile();
}

void Logger::writeFile() {
    if (logPath_.empty()) {
        // Without a log file the buffer still stays bounded.
        if (lines_.size() >= options_.maxBufferedLines) lines_.clear();
        return;
    }
    platform::DataFolderFile out(logPath_, platform::DataFolderFile::Mode::Append);
    std::string text;
    for (const auto& l : lines_) text += l + '\n';
    if (!out.write(text)) reportWriteFailure(out.error());
    lines_.clear();
}

void Logger::reportWriteFailure(const std::string& why) {
    if (writeFailed_) return;
    writeFailed_ = true;
    std::cerr << "[Logger] Cannot write " << logPath_.string() << ": " << why << '\n';
}

void Logger::onDestroy() {
    writeFile();
    ctx().platform.console().setCapture(std::move(previousCapture_));
    Object::onDestroy();
}

}  // namespace tessomar
