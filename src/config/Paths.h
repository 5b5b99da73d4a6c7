#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pb {

// Where the assets lie (`config.paths`).
struct PathsConfig {
    struct Mask {
        std::string name;  // "cut", "machineBlock.main", ...
        std::string file;  // "mask_cut.png", inside `masksFolder`
    };

    struct {
        std::string texture;  // folder of the sheet images
        std::string data;     // prefix of the sheet descriptors; the sheet name follows
    } spritesheet;
    std::string sounds;
    std::string masksFolder;
    std::vector<Mask> masks;

    // The mask's path relative to the asset root; throws for an unknown name.
    std::string maskPath(const std::string& name) const;
};

// Reads the table; a missing or malformed file throws with the file and key in the message.
PathsConfig loadPaths(const std::filesystem::path& file);
// Masks are made once at start-up: a mask file missing under `assetRoot` throws,
// naming the table, the mask and the file.
void checkMaskFiles(const PathsConfig& paths, const std::filesystem::path& file,
                    const std::filesystem::path& assetRoot);
// The same from the table's text already read; `file` names it in errors.
PathsConfig parsePaths(const nlohmann::ordered_json& root, const std::filesystem::path& file);

}  // namespace pb
