#pragma once

// Reading one of our small JSON configuration tables, with errors that name
// the file, the key and what was expected.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace pb {

// The table's top-level object in the file's key order, comments allowed; a
// missing or malformed file throws a DataError (config/DataFile.h).
nlohmann::ordered_json readTableFile(const std::filesystem::path& file);

// Throws a DataError: "file: key: expected <expected>".
[[noreturn]] void tableError(const std::filesystem::path& file, const std::string& key,
                             const std::string& expected);

}  // namespace pb
