#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The names of a closed set: code passes the enum, and the system's own
// strings (data files, log lines, analytics, replays) convert at that edge.
// Each enum specialises `EnumNames` with its names in enumerator order and
// what one of them is called in an error:
//   template <> struct EnumNames<TouchPhase> {
//       static constexpr std::string_view what = "touch phase";
//       static constexpr std::array<std::string_view, 4> names = {"began", ...};
//   };
template <class E>
struct EnumNames;

template <class E>
constexpr std::string_view nameOf(E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < EnumNames<E>::names.size() ? EnumNames<E>::names[i] : std::string_view("?");
}

// The value of that name, or nothing.
template <class E>
constexpr std::optional<E> fromName(std::string_view name) {
    for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i)
        if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

// The value of that name; an unknown one throws std::invalid_argument naming
// it and `where` it was read ("replay.jsonl line 3", "--system-event").
template <class E>
E parseName(std::string_view name, std::string_view where) {
    if (auto e = fromName<E>(name)) return *e;
    std::string known;
    for (auto n : EnumNames<E>::names) known += (known.empty() ? "" : ", ") + std::string(n);
    throw std::invalid_argument(std::string(where) + ": unknown " +
                                std::string(EnumNames<E>::what) + " \"" + std::string(name) +
                                "\" (known: " + known + ")");
}

}  // namespace platform
