#pragma once

// Reads a screen off the display tree and says where its words and pictures
// collide: a text whose drawn lines overlap another text or a button's face, a
// picture whose ink overlaps a text or another button, and either leaving the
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

// An image or a sprite frame as drawn: the box of its ink (what is not
// transparent) in content units.
struct DrawnPicture {
    std::string name;  // the image file, or the sprite's set
    platform::Bounds box;
    const platform::DisplayObject* node = nullptr;
    const platform::Group* button = nullptr;  // the button it is part of
    int order = 0;
};

struct DrawnButton {
    platform::Bounds face;
    const platform::Group* group = nullptr;
    int order = 0;
    std::string name;  // its face's picture, as a picture is named
};

struct DrawnPanel {
    platform::Bounds box;
    const platform::Group* window = nullptr;  // what the panel holds
    int order = 0;
};

struct DrawnScreen {
    std::vector<DrawnText> texts;
    std::vector<DrawnPicture> pictures;
    std::vector<DrawnButton> buttons;
    std::vector<DrawnPanel> panels;
    platform::Bounds screen;
};

// What is shown on the stage (hidden or transparent parts left out, and what a
// window's panel covers).
DrawnScreen readScreen(const platform::Stage& stage);

// Things made to overlap: a pair matches when each holds its part. A text
// holds the words it shows, or "role:NAME" for its role; a picture holds
// "picture:NAME" when its name contains NAME ("picture" for any). "button"
// stands for any button's face ("button:NAME" for one whose face is such a
// picture), "panel" and "screen" for the edges a picture or a button may
// overhang, and an empty part for anything.
struct AllowedOverlap {
    std::string first, second;
    std::string why;
};

// One line per fault, naming the texts ("\"Animals\" overlaps \"21 000\"").
std::vector<std::string> layoutFaults(const DrawnScreen& screen,
                                      const std::vector<AllowedOverlap>& allowed);

}  // namespace pbtest
