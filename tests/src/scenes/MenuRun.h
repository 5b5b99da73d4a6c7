#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Debug.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "main.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "support/TestRuntime.h"
#include "tessomar/Events.h"

namespace pbtest {

// The whole game started headless on a fresh data folder, with the language
// chosen, so it comes to the title; records stored before the start shape
// what the menus show. Presses buttons by their display objects.
class MenuRun {
public:
    struct Options {
        platform::DeviceProfile device = platform::DeviceProfile::tablet();
        std::vector<std::pair<std::string, nlohmann::json>> records;
        std::function<void(pb::DebugConfig&)> debug;
        std::string gameServices = "local";
        std::uint64_t seed = 1234;
        // False: a first start, which asks for the language and the avatar.
        bool languageChosen = true;
        bool noLoading = true;             // false: the studio logo plays
        std::filesystem::path dataDir;     // kept, to start again on the same save
        std::filesystem::path consoleLog;  // every console line is appended here
    };

    MenuRun() : MenuRun(Options{}) {}
    explicit MenuRun(const Options& options) {
        rt =
            std::make_unique<TestRuntime>(TestRuntime::Options{.withContext = false,
                                                               .withApp = false,
                                                               .device = options.device,
                                                               .seed = options.seed,
                                                               .gameServices = options.gameServices,
                                                               .dataDir = options.dataDir});
        seed = options.seed;
        if (!options.consoleLog.empty()) log.open(options.consoleLog, std::ios::app);
        main = std::make_unique<pb::Main>(rt->platform());
        auto& box = app().data();
        if (options.languageChosen) box.store("lang", "en");
        for (const auto& [key, value] : options.records) box.store(key, value);
        app().config.debug.noLoading = options.noLoading;
        if (options.debug) options.debug(app().config.debug);
        events = rt->fw().bus.on<tessomar::LogEvent>(
            [this](const tessomar::LogEvent& e) { logEvents.push_back(e); });
        rt->platform().postSystemEvent(platform::SystemEventType::ApplicationStart);
    }

    pb::App& app() { return main->app(); }
    pb::Scene* scene() { return app().sceneSwitcher->current(); }
    template <class T>
    T* sceneAs() {
        return dynamic_cast<T*>(scene());
    }
    // Runs until the named scene stands, faded in (at most `limit` frames).
    bool runTo(pb::SceneId id, int limit = 600) {
        for (int f = 0; f < limit; ++f) {
            frames(1);
            if (pb::SceneSwitcher::getSceneName() == id && !app().sceneSwitcher->busy() && scene())
                return true;
        }
        return false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt->frames(1);
            collect();
        }
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    void tapAt(double x, double y) {
        auto& input = rt->platform().input();
        const auto id = input.touchBegan({x, y});
        input.touchEnded(id, {x, y});
        frames(1);
    }
    // A finger put down at `from`, moved there in four steps and lifted.
    void drag(platform::Point from, platform::Point to) {
        auto& input = rt->platform().input();
        const auto id = input.touchBegan(from);
        frames(1);
        for (int step = 1; step <= 4; ++step) {
            input.touchMoved(
                id, {from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
            frames(1);
        }
        input.touchEnded(id, to);
        frames(1);
    }
    template <class B>
    void press(B& button) {
        const auto at = button.displayGroup().localToContent({0, 0});
        tapAt(at.x, at.y);
        seconds(0.3);  // the press plays before the action
    }
    void backKey() {
        rt->platform().input().pressKey(platform::Key::Back);
        frames(1);
    }

    // With POUNCEBERRY_KEEP_SCREENS=folder, the screen is kept there as `name`.
    void keepScreen(const std::string& name) {
        const char* folder = std::getenv("POUNCEBERRY_KEEP_SCREENS");
        if (!folder) return;
        std::string error;
        if (rt->screenshot(name, error))
            std::filesystem::copy_file(rt->dataDir() / name, std::filesystem::path(folder) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    void collect() {
        for (auto& l : rt->takeLines()) {
            if (log.is_open()) log << l << "\n";
            lines.push_back(std::move(l));
        }
    }
    bool logged(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("[Scene] Show scene ", 0) == 0) out.push_back(l.substr(19));
        return out;
    }
    const tessomar::LogEvent* logEvent(const std::string& id) const {
        for (const auto& e : logEvents)
            if (e.id == id) return &e;
        return nullptr;
    }

    std::uint64_t seed = 0;
    std::ofstream log;
    std::unique_ptr<TestRuntime> rt;
    std::unique_ptr<pb::Main> main;
    std::vector<std::string> lines;
    std::vector<tessomar::LogEvent> logEvents;
    tessomar::Subscription events;
};

// A "badges" record with these badges unlocked (the rest default).
nlohmann::json badgesWith(const std::vector<std::string>& unlocked,
                          const std::vector<std::string>& equipped = {});

}  // namespace pbtest
