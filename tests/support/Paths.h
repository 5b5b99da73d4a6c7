#pragma once

#include <cstdlib>
#include <filesystem>

namespace pbtest {

// The source tree (data tables) and the build tree (generated assets), as
// ctest passes them, else as the test was compiled.
inline std::filesystem::path sourceDir() {
    const char* dir = std::getenv("POUNCEBERRY_SOURCE_DIR");
    return dir ? dir : POUNCEBERRY_SOURCE_DIR;
}

inline std::filesystem::path buildDir() {
    const char* dir = std::getenv("POUNCEBERRY_BUILD_DIR");
    return dir ? dir : POUNCEBERRY_TEST_BUILD_DIR;
}

}  // namespace pbtest
