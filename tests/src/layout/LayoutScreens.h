#pragma once

// The screens the layout pass checks. Each one starts from the title of a
// fresh game (the device and language of the run, the records it asks for),
// goes to its states and checks each. A new screen is one entry in
// LayoutScreens.cpp's list.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/layout/LayoutCheck.h"
#include "src/scenes/MenuRun.h"

namespace pbtest {

class LayoutSession {
public:
    LayoutSession(MenuRun& run, std::string where) : run(run), where_(std::move(where)) {}

    MenuRun& run;
    // Reads the screen as it stands and keeps what collides, named by the state.
    void check(const std::string& state);
    // The scene goes, leaving the layers bare for a window built alone.
    void clearScene();

    std::vector<std::string> faults;
    int checked = 0;
    // Made to overlap on this screen alone, beside allowedOverlaps().
    std::vector<AllowedOverlap> allowed;

private:
    std::string where_;
};

struct LayoutScreen {
    std::string name;
    std::vector<std::pair<std::string, nlohmann::json>> records;  // stored before the start
    std::function<void(LayoutSession&)> visit;
    std::vector<AllowedOverlap> allowed;  // made to overlap here alone
};

const std::vector<LayoutScreen>& layoutScreens();

// Texts made to overlap on purpose, for every screen.
const std::vector<AllowedOverlap>& allowedOverlaps();

// The seven languages of the game.
const std::vector<std::string>& layoutLanguages();

}  // namespace pbtest
