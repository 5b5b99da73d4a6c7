/*
 * Turns table files into JSON and JSON into typed values, and reports bad input as a DataError
 * that carries the file, the key path and the problem. A file's text goes through `readTableText`
 * and `parseAs`; the parsed value is then wrapped in a Node, and the `read` overloads check it and
 * convert it, calling one another for nested shapes. Record notes which keys were asked for, so
 * that `finish` can reject the rest. A Node owns neither its JSON nor its DataSource: both must
 * outlive it.
 */
#include "config/DataFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

#include "config/BuildTree.h"
#include "platform/JsonLimits.h"
#include "tessomar/internal/TessomarDisplayObject.h"

namespace pb {

namespace {

// Same order as the Difficulty enum: the lookups below cast between index and enumerator, so a new
// difficulty needs its name at the matching place.
constexpr std::array<std::string_view, kDifficultyCount> kDifficultyNames{"easy", "hard",
                                                                          "nightmare", "challenge"};

// Lets `Node::json` hand out a reference even when the node has no value. Readers then reject a
// missing key by the same type checks that reject a null.
const nlohmann::json& nullJson() {
    static const nlohmann::json value;
    return value;
}

// The number a scaled form {"sqrt": 40} stands for, when the source allows them.
std::optional<double> scaledNumber(const Node& node) {
    // Without density factors, or with another shape of value, the result is empty and the caller
    // goes on with its own checks. With a sqrtFactor of 2, {"sqrt": 40} gives 80.
    const auto* density = node.source().density;
    const auto& j = node.json();
    if (!density || !j.is_object() || j.size() != 1) return std::nullopt;
    const std::string name = j.begin().key();
    double factor = 0;
    if (name == "density")
        factor = density->densityFactor;
    else if (name == "sqrt")
        factor = density->sqrtFactor;
    else if (name == "quarter")
        factor = density->quarterFactor;
    else
        return std::nullopt;
    double base = 0;
    // Goes back through the number reader, so scaled forms may nest: {"sqrt": {"density": 10}} is
    // 10 times both factors. A base that isn't a number fails under the path of the inner key.
    read(node.child(name), base);
    return base * factor;
}

}  // namespace

// --- shared shapes -------------------------------------------------------------

std::optional<Anchor> Anchor::named(std::string_view name) {
    // The fraction comes from the display library's own table of names, so a named anchor carries
    // both its name and its position.
    const auto f = tessomar::Anchor::byName(std::string(name));
    if (!f) return std::nullopt;
    return Anchor{std::string(name), *f};
}

tessomar::Anchor Anchor::display() const {
    // An empty name marks a fractional anchor, so the fraction counts only then.
    return name.empty() ? tessomar::Anchor(fraction) : tessomar::Anchor(name);
}

std::optional<Difficulty> difficultyFromName(std::string_view name) {
    // The match is exact, including case: "Easy" finds nothing.
    for (std::size_t i = 0; i < kDifficultyNames.size(); ++i)
        if (kDifficultyNames[i] == name) return static_cast<Difficulty>(i);
    return std::nullopt;
}

std::string_view difficultyName(Difficulty difficulty) {
    // Indexes without a bounds check: the argument must be one of the enumerators.
    return kDifficultyNames[static_cast<std::size_t>(difficulty)];
}

DensityFactors DensityFactors::fromCdpi(double cdpi) {
    DensityFactors f;
    // A screen that reports no density counts as the base density.
    f.densityFactor = std::isfinite(cdpi) ? std::max(1.0, cdpi / 42) : 1.0;
    // At a cdpi of 168 the factors are 168 / 42 = 4, then 2, then about 1.41. At 20 the quotient
    // is below 1, so the three stay at 1.
    f.sqrtFactor = std::sqrt(f.densityFactor);
    f.quarterFactor = std::sqrt(f.sqrtFactor);
    return f;
}

namespace detail {
// One known key is enough to treat a record as keyed by difficulty. The PerDifficulty reader needs
// this when T is itself a record, and then rejects the keys beside it that name no difficulty.
bool hasDifficultyKey(const nlohmann::json& record) {
    for (const auto& item : record.items())
        if (difficultyFromName(item.key())) return true;
    return false;
}
}  // namespace detail

// --- errors and nodes ----------------------------------------------------------

DataError::DataError(std::string file, std::string key, const std::string& problem)
    : std::runtime_error(
          file + ": " + (key.empty() ? std::string() : platform::JsonLimits::cut(key, 160) + ": ") +
          problem),
      file_(std::move(file)),
      key_(std::move(key)) {}

// A null pointer (missing key) reads as "nothing", a JSON null as "null", so messages tell the two
// apart. Texts and numbers are cut to keep the message short.
std::string describe(const nlohmann::json* value) {
    if (!value) return "nothing";
    switch (value->type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return value->get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string:
            return "the text \"" +
                   platform::JsonLimits::cut(value->get_ref<const std::string&>(), 40) + "\"";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "the number " + platform::JsonLimits::cut(value->dump(), 40);
        case nlohmann::json::value_t::object:
            return "a record";
        case nlohmann::json::value_t::array:
            return "a list of " + std::to_string(value->size());
        default:
            return "an unreadable value";
    }
}

const nlohmann::json& Node::json() const {
    return value_ ? *value_ : nullJson();
}

Node Node::child(const std::string& key) const {
    // The path is built even when nothing is there, so an error about a missing key can still name
    // it. A key at the top gets no leading dot.
    const std::string path = path_.empty() ? key : path_ + "." + key;
    // A parent that is absent or no record yields an absent child instead of an error; the
    // complaint comes when someone reads or requires it.
    if (!value_ || !value_->is_object()) return Node(nullptr, *source_, path);
    const auto it = value_->find(key);
    return Node(it == value_->end() ? nullptr : &*it, *source_, path);
}

Node Node::element(std::size_t index) const {
    const std::string path = path_ + "[" + std::to_string(index) + "]";
    // An index past the end gives an absent node too, with its path, such as "shadows[2]", kept
    // for the message.
    if (!value_ || !value_->is_array() || index >= value_->size())
        return Node(nullptr, *source_, path);
    return Node(&(*value_)[index], *source_, path);
}

void Node::fail(const std::string& expected) const {
    failWith("expected " + expected + ", found " + describe(value_));
}

void Node::failWith(const std::string& problem) const {
    throw DataError(source_->file, path_, problem);
}

// --- readers -------------------------------------------------------------------

void read(const Node& node, bool& out) {
    if (!node.json().is_boolean()) node.fail("true or false");
    out = node.json().get<bool>();
}

void read(const Node& node, double& out) {
    // Tried first: a scaled form is a record, which the number check below would reject.
    if (const auto scaled = scaledNumber(node)) {
        out = *scaled;
        return;
    }
    if (!node.json().is_number()) node.fail("a number");
    const double v = node.json().get<double>();
    if (!std::isfinite(v)) node.fail("a finite number");
    out = v;
}

void read(const Node& node, int& out) {
    const auto& j = node.json();
    if (!j.is_number()) node.fail("a whole number");
    // Read as a double so that 3.0 counts as whole while 2.5 fails. Scaled forms aren't accepted
    // for whole numbers.
    const double v = j.get<double>();
    // The range check comes first: converting an out-of-range double is undefined.
    if (!std::isfinite(v) || v != std::floor(v) || v < INT_MIN || v > INT_MAX)
        node.fail("a whole number");
    out = static_cast<int>(v);
}

void read(const Node& node, std::string& out) {
    if (!node.json().is_string()) node.fail("a text");
    out = node.json().get<std::string>();
}

void read(const Node& node, tessomar::Range& out) {
    const auto& j = node.json();
    if (j.is_array()) {
        // Both ends must be plain numbers: a scaled form is accepted for a single value, but not
        // inside a pair.
        if (j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            node.fail("a number or a pair [low, high]");
        double low = 0, high = 0;
        read(node.element(0), low);
        read(node.element(1), high);
        out = tessomar::Range(low, high);
        return;
    }
    // Checked ahead of the number reader so that the message mentions the pair form as well.
    if (!j.is_number() && !scaledNumber(node)) node.fail("a number or a pair [low, high]");
    double v = 0;
    read(node, v);
    out = tessomar::Range(v);
}

void read(const Node& node, tessomar::Colour& out) {
    const auto& j = node.json();
    // Filled aside and copied to `out` at the end, so a failure halfway leaves the caller's colour
    // as it was.
    tessomar::Colour c;
    auto component = [](const Node& n, double& v) {
        read(n, v);
        // Both ends are allowed: 0 and 255 pass, 256 fails under the component's own path.
        if (v < 0 || v > 255) n.fail("a component from 0 to 255");
    };
    if (j.is_array()) {
        if (j.size() != 3 && j.size() != 4) node.fail("a colour [r, g, b] or [r, g, b, a]");
        component(node.element(0), c.r);
        component(node.element(1), c.g);
        component(node.element(2), c.b);
        // Alpha is optional: with three components, `c` keeps the alpha it was constructed with.
        if (j.size() == 4) {
            double a = 0;
            component(node.element(3), a);
            c.a = a;
        }
    } else if (j.is_object()) {
        Record r(node);
        for (auto [key, slot] : {std::pair{"r", &c.r}, {"g", &c.g}, {"b", &c.b}}) {
            component(r.takeRequired(key, "a component from 0 to 255"), *slot);
        }
        // Asking for "a" marks it as read even when it's absent, so `finish` accepts a colour with
        // or without it.
        if (const Node n = r.take("a"); n.present()) {
            double a = 0;
            component(n, a);
            c.a = a;
        }
        r.finish();
    } else {
        node.fail("a colour {r, g, b[, a]}");
    }
    out = c;
}

void read(const Node& node, Vec2& out) {
    const auto& j = node.json();
    Vec2 v;
    if (j.is_array()) {
        if (j.size() != 2) node.fail("a vector [x, y]");
        read(node.element(0), v.x);
        read(node.element(1), v.y);
    } else if (j.is_object()) {
        // Both keys are required here, and a third one is an error.
        Record(node).required("x", v.x).required("y", v.y).finish();
    } else {
        node.fail("a vector [x, y]");
    }
    out = v;
}

void read(const Node& node, VecRange& out) {
    const auto& j = node.json();
    if (!j.is_array() || j.size() != 2) node.fail("a pair of vectors [[x, y], [x, y]]");
    VecRange r;
    read(node.element(0), r.low);
    read(node.element(1), r.high);
    out = r;
}

void read(const Node& node, Anchor& out) {
    const auto& j = node.json();
    if (j.is_string()) {
        const auto named = Anchor::named(j.get_ref<const std::string&>());
        if (!named) node.fail("an anchor name (tl, tc, tr, cl, c, cr, bl, bc, br)");
        out = *named;
        return;
    }
    // Rejects other types before the vector reader does, whose message wouldn't mention anchor
    // names.
    if (!j.is_array() && !j.is_object())
        node.fail("an anchor name or fractions [x, y] of the width and height");
    Vec2 f;
    read(node, f);
    out = Anchor::fractions(f);
}

// --- records -------------------------------------------------------------------

Record::Record(const Node& node) : node_(node) {
    if (!node.json().is_object()) node.fail("a record");
}

Node Record::take(const std::string& key) {
    // Noted whether or not the key exists; `unread` compares the record with this list. Looking a
    // key up through `node().child` instead would leave it unread, and `finish` would reject it.
    read_.push_back(key);
    return node_.child(key);
}

Node Record::takeRequired(const std::string& key, const std::string& expected) {
    const Node n = take(key);
    if (!n.present()) n.failWith("missing (expected " + expected + ")");
    return n;
}

Record& Record::optionalAtLeast(const std::string& key, int& out, int low) {
    const Node n = take(key);
    // `out` keeps its default, which isn't checked against `low`.
    if (!n.present()) return *this;
    int v = 0;
    read(n, v);
    if (v < low) n.fail("a whole number of at least " + std::to_string(low));
    out = v;
    return *this;
}

std::vector<std::string> Record::unread() const {
    std::vector<std::string> keys;
    for (const auto& item : node_.json().items())
        if (std::find(read_.begin(), read_.end(), item.key()) == read_.end())
            keys.push_back(item.key());
    return keys;
}

void Record::finish() const {
    const auto keys = unread();
    // Stops at the first leftover key, so two misspelt keys show up one run after the other. Call
    // it after the last `take`, or valid keys count as unknown.
    if (!keys.empty()) node_.child(keys.front()).failWith("unknown key");
}

// --- files ---------------------------------------------------------------------

namespace {

// `Json` decides the key order: nlohmann::json sorts the keys, ordered_json keeps them as written.
template <class Json>
Json parseAs(std::string_view text, const std::string& file) {
    // Runs before the parser, which doesn't see a text that fails here.
    if (const auto problem = platform::JsonLimits::checkText(text, /*comments=*/true))
        throw DataError(file, problem->key,
                        problem->what + " at line " + std::to_string(problem->line) + ", column " +
                            std::to_string(problem->column));
    try {
        // No callback, exceptions on, comments skipped. The catch blocks below rely on the
        // exceptions.
        return Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        // Line and column of the byte where reading stopped.
        const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        const auto before = text.substr(0, at);
        const auto line = std::count(before.begin(), before.end(), '\n') + 1;
        const auto lastBreak = before.rfind('\n');
        const auto column = at - (lastBreak == std::string_view::npos ? 0 : lastBreak + 1) + 1;
        // "...: <what went wrong>; last read: '<what it read>'; expected ...". What it
        // read may be the rest of the file: only its start is shown.
        std::string why = e.what();
        std::string lastRead;
        // The tail is split off before the search for the last ": " below, since quoted file text
        // may contain that too. 13 is the length of "; last read: ".
        if (const auto mark = why.find("; last read: "); mark != std::string::npos) {
            lastRead = "; last read: " + platform::JsonLimits::cut(why.substr(mark + 13), 60);
            why.resize(mark);
        }
        if (const auto colon = why.rfind(": "); colon != std::string::npos)
            why = why.substr(colon + 2);
        why += lastRead;
        throw DataError(file, "",
                        "not valid JSON at line " + std::to_string(line) + ", column " +
                            std::to_string(column) + ": " + why);
    } catch (const nlohmann::json::exception& e) {
        // These exceptions carry no byte offset, so the message gives no position.
        throw DataError(file, "", "not readable JSON: " + platform::JsonLimits::cut(e.what(), 120));
    }
}

}  // namespace

nlohmann::json parseTable(std::string_view text, const std::string& file) {
    return parseAs<nlohmann::json>(text, file);
}

nlohmann::ordered_json parseOrderedTable(std::string_view text, const std::string& file) {
    return parseAs<nlohmann::ordered_json>(text, file);
}

std::string readTableText(const std::filesystem::path& path) {
    std::error_code ec;
    std::ifstream in;
    // The error_code form returns false for a missing path instead of throwing, so the failure
    // surfaces as a DataError below. Folders are not opened at all. Binary mode keeps the bytes as
    // stored, so reported positions fit the file.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) throw DataError(path.string(), "", "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gets past this check with an empty text and fails in `parseAs`.
    if (in.bad()) throw DataError(path.string(), "", "cannot read the file");
    return text.str();
}

nlohmann::json loadTable(const std::filesystem::path& path) {
    return parseTable(readTableText(path), path.string());
}

std::filesystem::path runtimeDataDir() {
    return std::filesystem::path(sourceTreeDir()) / "runtimedata";
}

}  // namespace pb
