/*
 * Checks a logger that copies console lines into a buffer, writes them to log.txt and handles
 * errors raised in a frame. The first write replaces the log of the last run as a whole, and later
 * ones append. On a device an error leads to a banner, a screenshot, a pause, an event and a
 * question, and the answer decides whether a mail folder is written. In the simulator it stops
 * after the banner and the error. The tests drive it through a TestRuntime, whose frames(),
 * dialogs and takeLines() stand in for the running game.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "support/TestRuntime.h"
#include "tessomar/Events.h"
#include "tessomar/Logger.h"

namespace {

// A missing file gives an empty list, the same as an empty one, so tests that must tell them apart
// ask the file system.
std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(Logger, KeepsEachArgumentAfterABlankUpToTheFirstAbsentOne) {
    using tessomar::Logger;
    using Args = std::vector<std::string>;
    // The blank goes before each argument, not between them, so a written line starts with one.
    // That is why the file checks below expect " later" and " boom".
    EXPECT_EQ(Logger::formatLine(Args{"[Game] Pause game event", "true"}),
              " [Game] Pause game event true");
    // The absent argument ends the line, and b is lost although it has a value.
    EXPECT_EQ(Logger::formatLine(Args{"a", platform::Console::absentArg(), "b"}), " a");
    EXPECT_EQ(Logger::formatLine(Args{}), "");
}

TEST(Logger, ReplacesTheLastLogAtItsFirstWriteAndAppendsAfter) {
    pbtest::TestRuntime rt;
    const auto path = rt.dataDir() / "log.txt";
    std::ofstream(path) << "old run\n";
    auto logger = tessomar::Logger::create({});
    // Creating the logger leaves the file alone. If it were emptied here, a run that ended before
    // its first write would lose the old log.
    EXPECT_EQ(readLines(path), std::vector<std::string>{"old run"}) << "kept until replaced whole";
    rt.fw().utils.print("[Game] Pause game event", true);
    rt.fw().utils.print("x", tessomar::absent, "hidden");
    // Console and file differ: the console joins with tabs, shows the absent value as nil and goes
    // on, while the file ends that line at " x".
    EXPECT_EQ(rt.takeLines(),
              (std::vector<std::string>{"[Game] Pause game event\ttrue", "x\tnil\thidden"}));
    logger->writeFile();
    EXPECT_EQ(readLines(path), (std::vector<std::string>{" [Game] Pause game event true", " x"}));
    EXPECT_EQ(logger->bufferedLineCount(), 0u);
    rt.fw().utils.print("later");
    logger->writeFile();
    EXPECT_EQ(readLines(path).back(), " later") << "later writes append";
    logger->destroy();
}

TEST(Logger, ALinkInTheLogsPlaceIsNeitherFollowedNorEmptied) {
    pbtest::TestRuntime rt;
    const auto target = rt.dataDir() / "precious.txt";
    const auto path = rt.dataDir() / "log.txt";
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link to nothing" : "a link to a file");
        // remove() takes away the link itself, not what it leads to, so both have to be removed
        // for the second round.
        std::filesystem::remove(path);
        std::filesystem::remove(target);
        if (!dangling) std::ofstream(target) << "keep me\n";
        std::filesystem::create_symlink(target, path);
        auto logger = tessomar::Logger::create({});
        rt.fw().utils.print("[Game] a line");
        logger->writeFile();
        logger->destroy();
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        // exists() follows links, so this looks at the target. In the dangling round a write
        // through the link would have created it.
        EXPECT_EQ(std::filesystem::exists(target), !dangling) << "nothing made through the link";
        if (!dangling) {
            EXPECT_EQ(readLines(target), std::vector<std::string>{"keep me"});
        }
        rt.takeLines();
    }
}

TEST(Logger, AFullDiskLeavesTheLastLogAsItWas) {
    pbtest::TestRuntime rt;
    const auto path = rt.dataDir() / "log.txt";
    std::ofstream(path) << "old run\n";
    // The limit is set in a child process because it would otherwise hold for the tests that
    // follow. The child leaves by _exit, which runs no destructors, so it doesn't tear down the
    // runtime it shares with the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // The file-size limit plays the full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        // Files can grow to 4 bytes, less than the line needs. With SIGXFSZ ignored the write
        // fails with an error the logger can handle, where the signal would end the process.
        rlimit small{4, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &small);
        auto logger = tessomar::Logger::create({});
        rt.fw().utils.print("[Game] a line far longer than the disk has room for");
        logger->writeFile();
        ::_exit(0);
    }
    int status = 0;
    // The child must be finished before its files are looked at.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(readLines(path), std::vector<std::string>{"old run"});
    EXPECT_FALSE(std::filesystem::exists(rt.dataDir() / "log.txt.new"));
}

TEST(Logger, BufferStaysBoundedWithoutLosingLines) {
    pbtest::TestRuntime rt;
    auto logger = tessomar::Logger::create({.maxBufferedLines = 10});
    for (int i = 0; i < 95; ++i) rt.fw().utils.print("line", i);
    // At most 9 lines are still in memory, so at least 86 of the 95 are already in the file. The
    // last writeFile() adds the rest, and the first and last line show that nothing was lost or
    // moved.
    EXPECT_LT(logger->bufferedLineCount(), 10u);
    logger->writeFile();
    const auto lines = readLines(rt.dataDir() / "log.txt");
    ASSERT_EQ(lines.size(), 95u);
    EXPECT_EQ(lines.front(), " line 0");
    EXPECT_EQ(lines.back(), " line 94");
    logger->destroy();
}

TEST(Logger, DestroyGivesTheConsoleBack) {
    pbtest::TestRuntime rt;
    auto logger = tessomar::Logger::create({});
    logger->destroy();
    rt.fw().utils.print("after");
    // The print after destroy() goes to the console alone. No log was written before, so the file
    // check sees no lines.
    EXPECT_EQ(logger->bufferedLineCount(), 0u);
    EXPECT_TRUE(readLines(rt.dataDir() / "log.txt").empty());
}

// A device run (errors do not raise) whose alerts wait for an answer.
pbtest::TestRuntime::Options device() {
    return {.withApp = false, .mode = platform::RunMode::Device};
}

// An error thrown from a frame callback, caught at the platform's boundary.
void throwInAFrame(pbtest::TestRuntime& rt, const char* what) {
    // The lambda keeps the bare pointer, so what must outlive the frame; the callers pass
    // literals. The handle is held until the helper returns, so the hook is still there while the
    // frame runs. In the simulator the exception leaves through frames() to the caller.
    auto hook = rt.platform().addFrameHook(platform::FramePhase::EnterFrame,
                                           [what](double) { throw std::runtime_error(what); });
    rt.frames(1);
}

TEST(LoggerCrash, OnADeviceAnErrorTakesTheScreenshotPausesReportsAndAsks) {
    pbtest::TestRuntime rt(device());
    auto logger = tessomar::Logger::create({});
    std::vector<std::string> events;
    auto pauses = rt.fw().bus.on<tessomar::RequirePause>(
        [&](const tessomar::RequirePause& e) { events.push_back(e.status ? "pause" : "resume"); });
    auto sent = rt.fw().bus.on<tessomar::LogEvent>([&](const tessomar::LogEvent& e) {
        events.push_back(e.id + ": " + e.parameters.value("message", ""));
    });
    throwInAFrame(rt, "boom");
    const auto lines = rt.takeLines();
    // The order matters: the error is logged before the steps that could fail themselves, and the
    // question comes last, when the screenshot is taken and the game paused.
    const std::vector<std::string> expected = {
        " ",
        " ",
        "[Warning] *X*X*X*X*X*X*X*X*X*X*X*X*X*",
        "[Warning] *X*                     *X*",
        "[Warning] *X*   Unhandled  Error  *X*",
        "[Warning] *X*                     *X*",
        "[Warning] *X*X*X*X*X*X*X*X*X*X*X*X*X*",
        " ",
        "boom",
        " ",
        "frame event, frame 0",
        " ",
        "[Logger] Take screenshot",
        "[Logger] Pause game",
        "[Logger] Send event",
        "[Logger] Ask to send mail",
        "[Platform] Alert: The game crashed | Would you like to send a bug report to the "
        "developer? | [No] | [Yes]"};
    // Must stop the test if it fails, since the copy below would read past the end of a shorter
    // list.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "unhandledError: boom"}));
    EXPECT_TRUE(std::filesystem::exists(rt.dataDir() / "screenshot.jpeg"));
    EXPECT_TRUE(logger->screenshotWaiting());
    // A second error while the dialog is open adds nothing.
    throwInAFrame(rt, "again");
    for (const auto& l : rt.takeLines()) EXPECT_EQ(l.find("Unhandled  Error"), std::string::npos);

    // Declined: nothing is mailed, the screenshot still waits for the next mail.
    rt.platform().dialogs().answer(1);
    // Answers count from 1 in the order of the alert, so 1 is No and 2, used in the next test, is
    // Yes. The frame lets the answer take effect.
    rt.frames(1);
    EXPECT_FALSE(logger->crashBeingHandled());
    EXPECT_EQ(rt.platform().dialogs().mailsComposed(), 0);
    logger->sendEmail();
    EXPECT_EQ(rt.platform().dialogs().mailsComposed(), 1);
    // Sending the mail uses the screenshot up, so a later mail would not attach it again.
    EXPECT_FALSE(logger->screenshotWaiting());
    logger->destroy();
}

TEST(LoggerCrash, TheMailIsAFolderWithTheLogAndTheScreenshot) {
    pbtest::TestRuntime rt(device());
    auto logger = tessomar::Logger::create({.bugReportMail = "bugs@example.invalid"});
    // A subject that a shell would act on stays plain text in a file.
    logger->setTexts({.mailTitle = "Bug $(touch pwned); report", .mailBody = "body `id`"});
    throwInAFrame(rt, "boom");
    rt.platform().dialogs().answer(2);
    rt.frames(1);
    std::filesystem::path folder;
    // The folder's name is only known from the log. The text searched for is 27 characters long,
    // so substr(27) leaves just the path.
    for (const auto& l : rt.takeLines())
        if (l.rfind("[Platform] Mail written to ", 0) == 0) folder = l.substr(27);
    ASSERT_FALSE(folder.empty());
    // The mail folder lies two levels below the data folder.
    EXPECT_EQ(folder.parent_path().parent_path(), rt.dataDir());
    EXPECT_TRUE(std::filesystem::exists(folder / "log.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "screenshot.jpeg"));
    const auto mail = readLines(folder / "mail.txt");
    ASSERT_GE(mail.size(), 2u);
    EXPECT_EQ(mail[0], "To: bugs@example.invalid");
    EXPECT_EQ(mail[1], "Subject: Bug $(touch pwned); report");
    // A relative path, because a command run from the subject would have left the file in the
    // working folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    // The log in the mail holds the crash.
    const auto log = readLines(folder / "log.txt");
    EXPECT_NE(std::find(log.begin(), log.end(), " boom"), log.end());
    logger->destroy();
}

TEST(LoggerCrash, AMailFolderThatIsALinkIsNotWrittenThrough) {
    pbtest::TestRuntime rt(device());
    const auto elsewhere = rt.dataDir() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_symlink(elsewhere, rt.dataDir() / "mail");
    // Drops what was logged so far, so that the refusal is the single line left.
    rt.takeLines();
    EXPECT_FALSE(rt.platform().dialogs().composeMail({.to = "a@b.invalid", .subject = "s"}));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "nothing made through the link";
    const auto lines = rt.takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[Platform] Mail: cannot use " + (rt.dataDir() / "mail").string() +
                            ": it is not a plain folder");
}

TEST(LoggerCrash, InTheSimulatorOnlyTheBannerAndTheErrorAreLogged) {
    pbtest::TestRuntime rt({.withApp = false});
    auto logger = tessomar::Logger::create({});
    int pauses = 0;
    auto sub =
        rt.fw().bus.on<tessomar::RequirePause>([&](const tessomar::RequirePause&) { ++pauses; });
    // The simulator stops at the error, after the logger heard it.
    EXPECT_THROW(throwInAFrame(rt, "boom"), std::runtime_error);
    const auto lines = rt.takeLines();
    // This being the last line shows that the handling ends here: no pause, question or screenshot
    // follows.
    EXPECT_EQ(lines.back(), "[Logger] Cannot send mail from simulator");
    EXPECT_EQ(pauses, 0);
    EXPECT_TRUE(rt.platform().dialogs().openAlerts().empty());
    EXPECT_FALSE(std::filesystem::exists(rt.dataDir() / "screenshot.jpeg"));
    logger->destroy();
}

TEST(LoggerCrash, AFailingPauseOnlyLogsAndTheDialogStillComes) {
    pbtest::TestRuntime rt(device());
    auto logger = tessomar::Logger::create({});
    auto sub = rt.fw().bus.on<tessomar::RequirePause>(
        [](const tessomar::RequirePause&) { throw std::runtime_error("no pause"); });
    // The listener's exception comes back out of the bus into the logger, which must catch it
    // there, or the question would not be asked.
    throwInAFrame(rt, "boom");
    const auto lines = rt.takeLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[Logger] Error while pausing game\tno pause"),
              lines.end());
    EXPECT_EQ(rt.platform().dialogs().openAlerts().size(), 1u);
    logger->destroy();
}

TEST(LoggerMemory, PurgesAtMostOnceInFifteenSeconds) {
    pbtest::TestRuntime rt({.withApp = false});
    auto logger = tessomar::Logger::create({});
    const auto warnings = [&](int frame) {
        // frame counts from the start of the run, not from the last call, so the values must rise
        // from call to call. The warning is posted first and one more frame lets it arrive.
        rt.frames(frame - static_cast<int>(rt.platform().frameCount()));
        rt.platform().postSystemEvent(platform::SystemEventType::MemoryWarning);
        rt.frames(1);
        const auto lines = rt.takeLines();
        return std::count(lines.begin(), lines.end(), "[Memory Warning] Collect garbage");
    };
    // At 60 frames a second these calls fall at 1, 16, 26 and 32 s. The one at 32 s purges because
    // it comes 16 s after the purge at 16 s; the warning skipped at 26 s doesn't start the wait
    // again.
    EXPECT_EQ(warnings(60), 0) << "within the first 15 s";
    EXPECT_EQ(warnings(60 * 16), 1);
    EXPECT_EQ(warnings(60 * 26), 0) << "10 s later";
    EXPECT_EQ(warnings(60 * 32), 1);
    logger->destroy();
}

}  // namespace
