#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// The desktop's analytics client: events are appended as JSON lines to a local
// file; nothing leaves the machine and no key is needed.
class Analytics {
  public:
    // An empty folder keeps the client off (no data folder).
    void init(const std::filesystem::path& folder, const std::string& fileName = "analytics.jsonl");
    // False when the event could not be written.
    bool logEvent(const std::string& id, const nlohmann::json& parameters);
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace platform
