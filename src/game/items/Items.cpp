/*
 * Turns a layout entry into a stage item. createItem() looks the type up in kKinds, wraps the
 * parameters in a Record and hands it to the matching maker, which fills that item's Options and
 * calls its create(). Options start out with their defaults and a key that is absent leaves them
 * alone, so a maker spells out only what a layout may change. Each maker finishes its record
 * before it creates anything, so a parameter error stops the entry before an item exists.
 */
#include "game/items/Items.h"

#include <algorithm>

#include "game/items/AmbientItems.h"
#include "game/items/Creatures.h"
#include "game/items/FlowerItems.h"

namespace pb {

namespace {

// One of the listed names, or a DataError at that key.
void readChoice(Record& record, const std::string& key, std::string& out,
                std::initializer_list<const char*> choices) {
    const Node node = record.take(key);
    // An absent key leaves `out` as the caller set it, which is how the default in the Options
    // survives.
    if (!node.present()) return;
    std::string value;
    read(node, value);
    if (std::none_of(choices.begin(), choices.end(), [&](const char* c) { return value == c; })) {
        // Joins the names for the message: for a sun's color it reads "one of yellow, orange".
        std::string expected;
        for (const char* c : choices) expected += (expected.empty() ? "" : ", ") + std::string(c);
        node.fail("one of " + expected);
    }
    // Written only after the check, so `out` never holds a name outside the list.
    out = value;
}

std::optional<tessomar::Anchor> readAnchor(Record& record) {
    // Read as the data files' own Anchor and then converted to the display's type. No anchor in
    // the layout comes back as nullopt, which leaves that case for the item to settle.
    std::optional<Anchor> anchor;
    record.optional("anchor", anchor);
    if (!anchor) return std::nullopt;
    return anchor->display();
}

std::shared_ptr<StageItem> cloud(platform::Group& g, Record& r) {
    Cloud::Options o{.group = &g};
    readChoice(r, "animation", o.animation, {"top", "bottom", "orange", "grey"});
    // Both heights are needed, so a cloud entry cannot do without parameters. The nested record is
    // read and finished on its own, apart from the outer one.
    const Node positions = r.takeRequired("positions", "a record {up, down}");
    Record p(positions);
    p.required("up", o.up).required("down", o.down);
    p.finish();
    r.optional("seek", o.seek).optional("visible", o.visible);
    r.finish();
    return Cloud::create(o);
}

std::shared_ptr<StageItem> sun(platform::Group& g, Record& r) {
    Sun::Options o{.group = &g};
    readChoice(r, "color", o.color, {"yellow", "orange"});
    r.optional("position", o.position).optional("move", o.move);
    r.finish();
    return Sun::create(o);
}

std::shared_ptr<StageItem> nest(platform::Group& g, Record& r) {
    Nest::Options o{.group = &g};
    r.optional("position", o.position);
    r.finish();
    return Nest::create(o);
}

std::shared_ptr<StageItem> lilypads(platform::Group& g, Record& r) {
    Lilypads::Options o{.group = &g};
    r.optional("position", o.position);
    r.finish();
    return Lilypads::create(o);
}

std::shared_ptr<StageItem> rainDrop(platform::Group& g, Record& r) {
    RainDrop::Options o{.group = &g};
    r.optional("position", o.position);
    r.finish();
    return RainDrop::create(o);
}

std::shared_ptr<StageItem> blinkImage(platform::Group& g, Record& r) {
    BlinkImage::Options o{.group = &g};
    r.required("spriteSet", o.spriteSet).required("image", o.image);
    o.anchor = readAnchor(r);
    r.optional("position", o.position)
        .optional("rotation", o.rotation)
        .optional("period", o.period);
    // The layout groups the two limits under "opacity", while the Options hold them side by side.
    // Either may be given alone, and the other keeps its default.
    if (const Node opacity = r.take("opacity"); opacity.present()) {
        Record op(opacity);
        op.optional("min", o.min).optional("max", o.max);
        op.finish();
    }
    r.finish();
    // Checks the value in effect, whether it was read or is the default. The error is raised on
    // the child node so that it points at "period" and not at the whole record.
    if (o.period <= 0) r.node().child("period").failWith("must be above 0");
    return BlinkImage::create(o);
}

std::shared_ptr<StageItem> lines(platform::Group& g, Record& r) {
    Lines::Options o{.group = &g};
    r.optional("position", o.position)
        .optional("rotationSpeed", o.rotationSpeed)
        .optional("visible", o.visible);
    r.finish();
    return Lines::create(o);
}

std::shared_ptr<StageItem> lightning(platform::Group& g, Record& r) {
    Lightning::Options o{.group = &g};
    readChoice(r, "animation", o.animation, {"left", "center", "right"});
    o.anchor = readAnchor(r);
    // The layout key "auto" is a reserved word in C++, so the field goes by another name.
    r.optional("position", o.position).optional("start", o.start).optional("auto", o.autoStrike);
    r.finish();
    return Lightning::create(o);
}

std::shared_ptr<StageItem> emitter(platform::Group& g, Record& r) {
    // An emitter from a layout loops and gets its own subgroup unless the entry says otherwise;
    // these values are set before the optional reads so that a given key can override them.
    tessomar::ParticleEmitter::Options o{
        .name = "emitterItem", .loop = true, .group = &g, .createSubGroup = true};
    r.optional("name", o.name)
        .optional("position", o.position)
        .optional("rotation", o.rotation)
        .optional("loop", o.loop)
        .optional("createSubGroup", o.createSubGroup)
        .optional("autoStart", o.autoStart);
    const Node particles = r.takeRequired("particles", "a record of particle types");
    // An empty record is refused as well as a list or a plain value, so the emitter has at least
    // one particle type.
    if (!particles.json().is_object() || particles.json().empty())
        particles.fail("a record of particle types");
    // The keys are particle type names chosen by the layout, so they are walked instead of being
    // asked for by name. {"leaf": {"rate": 5}} becomes o.particles["leaf"] with a rate of 5 and
    // the default duration and delay.
    for (const auto& item : particles.json().items()) {
        Record entry(particles.child(item.key()));
        tessomar::ParticleEntry e;
        entry.required("rate", e.rate).optional("duration", e.duration).optional("delay", e.delay);
        entry.finish();
        o.particles[item.key()] = e;
    }
    r.finish();
    return EmitterItem::create(o);
}

std::shared_ptr<StageItem> butterfly(platform::Group& g, Record& r) {
    Butterfly::Options o{.group = &g};
    readChoice(r, "color", o.color, {"yellow", "blue"});
    r.optional("position", o.position);
    r.finish();
    return Butterfly::create(o);
}

std::shared_ptr<StageItem> dragonfly(platform::Group& g, Record& r) {
    Dragonfly::Options o{.group = &g};
    r.optional("position", o.position);
    r.finish();
    return Dragonfly::create(o);
}

std::shared_ptr<StageItem> bee(platform::Group& g, Record& r) {
    Bee::Options o{.group = &g};
    r.optional("position", o.position).optional("foragingDuration", o.foragingDuration);
    // The list has to be read before "firstFlower", whose upper bound is the list's size.
    const Node flowers = r.takeRequired("flowers", "a list of points");
    read(flowers, o.flowers);
    if (o.flowers.empty()) flowers.fail("at least one point");
    if (const Node first = r.take("firstFlower"); first.present()) {
        // Read as a signed number so that -1 can be caught before the cast to std::size_t would
        // turn it into a huge index. With three flowers, 0 to 2 pass and 3 fails.
        int index = 0;
        read(first, index);
        if (index < 0 || static_cast<std::size_t>(index) >= o.flowers.size())
            first.failWith("not an index of flowers");
        o.firstFlower = static_cast<std::size_t>(index);
    }
    r.finish();
    return Bee::create(o);
}

std::shared_ptr<StageItem> flower(platform::Group& g, Record& r) {
    Flower::Options o{.group = &g};
    // The color becomes part of the sprite set's name and of the petal particle's name in
    // Flower::create(), so a new color here needs both of those to exist.
    readChoice(r, "color", o.color, {"turquoise", "orange", "blue", "velvet"});
    r.optional("position", o.position);
    r.finish();
    return Flower::create(o);
}

std::shared_ptr<StageItem> mushroom(platform::Group& g, Record& r) {
    Mushroom::Options o{.group = &g};
    // The layouts call the look "type"; it is the entry's parameters, not the entry's type.
    readChoice(r, "type", o.look, {"normal", "bad", "shiny"});
    // mushroomCircle() takes a color it does not know for green; this list stops a misspelled one
    // before it gets that far. A new color needs a branch there too.
    readChoice(r, "color", o.color, {"green", "red", "blue"});
    r.optional("position", o.position);
    r.finish();
    return Mushroom::create(o);
}

using Maker = std::shared_ptr<StageItem> (*)(platform::Group&, Record&);
struct Kind {
    const char* name;
    Maker make;
};
// The one list of item kinds: the name queries, the lookup and the error text all read it, so a
// new kind takes a maker and a row here. The lookup stops at the first match, so a name must
// appear only once.
constexpr Kind kKinds[] = {
    {"cloud", cloud},         {"sun", sun},
    {"nest", nest},           {"lilypads", lilypads},
    {"rainDrop", rainDrop},   {"blinkImage", blinkImage},
    {"lines", lines},         {"lightning", lightning},
    {"emitter", emitter},     {"butterfly", butterfly},
    {"dragonfly", dragonfly}, {"bee", bee},
    {"flower", flower},       {"mushroom", mushroom},
};

}  // namespace

const std::vector<std::string>& itemTypes() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& k : kKinds) v.emplace_back(k.name);
        return v;
    }();
    return names;
}

bool isItemType(const std::string& itemType) {
    const auto& names = itemTypes();
    return std::find(names.begin(), names.end(), itemType) != names.end();
}

std::shared_ptr<StageItem> createItem(const std::string& itemType, platform::Group& group,
                                      const Node& parameters) {
    for (const auto& k : kKinds) {
        if (itemType != k.name) continue;
        // The Node is given a pointer to this object, so it is static to outlive the call. An
        // entry without parameters is then read like an empty record: a nest gets its defaults,
        // while a cloud fails on its missing "positions". Source and path are carried over so that
        // such an error still names the layout.
        static const nlohmann::json empty = nlohmann::json::object();
        const Node node = parameters.present()
                              ? parameters
                              : Node(&empty, parameters.source(), parameters.path());
        if (!node.json().is_object()) node.fail("a record of item parameters");
        Record record(node);
        return k.make(group, record);
    }
    // Reached only when no row matched. failWith() does not come back, which is why no item is
    // returned after it.
    std::string known;
    for (const auto& k : kKinds) known += (known.empty() ? "" : ", ") + std::string(k.name);
    parameters.failWith("unknown itemType " + itemType + " (expected one of " + known + ")");
}

}  // namespace pb
