/*
 * Loads language tables from JSON files and turns keys into formatted texts. Creation settles the
 * folder and reads English first, because loading another language falls back to that table. Each
 * table is read at most once and kept, and the current and English tables are pointers into that
 * store. A translation looks the key up in the current table, then in English, and fills in the
 * values; a text that cannot be formatted is shown raw and the reason is logged. Loading also sets
 * the platform's font language and passes the logger its texts.
 */
#include "tessomar/Lang.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/JsonLimits.h"
#include "platform/Text.h"
#include "tessomar/Logger.h"
#include "tessomar/Utils.h"

namespace tessomar {

namespace {

constexpr std::string_view kDefaultPath = "runtimedata.lang.";

// A dotted prefix is a run of plain names each ended by a dot, so that it can
// never climb out of the data folder.
bool isPlainPrefix(std::string_view prefix) {
    // The closing dot is required because prefixAsFolder takes only names that a dot ends.
    // "runtimedata.lang." passes, while "lang" lacks the dot and "a..b." has an empty name between
    // two dots.
    if (prefix.empty() || prefix.back() != '.') return false;
    std::size_t nameLength = 0;
    for (char c : prefix) {
        if (c == '.') {
            if (nameLength == 0) return false;
            nameLength = 0;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') {
            ++nameLength;
        } else {
            return false;
        }
    }
    return true;
}

// Turns each dot-ended name into one folder level: "runtimedata.lang." becomes runtimedata/lang.
// After the last dot the search starts at the end of the text, finds nothing and ends the loop.
std::filesystem::path prefixAsFolder(std::string_view prefix) {
    std::filesystem::path folder;
    std::size_t start = 0;
    for (std::size_t dot = prefix.find('.'); dot != std::string_view::npos;
         start = dot + 1, dot = prefix.find('.', start))
        folder /= std::string(prefix.substr(start, dot - start));
    return folder;
}

// Quotes and escapes text for log lines. Invalid UTF-8 is replaced, since the default handler
// would throw from inside an error report.
std::string inQuotes(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string argumentCount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " value" : " values");
}

}  // namespace

std::shared_ptr<Lang> Lang::create() {
    return create(Options{});
}

std::shared_ptr<Lang> Lang::create(const Options& options) {
    auto self = make<Lang>();
    self->path_ = options.path;
    if (!isPlainPrefix(self->path_)) {
        ctx().utils.softError("[Lang] Bad table location " + inQuotes(self->path_) + ", using " +
                              std::string(kDefaultPath));
        self->path_ = kDefaultPath;
    }
    auto roots = options.roots;
    if (roots.empty()) roots.emplace_back(".");
    // The first root stands when none holds the English table, so later read errors still name a
    // definite path.
    self->root_ = roots.front();
    for (const auto& root : roots) {
        // With an error code, a root that cannot be examined counts as no match instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(
                root / prefixAsFolder(self->path_) / (std::string(kEnglish) + ".json"), ec)) {
            self->root_ = root;
            break;
        }
    }
    // Must come before load, which uses this pointer as its fallback. It stays null when the
    // English file cannot be read.
    self->defaultLangTable_ = self->tableFor(kEnglish);
    if (options.id) self->load(*options.id);
    return self;
}

bool Lang::isLanguageCode(std::string_view code) {
    return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

std::filesystem::path Lang::tablePath(std::string_view code) const {
    // Only a known code ever becomes part of a path.
    if (!isLanguageCode(code)) return {};
    return root_ / prefixAsFolder(path_) / (std::string(code) + ".json");
}

void Lang::load(const std::string& code) {
    auto& utils = ctx().utils;
    std::string chosen = code;
    if (!isLanguageCode(code)) {
        utils.print("[Lang] Unknown language " + inQuotes(code) + ", using English");
        chosen = kEnglish;
    }
    const Table* table = tableFor(chosen);
    if (!table && chosen != kEnglish) {
        utils.print("[Lang] No texts for " + chosen + ", using English");
        chosen = kEnglish;
        // This may be null too. English still becomes the current language then, and find skips
        // the missing table, so texts appear as their bracketed keys.
        table = defaultLangTable_;
    }
    langId_ = chosen;
    langTable_ = table;
    // The platform draws Japanese texts in the face that has their glyphs.
    platform::Fonts::setLanguage(chosen);
    // Comes last, because the texts are looked up through the language and table set just above.
    handTextsToLogger();
}

const Lang::Table* Lang::table(std::string_view code) const {
    const auto it = tables_.find(code);
    return it != tables_.end() && it->second ? &*it->second : nullptr;
}

// Reads a table on first request and remembers the outcome, failure included, as an empty
// optional. The returned pointer stays valid while other languages are added, because std::map
// never moves its elements; only clearing the store ends it.
const Lang::Table* Lang::tableFor(std::string_view code) {
    auto it = tables_.find(code);
    if (it == tables_.end())
        it = tables_.emplace(std::string(code), readTable(tablePath(code))).first;
    return it->second ? &*it->second : nullptr;
}

std::optional<Lang::Table> Lang::readTable(const std::filesystem::path& file) const {
    auto& utils = ctx().utils;
    const auto fail = [&](const std::string& why) {
        utils.print("[Lang] Cannot read " + file.string() + ": " + why);
        return std::nullopt;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        return fail(std::filesystem::exists(file, ec) ? "cannot open it" : "no such file");
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Checked before parsing, so a rejected text never reaches the parser. Comments are allowed
    // here and in the parse call alike.
    if (const auto problem = platform::JsonLimits::checkText(bytes.str(), /*comments=*/true))
        return fail(problem->what + " at " + problem->where());
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(bytes.str(), nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        return fail(platform::JsonLimits::cut(e.what(), 160));
    }
    if (!json.is_object())
        return fail("expected a table of texts, got " + std::string(json.type_name()));
    Table table;
    table.reserve(json.size());
    for (const auto& [key, value] : json.items()) {
        // One bad entry costs only that text; the rest of the table stays.
        if (!value.is_string()) {
            utils.print("[Lang] " + file.string() + ": key " + inQuotes(key) +
                        ": expected a text, got " + value.type_name());
            continue;
        }
        table.emplace(key, value.get<std::string>());
    }
    return table;
}

// Searches the current table before the English one and reports through `from` which language
// supplied the text, so that a formatting error names the right table. The result points into the
// table and lasts only as long as it does.
const std::string* Lang::find(const std::string& key, std::string_view* from) const {
    const std::string_view current = langId_ ? std::string_view(*langId_) : kEnglish;
    using Source = std::pair<const Table*, std::string_view>;
    for (const auto& [table, code] :
         {Source{langTable_, current}, Source{defaultLangTable_, kEnglish}}) {
        if (!table) continue;
        if (const auto it = table->find(key); it != table->end()) {
            if (from) *from = code;
            return &it->second;
        }
    }
    return nullptr;
}

bool Lang::hasText(const std::string& key) const {
    return find(key) != nullptr;
}

std::string Lang::translateWith(const std::string& key, const std::vector<TextArg>& args) const {
    std::string_view from;
    const std::string* text = find(key, &from);
    if (!text) {
        // The insert succeeds only the first time, so a text requested every frame is reported
        // once.
        if (reportedMissing_.insert(key).second && hasContext())
            ctx().utils.print("[Lang] No text for " + inQuotes(key));
        return "[" + key + "]";
    }
    std::string error;
    std::string result = format(*text, args, &error);
    if (!error.empty() && hasContext())
        ctx().utils.print("[Lang] Text " + inQuotes(key) + " of " + std::string(from) +
                          " shown unformatted: " + error);
    return result;
}

// Walks the text once, taking the values in order: "%s has %d" with "Bo" and 3 gives "Bo has 3",
// and "100%%" gives "100%". Values left over are ignored.
std::string Lang::format(std::string_view text, const std::vector<TextArg>& args,
                         std::string* error) {
    // Drops whatever was built so far and returns the whole original text, so no half-filled text
    // is shown.
    const auto reject = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::string(text);
    };
    if (error) error->clear();
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 >= text.size()) return reject("a lone % at the end");
        const char conversion = text[++i];
        if (conversion == '%') {
            out += '%';
            continue;
        }
        if (conversion != 's' && conversion != 'd')
            return reject("unsupported conversion %" + std::string(1, conversion) + " at " +
                          std::to_string(i - 1));
        if (next >= args.size()) {
            // Counts the whole text for the message: "%s %s" with one value reports "needs 2
            // values, got 1". If a later conversion is malformed there is no count, and the number
            // reached so far is used.
            const auto wanted = placeholders(text);
            return reject("needs " + argumentCount(wanted ? wanted->size() : next + 1) + ", got " +
                          std::to_string(args.size()));
        }
        const TextArg& arg = args[next++];
        // Accepts either kind of value, whereas %d below insists on a number.
        if (conversion == 's') {
            if (const auto* word = std::get_if<std::string>(&arg))
                out += *word;
            else
                out += Utils::numberText(std::get<double>(arg));
            continue;
        }
        const auto* number = std::get_if<double>(&arg);
        if (!number) return reject("%d given a text");
        // A whole number that fits, as printf would need it.
        if (!std::isfinite(*number) || *number != std::trunc(*number) || std::fabs(*number) > 9e15)
            return reject("%d given " + Utils::numberText(*number));
        // The 9e15 bound lies just under 2^53, up to which a double holds every whole number
        // exactly, so the cast loses nothing: 3.0 prints as 3.
        out += std::to_string(static_cast<long long>(*number));
    }
    return out;
}

// Follows the same scanning rules as format, so both accept the same conversions: "%s of %d%%"
// yields "sd", and a lone % at the end yields nothing.
std::optional<std::string> Lang::placeholders(std::string_view text) {
    std::string found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 >= text.size()) return std::nullopt;
        const char conversion = text[++i];
        if (conversion == '%') continue;
        if (conversion != 's' && conversion != 'd') return std::nullopt;
        found += conversion;
    }
    return found;
}

void Lang::handTextsToLogger() const {
    // Without a logger nothing is handed over; the next load tries again.
    if (!hasContext() || !ctx().logger) return;
    // These calls use this object's own translate, not the global one, so they work during
    // creation, before the context holds this object.
    ctx().logger->setTexts({.popupTitle = translate("bugReportPopupTitle"),
                            .popupContent = translate("bugReportPopupContent"),
                            .mailTitle = translate("bugReportMailTitle"),
                            .mailBody = translate("bugReportMailBody"),
                            .yes = translate("yes"),
                            .no = translate("no")});
}

void Lang::onDestroy() {
    if (langId_) platform::Fonts::setLanguage(std::string(kEnglish));
    // The pointers lead into the store, so they are dropped before it is cleared.
    langTable_ = defaultLangTable_ = nullptr;
    langId_.reset();
    tables_.clear();
    Object::onDestroy();
}

}  // namespace tessomar
