#include "config/TableFile.h"

#include <fstream>
#include <stdexcept>

namespace pb {

nlohmann::ordered_json readTableFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    auto root = nlohmann::ordered_json::parse(in, nullptr, false, /*ignore_comments=*/true);
    if (root.is_discarded() || !root.is_object()) tableError(file, "(top level)", "a JSON object");
    return root;
}

void tableError(const std::filesystem::path& file, const std::string& key,
                const std::string& expected) {
    throw std::runtime_error(file.string() + ": " + key + ": expected " + expected);
}

}  // namespace pb
