/*
 * Parses a table and accepts only an object at its top level, so callers can look up keys at once;
 * other shapes end in tableError.
 */
#include "config/TableFile.h"

#include "config/DataFile.h"

namespace pb {

nlohmann::ordered_json readTableFile(const std::filesystem::path& file) {
    auto root = parseOrderedTable(readTableText(file), file.string());
    if (!root.is_object()) tableError(file, "(top level)", "a JSON object");
    return root;
}

void tableError(const std::filesystem::path& file, const std::string& key,
                const std::string& expected) {
    throw DataError(file.string(), key, "expected " + expected);
}

}  // namespace pb
