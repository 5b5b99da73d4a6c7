#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace platform {

// A transparent order for map keys that are tuples holding strings: a lookup
// with the same tuple of string_views compares without building the strings.
// (std::less<> needs tuple's mixed operator<, which not every library offers.)
struct TupleViewLess {
    using is_transparent = void;

    template <class... A, class... B>
    bool operator()(const std::tuple<A...>& a, const std::tuple<B...>& b) const {
        return views(a) < views(b);
    }

private:
    template <class T>
    static auto view(const T& v) {
        if constexpr (std::is_same_v<T, std::string>)
            return std::string_view(v);
        else
            return v;
    }
    template <class... A>
    static auto views(const std::tuple<A...>& t) {
        return std::apply([](const auto&... x) { return std::make_tuple(view(x)...); }, t);
    }
};

}  // namespace platform
