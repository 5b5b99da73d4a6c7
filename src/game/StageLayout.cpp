/*
 * Turns the parsed json of one stage layout into a StageLayout, or fails on the node at fault so
 * that the message carries its place. StageLayout::read walks the root record and hands each
 * content entry to readEntry, which picks the fields to take by the entry's type. Nested shapes
 * such as poses, emitters and animals go to the read overloads. Range and cross-field rules are
 * tested after the fields they concern have been read, and a layout is returned only once all of
 * it has passed.
 */
#include "game/StageLayout.h"

#include "platform/Display.h"

namespace pb {

// The readers of the layout's own shapes sit beside the shared ones, where
// the list and map readers find them.
void read(const Node& node, Pose& out) {
    Record r(node);
    r.required("position", out.position).required("rotation", out.rotation);
    r.optional("scale", out.scale).optional("tint", out.tint);
    r.finish();
}

// Each value of a SpawnPosition's specific map has this type too, so the tint rule also holds for
// the poses of a single kind.
void read(const Node& node, SpawnPoses& out) {
    Record r(node);
    r.required("origin", out.origin).required("target", out.target);
    r.finish();
    // The slide blends the tint from the origin's to the target's.
    if (out.origin.tint && !out.target.tint)
        node.child("target").failWith("a target pose needs a tint when its origin has one");
}

// The base's fields are read here and not through the SpawnPoses reader, so that one Record takes
// origin, target and specific together before it finishes. A change to the tint rule therefore has
// to be made in both readers.
void read(const Node& node, SpawnPosition& out) {
    Record r(node);
    r.required("origin", out.origin).required("target", out.target);
    r.optional("specific", out.specific);
    r.finish();
    if (out.origin.tint && !out.target.tint)
        node.child("target").failWith("a target pose needs a tint when its origin has one");
}

void read(const Node& node, MistakePose& out) {
    Record(node).required("position", out.position).required("rotation", out.rotation).finish();
}

void read(const Node& node, tessomar::ParticleEntry& out) {
    Record r(node);
    r.required("rate", out.rate).optional("duration", out.duration);
    r.finish();
    // Zero passes both tests, and an absent duration is not tested.
    if (out.rate < 0) node.child("rate").fail("a rate of at least 0");
    if (out.duration && *out.duration < 0) node.child("duration").fail("a duration of at least 0");
}

void read(const Node& node, EmitterDescription& out) {
    Record r(node);
    r.required("position", out.position).optional("rotation", out.rotation);
    r.required("particles", out.particles);
    r.finish();
}

void read(const Node& node, SpawnContainer& out) {
    Record r(node);
    r.required("width", out.width).required("height", out.height);
    r.required("position", out.position).optional("debug", out.debug);
    r.finish();
    if (out.width <= 0 || out.height <= 0) node.fail("a container of positive width and height");
}

// Accepts two forms: a bare string, which gives the type and leaves the other fields at their
// defaults, or a full record.
void read(const Node& node, CutSceneAnimal& out) {
    if (node.json().is_string()) {
        out.type = node.json().get<std::string>();
        return;
    }
    Record r(node);
    r.required("type", out.type);
    r.optional("oldAnimal", out.oldAnimal)
        .optional("newAnimal", out.newAnimal)
        .optional("secondNewAnimal", out.secondNewAnimal);
    r.optional("delay", out.delay).optional("speed", out.speed);
    r.optional("spawnPoint", out.spawnPoint).optional("startingPosition", out.startingPosition);
    // Only the outer shape is checked and the options are kept as raw json; when absent, the
    // member keeps its empty object.
    if (const Node a = r.take("attributes"); a.present()) {
        if (!a.json().is_object()) a.fail("a record of animal options");
        out.attributes = a.json();
    }
    r.finish();
    // An absent speed passes because the member starts at 1. The spawn point index counts from 1,
    // so 0 is refused.
    if (out.speed <= 0) node.child("speed").fail("a speed above 0");
    if (out.spawnPoint && *out.spawnPoint < 1) node.child("spawnPoint").fail("an index from 1");
}

namespace {

// Returns only for a known name. A value that is not a string and an unknown string share the
// message that lists the accepted names. No return follows node.fail, so the function relies on
// that call not coming back.
ContentType contentType(const Node& node) {
    if (!node.present()) node.failWith("missing (expected the entry's type)");
    const auto& j = node.json();
    if (j.is_string())
        if (const auto type = platform::fromName<ContentType>(j.get_ref<const std::string&>()))
            return *type;
    // The names of the table: "image", "spawnPoint", ... or "dovu".
    const auto& names = platform::EnumNames<ContentType>::names;
    std::string expected;
    // Joins the names with commas and the last with "or": "image", "spawnPoint", "item", "group"
    // or "dovu".
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) expected += i + 1 == names.size() ? " or " : ", ";
        expected += "\"" + std::string(names[i]) + "\"";
    }
    node.fail(expected);
}

// The type is taken first because it decides which other fields are read, and finish waits until
// the switch has taken them. A type added to ContentType needs its own case here.
ContentEntry readEntry(const Node& node) {
    ContentEntry e;
    Record r(node);
    e.type = contentType(r.take("type"));
    r.optional("id", e.id);
    switch (e.type) {
        case ContentType::Image: {
            ImageRecord image;
            r.required("image", image.image).optional("spriteSet", image.spriteSet);
            r.optional("anchor", image.anchor).optional("position", image.position);
            r.optional("rotation", image.rotation).optional("scale", image.scale);
            r.optional("opacity", image.opacity).optional("visible", image.visible);
            // A named anchor can do without a position because placedAt derives the screen point
            // from its fraction. An anchor without a name cannot.
            if (!image.position && (!image.anchor || image.anchor->name.empty()))
                node.failWith("an image needs a position or a named anchor");
            if (image.opacity < 0 || image.opacity > 1)
                node.child("opacity").fail("an opacity from 0 to 1");
            e.image = std::move(image);
            break;
        }
        case ContentType::SpawnPoint: {
            SpawnPointRecord p;
            r.required("position", p.position);
            r.optional("reject", p.reject).optional("spawnGroups", p.spawnGroups);
            r.optional("mistake", p.mistake).optional("container", p.container);
            r.optional("showEmitter", p.showEmitter)
                .optional("hideEmitter", p.hideEmitter)
                .optional("killEmitter", p.killEmitter);
            e.spawnPoint = std::move(p);
            break;
        }
        case ContentType::Item: {
            ItemRecord item;
            r.required("itemType", item.itemType);
            // The record must be present even for an item without options; an empty object passes.
            const Node params = r.takeRequired("parameters", "a record of the item's options");
            if (!params.json().is_object()) params.fail("a record of the item's options");
            item.parameters = params.json();
            e.item = std::move(item);
            break;
        }
        case ContentType::Group:
            if (!e.id) node.failWith("a group needs an id");
            break;
        case ContentType::Avatar:
            r.optional("position", e.avatarPosition);
            break;
    }
    r.finish();
    return e;
}

}  // namespace

// An explicit position wins over the anchor. Otherwise the anchor's fraction is scaled to the
// content size: on the 320 x 200 screen (1, 1) gives (320, 200), and no anchor gives the centre,
// (160, 100).
Vec2 ImageRecord::placedAt() const {
    if (position) return *position;
    const Vec2 f = anchor ? anchor->fraction : Vec2{0.5, 0.5};
    return {f.x * platform::kContentWidth, f.y * platform::kContentHeight};
}

StageLayout StageLayout::read(const nlohmann::json& json, const std::string& id,
                              const std::string& file) {
    const DataSource source{file};
    const Node root(&json, source, "");
    StageLayout out;
    out.id = id;
    out.file = file;
    Record r(root);
    r.optional("spritesheet", out.spritesheet).optional("spriteSet", out.spriteSet);
    // An absent capacity leaves flyingCapacity empty, which means no limit, while a flying of 0 is
    // a limit of none.
    if (const Node c = r.take("capacity"); c.present()) {
        int flying = 0;
        Record(c).required("flying", flying).finish();
        if (flying < 0) c.child("flying").fail("a whole number of at least 0");
        out.flyingCapacity = flying;
    }
    const Node content = r.takeRequired("content", "a list of content entries");
    if (!content.json().is_array()) content.fail("a list of content entries");
    for (std::size_t i = 0; i < content.json().size(); ++i) {
        const auto& j = content.json()[i];
        std::string where = "content[" + std::to_string(i) + "]";
        // Indexing a const json with an absent key is undefined, so contains has to be asked
        // first. An entry without a string id is named by its index alone.
        if (j.is_object() && j.contains("id") && j["id"].is_string())
            where += " \"" + j["id"].get<std::string>() + "\"";
        // Messages name the entry by its place and id.
        const Node entry(&j, source, where);
        out.content.push_back(readEntry(entry));
        out.content.back().where = where;
    }
    if (const Node a = r.take("animals"); a.present()) {
        if (!a.json().is_array()) a.fail("a list of animals");
        // The first element decides the form of the whole list, and the loop refuses the first one
        // that differs. An empty list has no front to ask, so it counts as not plain and leaves
        // both vectors empty.
        const bool plain = !a.json().empty() && a.json().front().is_string();
        for (std::size_t i = 0; i < a.json().size(); ++i) {
            const Node n = a.element(i);
            if (n.json().is_string() != plain)
                n.fail(plain ? "a kind name, as the others" : "an animal entry, as the others");
            if (plain)
                out.animalTypes.push_back(n.json().get<std::string>());
            else {
                CutSceneAnimal animal;
                // The pb:: qualifier is needed: inside this member function a bare read would find
                // StageLayout::read and hide the overloads of the namespace.
                pb::read(n, animal);
                out.animals.push_back(std::move(animal));
            }
        }
    }
    r.optional("animalSpeed", out.animalSpeed);
    if (const Node t = r.take("timeline"); t.present()) {
        if (!t.json().is_array()) t.fail("a list of timeline entries");
        out.timeline = t.json();
    }
    r.finish();
    return out;
}

}  // namespace pb
