/*
 * Picks the folder that game data is read from, and puts into words for an error message why a
 * relative path is unfit to be joined to a folder; file-system failures go into an error code and
 * are not thrown.
 */
#include "platform/Assets.h"

#include <cstdlib>
#include <system_error>

namespace platform {

std::filesystem::path assetRoot() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("POUNCEBERRY_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::is_directory(exe.parent_path() / "runtimedata", ec))
        return exe.parent_path();
    return std::filesystem::current_path(ec);
}

std::string relativePathProblem(std::string_view path, char separator) {
    if (path.empty()) return "an empty path";
    if (path.find('\0') != std::string_view::npos) return "a path with a NUL byte";
    if (path.front() == '/') return "an absolute path";
    if (separator != '/' && path.find('/') != std::string_view::npos)
        return std::string("a path of names joined by '") + separator + "', with no '/'";
    const std::string_view folder =
        path.back() == separator ? path.substr(0, path.size() - 1) : path;
    // The `<=` catches an empty last segment: "a//" loses one separator, leaving "a/", and the
    // second turn starts at 2, the size, and finds an empty name.
    for (std::size_t start = 0; start <= folder.size();) {
        const auto end = std::min(folder.find(separator, start), folder.size());
        const std::string_view segment = folder.substr(start, end - start);
        if (segment.empty()) return "a path with an empty segment";
        if (segment == ".." || segment == ".") return "a path with a \"..\" or \".\" segment";
        start = end + 1;
    }
    return {};
}

}  // namespace platform
