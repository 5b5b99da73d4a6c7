#pragma once

// The sprite animation catalogue read from its JSON file into plain structs,
// in catalogue order. Shared by the sprite loader and the asset generator, so
// it depends on nothing but the JSON library and the frame-naming rule.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tessomar/internal/FrameNames.h"

namespace tessomar {

// A bad catalogue: the message names the file, the key path and what was expected.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CataloguePoint {
    double x = 0;
    double y = 0;
    bool operator==(const CataloguePoint&) const = default;
};

// How an attachment sits on one animation of its parent, frame by frame.
struct AttachmentPose {
    std::optional<std::string> animation;   // what the child plays while attached
    std::vector<CataloguePoint> positions;  // per frame; a frame without one uses the first
    std::vector<double> rotations;          // per frame, degrees; may be empty
};

struct AnimationDef {
    std::string name;
    int frameCount = 1;
    std::vector<int> frames;
    std::optional<double> period;  // seconds per pass
    int loopCount = 0;             // 0 plays forever
    bool randomStartFrame = false;
    std::vector<std::string> variations;  // suffixes; empty: one series with no suffix
    std::vector<std::pair<std::string, AttachmentPose>> attachments;

    FrameRule rule() const;
    // The variation suffixes in order; {""} for an animation without variations.
    std::vector<std::string> suffixes() const;
};

struct SpriteSetDef {
    std::string name;
    std::vector<AnimationDef> animations;
    const AnimationDef* findAnimation(const std::string& animation) const;
};

struct SheetDef {
    std::string name;
    std::vector<SpriteSetDef> sets;
    const SpriteSetDef* findSet(const std::string& set) const;
};

struct AttachmentDef {
    std::string name;
    std::string spriteSet;
    bool toBack = false;
    std::optional<std::string> anchorName;          // "tl" ... "br"
    std::optional<CataloguePoint> anchorFractions;  // or fractions of width and height
};

struct SpriteCatalogue {
    std::vector<SheetDef> sheets;
    std::vector<AttachmentDef> attachments;

    // `source` names the file in error messages.
    static SpriteCatalogue parse(const std::string& text, const std::string& source);
    static SpriteCatalogue load(const std::filesystem::path& file);

    const SheetDef* findSheet(const std::string& sheet) const;
    const AttachmentDef* findAttachment(const std::string& attachment) const;
    // Every sheet that lists the set, in catalogue order ("stage" is in many).
    std::vector<const SheetDef*> sheetsDefining(const std::string& set) const;
};

}  // namespace tessomar
