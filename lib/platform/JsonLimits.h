#pragma once

// Limits for every reader of JSON from outside the program (save box, replay
// files, data and language tables, catalogues). The JSON library parses deep
// nesting without trouble but walks, copies and dumps it recursively, so the
// nesting is checked on the text, before anything walks it; and a message
// about a bad value shows only its start.

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

struct JsonLimits {
    // Far deeper than any of our tables (under ten) and far from the stack's end.
    static constexpr int maxDepth = 64;
    // How much of a value an error message shows.
    static constexpr std::size_t messageLength = 60;

    // What is wrong with a text, and where: line and column from 1, and the key
    // path of the value ("sheets.animals.fox[2]", empty at the top).
    struct Problem {
        std::size_t line = 1;
        std::size_t column = 1;
        std::string key;
        std::string what;
        // "line L, column C" with " (key K)" when there is a key.
        std::string where() const;
    };

    // Checks a text before it is parsed: nesting deeper than `maxDepth` and
    // numbers no double can hold (the parser throws an exception of another
    // kind for those, with no place). Syntax is left to the parser.
    static std::optional<Problem> checkText(std::string_view text, bool comments = false);

    // Whether every byte of the text is part of a UTF-8 character: the JSON
    // library writes no other text.
    static bool isUtf8(std::string_view text);

    // The text, cut to `length` bytes with "..." when it is longer.
    static std::string cut(std::string_view text, std::size_t length = messageLength);

    // A value as JSON text for a message, cut to about `length` bytes. It never
    // fails, whatever the value holds.
    template <class Json>
    static std::string shortDump(const Json& value, std::size_t length = messageLength);

    // What keeps a value in memory from being written as JSON: nesting past
    // `maxDepth` or a number JSON cannot hold (NaN, infinity). Walks without
    // recursion, so any depth is safe to check.
    template <class Json>
    static std::optional<std::string> valueProblem(const Json& value);

private:
    static std::string quoted(std::string_view text, std::size_t length);
    template <class Json>
    static void dumpInto(const Json& value, std::string& out, std::size_t length, int depth);
};

template <class Json>
std::string JsonLimits::shortDump(const Json& value, std::size_t length) {
    std::string out;
    dumpInto(value, out, length, 0);
    if (out.size() > length) out = cut(out, length);
    return out;
}

template <class Json>
void JsonLimits::dumpInto(const Json& value, std::string& out, std::size_t length, int depth) {
    if (out.size() > length) return;
    if (value.is_string()) {
        out += quoted(value.template get_ref<const std::string&>(), length);
        return;
    }
    if (!value.is_structured()) {
        out += value.dump();
        return;
    }
    const bool object = value.is_object();
    out += object ? '{' : '[';
    if (depth >= maxDepth) {
        out += "...";
    } else {
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= length; ++it) {
            if (!first) out += ", ";
            first = false;
            if (object) out += quoted(it.key(), length) + ": ";
            dumpInto(*it, out, length, depth + 1);
        }
    }
    out += object ? '}' : ']';
}

template <class Json>
std::optional<std::string> JsonLimits::valueProblem(const Json& value) {
    std::vector<std::pair<const Json*, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        const auto [v, depth] = pending.back();
        pending.pop_back();
        if (v->is_number_float() && !std::isfinite(v->template get<double>()))
            return "it holds a number JSON cannot hold";
        if (!v->is_structured()) continue;
        if (depth > maxDepth)
            return "it is nested deeper than " + std::to_string(maxDepth) + " levels";
        for (const auto& item : *v) pending.emplace_back(&item, depth + 1);
    }
    return std::nullopt;
}

}  // namespace platform
