#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "tessomar/Context.h"
#include "tessomar/Object.h"

namespace tessomar {

// One value handed to a text: a word or a number.
using TextArg = std::variant<std::string, double>;

// Localisation: every text the game shows, by key, in the current language,
// with English behind it for whatever the current table lacks.
class Lang : public Object {
public:
    struct Options {
        // Dotted location prefix of the tables; the code is appended.
        std::string path = "runtimedata.lang.";
        // Language to load at once; none keeps English without a current language.
        std::optional<std::string> id;
        // Folders the location is resolved in, first match wins (the one that
        // holds the English table); empty: the working directory.
        std::vector<std::filesystem::path> roots;
    };
    static std::shared_ptr<Lang> create(const Options& options);
    static std::shared_ptr<Lang> create();

    // The seven codes that have a table; nothing else is ever read.
    static constexpr std::array<std::string_view, 7> kCodes = {"de", "en",   "es", "fr",
                                                               "jp", "leet", "pt"};
    static constexpr std::string_view kEnglish = "en";
    static bool isLanguageCode(std::string_view code);

    // Makes the language current and hands the logger its texts. An unknown
    // code, or a table that cannot be read, makes English current instead.
    void load(const std::string& code);
    std::optional<std::string> getCurrentLanguage() const { return langId_; }

    // The key's text formatted with the values; "[key]" when no table has it.
    template <class... Args>
    std::string translate(const std::string& key, const Args&... args) const {
        return translateWith(key, {toArg(args)...});
    }
    std::string translateWith(const std::string& key, const std::vector<TextArg>& args) const;
    // Whether the current or the English table has a text for the key.
    bool hasText(const std::string& key) const;

    // The printf-style text filled in with the values. Only "%s", "%d" and
    // "%%" are understood; a text that asks for anything else, or for more
    // values than given, comes back as it is, with the reason in `error`.
    static std::string format(std::string_view text, const std::vector<TextArg>& args,
                              std::string* error = nullptr);
    // The conversions a text asks for, in order ("ss", "d", ""), or nothing
    // when the text is not a format the formatter accepts.
    static std::optional<std::string> placeholders(std::string_view text);

    // Where the table of a code lives; empty for a code that is not one of the seven.
    std::filesystem::path tablePath(std::string_view code) const;
    // The texts of a code's table as read, or nothing when it could not be.
    const std::unordered_map<std::string, std::string>* table(std::string_view code) const;

    const std::string& path() const { return path_; }

protected:
    void onDestroy() override;

private:
    using Table = std::unordered_map<std::string, std::string>;

    template <class T>
    static TextArg toArg(const T& value) {
        if constexpr (std::is_arithmetic_v<T>)
            return static_cast<double>(value);
        else
            return std::string(value);
    }

    const Table* tableFor(std::string_view code);
    std::optional<Table> readTable(const std::filesystem::path& file) const;
    const std::string* find(const std::string& key, std::string_view* from = nullptr) const;
    void handTextsToLogger() const;

    std::string path_;
    std::filesystem::path root_;
    // Every table read so far; a table that failed stays absent and is not read again.
    std::map<std::string, std::optional<Table>, std::less<>> tables_;
    const Table* defaultLangTable_ = nullptr;
    const Table* langTable_ = nullptr;
    std::optional<std::string> langId_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

// The text of the global `lang`; "[key]" when there is none yet.
template <class... Args>
std::string translate(const std::string& key, const Args&... args) {
    if (!hasContext() || !ctx().lang) return "[" + key + "]";
    return ctx().lang->translate(key, args...);
}

}  // namespace tessomar
