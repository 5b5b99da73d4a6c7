#pragma once

#include <filesystem>

namespace platform {

// The folder that holds the generated runtimedata/ (images, sounds): the
// POUNCEBERRY_ASSETS environment variable, else the program's own folder when
// it holds runtimedata/, else the working folder.
std::filesystem::path assetRoot();

}  // namespace platform
