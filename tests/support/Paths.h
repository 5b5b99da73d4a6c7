#pragma once

#include <cstdlib>
#include <filesystem>

#include "config/BuildTree.h"

namespace pbtest {

// The source tree (data tables) and the build tree (generated assets), as
// ctest passes them, else as the test was compiled.
inline std::filesystem::path sourceDir() {
    const char* dir = std::getenv("POUNCEBERRY_SOURCE_DIR");
    return dir ? dir : pb::sourceTreeDir();
}

inline std::filesystem::path buildDir() {
    const char* dir = std::getenv("POUNCEBERRY_BUILD_DIR");
    return dir ? dir : pb::buildTreeDir();
}

}  // namespace pbtest
