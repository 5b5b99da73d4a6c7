#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Platform.h"
#include "tessomar/Object.h"

namespace tessomar {

// Keeps every console line for the bug report and writes them to the log
// file in the data folder, which it empties when it is created.
class Logger : public Object {
public:
    struct Options {
        std::string bugReportMail;
        std::string bugReportName = "log.txt";
        std::string screenshotName = "screenshot.jpeg";
        // Lines kept in memory before they are written out by themselves.
        std::size_t maxBufferedLines = 2000;
    };
    struct Texts {
        std::string popupTitle = "The game crashed";
        std::string popupContent = "Would you like to send a bug report to the developer?";
        std::string mailTitle = "Bug report";
        std::string mailBody;
        std::string yes = "Yes";
        std::string no = "No";
    };

    static std::shared_ptr<Logger> create(const Options& options);

    void setTexts(const Texts& texts) { texts_ = texts; }
    const Texts& texts() const { return texts_; }
    // Appends the buffered lines to the log file and empties the buffer.
    void writeFile();
    // Saves the screen to the screenshot file; the next mail carries it.
    void takeScreenshot();
    // Writes the file and hands the report to the mail composer.
    void sendEmail();

    // What the platform reports; public so the developer menu and tests reach them.
    void onUnhandledError(const platform::UnhandledError& error);
    void onMemoryWarning();

    bool screenshotWaiting() const { return screenshotWaiting_; }
    bool crashBeingHandled() const { return crashBeingHandled_; }

    const std::filesystem::path& logPath() const { return logPath_; }
    const std::filesystem::path& screenshotPath() const { return screenshotPath_; }
    std::size_t bufferedLineCount() const { return lineCount_; }
    const std::string& bugReportMail() const { return options_.bugReportMail; }

    // The log-file form of one console call: each argument after a blank,
    // up to the first absent one.
    static std::string formatLine(platform::Console::Args args);
    static void appendLine(std::string& out, platform::Console::Args args);

protected:
    void onDestroy() override;

private:
    void capture(platform::Console::Args args);
    void reportWriteFailure(const std::string& why);
    void clearBuffer();

    Options options_;
    Texts texts_;
    std::filesystem::path logPath_;
    bool replaceLog_ = false;  // the first write of a session replaces the last one's log
    std::filesystem::path screenshotPath_;
    // The buffered lines, each with its newline: one text whose room is kept, so
    // a line costs no allocation once it has grown.
    std::string buffered_;
    std::size_t lineCount_ = 0;
    platform::Console::Capture previousCapture_;
    bool writeFailed_ = false;
    bool screenshotWaiting_ = false;
    bool crashBeingHandled_ = false;
    double lastMemoryPurge_ = 0;
    platform::Token systemEvents_;
    platform::Token errors_;
};

}  // namespace tessomar
