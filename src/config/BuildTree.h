#pragma once

namespace pb {

// Where this build's source tree (the data tables) and build tree (the
// generated assets) lie, so the game finds them when started from the build
// tree. Kept in one generated file: a path compiled into every file would
// differ between two clones, and no compiler cache could share their builds.
const char* sourceTreeDir();
const char* buildTreeDir();

}  // namespace pb
