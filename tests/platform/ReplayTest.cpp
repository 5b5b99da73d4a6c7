// Recording a run's input and playing it back headless.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/Replay.h"
#include "support/TestRuntime.h"

namespace {

using namespace platform;

// Gives each test a folder of its own and a path for one recording in it. dir is declared before
// file because members are initialised in that order and file is built from dir.
class ReplayFiles : public ::testing::Test {
protected:
    std::filesystem::path dir = pbtest::makeTempDir("pb-replay");
    std::filesystem::path file = dir / "run.jsonl";
    ~ReplayFiles() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static pbtest::TestRuntime::Options bare() { return {.withContext = false, .seed = 99}; }

    // What the game hears of the input, frame by frame, and the random numbers it draws.
    struct Heard {
        std::vector<std::string> lines;
        // The listeners capture this, so a Heard must stay where it was built and not be copied or
        // moved. Declare it after its platform: its handles then go first, while the platform they
        // belong to still exists.
        explicit Heard(Platform& p) : platform(p) {
            touches = p.input().addRuntimeListener("touch", [this](DisplayEvent& e) {
                note("touch " + std::string(platform::nameOf(e.phase)) + " " +
                     std::to_string(e.id) + " " + std::to_string(e.x) + "," + std::to_string(e.y));
                return false;
            });
            keys = p.input().addKeyListener([this](KeyEvent& e) {
                note("key " + std::string(platform::nameOf(e.keyName)) + " " +
                     std::string(platform::nameOf(e.phase)));
                return false;
            });
            system = p.addSystemListener(
                [this](const SystemEvent& e) { note("system " + std::string(nameOf(e.type))); });
        }
        // The frame count in front makes the comparison cover timing too: an event played back one
        // frame late gives a different line.
        void note(const std::string& what) {
            lines.push_back("f" + std::to_string(platform.frameCount()) + " " + what);
        }
        Platform& platform;
        InputHandle touches, keys;
        HookHandle system;
    };

    std::string written() const {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& text) const { std::ofstream(file) << text; }
};

TEST_F(ReplayFiles, APlayedBackRunHearsWhatTheRecordedRunHeard) {
    std::vector<std::string> recorded;
    std::vector<double> recordedDraws;
    {
        // This block bounds the recorded run: the recording is closed when rt is destroyed at its
        // end, and the file is read after that.
        auto options = bare();
        options.recordFile = file;
        pbtest::TestRuntime rt(options);
        auto& p = rt.platform();
        Heard heard(p);
        auto& input = p.input();
        p.postSystemEvent(
            platform::SystemEventType::ApplicationStart);  // every run sends it itself
        p.step();
        const auto a = input.touchBegan({10, 20});
        const auto b = input.touchBegan({300.25, -12.5});  // outside the content area
        p.step();
        // 14.125, like 300.25 above, is exact both in binary and in the six decimals of
        // std::to_string, so a coordinate rounded on its way through the file would show up in the
        // comparison.
        input.touchMoved(a, {14.125, 22});
        input.pressKey(platform::Key::Back);
        input.touchCancelled(b);
        p.postSystemEvent(platform::SystemEventType::ApplicationSuspend);
        p.step();
        p.step();  // a frame without input is left out
        // The first touch under this id was never ended. The playback therefore has to take ids
        // from the file as they stand and cannot number the touches itself.
        input.queueTouch(platform::TouchPhase::Began, {50, 50}, a);  // a reused id
        input.touchEnded(a, {51, 50});
        p.postSystemEvent(platform::SystemEventType::ApplicationResume);
        p.step();
        p.step();
        recorded = heard.lines;
        // Drawn after the last frame, so equal values in the playback need the same seed and just
        // as many draws during the frames.
        for (int i = 0; i < 3; ++i) recordedDraws.push_back(p.random());
    }
    // One line in frame 0, two in frame 1, five in frame 2 and three in frame 4. System events
    // lead their frame although they were posted last, and pressKey() is heard as a down and an
    // up, so the key's down comes sixth, after the suspend and the move.
    ASSERT_EQ(recorded.size(), 11u);
    EXPECT_EQ(recorded[5], "f2 key back down");
    EXPECT_EQ(recorded[9], "f4 touch began 1 50.000000,50.000000");
    const auto text = written();
    EXPECT_EQ(text.substr(0, text.find('\n')), R"({"replay":1,"seed":99})");
    EXPECT_EQ(text.find("applicationStart"), std::string::npos);
    EXPECT_EQ(text.find(R"("frame":3)"), std::string::npos);
    // The end line keeps the quiet frames at the end: the last input is in frame 4, but six frames
    // were stepped.
    EXPECT_NE(text.find(R"({"frame":6,"end":true})"), std::string::npos);

    auto options = bare();
    options.seed = 5;  // the recording's seed wins
    options.replayFile = file;
    pbtest::TestRuntime rt(options);
    auto& p = rt.platform();
    EXPECT_TRUE(p.replayError().empty()) << p.replayError();
    EXPECT_EQ(p.options().frames, 6) << "a replay stops where the recording ended";
    Heard heard(p);
    // The file holds no start event and step() does not send one, so the test posts it as it did
    // while recording.
    p.postSystemEvent(platform::SystemEventType::ApplicationStart);
    for (int i = 0; i < 6; ++i) p.step();
    EXPECT_EQ(heard.lines, recorded);
    for (double draw : recordedDraws) EXPECT_EQ(p.random(), draw);
    // The file used ids 1 and 2. A new touch under one of them would be mixed up with a replayed
    // one.
    EXPECT_GT(p.input().newTouchId(), 2u) << "a replayed touch id is never handed out again";
}

TEST_F(ReplayFiles, ARecordingCutShortEndsAfterItsLastFrame) {
    // The blank line is skipped but the missing end line matters: the end is then taken as one
    // past the last frame, 4 + 1 = 5, so that frame 4 still plays.
    write("{\"replay\": 1, \"seed\": 7}\n\n{\"frame\": 4, \"system\": [\"applicationSuspend\"]}\n");
    std::string error;
    auto script = ReplayScript::load(file, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->seed, 7u);
    EXPECT_EQ(script->endFrame, 5);
    ASSERT_EQ(script->frames.size(), 1u);
    EXPECT_EQ(script->frames[0].systemEvents,
              std::vector<SystemEventType>{SystemEventType::ApplicationSuspend});
}

TEST_F(ReplayFiles, ABadFileIsOneErrorNamingTheFileTheLineAndTheValue) {
    const std::string header = "{\"replay\": 1, \"seed\": 7}\n";
    struct Case {
        std::string text;
        std::string error;  // after the file name
    };
    // Each text breaks one rule of the format: a header comes first, its seed is not negative,
    // frame numbers rise strictly, a touch has an id above 0 and both coordinates, names come from
    // the known sets, and the end line is the last. Lines are counted from 1, the header included.
    const std::vector<Case> cases = {
        {"", ": empty, expected"},
        {"{\"seed\": 7}\n", " line 1: the first line must be"},
        {"{\"replay\": 1, \"seed\": -3}\n", " line 1: \"seed\" must be a whole number"},
        {header + "frame 1\n", " line 2: not a JSON object: frame 1"},
        {header + "{\"frame\": 2}\n{\"frame\": 2}\n", " line 3: frame 2 comes after frame 2"},
        {header + "{\"frame\": \"x\"}\n", " line 2: \"frame\" must be a whole number"},
        {header + "{\"frame\": 1, \"system\": [3]}\n", " line 2: \"system\" must be a list"},
        {header + "{\"frame\": 1, \"input\": [{\"touch\": \"pressed\", \"id\": 1, \"x\": 0, "
                  "\"y\": 0}]}\n",
         " line 2: \"touch\" must be began, moved, ended or cancelled, got \"pressed\""},
        {header + "{\"frame\": 1, \"input\": [{\"touch\": \"began\", \"x\": 0, \"y\": 0}]}\n",
         " line 2: \"id\" of a touch must be a whole number above 0, got null"},
        {header + "{\"frame\": 1, \"input\": [{\"touch\": \"began\", \"id\": 1, \"x\": 0}]}\n",
         " line 2: \"y\" of a touch must be a number"},
        {header + "{\"frame\": 1, \"input\": [{\"key\": \"back\", \"phase\": \"held\"}]}\n",
         " line 2: \"phase\" of a key must be down or up, got \"held\""},
        {header + "{\"frame\": 1, \"input\": [{\"key\": \"menu\", \"phase\": \"up\"}]}\n",
         " line 2: \"key\" must be a key name, got \"menu\""},
        {header + "{\"frame\": 1, \"system\": [\"applicationNap\"]}\n",
         " line 2: \"system\" must be a list of event names, got \"applicationNap\""},
        {header + "{\"frame\": 1, \"input\": [{\"mouse\": 1}]}\n",
         " line 2: an \"input\" entry needs \"touch\" or \"key\""},
        {header + "{\"frame\": 3, \"end\": true}\n{\"frame\": 4}\n",
         " line 3: nothing may follow the end line"},
    };
    for (const auto& c : cases) {
        write(c.text);
        std::string error;
        EXPECT_FALSE(ReplayScript::load(file, error)) << c.text;
        // rfind() from position 0 can match at the start alone, so this asks for a prefix: the
        // message must open with the path and may go on after the expected text.
        EXPECT_EQ(error.rfind(file.string() + c.error, 0), 0u) << error;
    }
}

TEST_F(ReplayFiles, CraftedLinesAreOneShortErrorNeverACrashNorAWrappedNumber) {
    const std::string header = "{\"replay\": 1, \"seed\": 7}\n";
    // Deep enough to exhaust the stack of a parser that calls itself for each bracket. The outer
    // object is level 1 and the brackets begin at column 23, so the 64th of them, at column 86,
    // opens level 65 and is refused.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string huge(3 << 20, 'x');
    struct Case {
        std::string text;
        std::string error;  // after the file name
    };
    // The frame numbers sit at the edges of integer types: 9223372036854775808 is 2^63, one past a
    // signed 64-bit integer, and 4294967296 is 2^32, which would wrap to 0 in 32 bits. The 900000
    // letters stay below the line limit of 1048576 bytes, so they get as far as the touch check.
    const std::vector<Case> cases = {
        {header + "{\"frame\": 1, \"input\": " + deep + "}\n",
         " line 2: nested deeper than 64 levels at column 86 (key input)"},
        {"{\"replay\": 1, \"seed\": " + deep + "}\n", " line 1: nested deeper than 64 levels"},
        {header + "{\"frame\": 1e400}\n",
         " line 2: the number 1e400 is out of range at column 11 (key frame)"},
        {header + "{\"frame\": 1, \"input\": [{\"touch\": \"began\", \"id\": 1, \"x\": -1e999, "
                  "\"y\": 0}]}\n",
         " line 2: the number -1e999 is out of range at column 57 (key input[0].x)"},
        {header + "{\"frame\": 9223372036854775808}\n",
         " line 2: \"frame\" must be a whole number from 0 to 2147483646, got 9223372036854775808"},
        {header + "{\"frame\": 2147483647, \"end\": true}\n",
         " line 2: \"frame\" must be a whole number from 0 to 2147483646"},
        {header + "{\"frame\": 4294967296, \"end\": true}\n",
         " line 2: \"frame\" must be a whole number from 0 to 2147483646"},
        {header + "{\"frame\": 1, \"input\": [\"" + huge + "\"]}\n",
         " line 2: longer than 1048576 bytes: {\"frame\": 1, \"input\": [\"xxx"},
        {header + "{\"frame\": 1, \"input\": [{\"touch\": \"" + std::string(900000, 'y') +
             "\"}]}\n",
         " line 2: \"touch\" must be began, moved, ended or cancelled, got \"yyy"},
        // Bytes that are no text, and control bytes, are shown escaped.
        {header + "\xff\xfe{\"frame\": 1}\n",
         " line 2: not a JSON object: \\xff\\xfe{\"frame\": 1}"},
        {header + "{\"frame\": 1, \"system\": [\"\xc3\"]}\n",
         " line 2: not a JSON object: {\"frame\": 1, \"system\": [\"\\xc3\"]}"},
        {header + "{\"frame\": 1, \"input\": [{\"touch\": \"\x1b[2J\rbegan\"}]}\n",
         " line 2: not a JSON object: {\"frame\": 1, \"input\": [{\"touch\": "
         "\"\\x1b[2J\\x0dbegan\"}]}"},
    };
    for (const auto& c : cases) {
        write(c.text);
        std::string error;
        EXPECT_FALSE(ReplayScript::load(file, error)) << c.error;
        EXPECT_EQ(error.rfind(file.string() + c.error, 0), 0u) << error.substr(0, 300);
        // Some of these texts run to megabytes, yet the message may be no more than 199 bytes
        // longer than the path.
        EXPECT_LT(error.size(), file.string().size() + 200) << "the value is cut";
    }
    // The last frame a run can count to still plays.
    write(header + "{\"frame\": 2147483646, \"end\": true}\n");
    std::string error;
    const auto script = ReplayScript::load(file, error);
    ASSERT_TRUE(script) << error;
    // One below the largest 32-bit int, which leaves room for the frame after it: a recording
    // without an end line stops at its last frame plus one.
    EXPECT_EQ(script->endFrame, 2147483646);
}

TEST_F(ReplayFiles, AFileThatCannotBeReadOrWrittenStopsTheRun) {
    auto options = bare();
    options.replayFile = dir / "missing.jsonl";
    {
        pbtest::TestRuntime rt(options);
        EXPECT_EQ(rt.platform().replayError().rfind(
                      "Cannot read the replay file " + options.replayFile.string(), 0),
                  0u)
            << rt.platform().replayError();
    }
    // A folder given for the file is named, not read as an empty recording.
    options.replayFile = dir;
    {
        // On Linux a folder can be opened as a stream and fails when it is read, which would look
        // like an empty file, hence the message of its own.
        pbtest::TestRuntime rt(options);
        EXPECT_EQ(rt.platform().replayError(),
                  "Cannot read the replay file " + dir.string() + ": it is not a plain file");
    }
    options.replayFile.clear();
    // The parent folder does not exist and is not created for the recording. This failure is
    // reported through replayError() as well, so one check covers both directions.
    options.recordFile = dir / "no-such-folder" / "run.jsonl";
    pbtest::TestRuntime rt(options);
    EXPECT_EQ(rt.platform().replayError().rfind(
                  "Cannot write the replay file " + options.recordFile.string(), 0),
              0u)
        << rt.platform().replayError();
}

}  // namespace
