#pragma once

// Reads a screen off the display tree and says where its words collide: a
// text whose drawn lines overlap another text or a button's face, or leave the
// panel of their window or the screen.

#include <string>
#include <vector>

#include "platform/Display.h"

namespace pbtest {

// A text as drawn: the boxes of its lines in content units.
struct DrawnText {
    std::string text;  // its lines joined by " / "
    std::vector<platform::Bounds> lines;
    const platform::DisplayObject* node = nullptr;  // a label's group or a lone text
    int order = 0;                                  // drawn after everything of a lower one
    std::string role;                               // what the label is made for ("stamp")
};

struct DrawnButton {
    platform::Bounds face;
    const platform::Group* group = nullptr;
    int order = 0;
};

struct DrawnPanel {
    platform::Bounds box;
    const platform::Group* window = nullptr;  // what the panel holds
    int order = 0;
};

struct DrawnScreen {
    std::vector<DrawnText> texts;
    std::vector<DrawnButton> buttons;
    std::vector<DrawnPanel> panels;
    platform::Bounds screen;
};

// What is shown on the stage (hidden or transparent parts left out, and what a
// window's panel covers).
DrawnScreen readScreen(const platform::Stage& stage);

// Texts made to overlap: a pair matches when each text holds its part, or
// has the role "role:NAME"; "button" stands for any button's face and an
// empty part for anything.
struct AllowedOverlap {
    std::string first, second;
    std::string why;
};

// One line per fault, naming the texts ("\"Animals\" overlaps \"21 000\"").
std::vector<std::string> layoutFaults(const DrawnScreen& screen,
                                      const std::vector<AllowedOverlap>& allowed);

}  // namespace pbtest
