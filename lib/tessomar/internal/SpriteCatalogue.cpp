/*
 * Turns JSON text into a catalogue of sheets, their sprite sets and animations, and a list of
 * attachments. load reads a file and passes its text to parse, which checks the text, builds the
 * JSON tree and walks it with a Reader. The first mismatch throws a CatalogueError, so a caller
 * gets a whole catalogue or none. Ordered JSON carries the file's order into the vectors. The find
 * methods search those from the front and return pointers into them, which hold only while the
 * catalogue lives and its vectors stay unchanged.
 */
#include "tessomar/internal/SpriteCatalogue.h"

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Assets.h"
#include "platform/JsonLimits.h"

namespace tessomar {

namespace {

using Json = nlohmann::ordered_json;

// Every frame is drawn, packed and kept as an image: a few hundred at most.
constexpr int kMaxFrames = 1000;

// Tests a value's type before converting it, so a mismatch is reported with the source and the
// key. Callers extend the key as they go down, giving paths such as sheets.forest.fox.idle.period.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Never returns, which lets point end in a call to it without a value.
    [[noreturn]] void fail(const std::string& key, const std::string& expected) const {
        throw CatalogueError(source_ + ": " + platform::JsonLimits::cut(key, 160) + ": expected " +
                             expected);
    }

    const Json& object(const Json& j, const std::string& key) const {
        if (!j.is_object()) fail(key, "an object");
        return j;
    }

    int wholeNumber(const Json& j, const std::string& key, int minimum,
                    int maximum = kMaxFrames) const {
        // Only integers pass; 3.0 is stored as a floating-point number and fails. Unsigned values
        // are compared with the maximum as unsigned, so a huge one can't slip under it by turning
        // negative. Both limits are tested before the conversion to int, which therefore can't cut
        // the value.
        if (!j.is_number_integer() || j.get<long long>() < minimum ||
            (j.is_number_unsigned() ? j.get<unsigned long long>() > static_cast<unsigned>(maximum)
                                    : j.get<long long>() > maximum)) {
            fail(key, "a whole number from " + std::to_string(minimum) + " to " +
                          std::to_string(maximum));
        }
        return j.get<int>();
    }

    // A list that becomes one entry a frame.
    void frameList(const Json& list, const std::string& key) const {
        // Call it once the value is known to be an array, and before the loop that copies it: 1000
        // entries pass, 1001 fail.
        if (list.size() > static_cast<std::size_t>(kMaxFrames))
            fail(key, "at most " + std::to_string(kMaxFrames) + " entries, found " +
                          std::to_string(list.size()));
    }

    double number(const Json& j, const std::string& key) const {
        if (!j.is_number()) fail(key, "a number");
        return j.get<double>();
    }

    std::string text(const Json& j, const std::string& key) const {
        if (!j.is_string()) fail(key, "a text");
        return j.get<std::string>();
    }

    bool flag(const Json& j, const std::string& key) const {
        if (!j.is_boolean()) fail(key, "true or false");
        return j.get<bool>();
    }

    CataloguePoint point(const Json& j, const std::string& key) const {
        // Two spellings are accepted: [3, 4] and {"x": 3, "y": 4}. An array of one or three
        // numbers fails.
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            return {j[0].get<double>(), j[1].get<double>()};
        }
        // contains comes first because reading a missing key of a const object with [] is
        // undefined.
        if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number() &&
            j["y"].is_number()) {
            return {j["x"].get<double>(), j["y"].get<double>()};
        }
        fail(key, "a point [x, y]");
    }

    AttachmentPose pose(const Json& j, const std::string& key) const {
        object(j, key);
        AttachmentPose pose;
        if (j.contains("animation")) pose.animation = text(j["animation"], key + ".animation");
        // Positions are required and can't be empty, unlike the animation name and the rotations.
        if (!j.contains("positions") || !j["positions"].is_array() || j["positions"].empty()) {
            fail(key + ".positions", "a list of points, one per frame");
        }
        frameList(j["positions"], key + ".positions");
        for (std::size_t i = 0; i < j["positions"].size(); ++i) {
            pose.positions.push_back(
                point(j["positions"][i], key + ".positions[" + std::to_string(i) + "]"));
        }
        // An empty list is accepted here, and its length is not compared with that of the
        // positions.
        if (j.contains("rotations")) {
            if (!j["rotations"].is_array()) fail(key + ".rotations", "a list of degrees");
            frameList(j["rotations"], key + ".rotations");
            for (std::size_t i = 0; i < j["rotations"].size(); ++i) {
                pose.rotations.push_back(
                    number(j["rotations"][i], key + ".rotations[" + std::to_string(i) + "]"));
            }
        }
        return pose;
    }

    // A key that is absent leaves the field at its default, and a key not read here is ignored
    // without an error.
    AnimationDef animation(const std::string& name, const Json& j, const std::string& key) const {
        object(j, key);
        AnimationDef def;
        def.name = name;
        // A frame list says how many frames there are; its frameCount is never read.
        if (j.contains("frameCount") && !j.contains("frames"))
            def.frameCount = wholeNumber(j["frameCount"], key + ".frameCount", 1);
        // Image numbers start at 1 and may repeat or run in any order; an empty list is refused,
        // so a non-empty def.frames means the list was given.
        if (j.contains("frames")) {
            const auto& frames = j["frames"];
            if (!frames.is_array() || frames.empty())
                fail(key + ".frames", "a list of image numbers");
            frameList(frames, key + ".frames");
            for (std::size_t i = 0; i < frames.size(); ++i) {
                def.frames.push_back(
                    wholeNumber(frames[i], key + ".frames[" + std::to_string(i) + "]", 1));
            }
        }
        if (j.contains("period")) {
            def.period = number(j["period"], key + ".period");
            // Zero is refused along with negative numbers. An absent period stays unset, which
            // rule() reports as hasPeriod false.
            if (*def.period <= 0) fail(key + ".period", "a number of seconds above 0");
        }
        // Zero is allowed, and the upper limit is that of int, not the frame limit, because this
        // number doesn't size a list.
        if (j.contains("loopCount"))
            def.loopCount = wholeNumber(j["loopCount"], key + ".loopCount", 0, INT_MAX);
        if (j.contains("randomStartFrame")) {
            def.randomStartFrame = flag(j["randomStartFrame"], key + ".randomStartFrame");
        }
        if (j.contains("variations")) {
            const auto& variations = j["variations"];
            if (!variations.is_array() || variations.empty()) {
                fail(key + ".variations", "a list of {\"suffix\": text}");
            }
            frameList(variations, key + ".variations");
            for (std::size_t i = 0; i < variations.size(); ++i) {
                const std::string vkey = key + ".variations[" + std::to_string(i) + "]";
                object(variations[i], vkey);
                // Each variation must name its suffix, as there is no default for it.
                if (!variations[i].contains("suffix")) fail(vkey + ".suffix", "a text");
                def.variations.push_back(text(variations[i]["suffix"], vkey + ".suffix"));
            }
        }
        if (j.contains("attachments")) {
            object(j["attachments"], key + ".attachments");
            // Poses are kept as pairs in file order, each read under its attachment's name; that
            // name isn't looked up among the catalogue's attachments here.
            for (const auto& [attachment, poseJson] : j["attachments"].items()) {
                def.attachments.emplace_back(attachment,
                                             pose(poseJson, key + ".attachments." + attachment));
            }
        }
        return def;
    }

    AttachmentDef attachment(const std::string& name, const Json& j, const std::string& key) const {
        object(j, key);
        AttachmentDef def;
        def.name = name;
        // The only required key. The set it names is not looked up, so a name that no sheet
        // defines still loads.
        if (!j.contains("spriteSet")) fail(key + ".spriteSet", "a sprite set name");
        def.spriteSet = text(j["spriteSet"], key + ".spriteSet");
        if (j.contains("toBack")) def.toBack = flag(j["toBack"], key + ".toBack");
        if (j.contains("anchor")) {
            // A text is taken as an anchor's name, anything else must be a point, so at most one
            // of the two fields gets set.
            if (j["anchor"].is_string()) {
                def.anchorName = j["anchor"].get<std::string>();
            } else {
                def.anchorFractions = point(j["anchor"], key + ".anchor");
            }
        }
        return def;
    }

private:
    std::string source_;
};

}  // namespace

FrameRule AnimationDef::rule() const {
    // Copies the frame list, so the rule stays valid after the definition has gone.
    return FrameRule{.frameCount = frameCount, .frames = frames, .hasPeriod = period.has_value()};
}

std::vector<std::string> AnimationDef::suffixes() const {
    // The result has at least one entry, so callers may take front() without a check, as the
    // particle lookup does.
    if (variations.empty()) return {""};
    return variations;
}

// Returns null for an unknown name, so test the result before use.
const AnimationDef* SpriteSetDef::findAnimation(const std::string& animation) const {
    for (const auto& a : animations) {
        if (a.name == animation) return &a;
    }
    return nullptr;
}

const SpriteSetDef* SheetDef::findSet(const std::string& set) const {
    for (const auto& s : sets) {
        if (s.name == set) return &s;
    }
    return nullptr;
}

SpriteCatalogue SpriteCatalogue::parse(const std::string& text, const std::string& source) {
    // Runs before the parser so that a problem found here is reported with its key, line and
    // column. Comments are allowed here and in the parse below; the two settings have to agree.
    if (const auto problem = platform::JsonLimits::checkText(text, /*comments=*/true)) {
        const std::string key = problem->key.empty() ? "(top level)" : problem->key;
        throw CatalogueError(source + ": " + key + ": " + problem->what + " at line " +
                             std::to_string(problem->line) + ", column " +
                             std::to_string(problem->column));
    }
    Json root;
    // Syntax errors are turned into CatalogueError, so callers meet the same type for bad syntax
    // and bad content.
    try {
        root = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        throw CatalogueError(source +
                             ": not valid JSON: " + platform::JsonLimits::cut(e.what(), 160));
    }
    const Reader r(source);
    r.object(root, "(top level)");
    if (!root.contains("sheets")) r.fail("sheets", "an object of sheets");
    r.object(root["sheets"], "sheets");

    SpriteCatalogue catalogue;
    for (const auto& [sheetName, sheetJson] : root["sheets"].items()) {
        const std::string sheetKey = "sheets." + sheetName;
        // The name becomes the sheet's image and descriptor paths.
        if (const auto problem = platform::relativePathProblem(sheetName, '.'); !problem.empty())
            r.fail(sheetKey, "a sheet name of letters, digits and '_', found " + problem);
        r.object(sheetJson, sheetKey);
        SheetDef sheet{.name = sheetName, .sets = {}};
        // Each key of a sheet is taken as a set, and each key of a set as an animation. A plain
        // setting placed beside them, such as a number, fails as "an object".
        for (const auto& [setName, setJson] : sheetJson.items()) {
            const std::string setKey = sheetKey + "." + setName;
            r.object(setJson, setKey);
            SpriteSetDef set{.name = setName, .animations = {}};
            for (const auto& [animName, animJson] : setJson.items()) {
                set.animations.push_back(r.animation(animName, animJson, setKey + "." + animName));
            }
            // Moved in only once its animations are complete; the sheet follows in the same way
            // after its sets.
            sheet.sets.push_back(std::move(set));
        }
        catalogue.sheets.push_back(std::move(sheet));
    }
    // Optional, whereas a catalogue without "sheets" is refused.
    if (root.contains("attachments")) {
        r.object(root["attachments"], "attachments");
        for (const auto& [name, j] : root["attachments"].items()) {
            catalogue.attachments.push_back(r.attachment(name, j, "attachments." + name));
        }
    }
    return catalogue;
}

SpriteCatalogue SpriteCatalogue::load(const std::filesystem::path& file) {
    // Binary mode leaves line endings as they are in the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw CatalogueError(file.string() + ": cannot be read");
    }
    std::ostringstream text;
    // An empty file sets the fail bit on text, but str() still works and parse then rejects the
    // empty text.
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

// Matches the exact name, and returns null when there is none.
const SheetDef* SpriteCatalogue::findSheet(const std::string& sheet) const {
    for (const auto& s : sheets) {
        if (s.name == sheet) return &s;
    }
    return nullptr;
}

const AttachmentDef* SpriteCatalogue::findAttachment(const std::string& attachment) const {
    for (const auto& a : attachments) {
        if (a.name == attachment) return &a;
    }
    return nullptr;
}

// A set may be spread over several sheets, so all of them are returned in catalogue order. The
// list is empty when none defines the set, which callers must check before taking front().
std::vector<const SheetDef*> SpriteCatalogue::sheetsDefining(const std::string& set) const {
    std::vector<const SheetDef*> found;
    for (const auto& s : sheets) {
        if (s.findSet(set)) found.push_back(&s);
    }
    return found;
}

}  // namespace tessomar
