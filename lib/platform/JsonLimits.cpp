#include "platform/JsonLimits.h"

#include <cstdlib>

namespace platform {

namespace {

// One open list or record while the text is scanned, for the key path.
struct Level {
    bool object = false;
    bool expectKey = false;
    std::string key;
    std::size_t index = 0;
};

// With `keysOnly` the path ends before the first list: where a deep value sits.
std::string keyPath(const std::vector<Level>& levels, bool keysOnly = false) {
    std::string path;
    for (const auto& level : levels) {
        if (keysOnly && !level.object) break;
        if (level.object) {
            if (level.expectKey) break;  // between keys: the record itself
            if (!path.empty()) path += '.';
            path += level.key;
        } else {
            path += "[" + std::to_string(level.index) + "]";
        }
    }
    return JsonLimits::cut(path, 80);
}

bool numberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

std::string JsonLimits::Problem::where() const {
    std::string out = "line " + std::to_string(line) + ", column " + std::to_string(column);
    if (!key.empty()) out += " (key " + key + ")";
    return out;
}

std::optional<JsonLimits::Problem> JsonLimits::checkText(std::string_view text, bool comments) {
    std::vector<Level> levels;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    const auto problem = [&](std::size_t at, std::string what, bool keysOnly = false) {
        return Problem{line, at - lineStart + 1, keyPath(levels, keysOnly), std::move(what)};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (c == '"') {
            const std::size_t start = ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\') ++i;
                if (i < text.size() && text[i] == '\n') return std::nullopt;  // the parser's
                ++i;
            }
            if (!levels.empty() && levels.back().object && levels.back().expectKey)
                levels.back().key = cut(text.substr(start, i - start), 40);
        } else if (c == '{' || c == '[') {
            if (levels.size() >= static_cast<std::size_t>(maxDepth))
                return problem(i, "nested deeper than " + std::to_string(maxDepth) + " levels",
                               /*keysOnly=*/true);
            levels.push_back({.object = c == '{', .expectKey = c == '{'});
        } else if (c == '}' || c == ']') {
            if (!levels.empty()) levels.pop_back();
        } else if (c == ':') {
            if (!levels.empty()) levels.back().expectKey = false;
        } else if (c == ',') {
            if (!levels.empty()) {
                levels.back().expectKey = levels.back().object;
                ++levels.back().index;
            }
        } else if (comments && c == '/' && i + 1 < text.size() &&
                   (text[i + 1] == '/' || text[i + 1] == '*')) {
            const bool block = text[i + 1] == '*';
            const auto end = text.find(block ? "*/" : "\n", i + 2);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            for (std::size_t j = i; j < stop; ++j)
                if (text[j] == '\n') {
                    ++line;
                    lineStart = j + 1;
                }
            i = block && end != std::string_view::npos ? stop + 1 : stop - 1;
        } else if ((c >= '0' && c <= '9') || c == '-') {
            std::size_t end = i;
            while (end < text.size() && numberChar(text[end])) ++end;
            const std::string number(text.substr(i, end - i));
            if (std::isinf(std::strtod(number.c_str(), nullptr)))
                return problem(i, "the number " + cut(number, 40) + " is out of range");
            i = end - 1;
        }
    }
    return std::nullopt;
}

namespace {

// The length of the UTF-8 character at `at`, 0 when the bytes there are none.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (n == 0 || at + n > text.size()) return 0;
    // The second byte's narrower ranges rule out overlong forms, surrogates and past U+10FFFF.
    const unsigned char second = byte(at + 1);
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

bool JsonLimits::isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : utf8Length(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

namespace {

// Control bytes and bytes that are not UTF-8 show as \xNN: an echoed value
// never moves the terminal's cursor, starts a log line of its own or breaks the
// log's encoding. Only what is shown is looked at. Quoted, a quote and a
// backslash are escaped too, so the text reads as a JSON string would.
std::string escaped(std::string_view text, std::size_t length, bool quoted) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : utf8Length(text, i);
        std::string piece;
        if (c < 0x20 || c == 0x7F || n == 0) {
            static constexpr char kHex[] = "0123456789abcdef";
            piece = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
            n = 1;
        } else if (quoted && (c == '"' || c == '\\')) {
            piece = {'\\', static_cast<char>(c)};
        } else {
            piece = std::string(text.substr(i, n));
        }
        if (out.size() + piece.size() > length) return out + "...";
        out += piece;
        i += n;
    }
    return out;
}

}  // namespace

std::string JsonLimits::cut(std::string_view text, std::size_t length) {
    return escaped(text, length, false);
}

std::string JsonLimits::quoted(std::string_view text, std::size_t length) {
    return '"' + escaped(text, length, true) + '"';
}

}  // namespace platform
