/*
 * Lays out texts with SDL_ttf metrics and keeps the opened fonts. A TextObject stores its settings
 * and builds its layout when asked: Fonts picks a face for the name, language and text, then
 * TextMeasure replaces spacing marks, splits and wraps the text and places the lines. Widths are
 * taken at one measuring size and scaled to the wanted size, so texts of different sizes share a
 * font from FontCache. The language is one global for all texts, and a layout made under another
 * language is rebuilt on its next use.
 */
#include "platform/Text.h"

#include <cstdio>
#include <set>

#include "platform/FontCache.h"
#include "platform/Platform.h"

namespace platform {

namespace {

void logOnce(const std::string& line) {
    static std::set<std::string> said;
    if (!said.insert(line).second) return;
    if (auto* p = Platform::currentOrNull()) p->console().print(line);
}

// Asks fontconfig for a fixed family name; never for anything a player typed.
std::filesystem::path fcMatch(const char* family) {
    // The family stands between single quotes in a shell command, so it must not contain one. The
    // format has no line break, so the output is the bare path.
    const std::string command = std::string("fc-match -f '%{file}' '") + family + "' 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    ::pclose(pipe);
    return out;
}

// The known paths come first, which saves starting a process. fc-match names its nearest font even
// when the family is not installed, so the result may belong to another family. The error_code
// overload turns a failed file check into "not found" instead of an exception.
std::filesystem::path findFont(std::initializer_list<const char*> paths, const char* family) {
    for (const char* p : paths)
        if (std::error_code ec; std::filesystem::is_regular_file(p, ec)) return p;
    auto matched = fcMatch(family);
    std::error_code ec;
    if (!matched.empty() && std::filesystem::is_regular_file(matched, ec)) return matched;
    return {};
}

const std::filesystem::path& roundedFace() {
    // The search runs once per process and its result is kept, even an empty one, so a font
    // installed later is not noticed.
    static const auto path = findFont({"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                                       "/usr/share/fonts/TTF/Comfortaa-Bold.ttf"},
                                      "Comfortaa:bold");
    return path;
}

const std::filesystem::path& systemFace() {
    static const auto path = findFont({"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
                                       "/usr/share/fonts/TTF/Comfortaa-Regular.ttf"},
                                      "Comfortaa");
    return path;
}

const std::filesystem::path& japaneseFace() {
    static const auto path =
        findFont({"/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf"}, "MotoyaLMaru");
    return path;
}

std::string gLanguage = "en";

// Decodes one UTF-8 sequence at `i`, moving `i` past it; U+FFFD for a bad byte.
char32_t nextCodepoint(const std::string& s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A stray continuation byte or a sequence cut off by the end of the string uses up one byte,
    // so callers that loop on `i` still move forward.
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
        ++i;
        return 0xFFFD;
    }
    // The mask drops the length bits of the lead byte. For C3 A9, extra is 1, C3 & 1F gives 3, and
    // (3 << 6) | 29 gives E9, which is "é".
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    ++i;
    for (int k = 0; k < extra; ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

std::vector<std::string> splitParagraphs(const std::string& text) {
    // Starting with one entry gives an empty text one empty line, and "a\n" yields "a" and "".
    std::vector<std::string> out(1);
    for (char ch : text) {
        if (ch == '\n')
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

// Greedy word wrap; a word wider than the box is broken between characters.
std::vector<std::string> wrapParagraph(const FontFace& face, double size, const std::string& para,
                                       double boxWidth) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    // The bound includes the size so that an empty paragraph passes once and still yields its
    // line, and a trailing blank is kept.
    while (i <= para.size()) {
        const std::size_t end = std::min(para.find(' ', i), para.size());
        const std::string word = para.substr(i, end - i);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // Without a usable font lineWidth() is 0, so nothing wraps for a positive box width.
        if (TextMeasure::lineWidth(face, size, candidate) <= boxWidth || candidate.empty()) {
            line = candidate;
        } else {
            // In a box of 100, "hello" at 60 and "world" at 55 don't fit together: "hello" is
            // finished and "world" is rebuilt below character by character. What remains of the
            // word stays in `line`, so the next word can join it.
            if (!line.empty()) lines.push_back(line);
            line.clear();
            // Break an over-long word (or a text without blanks) between characters.
            std::size_t j = 0;
            while (j < word.size()) {
                std::size_t k = j;
                nextCodepoint(word, k);
                const std::string piece = line + word.substr(j, k - j);
                // An empty line takes a character even if that alone is too wide; otherwise a very
                // narrow box would loop forever. After a break, `continue` tries the same
                // character again on the new line.
                if (!line.empty() && TextMeasure::lineWidth(face, size, piece) > boxWidth) {
                    lines.push_back(line);
                    line.clear();
                    continue;
                }
                line = piece;
                j = k;
            }
        }
        if (end >= para.size()) break;
        i = end + 1;
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

std::optional<TextAlign> textAlignByName(const std::string& name) {
    if (name == "left") return TextAlign::Left;
    if (name == "center") return TextAlign::Center;
    if (name == "right") return TextAlign::Right;
    return std::nullopt;
}

FontFace Fonts::resolve(const std::string& fontName, const std::string& text) {
    FontFace face;
    face.outline = fontName == "FuzzletOutline";
    const bool rounded = face.outline || fontName == "Pounceberry";
    if (gLanguage == "jp")
        face.file = japaneseFace();
    else
        face.file = rounded ? roundedFace() : systemFace();
    // One missing character moves the whole text to the Japanese face, so a text is not mixed from
    // two fonts. The outline flag stays as the name set it.
    if (!face.file.empty() && !TextMeasure::hasGlyphs(face.file, text) && !japaneseFace().empty())
        face.file = japaneseFace();
    if (face.file.empty()) face.file = japaneseFace();
    if (face.file.empty()) logOnce("[Text] No font found for " + fontName + ": texts stay empty");
    return face;
}

void Fonts::setLanguage(const std::string& code) {
    gLanguage = code;
}

const std::string& Fonts::language() {
    return gLanguage;
}

bool TextMeasure::hasGlyphs(const std::filesystem::path& file, const std::string& text) {
    TTF_Font* font = FontCache::instance().get(file, FontCache::kMeasureSize, false);
    if (!font) return false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = nextCodepoint(text, i);
        // Control characters are skipped too, or a line break could send a text to the Japanese
        // face.
        if (cp == U'\u00B9' || cp < 0x20) continue;  // the spacing mark is never drawn as itself
        if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) return false;
    }
    return true;
}

std::string TextMeasure::spacingMarksAsGaps(const FontFace& face, const std::string& text) {
    static const std::string mark = "\u00B9";
    if (text.find(mark) == std::string::npos) return text;
    TTF_Font* font = face.file.empty()
                         ? nullptr
                         : FontCache::instance().get(face.file, FontCache::kMeasureSize, false);
    // The choice affects wrapping as well: wrapParagraph() breaks at a plain blank but treats the
    // thin space as part of a word.
    const std::string gap = font && TTF_GlyphIsProvided32(font, 0x2009) ? "\u2009" : " ";
    std::string out;
    for (std::size_t pos = 0;;) {
        const auto hit = text.find(mark, pos);
        out += text.substr(pos, hit == std::string::npos ? std::string::npos : hit - pos);
        if (hit == std::string::npos) break;
        out += gap;
        pos = hit + mark.size();
    }
    return out;
}

double TextMeasure::lineWidth(const FontFace& face, double size, const std::string& line) {
    if (face.file.empty() || line.empty()) return 0;
    TTF_Font* font = FontCache::instance().get(face.file, FontCache::kMeasureSize, face.outline);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
    // A measured width of 90 becomes 45 at half the measuring size. `size` is a double, so the
    // fraction is kept.
    return w * size / FontCache::kMeasureSize;
}

TextLayout TextMeasure::layout(const std::string& text, const std::string& fontName, double size,
                               double boxWidth, double boxHeight, TextAlign align) {
    TextLayout out;
    out.face = Fonts::resolve(fontName, text);
    // This has to follow the choice of face, because the gap character depends on what that font
    // provides.
    const std::string shown = spacingMarksAsGaps(out.face, text);
    TTF_Font* font =
        out.face.file.empty()
            ? nullptr
            : FontCache::instance().get(out.face.file, FontCache::kMeasureSize, out.face.outline);
    // Without a font the lines have zero width but still get a height, so the layout stays usable.
    out.lineHeight = font ? TTF_FontLineSkip(font) * size / FontCache::kMeasureSize : size;

    std::vector<std::string> rows;
    for (const auto& para : splitParagraphs(shown)) {
        if (boxWidth > 0) {
            for (auto& l : wrapParagraph(out.face, size, para, boxWidth))
                rows.push_back(std::move(l));
        } else {
            rows.push_back(para);
        }
    }
    double widest = 0;
    for (auto& r : rows) {
        TextLine line;
        line.width = lineWidth(out.face, size, r);
        line.text = std::move(r);
        widest = std::max(widest, line.width);
        out.lines.push_back(std::move(line));
    }
    out.width = boxWidth > 0 ? boxWidth : widest;
    out.height = boxHeight > 0 ? boxHeight : out.lineHeight * static_cast<double>(out.lines.size());
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        auto& l = out.lines[i];
        l.y = out.lineHeight * static_cast<double>(i);
        // A line of 60 in a box of 100 leaves 40: x is 20 when centred and 40 when right-aligned.
        // Without a box width the widest line sets the width and has no room left.
        const double room = out.width - l.width;
        l.x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? room / 2 : room;
    }
    // A fixed height shows only the lines that fit in it (at least the first).
    if (boxHeight > 0)
        while (out.lines.size() > 1 && out.lines.back().y + out.lineHeight > boxHeight + 1e-9)
            out.lines.pop_back();
    return out;
}

void TextObject::setText(const std::string& text) {
    // Setting the same text again keeps the layout, which saves measuring it anew.
    if (text == text_) return;
    text_ = text;
    layout_.reset();
}

void TextObject::setFont(const std::string& font) {
    font_ = font;
    layout_.reset();
}

void TextObject::setSize(double size) {
    size_ = size;
    layout_.reset();
}

void TextObject::setBox(double width, double height) {
    boxWidth_ = width;
    boxHeight_ = height;
    layout_.reset();
}

void TextObject::setAlign(TextAlign align) {
    align_ = align;
    layout_.reset();
}

const TextLayout& TextObject::layout() const {
    // A language change does not reach the text objects, so the language of the last layout is
    // compared here. The returned reference refers to the cached layout and should not be held
    // across a setter or a language change.
    if (!layout_ || layoutLanguage_ != Fonts::language()) {
        layout_ = TextMeasure::layout(text_, font_, size_, boxWidth_, boxHeight_, align_);
        layoutLanguage_ = Fonts::language();
    }
    return *layout_;
}

std::shared_ptr<TextObject> TextObject::create(const std::string& text, const std::string& font,
                                               double size, double boxWidth, double boxHeight,
                                               TextAlign align) {
    auto t = std::make_shared<TextObject>();
    t->text_ = text;
    t->font_ = font.empty() ? Fonts::kSystemFont : font;
    t->size_ = size;
    t->boxWidth_ = boxWidth;
    t->boxHeight_ = boxHeight;
    t->align_ = align;
    t->fill.colour = {0, 0, 0, 1};
    return t;
}

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::FontCache() {
    // SDL_ttf may already have been started elsewhere, and then it is not initialised again. If
    // starting fails, get() answers null for every font.
    ready_ = TTF_WasInit() > 0 || TTF_Init() == 0;
}

// The cache owns the font and the caller borrows the pointer. Null means that there is no font,
// and callers here check for it.
TTF_Font* FontCache::get(const std::filesystem::path& file, int pointSize, bool outline) {
    if (!ready_ || file.empty()) return nullptr;
    const std::string& name = file.native();
    if (auto it = fonts_.find(std::make_tuple(std::string_view(name), pointSize, outline));
        it != fonts_.end())
        return it->second.get();
    // Failures are noted per file, not per size, so a file that could not be opened once is not
    // tried again at another size.
    if (failed_.count(name)) return nullptr;
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), pointSize);
    if (!font) {
        failed_[file.string()] = true;
        logOnce("[Text] Cannot open font " + file.string() + ": " + TTF_GetError());
        return nullptr;
    }
    // The outline is a setting of the opened font itself, which is why it is part of the key: a
    // shared font would change the plain texts too.
    if (outline) TTF_SetFontOutline(font, outlinePixels(pointSize));
    fonts_.emplace(Key{name, pointSize, outline}, std::unique_ptr<TTF_Font, Close>(font));
    return font;
}

void FontCache::trim() {
    // Closes fonts of other sizes, so pointers to those from get() must not be used afterwards.
    // The measuring fonts stay, as layouts keep asking for them.
    std::erase_if(fonts_, [](const auto& e) { return std::get<1>(e.first) != kMeasureSize; });
}

}  // namespace platform
