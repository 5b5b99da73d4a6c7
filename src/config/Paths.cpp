/*
 * Reads the asset paths from a JSON table and refuses a path that is not text or leaves the asset
 * folder, and a mask whose file name lacks the expected form. Parsing looks at the text of the
 * paths alone; whether the mask files exist is a separate check on the parsed result, against a
 * given asset root. Masks become a flat list of names and files, which the lookup joins to the
 * masks folder.
 */
#include "config/Paths.h"

#include <stdexcept>

#include "config/DataFile.h"
#include "config/TableFile.h"
#include "platform/Assets.h"
#include "platform/JsonLimits.h"

namespace pb {

namespace {

using Json = nlohmann::ordered_json;

std::string text(const std::filesystem::path& file, const Json& j, const std::string& key) {
    if (!j.is_string() || j.get<std::string>().empty()) tableError(file, key, "a text");
    return j.get<std::string>();
}

// A folder or prefix joined to the asset root: it must stay inside it.
std::string insidePath(const std::filesystem::path& file, const Json& j, const std::string& key,
                       char separator = '/') {
    const std::string path = text(file, j, key);
    if (const auto problem = platform::relativePathProblem(path, separator); !problem.empty())
        tableError(file, key,
                   "a path inside the asset folder, found " + problem + " (" +
                       platform::JsonLimits::shortDump(j) + ")");
    return path;
}

std::string maskFile(const std::filesystem::path& file, const Json& j, const std::string& key) {
    const std::string name = text(file, j, key);
    // The prefix and ".png" take 9 characters, so a longer name has at least one between them:
    // "mask_a.png" passes, "mask_.png" does not.
    const bool plain = name.find('/') == std::string::npos && name.rfind("mask_", 0) == 0 &&
                       name.size() > 9 && name.substr(name.size() - 4) == ".png";
    if (!plain) tableError(file, key, "a file name \"mask_....png\"");
    return name;
}

}  // namespace

// Folder and file are joined as they stand, so the folder has to bring its own slash: "masks/" and
// "mask_a.png" give "masks/mask_a.png". An unknown name throws.
std::string PathsConfig::maskPath(const std::string& name) const {
    for (const auto& m : masks) {
        if (m.name == name) return masksFolder + m.file;
    }
    throw std::out_of_range("no mask named " + name);
}

PathsConfig loadPaths(const std::filesystem::path& file) {
    return parsePaths(readTableFile(file), file);
}

void checkMaskFiles(const PathsConfig& paths, const std::filesystem::path& file,
                    const std::filesystem::path& assetRoot) {
    for (const auto& mask : paths.masks) {
        // With an error code, a file system failure counts as a missing file instead of throwing
        // its own exception.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(assetRoot / (paths.masksFolder + mask.file), ec))
            throw DataError(file.string(), "masks." + mask.name,
                            "the mask file " + (paths.masksFolder + mask.file) + " is missing");
    }
}

PathsConfig parsePaths(const Json& root, const std::filesystem::path& file) {
    if (!root.is_object()) tableError(file, "(top level)", "a JSON object");
    PathsConfig paths;
    // A const JSON object must not be indexed by an absent key, so absence becomes null here and
    // fails the object check.
    const Json& sheet = root.contains("spritesheet") ? root["spritesheet"] : Json();
    if (!sheet.is_object()) tableError(file, "spritesheet", "an object {texture, data}");
    paths.spritesheet.texture =
        insidePath(file, sheet.value("texture", Json()), "spritesheet.texture");
    paths.spritesheet.data = insidePath(file, sheet.value("data", Json()), "spritesheet.data", '.');
    paths.sounds = insidePath(file, root.value("sounds", Json()), "sounds");
    paths.masksFolder = insidePath(file, root.value("masksFolder", Json()), "masksFolder");
    const Json& masks = root.contains("masks") ? root["masks"] : Json();
    if (!masks.is_object()) tableError(file, "masks", "an object of mask files");
    for (const auto& [name, value] : masks.items()) {
        if (value.is_object()) {
            // One level of grouping is flattened: a file under "b" inside "a" is stored as "a.b".
            // A deeper object fails as not being a text.
            for (const auto& [inner, innerValue] : value.items()) {
                const std::string key = name + "." + inner;
                paths.masks.push_back({key, maskFile(file, innerValue, "masks." + key)});
            }
        } else {
            paths.masks.push_back({name, maskFile(file, value, "masks." + name)});
        }
    }
    return paths;
}

}  // namespace pb
