/*
 * Turns the JSON table of particle types into typed emission settings, stopping at the first bad
 * value with an error that names the file and the dotted key. An entry must give its sprite set
 * and animation; its other keys are looked up in a table of setters, which check the value and
 * write it into the properties. A property that the entry leaves out keeps the default of
 * `ParticleProperties`. Loading from disk just puts the file reading in front of the parse.
 */
#include "config/Particles.h"

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "config/TableFile.h"

namespace pb {

namespace {

using Json = nlohmann::ordered_json;
using platform::ParticleProperties;

// Stream formatting drops trailing zeros: 360 shows as "360", where std::to_string would give
// "360.000000".
std::string shown(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The place being read, for error messages. `file` is a reference, so a Reader must not outlive
// the path it was made from.
struct Reader {
    const std::filesystem::path& file;
    std::string key;

    [[noreturn]] void fail(const std::string& expected) const { tableError(file, key, expected); }

    // Both bounds are themselves allowed: with 0 to 1, 1 passes and 1.5 fails.
    double number(const Json& j, double low = -INFINITY, double high = INFINITY) const {
        if (!j.is_number() || !std::isfinite(j.get<double>())) fail("a number");
        const double v = j.get<double>();
        if (v < low || v > high) {
            if (std::isinf(high)) fail("a number of at least " + shown(low));
            fail("a number from " + shown(low) + " to " + shown(high));
        }
        return v;
    }
};

using Setter = std::function<void(const Reader&, const Json&, ParticleProperties&)>;

Setter numberOf(double ParticleProperties::*member, double low = -INFINITY,
                double high = INFINITY) {
    // Captures by copy, as the setter stays in the table long after these arguments are gone.
    return [=](const Reader& r, const Json& j, ParticleProperties& p) {
        p.*member = r.number(j, low, high);
    };
}

// Every emission property by its key.
const std::map<std::string, Setter>& properties() {
    using P = ParticleProperties;
    static const std::map<std::string, Setter> table = {
        {"shape",
         [](const Reader& r, const Json& j, P& p) {
             // A value that is not a string also ends up as nullopt, so it gets the same error as
             // an unknown name.
             const auto shape =
                 j.is_string() ? platform::emissionShapeByName(j.get<std::string>()) : std::nullopt;
             if (!shape) r.fail("one of \"point\", \"line\", \"circle\", \"disc\", \"band\"");
             p.shape = *shape;
         }},
        {"radius", numberOf(&P::radius, 0)},
        {"minRadius", numberOf(&P::minRadius, 0)},
        {"speed", numberOf(&P::speed)},
        {"speedVariation", numberOf(&P::speedVariation, 0)},
        {"speedChange", numberOf(&P::speedChange)},
        {"directionVariation", numberOf(&P::directionVariation, 0, 360)},
        {"weight", numberOf(&P::weight)},
        {"lifetime", numberOf(&P::lifetime, 0)},
        {"rotation", numberOf(&P::rotation)},
        {"rotationVariation", numberOf(&P::rotationVariation, 0)},
        {"rotationChange", numberOf(&P::rotationChange)},
        {"scale", numberOf(&P::scale, 0)},
        {"scaleVariation", numberOf(&P::scaleVariation, 0)},
        {"opacity", numberOf(&P::opacity, 0, 1)},
        {"fadeSpeed", numberOf(&P::fadeSpeed)},
        {"fadeDelay", numberOf(&P::fadeDelay, 0)},
        {"killOutsideScreen",
         [](const Reader& r, const Json& j, P& p) {
             if (!j.is_boolean()) r.fail("true or false");
             p.killOutsideScreen = j.get<bool>();
         }},
        {"effectId",
         [](const Reader& r, const Json& j, P& p) {
             // A number written as 2.0 is refused, since the JSON library stores it as floating
             // point.
             if (!j.is_number_integer()) r.fail("a whole number");
             p.effectId = j.get<int>();
         }},
    };
    return table;
}

std::string text(const Reader& r, const Json& entry, const std::string& name) {
    const Reader at{r.file, r.key + "." + name};
    if (!entry.contains(name)) at.fail("a text (it is required)");
    if (!entry[name].is_string() || entry[name].get<std::string>().empty()) at.fail("a text");
    return entry[name].get<std::string>();
}

tessomar::ParticleTypeConfig type(const std::filesystem::path& file, const std::string& name,
                                  const Json& entry) {
    const Reader r{file, name};
    if (!entry.is_object()) r.fail("an object of particle properties");
    tessomar::ParticleTypeConfig out;
    out.spriteSet = text(r, entry, "spriteSet");
    out.animation = text(r, entry, "animation");
    for (const auto& [key, value] : entry.items()) {
        // Both are read above and have no setter, so without this skip they would be refused as
        // unknown.
        if (key == "spriteSet" || key == "animation") continue;
        const Reader at{file, name + "." + key};
        const auto it = properties().find(key);
        if (it == properties().end()) at.fail("a particle property, not " + key);
        it->second(at, value, out.properties);
    }
    // Waits for the whole entry because the two keys may come in either order; equal radii pass,
    // 20 against 10 fails.
    if (out.properties.minRadius > out.properties.radius)
        Reader{file, name + ".minRadius"}.fail("at most the radius");
    return out;
}

}  // namespace

tessomar::ParticleTypes parseParticles(const Json& root, const std::filesystem::path& file) {
    tessomar::ParticleTypes types;
    for (const auto& [name, entry] : root.items()) types.emplace(name, type(file, name, entry));
    return types;
}

tessomar::ParticleTypes loadParticles(const std::filesystem::path& file) {
    return parseParticles(readTableFile(file), file);
}

}  // namespace pb
