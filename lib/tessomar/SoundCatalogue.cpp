/*
 * Turns a JSON table of sound groups into a SoundCatalogue and finds sounds in it by key. fromJson
 * walks the groups in the table's order and, for a sound, refuses a repeated key or an unknown
 * setting before parseVariations makes one complete SoundSettings per file with parseSettings. The
 * first value that does not fit throws a SoundCatalogueError naming its place, such as
 * "group.key.volume". The catalogue is built in a local, so a caller gets a whole one or none.
 */
#include "tessomar/SoundCatalogue.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/JsonLimits.h"

namespace tessomar {

namespace {

using json = nlohmann::ordered_json;

// The names a sound's record may use; fromJson refuses others, so a setting added to parseSettings
// must be listed here too. Variation records are not checked against this list.
constexpr std::array<const char*, 13> kSettingNames = {
    "variations", "loops",       "volume",     "pitch",   "fadeIn",   "fadeOut",  "stream",
    "extension",  "autoDestroy", "autoUnload", "channel", "duration", "purgeable"};

// Channels are voices of the output, a few dozen of them.
constexpr int kMaxChannels = 256;
constexpr int kMaxLoops = 1000000;

// Doubles and strings convert to json implicitly, so limits and names print in the same form as
// the values read.
std::string shown(const json& v) {
    return platform::JsonLimits::shortDump(v);
}

[[noreturn]] void fail(const std::string& where, const std::string& problem) {
    throw SoundCatalogueError(where, problem);
}

double number(const json& v, const std::string& where) {
    if (!v.is_number()) fail(where, "expected a number, got " + shown(v));
    return v.get<double>();
}

// Both limits are inclusive, and each end of a pair is checked on its own. With limits 0 to 1, the
// number 1 passes, while [0.5, 1.2] fails on its second value.
Range range(const json& v, const std::string& where, double low, double high) {
    auto check = [&](double x) {
        if (x < low || x > high)
            fail(where, "expected a value from " + shown(low) + " to " + shown(high) + ", got " +
                            shown(x));
        return x;
    };
    if (v.is_number()) return Range(check(v.get<double>()));
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return Range(check(v[0].get<double>()), check(v[1].get<double>()));
    fail(where, "expected a number or a pair [low, high], got " + shown(v));
}

// Accepts a whole number however it is written: 3 and 3.0 both give 3, while 2.5 fails.
int whole(const json& v, const std::string& where, int low, int high) {
    // The range first: a double outside int has no int value.
    if (!v.is_number() || std::floor(v.get<double>()) != v.get<double>() || v.get<double>() < low ||
        v.get<double>() > high)
        fail(where, "expected a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", got " + shown(v));
    return static_cast<int>(v.get<double>());
}

// Key, suffix and extension make the file's name inside the sounds folder.
void fileNamePart(const std::string& part, const std::string& where, const char* what) {
    // A '/' would lead into another folder, and a zero byte would end the name early wherever it
    // is read as a C string. An empty part passes here, which lets a variation have no suffix.
    if (part.find('/') != std::string::npos || part.find('\0') != std::string::npos)
        fail(where, std::string("expected ") + what + " without '/', got " + shown(part));
}

bool flag(const json& v, const std::string& where) {
    if (!v.is_boolean()) fail(where, "expected true or false, got " + shown(v));
    return v.get<bool>();
}

// Settings absent from the record keep the defaults of SoundSettings. Names it does not read are
// ignored, so a record that still holds "variations" or "purgeable" can be passed as it is.
SoundSettings parseSettings(const json& s, const std::string& where) {
    SoundSettings out;
    auto at = [&](const char* key) { return where + "." + key; };
    if (s.contains("loops")) out.loops = whole(s["loops"], at("loops"), -1, kMaxLoops);
    if (s.contains("volume")) out.volume = range(s["volume"], at("volume"), 0, 1);
    if (s.contains("pitch")) out.pitch = range(s["pitch"], at("pitch"), 0.01, 10);
    if (s.contains("fadeIn")) out.fadeIn = range(s["fadeIn"], at("fadeIn"), 0, 3600);
    if (s.contains("fadeOut")) {
        out.fadeOut = number(s["fadeOut"], at("fadeOut"));
        if (*out.fadeOut < 0)
            fail(at("fadeOut"), "expected seconds from 0, got " + shown(s["fadeOut"]));
    }
    if (s.contains("stream")) out.stream = flag(s["stream"], at("stream"));
    if (s.contains("extension")) {
        if (!s["extension"].is_string() || s["extension"].get<std::string>().empty())
            fail(at("extension"), "expected a file extension, got " + shown(s["extension"]));
        out.extension = s["extension"].get<std::string>();
        fileNamePart(out.extension, at("extension"), "a file extension");
    }
    if (s.contains("autoDestroy")) out.autoDestroy = flag(s["autoDestroy"], at("autoDestroy"));
    if (s.contains("autoUnload")) out.autoUnload = flag(s["autoUnload"], at("autoUnload"));
    if (s.contains("channel")) out.channel = whole(s["channel"], at("channel"), 1, kMaxChannels);
    if (s.contains("duration")) out.duration = range(s["duration"], at("duration"), 0, 86400);
    return out;
}

// A variation record overrides only settings the sound itself defines.
std::vector<SoundVariation> parseVariations(const json& s, const std::string& where) {
    // A sound without variations gets a single one with an empty suffix, so the result has at
    // least one entry.
    if (!s.contains("variations")) return {SoundVariation{"", parseSettings(s, where)}};
    const json& list = s["variations"];
    if (!list.is_array() || list.empty())
        fail(where + ".variations", "expected a list of suffixes or records, got " + shown(list));
    std::vector<SoundVariation> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + ".variations[" + std::to_string(i) + "]";
        const json& v = list[i];
        if (v.is_string()) {
            fileNamePart(v.get<std::string>(), at, "a suffix");
            out.push_back({v.get<std::string>(), parseSettings(s, where)});
            continue;
        }
        if (!v.is_object() || !v.contains("suffix") || !v["suffix"].is_string())
            fail(at, "expected a suffix or a record with a suffix, got " + shown(v));
        fileNamePart(v["suffix"].get<std::string>(), at + ".suffix", "a suffix");
        // Overrides go into a copy, so later variations start from the sound's own settings again.
        // With volume 0.8 and loops 2 on the sound, a record with volume 0.5 and pitch 2 plays at
        // volume 0.5, loops 2 and the default pitch 1, because the sound sets no pitch.
        json merged = s;
        for (const auto& [key, value] : v.items())
            if (key != "suffix" && s.contains(key)) merged[key] = value;
        out.push_back({v["suffix"].get<std::string>(), parseSettings(merged, at)});
    }
    return out;
}

}  // namespace

// A linear search that returns a pointer into the sounds vector: adding a sound or destroying the
// catalogue can leave it dangling. An unknown key gives null.
const SoundDefinition* SoundCatalogue::find(const std::string& key) const {
    const auto it =
        std::find_if(sounds.begin(), sounds.end(), [&](const auto& d) { return d.name == key; });
    return it == sounds.end() ? nullptr : &*it;
}

SoundCatalogue SoundCatalogue::fromJson(const json& table) {
    if (!table.is_object()) fail("sounds", "expected groups of sounds, got " + shown(table));
    SoundCatalogue out;
    for (const auto& [group, entries] : table.items()) {
        // This group is kept out of the list of groups, and names in it other than "reserve" are
        // ignored.
        if (group == "settings") {
            if (entries.contains("reserve"))
                out.reserve = whole(entries["reserve"], "settings.reserve", 0, kMaxChannels);
            continue;
        }
        if (!entries.is_object()) fail(group, "expected sounds by key, got " + shown(entries));
        out.groups.push_back(group);
        for (const auto& [key, s] : entries.items()) {
            const std::string where = group + "." + key;
            if (!s.is_object()) fail(where, "expected the sound's settings, got " + shown(s));
            // Lookup takes no group, so a key must be unique across the whole catalogue, not just
            // within its group.
            if (out.find(key)) fail(where, "the key is already in the catalogue");
            fileNamePart(key, where, "a sound key");
            for (const auto& item : s.items()) {
                const std::string& name = item.key();
                if (std::find_if(kSettingNames.begin(), kSettingNames.end(),
                                 [&](const char* n) { return name == n; }) == kSettingNames.end())
                    fail(where, "unknown setting " + shown(name));
            }
            SoundDefinition d;
            d.name = key;
            d.groupId = group;
            // Belongs to the sound as a whole, so it is read here, and a variation record cannot
            // change it.
            if (s.contains("purgeable")) d.purgeable = flag(s["purgeable"], where + ".purgeable");
            d.variations = parseVariations(s, where);
            out.sounds.push_back(std::move(d));
        }
    }
    return out;
}

}  // namespace tessomar
