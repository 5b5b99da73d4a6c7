#pragma once

// The data tables: JSON files (comments allowed) read into typed structs whose
// members carry the defaults. A table that can't be read stops start-up with a
// `DataError` naming the file, the key and what was expected there.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessomar/Colour.h"
#include "tessomar/Range.h"
#include "tessomar/math/vec2.h"

namespace tessomar {
struct Anchor;
}

namespace pb {

// A point or offset of the tables, in content units (or fractions, for anchors).
using Vec2 = tessomar::vec2;

// Two vectors {low, high}, drawn component by component where they are used.
struct VecRange {
    Vec2 low;
    Vec2 high;
    bool operator==(const VecRange&) const = default;
};

// A named anchor ("tl" ... "br") or fractions of the width and height. `name`
// stays empty for fractional anchors.
struct Anchor {
    std::string name = "c";
    Vec2 fraction{0.5, 0.5};

    static std::optional<Anchor> named(std::string_view name);
    static Anchor fractions(Vec2 f) { return Anchor{"", f}; }
    // As the display wrappers take it.
    tessomar::Anchor display() const;
    bool operator==(const Anchor&) const = default;
};

enum class Difficulty { Easy, Hard, Nightmare, Challenge };
inline constexpr std::size_t kDifficultyCount = 4;
std::optional<Difficulty> difficultyFromName(std::string_view name);
std::string_view difficultyName(Difficulty difficulty);

// A value that may differ by the run's difficulty: one value for every
// difficulty, or one entry per difficulty. Tables that also tune the machine
// challenge take the "challenge" entry as well.
template <class T, bool WithChallenge = false>
class PerDifficulty {
public:
    static constexpr bool withChallenge = WithChallenge;

    PerDifficulty() = default;
    PerDifficulty(T every) : every_(std::move(every)) {}  // NOLINT: a plain value counts for all
    PerDifficulty(std::initializer_list<std::pair<Difficulty, T>> entries) {
        for (const auto& [d, v] : entries) set(d, v);
    }

    // The entry of that difficulty, else the value for all; nullptr when neither.
    const T* find(Difficulty d) const {
        const auto& entry = entries_[static_cast<std::size_t>(d)];
        if (entry) return &*entry;
        return every_ ? &*every_ : nullptr;
    }
    // The value for all: what a reader without a difficulty sees.
    const T* plain() const { return every_ ? &*every_ : nullptr; }
    const T& at(Difficulty d) const {
        if (const T* v = find(d)) return *v;
        throw std::out_of_range("no value for the difficulty " + std::string(difficultyName(d)));
    }
    const T& operator[](Difficulty d) const { return at(d); }

    void set(Difficulty d, T value) { entries_[static_cast<std::size_t>(d)] = std::move(value); }
    bool operator==(const PerDifficulty&) const = default;

private:
    std::optional<T> every_;
    std::array<std::optional<T>, kDifficultyCount> entries_;
};

// Density factors of the screen: max(1, cdpi / 42), its square root and its
// fourth root. Hit areas and gesture distances scale with them so a finger
// counts the same on every screen.
struct DensityFactors {
    double densityFactor = 1;
    double sqrtFactor = 1;
    double quarterFactor = 1;
    static DensityFactors fromCdpi(double cdpi);
};

// A table that could not be read.
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string key, const std::string& problem);
    const std::string& file() const { return file_; }
    const std::string& key() const { return key_; }

private:
    std::string file_;
    std::string key_;
};

// Where the values being read come from. With `density` set, a number may also
// be written {"density": n}, {"sqrt": n} or {"quarter": n}: n times that factor.
struct DataSource {
    std::string file;
    const DensityFactors* density = nullptr;
};

// One value of a table and its key path ("animals.presets.fox.health",
// "woodText.shadows.japanese[2]"). An absent node stands for a missing key.
class Node {
public:
    Node(const nlohmann::json* value, const DataSource& source, std::string path)
        : value_(value), source_(&source), path_(std::move(path)) {}

    bool present() const { return value_ != nullptr; }
    const nlohmann::json& json() const;
    const DataSource& source() const { return *source_; }
    const std::string& path() const { return path_; }

    Node child(const std::string& key) const;
    Node element(std::size_t index) const;

    // "file: key: expected <expected>, found <what is there>"
    [[noreturn]] void fail(const std::string& expected) const;
    // "file: key: <problem>"
    [[noreturn]] void failWith(const std::string& problem) const;

private:
    const nlohmann::json* value_;
    const DataSource* source_;
    std::string path_;
};

// A short description of a JSON value for error messages ("the string \"abc\"").
std::string describe(const nlohmann::json* value);

// --- readers: one per shared shape; the tables add theirs for their records ---

void read(const Node& node, bool& out);
void read(const Node& node, double& out);
void read(const Node& node, int& out);
void read(const Node& node, std::string& out);
void read(const Node& node, tessomar::Range& out);
void read(const Node& node, tessomar::Colour& out);
void read(const Node& node, Vec2& out);
void read(const Node& node, VecRange& out);
void read(const Node& node, Anchor& out);
template <class T>
void read(const Node& node, std::optional<T>& out);
template <class T>
void read(const Node& node, std::vector<T>& out);
template <class T>
void read(const Node& node, std::map<std::string, T>& out);
template <class T, bool C>
void read(const Node& node, PerDifficulty<T, C>& out);

// The keys of one record, read one by one; `finish` rejects keys nobody read,
// so a misspelt key is an error instead of a silent default.
class Record {
public:
    explicit Record(const Node& node);

    // Reads the key when it is there; otherwise `out` keeps its default.
    template <class T>
    Record& optional(const std::string& key, T& out) {
        const Node n = take(key);
        if (n.present()) read(n, out);
        return *this;
    }
    template <class T>
    Record& required(const std::string& key, T& out) {
        read(takeRequired(key, what(out)), out);
        return *this;
    }
    // A whole number of at least `low`.
    Record& optionalAtLeast(const std::string& key, int& out, int low);

    const Node& node() const { return node_; }
    Node take(const std::string& key);
    // The key's node; an error "missing (expected <expected>)" when it is absent.
    Node takeRequired(const std::string& key, const std::string& expected);
    // The keys not read so far, in the file's order.
    std::vector<std::string> unread() const;
    void finish() const;

private:
    template <class T>
    static const char* what(const T&) {
        if constexpr (std::is_same_v<T, bool>) return "true or false";
        if constexpr (std::is_arithmetic_v<T>) return "a number";
        if constexpr (std::is_same_v<T, std::string>) return "a text";
        return "a value";
    }

    Node node_;
    std::vector<std::string> read_;
};

// Text to JSON, comments allowed; a syntax error names the file, line and column.
nlohmann::json parseTable(std::string_view text, const std::string& file);
// The same keeping the keys in the file's order.
nlohmann::ordered_json parseOrderedTable(std::string_view text, const std::string& file);
// A file's text; a missing or unreadable file is a DataError.
std::string readTableText(const std::filesystem::path& path);
// Reads and parses a file; a missing or unreadable file is a DataError.
nlohmann::json loadTable(const std::filesystem::path& path);
// The folder of the shipped data tables (runtimedata/).
std::filesystem::path runtimeDataDir();

template <class T>
T readTable(const nlohmann::json& json, const DataSource& source) {
    T out{};
    read(Node(&json, source, ""), out);
    return out;
}

// --- template readers ---

template <class T>
void read(const Node& node, std::optional<T>& out) {
    if (node.json().is_null()) {
        out.reset();
        return;
    }
    T value{};
    read(node, value);
    out = std::move(value);
}

template <class T>
void read(const Node& node, std::vector<T>& out) {
    if (!node.json().is_array()) node.fail("a list");
    std::vector<T> result(node.json().size());
    for (std::size_t i = 0; i < result.size(); ++i) read(node.element(i), result[i]);
    out = std::move(result);
}

template <class T>
void read(const Node& node, std::map<std::string, T>& out) {
    if (!node.json().is_object()) node.fail("a record");
    std::map<std::string, T> result;
    for (const auto& item : node.json().items()) read(node.child(item.key()), result[item.key()]);
    out = std::move(result);
}

namespace detail {
bool hasDifficultyKey(const nlohmann::json& record);
}

template <class T, bool C>
void read(const Node& node, PerDifficulty<T, C>& out) {
    const auto& j = node.json();
    constexpr bool plainValue = std::is_arithmetic_v<T> || std::is_same_v<T, std::string>;
    if (j.is_object() && (plainValue || detail::hasDifficultyKey(j))) {
        if (j.empty()) node.fail("a value or a record keyed by difficulty");
        PerDifficulty<T, C> result;
        for (const auto& item : j.items()) {
            const auto d = difficultyFromName(item.key());
            const Node entry = node.child(item.key());
            if (!d || (*d == Difficulty::Challenge && !C))
                entry.failWith(std::string("unknown difficulty key (expected easy, hard") +
                               (C ? ", nightmare or challenge)" : " or nightmare)"));
            T value{};
            read(entry, value);
            result.set(*d, std::move(value));
        }
        out = std::move(result);
        return;
    }
    T value{};
    read(node, value);
    out = PerDifficulty<T, C>(std::move(value));
}

}  // namespace pb
