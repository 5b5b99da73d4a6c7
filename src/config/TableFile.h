#pragma once

// Reading one of our small JSON configuration tables, with errors that name
// the file, the key and what was expected.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace pb {

// The table's top-level object, comments allowed; throws for a missing or malformed file.
nlohmann::ordered_json readTableFile(const std::filesystem::path& file);

[[noreturn]] void tableError(const std::filesystem::path& file, const std::string& key,
                             const std::string& expected);

}  // namespace pb
