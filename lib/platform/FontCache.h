#pragma once

// Inside lib/platform only: the opened SDL_ttf fonts, shared by the text
// measure and the SDL renderer.

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/TupleViewLess.h"

namespace platform {

class FontCache {
public:
    static FontCache& instance();
    // nullptr when the file can't be opened (logged once per file).
    TTF_Font* get(const std::filesystem::path& file, int pointSize, bool outline);
    // The outline thickness in pixels for a face drawn at this size.
    static int outlinePixels(int pointSize) { return pointSize < 12 ? 1 : pointSize / 12; }
    // Drops every font opened at another size than the measuring one.
    void trim();

    static constexpr int kMeasureSize = 64;

private:
    FontCache();
    struct Close {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    using Key = std::tuple<std::string, int, bool>;
    // Looked up by views, so finding a font copies no path.
    std::map<Key, std::unique_ptr<TTF_Font, Close>, TupleViewLess> fonts_;
    std::map<std::string, bool> failed_;
    bool ready_ = false;
};

}  // namespace platform
