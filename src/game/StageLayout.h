#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "platform/Names.h"
#include "tessomar/Colour.h"
#include "tessomar/ParticleEmitter.h"

namespace pb {

// The read-only records of a stage layout (runtimedata/environments/<id>.json):
// one stage, the title screen or a transition screen. Positions are content
// units of the 320 x 200 screen, angles degrees clockwise, colours 0 to 255.

// Where an animal stands at a spawn point: hidden (origin) or shown (target).
struct Pose {
    Vec2 position;
    double rotation = 0;
    double scale = 1;
    std::optional<tessomar::Colour> tint;  // [r, g, b] or {"r", "g", "b"}
};

struct SpawnPoses {
    Pose origin;
    Pose target;
};

// The common poses, and those of kinds that need their own on this point.
struct SpawnPosition : SpawnPoses {
    std::map<std::string, SpawnPoses> specific;
};

// Where the escape marker shows when an animal leaves through the point.
struct MistakePose {
    Vec2 position;
    double rotation = 0;
};

// Particles emitted at a spawn point (rate a second, duration 1 s when absent).
struct EmitterDescription {
    Vec2 position;
    double rotation = 0;
    tessomar::ParticleEntries particles;
};

// A clipping rectangle for a point's animals; `debug` shows it.
struct SpawnContainer {
    double width = 0;
    double height = 0;
    Vec2 position;  // top left corner
    bool debug = false;
};

struct SpawnPointRecord {
    SpawnPosition position;
    std::vector<std::string> reject;       // kinds or spawn-point types it refuses
    std::vector<std::string> spawnGroups;  // groups it belongs to
    std::optional<MistakePose> mistake;
    std::optional<EmitterDescription> showEmitter;
    std::optional<EmitterDescription> hideEmitter;
    std::optional<EmitterDescription> killEmitter;
    std::optional<SpawnContainer> container;
};

struct ImageRecord {
    std::string image;  // animation of the sprite set
    std::optional<std::string> spriteSet;
    std::optional<Anchor> anchor;  // centre when absent
    // Where the anchor point goes; a named anchor without one sits at the
    // screen point of that anchor ("br": (320, 200)).
    std::optional<Vec2> position;
    double rotation = 0;
    double scale = 1;
    double opacity = 1;
    bool visible = true;

    // The position the image takes.
    Vec2 placedAt() const;
};

// A stage item: the item table builds the class of `itemType` from
// `parameters`, which that class reads and checks itself.
struct ItemRecord {
    std::string itemType;
    nlohmann::json parameters = nlohmann::json::object();
};

// An entry's "type"; the avatar's entry is "dovu".
enum class ContentType { Image, SpawnPoint, Item, Group, Avatar };
}  // namespace pb

template <>
struct platform::EnumNames<pb::ContentType> {
    static constexpr std::string_view what = "content type";
    static constexpr std::array<std::string_view, 5> names = {"image", "spawnPoint", "item",
                                                              "group", "dovu"};
};

namespace pb {

// One entry of `content`, in drawing order. Only the member of its type is set.
struct ContentEntry {
    ContentType type = ContentType::Group;
    std::optional<std::string> id;
    std::optional<ImageRecord> image;
    std::optional<SpawnPointRecord> spawnPoint;
    std::optional<ItemRecord> item;
    std::optional<Vec2> avatarPosition;  // "dovu": where the avatar's feet stand
    std::string where;                   // "content[3] \"rock\"", for messages
};

// An animal a cut-scene shows.
struct CutSceneAnimal {
    std::string type;
    bool oldAnimal = false;
    bool newAnimal = false;
    bool secondNewAnimal = false;
    double delay = 0;
    double speed = 1;
    std::optional<int> spawnPoint;  // index; any free point that accepts it when absent
    std::optional<Vec2> startingPosition;
    nlohmann::json attributes = nlohmann::json::object();
};

struct StageLayout {
    std::string id;
    std::string file;
    std::optional<std::string> spritesheet;
    std::optional<std::string> spriteSet;
    std::optional<int> flyingCapacity;  // most flyers out at once; no limit when absent
    std::vector<ContentEntry> content;
    // Cut-scenes: entries of a transition screen, or the ending's plain kind list.
    std::vector<CutSceneAnimal> animals;
    std::vector<std::string> animalTypes;
    std::optional<double> animalSpeed;
    nlohmann::json timeline = nlohmann::json::array();  // played by the walking cut-scene

    // Reads and checks one layout. A malformed one throws a DataError naming
    // the file and the entry ("content[3] \"rock\".position.origin: ...").
    static StageLayout read(const nlohmann::json& json, const std::string& id,
                            const std::string& file);
};

}  // namespace pb
