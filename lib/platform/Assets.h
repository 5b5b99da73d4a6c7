#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The folder that holds the generated runtimedata/ (images, sounds): the
// POUNCEBERRY_ASSETS environment variable, else the program's own folder when
// it holds runtimedata/, else the working folder.
std::filesystem::path assetRoot();

// Why a path read from data would not stay inside the folder it is joined to:
// absolute, a ".." or "." segment, an empty segment (one separator at the end
// is allowed, as a folder's), a NUL byte. Empty when the path is fine.
// `separator` is '/' for folders, '.' for dotted prefixes such as
// "runtimedata.graphics.sprites.", which then may hold no '/' at all.
std::string relativePathProblem(std::string_view path, char separator = '/');

}  // namespace platform
