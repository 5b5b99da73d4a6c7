/*
 * Appends each event as one JSON line to the file chosen by init; without a folder, logEvent
 * returns false and writes nothing.
 */
#include "platform/Analytics.h"

#include <chrono>

#include "platform/DataFolderFile.h"

namespace platform {

void Analytics::init(const std::filesystem::path& folder, const std::string& fileName) {
    path_ = folder.empty() ? std::filesystem::path{} : folder / fileName;
}

bool Analytics::logEvent(const std::string& id, const nlohmann::json& parameters) {
    if (path_.empty()) return false;
    DataFolderFile out(path_, DataFolderFile::Mode::Append);
    if (!out.isOpen()) return false;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    nlohmann::json line{{"time", ms}, {"id", id}, {"parameters", parameters}};
    // Dumping without indentation keeps an event on one line, and the replace handler substitutes
    // invalid UTF-8 where the default would throw.
    return out.write(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
}

}  // namespace platform
