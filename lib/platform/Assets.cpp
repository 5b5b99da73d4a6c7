#include "platform/Assets.h"

#include <cstdlib>
#include <system_error>

namespace platform {

std::filesystem::path assetRoot() {
    if (const char* env = std::getenv("POUNCEBERRY_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::is_directory(exe.parent_path() / "runtimedata", ec))
        return exe.parent_path();
    return std::filesystem::current_path(ec);
}

}  // namespace platform
