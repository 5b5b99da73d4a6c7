/*
 * Receives the log events from the bus, compares them with a fixed table of ids and parameters,
 * and passes them to the analytics client. The comparison only produces a printed note and does
 * not hold an event back. While the debug configuration is activated an event is neither checked
 * nor forwarded.
 */
#include "game/Stats.h"

#include <map>

#include "App.h"
#include "config/Debug.h"

namespace pb {

namespace {

using Parameters = std::set<std::string>;

// Every event the game reports, with the parameters its senders give it.
// The statistics events carry their whole record, so only their ids are fixed.
const std::map<std::string, Parameters>& eventTable() {
    static const std::map<std::string, Parameters> table = [] {
        std::map<std::string, Parameters> t = {
            {"Start Session", {}},
            {"device",
             {"deviceId", "deviceName", "model", "architecture", "platformName", "platformVersion",
              "resolution", "dpi", "cdpi", "isPhone", "screenSize", "textureSize"}},
            {"unhandledError", {"message", "stackTrace"}},
            {"arcadeStarted", {"difficulty", "bestScore", "badge1", "badge2", "badge3"}},
            {"speedrunStarted", {}},
            {"avatarChosen", {"avatar"}},
            {"languageSelected", {"language"}},
            {"volumeSet", {"volume"}},
            {"vibrationsSet", {"vibrate"}},
            {"rateGame", {"source", "answer"}},
            {"badgeUnlocked", {"id"}},
            {"arcadeCompleted", {}},
            {"stageClear", {}},
            {"gameOver", {}},
            {"speedrunCompleted", {}},
            {"challengeFailed", {"id"}},
            {"scoreChallengeClear", {"id", "score", "bestScore", "medal", "bestMedal"}},
            {"timeChallengeClear", {"id", "time", "bestTime", "medal", "bestMedal"}},
        };
        // The scene events carry no parameters, so each gets an empty row and only its id is
        // checked.
        for (const char* scene : {"titleScene", "arcadeScene", "speedrunScene", "challengesScene",
                                  "badgesScene", "optionsScene", "languageScene", "avatarScene",
                                  "creditsScene", "textCreditsScene", "debugScene"})
            t[scene] = {};
        return t;
    }();
    return table;
}

}  // namespace

std::shared_ptr<Stats> Stats::create() {
    auto self = make<Stats>();
    auto& platform = tessomar::ctx().platform;
    // Without a usable data folder the client is left uninitialised, but the subscription below is
    // still made.
    if (platform.dataDirError().empty()) self->client_.init(platform.dataDir());
    self->own(tessomar::ctx().bus.on<tessomar::LogEvent>(self->callback(&Stats::logEvent)));
    return self;
}

// The pointer leads into the static table, so it stays valid for the rest of the program and must
// not be deleted.
const std::set<std::string>* Stats::parametersOf(const std::string& id) {
    const auto& table = eventTable();
    const auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

// hasApp comes first because events can arrive before there is an app to ask; those are forwarded.
void Stats::logEvent(const tessomar::LogEvent& e) {
    // Read at the moment of use: the developer menu can flip it at any time.
    if (hasApp() && app().config.debug.activated) return;
    check(e);
    client_.logEvent(e.id, e.parameters);
}

// An id is noted once, whatever its problem, and later events with that id skip the check. Events
// that pass are checked again each time. Parameters beyond the expected ones are not reported.
void Stats::check(const tessomar::LogEvent& e) {
    if (noted_.count(e.id)) return;
    const auto* expected = parametersOf(e.id);
    std::string problem;
    if (!expected) {
        problem = "[Stats] Unknown event " + e.id;
    } else {
        // The set is sorted, so the first missing name in alphabetical order is the one reported:
        // a "scoreChallengeClear" without "score" and "medal" is noted for "medal".
        for (const auto& p : *expected)
            if (!e.parameters.is_object() || !e.parameters.contains(p)) {
                problem = "[Stats] Event " + e.id + " lacks its parameter " + p;
                break;
            }
    }
    if (problem.empty()) return;
    noted_.insert(e.id);
    tessomar::ctx().utils.print(problem);
}

}  // namespace pb
