// Start-up: the program's entry point and the handling of the platform's
// system events.
#include "main.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/BuildTree.h"
#include "config/Config.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Particles.h"
#include "config/SaveBox.h"
#include "fixtures/Fixtures.h"
#include "game/Stats.h"
#include "hud/TouchPreventer.h"
#include "hud/UiEvents.h"
#include "platform/Dialogs.h"
#include "platform/JsonLimits.h"
#include "platform/KeyValueStore.h"
#include "platform/Particles.h"
#include "scenes/Loading.h"
#include "scenes/SceneSwitcher.h"
#include "scenes/Scenes.h"
#include "sfx/MistakeMarks.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"
#include "tessomar/Logger.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

// The bug-report address is a setting of the build.
#ifndef POUNCEBERRY_BUG_REPORT_MAIL
#define POUNCEBERRY_BUG_REPORT_MAIL "support@pounceberry.invalid"
#endif

// Five-line letters, five columns wide with one blank between them: each
// word fills a 35-column block.
const char* const kTitleArt[] = {
    "#### ", " ### ", "#   #", "#   #", " ####", "#####",  //
    "#   #", "#   #", "#   #", "##  #", "#    ", "#    ",  //
    "#### ", "#   #", "#   #", "# # #", "#    ", "#### ",  //
    "#    ", "#   #", "#   #", "#  ##", "#    ", "#    ",  //
    "#    ", " ### ", " ### ", "#   #", " ####", "#####",  //
};
// Stored row by row like the first table, but with five letters to a row: 5 * 5 columns and 4
// blanks make 29, which the banner centres in the 35-column block.
const char* const kTitleArt2[] = {
    "#### ", "#####", "#### ", "#### ", "#   #",  //
    "#   #", "#    ", "#   #", "#   #", " # # ",  //
    "#### ", "#### ", "#### ", "#### ", "  #  ",  //
    "#   #", "#    ", "#  # ", "#  # ", "  #  ",  //
    "#### ", "#####", "#   #", "#   #", "  #  ",  //
};

// Joins `count` neighbouring table entries with one blank between them, none at the ends. Six
// five-column pieces give 6 * 5 + 5 = 35 columns.
std::string spaced(const char* const* letters, int count) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (i) line += ' ';
        line += letters[i];
    }
    return line;
}

// The text must not be longer than `width`: the subtraction is unsigned and would wrap. An odd
// remainder puts the extra blank on the right, so 30 columns in 35 get 2 on the left and 3 on the
// right.
std::string centred(const std::string& text, std::size_t width) {
    const std::size_t left = (width - text.size()) / 2;
    return std::string(left, ' ') + text + std::string(width - text.size() - left, ' ');
}

std::string rounded2(double v) {
    return tessomar::Utils::numberText(tessomar::Utils::cut(v, 2));
}

}  // namespace

// Only gathers the lines; the caller prints them. It reads the device and the screen figures
// through the global framework context, so that context has to exist before the call.
std::vector<std::string> startupBanner(const std::string& version, int sessionId) {
    auto& fw = tessomar::ctx();
    auto& platform = fw.platform;
    const auto& device = platform.device();
    std::vector<std::string> lines;
    const std::string blank35(35, ' ');
    // The title is one word too long for one block: it breaks into its two halves.
    lines.push_back(blank35);
    // The table is flat, so row * 6 is the index of a row's first letter: row 2 starts at entry 12
    // and takes entries 12 to 17.
    for (int row = 0; row < 5; ++row) lines.push_back(spaced(&kTitleArt[row * 6], 6));
    lines.push_back(blank35);
    lines.push_back(blank35);
    for (int row = 0; row < 5; ++row) lines.push_back(centred(spaced(&kTitleArt2[row * 5], 5), 35));
    lines.push_back(blank35);

    lines.push_back("Pounceberry version " + version);
    lines.push_back(platform.buildId());
    lines.push_back("Session id: " + std::to_string(sessionId));
    lines.push_back(" ");
    const std::time_t now = std::time(nullptr);
    std::tm date{};
    localtime_r(&now, &date);
    // The C calendar counts years from 1900 and months from 0, hence the two offsets: tm_year 100
    // with tm_mon 0 prints as 2000/1. Month and day are not padded with zeros.
    lines.push_back("Current date: " + std::to_string(date.tm_year + 1900) + "/" +
                    std::to_string(date.tm_mon + 1) + "/" + std::to_string(date.tm_mday));
    lines.push_back(" ");
    lines.push_back("Device: " + device.deviceId + " (" + device.deviceName + ")");
    lines.push_back("Model: " + device.model + " (" + device.architecture + ")");
    lines.push_back("Platform: " + device.platformName + " " + device.platformVersion);
    lines.push_back("Store: " + device.store);
    lines.push_back(" ");
    lines.push_back("Screen resolution: " + std::to_string(device.pixelWidth) + "x" +
                    std::to_string(device.pixelHeight));
    lines.push_back("Screen density: " + tessomar::Utils::numberText(fw.utils.getDpi()) + " dpi (" +
                    rounded2(fw.utils.getCdpi()) + " cdpi)");
    lines.push_back("Screen size: " + rounded2(fw.utils.getScreenSize()));
    lines.push_back(" ");
    // Dividing by 1024.0 rather than 1024 keeps fractions: 4096 becomes 4, and 1536 becomes 1.5
    // instead of 1.
    lines.push_back("Max texture size: " +
                    tessomar::Utils::numberText(platform.maxTextureSize() / 1024.0) + "k");
    lines.push_back(" ");
    return lines;
}

// Member order matters: the game is built on a reference to the framework, so the framework comes
// first. Destruction runs backwards, releasing the fixture handle, then the game, then the
// framework it refers to.
struct MainState {
    tessomar::Context framework;
    App game;
    std::shared_ptr<tessomar::Object> fixture;
    explicit MainState(platform::Platform& p) : framework(p), game(framework) {}
};

// Keeps a reference to the platform, which therefore has to outlive this object. The numbered
// steps depend on each other: the banner needs the loaded configuration, and the save box reports
// come after the logger exists. The fixture name may still be set after construction, because it
// is first read when the application starts.
Main::Main(platform::Platform& platform, const ConfigOptions& config) : platform_(platform) {
    // 1. Status bar and multi-touch have no meaning on the desktop; seed the generator.
    platform_.seedFromClock();
    state_ = std::make_unique<MainState>(platform_);
    // A plain pointer into state_, which owns the game; it is valid only as long as state_ is.
    app_ = &state_->game;
    auto& fw = state_->framework;

    // 2. The logger first, so every later line is kept.
    fw.logger = tessomar::Logger::create({.bugReportMail = POUNCEBERRY_BUG_REPORT_MAIL,
                                          .bugReportName = "log.txt",
                                          .screenshotName = "screenshot.jpeg"});
    // 3. The analytics sink.
    app_->stats = Stats::create();
    // 4. Framework globals live in the context; scenes become reachable by name.
    registerScenes(*app_->sceneSwitcher);
    // 5. The configuration tables, in their order.
    app_->config = loadConfig(config);
    // 6. The banner.
    for (const auto& line : startupBanner(app_->config.game.version, app_->config.game.sessionId))
        fw.utils.print(line);
    // 7. The save box.
    auto& box = app_->data();
    if (!box.openReport().empty()) fw.utils.print("[Save] " + box.openReport());
    // Values that could not be kept are reported one by one with their reason. The key is passed
    // through a length-limited JSON dump, so an odd or very long key cannot flood the log.
    for (const auto& dropped : box.droppedValues())
        fw.utils.print("[Save] Left out the value under key " +
                       platform::JsonLimits::shortDump(nlohmann::json(dropped.key), 40) + ": " +
                       dropped.why);
    // Has to come before the two reads below, so that they see the updated box. Both check the
    // stored type first: a missing or wrongly typed value leaves the current setting alone. A
    // stored volume of 0.5 is applied as 0.5 * 0.5 = 0.25.
    updateSaveBox(box, app().config);
    // 8. The stored volume, squared.
    if (auto volume = box.retrieve("volume"); volume && volume->is_number())
        tessomar::Sound::setGlobalVolume(volume->get<double>() * volume->get<double>());
    // 9. The vibration choice.
    if (auto vibrate = box.retrieve("vibrate"); vibrate && vibrate->is_boolean())
        GestureMistake::vibrate = HiddenMistake::vibrate = vibrate->get<bool>();
    // 10. The display layers.
    app_->groups.create(platform_.stage());
    // 11. The system listener; nothing shows until the application starts.
    systemListener_ =
        platform_.addSystemListener([this](const platform::SystemEvent& e) { onSystemEvent(e); });
}

// The listener goes first because its callback captures this object and uses state_; an event
// arriving after the state was gone would reach through a null pointer.
Main::~Main() {
    systemListener_.reset();
    state_.reset();
}

// Every event is logged by name, then the four branches act on their own types; anything else ends
// with the log line. What the start branch and the scenes create is taken down again in the exit
// branch, so a new object made at start usually needs a matching step there.
void Main::onSystemEvent(const platform::SystemEvent& event) {
    auto& fw = state_->framework;
    fw.utils.print("[System] " + std::string(platform::nameOf(event.type)));
    if (event.type == platform::SystemEventType::ApplicationStart) {
        app_->touchPreventer = TouchPreventer::create();
        // English until Loading or the language screen loads one. The tables are
        // the game's own, where its other tables are: never the working folder's.
        fw.lang = tessomar::Lang::create(
            {.path = "runtimedata.lang.", .roots = {runtimeDataDir().parent_path()}});
        platform_.particles().startAutoUpdate();
        platform_.seedFromClock();
        // A fixture name replaces the normal scene flow: no scene is entered, so the sounds are
        // set up here and the fixture is shown on the debug layer. With an empty name the loading
        // scene opens, and the noLoading switch turns off its fade-in.
        if (!fixture_.empty()) {
            setupSounds();
            state_->fixture = showFixture(fixture_, app_->groups[pb::Layer::Debug]);
        } else
            SceneSwitcher::gotoScene(LoadingOptions{}, {.fadeIn = !app_->config.debug.noLoading});
    } else if (event.type == platform::SystemEventType::ApplicationExit) {
        // Touches are blocked first, while the touch preventer still exists to hear the message.
        // The scene and the fixture go before the sounds, sprites and layers that they may be
        // using.
        fw.bus.send(PreventTouch{true});
        SceneSwitcher::destroyScene();
        // Holding the pointer does not prove the object is still there: it may have been destroyed
        // elsewhere already, so alive() is asked before destroying it. The touch preventer below
        // gets the same check.
        if (state_->fixture && state_->fixture->alive()) state_->fixture->destroy();
        tessomar::Sound::tearDown();
        tessomar::Sprite::tearDown();
        if (app_->touchPreventer && app_->touchPreventer->alive()) app_->touchPreventer->destroy();
        app_->touchPreventer.reset();
        app_->groups.removeAll();
        // Written last, so lines logged during the teardown above are in the file too.
        if (fw.logger) fw.logger->writeFile();
    } else if (event.type == platform::SystemEventType::ApplicationSuspend) {
        // Suspend and resume send the same two messages with opposite values, so a change to one
        // branch needs its counterpart in the other. The system flag marks these pause requests as
        // coming from the platform.
        fw.bus.send(PreventTouch{true});
        fw.bus.send(tessomar::RequirePause{.status = true, .system = true});
    } else if (event.type == platform::SystemEventType::ApplicationResume) {
        fw.bus.send(PreventTouch{false});
        fw.bus.send(tessomar::RequirePause{.status = false, .system = true});
    }
}

// Printed to standard output for a help request and to standard error after a bad command line.
// The text is written by hand, separately from parseArguments, so a new option or a changed
// default has to be entered in both places.
std::string usage() {
    return "Usage: pounceberry [options]\n"
           "  --headless            no window: a fixed 1/60 s step, as fast as possible\n"
           "  --frames N            stop after N frames\n"
           "  --simulator           the development simulator (soft errors raise)\n"
           "  --device NAME         device profile: tablet (default) or phone\n"
           "  --platform NAME       platform name reported to the game (e.g. Android)\n"
           "  --data-dir PATH       where the save box and logs live\n"
           "  --seed N              fixed random seed\n"
           "  --debug-switches FILE developer switches for this run (a JSON record)\n"
           "  --system-event F:TYPE headless: send a system event at frame F\n"
           "  --record FILE         write the run's touches, keys and system events, with the\n"
           "                        seed, to FILE (JSON lines)\n"
           "  --replay FILE         play a recorded run back headless with its seed; it stops\n"
           "                        where the recording ended unless --frames is given\n"
           "  --fixture NAME        developer: show one part of the game alone (widgets, ...)\n"
           "  --game-services MODE  local (default: the desktop's own, no outside service) or\n"
           "                        silent (with --platform Android or \"iPhone OS\": the\n"
           "                        service never answers)\n"
           "  --alert-answer N      headless: answer every alert with its button N (from 1)\n"
           "  --mix-audio           without a sound device, mix the sounds all the same\n"
           "                        (nobody hears them; by default they only keep time)\n"
           "  --help                this text\n";
}

// Reads the arguments from left to right and stops at the first bad one, returning nothing with
// the reason in `error`. A repeated option overwrites its earlier value, except that system events
// add up. A help request does not end the walk, so a later mistake is still reported as an error.
std::optional<LaunchOptions> parseArguments(const std::vector<std::string>& args,
                                            std::string& error) {
    LaunchOptions out;
    auto& o = out.platform;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument by advancing the loop's own index, so the loop does not see it
        // again as an option. It is taken whatever it looks like: in "--frames --headless" the
        // second word becomes the frame count and is then refused as a number. `a` still names the
        // option, since it refers to the element and not to the index.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        // Digits only (no sign, no blanks), up to `high`: a number past it never wraps.
        auto number = [&](const std::string& text, std::uint64_t& n, std::uint64_t high,
                          std::uint64_t low = 0) {
            // Parsing stops at the first character that is not a digit, so the end has to be
            // compared too: "12x" yields 12 but stops at the x and is refused. By then n already
            // holds 12, so callers may use it only when this returns true.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n > high ||
                n < low) {
                error = a + ": expected a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", got " + platform::JsonLimits::cut(text);
                return false;
            }
            return true;
        };
        // Frame numbers are stored as int, so this bound is what keeps the later casts from
        // changing the value.
        constexpr auto kMaxFrames = static_cast<std::uint64_t>(INT_MAX);
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--mix-audio") {
            o.mixAudio = true;
        } else if (a == "--simulator") {
            o.mode = platform::RunMode::Simulator;
        } else if (a == "--help" || a == "-h") {
            out.showHelp = true;
        } else if (a == "--fixture") {
            auto v = value("a fixture name");
            if (!v) return std::nullopt;
            const auto& all = fixtures();
            // Checked here so that a misspelt name ends with a list of the known ones, before any
            // platform is created.
            if (std::none_of(all.begin(), all.end(),
                             [&](const FixtureEntry& f) { return f.name == *v; })) {
                error = "--fixture: unknown fixture " + *v + " (" + fixtureNames() + ")";
                return std::nullopt;
            }
            out.fixture = *v;
        } else if (a == "--frames") {
            auto v = value("a number of frames");
            std::uint64_t n = 0;
            // The order of the test matters: without a value, *v must not be touched, and value()
            // has already filled in the error.
            if (!v || !number(*v, n, kMaxFrames)) return std::nullopt;
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            auto v = value("a number");
            std::uint64_t n = 0;
            // The limit is the type's own maximum, so the n > high test cannot fail here; longer
            // digit strings are caught by the range error of from_chars.
            if (!v || !number(*v, n, std::numeric_limits<std::uint64_t>::max()))
                return std::nullopt;
            o.seed = n;
        } else if (a == "--device") {
            auto v = value("a profile name");
            if (!v) return std::nullopt;
            auto profile = platform::DeviceProfile::byName(*v);
            if (!profile) {
                error = "--device: unknown profile " + *v + " (tablet or phone)";
                return std::nullopt;
            }
            // Assigning the profile replaces the whole device, including a platform name given
            // earlier. A name that differs from the default is put back, so "--platform Android
            // --device phone" ends with the same name as the reverse order.
            const auto platformName = o.device.platformName;
            o.device = *profile;
            if (platformName != platform::DeviceProfile{}.platformName)
                o.device.platformName = platformName;
        } else if (a == "--platform") {
            auto v = value("a platform name");
            if (!v) return std::nullopt;
            o.device.platformName = *v;
        } else if (a == "--debug-switches") {
            auto v = value("a JSON file");
            if (!v) return std::nullopt;
            out.config.debugSwitches = *v;
        } else if (a == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            // Empty would mean the home data folder: never what a script that passes it wants.
            if (v->empty()) {
                error = "--data-dir needs a folder, got an empty text";
                return std::nullopt;
            }
            o.dataDir = *v;
        } else if (a == "--record" || a == "--replay") {
            // Both options share this branch, and the option's name picks the field the path goes
            // into.
            auto v = value("a file");
            if (!v) return std::nullopt;
            (a == "--record" ? o.recordFile : o.replayFile) = *v;
        } else if (a == "--game-services") {
            auto v = value("local or silent");
            if (!v) return std::nullopt;
            if (*v != "local" && *v != "silent") {
                error = "--game-services: expected local or silent, got " + *v;
                return std::nullopt;
            }
            o.gameServices = *v;
        } else if (a == "--alert-answer") {
            auto v = value("a button number");
            std::uint64_t n = 0;
            // The lower limit of 1 refuses 0, because buttons are counted from 1; the upper limit
            // is 9.
            if (!v || !number(*v, n, 9, 1)) return std::nullopt;
            o.alertAnswer = static_cast<int>(n);
        } else if (a == "--system-event") {
            auto v = value("FRAME:TYPE");
            if (!v) return std::nullopt;
            // Splits at the first colon: "120:applicationSuspend" gives frame 120 and the type
            // applicationSuspend. With nothing before the colon, the empty frame text is refused
            // by number().
            const auto colon = v->find(':');
            std::uint64_t n = 0;
            if (colon == std::string::npos) {
                error = "--system-event: expected FRAME:TYPE, got " + platform::JsonLimits::cut(*v);
                return std::nullopt;
            }
            if (!number(v->substr(0, colon), n, kMaxFrames)) return std::nullopt;
            const auto type = platform::fromName<platform::SystemEventType>(v->substr(colon + 1));
            if (!type) {
                error =
                    "--system-event: unknown system event " +
                    platform::JsonLimits::cut(v->substr(colon + 1)) +
                    " (applicationStart, applicationExit, applicationSuspend, applicationResume)";
                return std::nullopt;
            }
            // Appended in command-line order, not sorted by frame.
            o.scheduledSystemEvents.emplace_back(static_cast<int>(n), *type);
        } else {
            // Bare words end up here as well, since there are no positional arguments.
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // Each option was checked alone; combinations, such as an alert answer without headless mode,
    // are not examined here.
    return out;
}

// Exit codes: 2 for a bad command line, 1 when the platform reports a start-up error, 0 after the
// help text, otherwise whatever the platform's run returns.
int run(const std::vector<std::string>& args) {
    std::string error;
    auto launch = parseArguments(args, error);
    if (!launch) {
        std::cerr << "pounceberry: " << error << "\n" << usage();
        return 2;
    }
    if (launch->showHelp) {
        std::cout << usage();
        return 0;
    }
    // Set for every normal start, with no option to change it, and before the platform is built
    // from these options. A folder already in use then shows up below as folderLockError.
    launch->platform.lockDataDir = true;
    platform::Platform platform(launch->platform);
    // The three error checks come before Main is built, because its constructor already opens and
    // updates the save box.
    if (!platform.dataDirError().empty()) {
        std::cerr << "pounceberry: " << platform.dataDirError() << "\n";
        return 1;
    }
    if (!platform.replayError().empty()) {
        std::cerr << "pounceberry: " << platform.replayError() << "\n";
        return 1;
    }
    if (const auto& inUse = platform.folderLockError(); !inUse.empty()) {
        std::cerr << "pounceberry: " << inUse << "\n";
        // Started from a desktop icon, a window would have no terminal to read.
        platform.dialogs().showAlert({.title = "Pounceberry", .message = inUse, .buttons = {"OK"}});
        return 1;
    }
    // Declared after the platform, so it is destroyed first, while the platform it refers to still
    // exists. The fixture name must be set before run(), which is where the start event is
    // handled.
    Main main(platform, launch->config);
    main.setFixture(launch->fixture);
    return platform.run();
}

}  // namespace pb

#ifndef POUNCEBERRY_NO_MAIN
// The program name is skipped, so parsing sees only the options. An exception derived from
// std::exception that escapes run() is printed and gives exit code 1; the locals of run(), Main
// and the platform among them, have been destroyed by then.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return pb::run(args);
    } catch (const std::exception& e) {
        std::cerr << "pounceberry: " << e.what() << "\n";
        return 1;
    }
}
#endif
