/*
 * Builds a lookup from a set and an animation to a particle image: the picture's path, the sheet's
 * size and one source rectangle per frame. The lookup finds the sheet in the catalogue, reads its
 * descriptor on first use, then resolves the names given by the sprite naming rule. Copies of the
 * lookup share one cache, which has no lock.
 */
#include "tessomar/internal/SheetFrames.h"

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tessomar/internal/FrameNames.h"

namespace tessomar {

namespace {

struct SheetRecord {
    double width = 0, height = 0;
    std::map<std::string, platform::ParticleFrame> frames;
};

SheetRecord readDescriptor(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("Missing asset: " + file.string());
    // Parsing without exceptions gives a discarded value on bad syntax, so that case shares the
    // top-level error below.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    const auto broken = [&](const std::string& key) {
        return std::runtime_error(file.string() + ": " + key + ": expected a sheet descriptor");
    };
    if (json.is_discarded() || !json.is_object()) throw broken("(top level)");
    // A missing key or a wrong type throws a JSON exception, which becomes one "sheet" error. The
    // error for a bad index is a runtime_error, so it passes the catch and keeps its own key.
    try {
        const auto& sheet = json.at("sheet");
        const auto& rects = sheet.at("frames");
        SheetRecord record;
        record.width = sheet.at("sheetContentWidth").get<double>();
        record.height = sheet.at("sheetContentHeight").get<double>();
        for (const auto& [name, index] : json.at("frameIndex").items()) {
            const int n = index.get<int>();
            // Indices count from 1: with three rectangles, 3 reads rects[2], while 0 and 4 are
            // refused.
            if (n < 1 || n > static_cast<int>(rects.size())) throw broken("frameIndex." + name);
            const auto& r = rects[static_cast<std::size_t>(n - 1)];
            platform::ParticleFrame f;
            f.source = {r.at("x").get<int>(), r.at("y").get<int>(), r.at("width").get<int>(),
                        r.at("height").get<int>()};
            f.width = f.source.w;
            f.height = f.source.h;
            record.frames.emplace(name, f);
        }
        return record;
    } catch (const nlohmann::json::exception&) {
        throw broken("sheet");
    }
}

}  // namespace

ParticleImageLookup sheetParticleImages(SpriteCatalogue catalogue,
                                        std::filesystem::path spritesFolder) {
    // Held by pointer because the lambda's call operator is const, yet has to add to the cache.
    auto records = std::make_shared<std::map<std::string, SheetRecord>>();
    auto cat = std::make_shared<const SpriteCatalogue>(std::move(catalogue));
    return [records, cat, folder = std::move(spritesFolder)](const std::string& set,
                                                             const std::string& animation) {
        const auto sheets = cat->sheetsDefining(set);
        if (sheets.empty()) throw std::runtime_error("Undefined spriteSet: " + set);
        // When several sheets define the set, the first in catalogue order supplies it.
        const SheetDef& sheet = *sheets.front();
        const AnimationDef* anim = sheet.findSet(set)->findAnimation(animation);
        if (!anim)
            throw std::runtime_error("Undefined sprite animation: " + animation + " of " + set);
        auto it = records->find(sheet.name);
        // The descriptor is read before anything is stored, so a failed read leaves no entry and
        // the next lookup tries again.
        if (it == records->end())
            it =
                records->emplace(sheet.name, readDescriptor(folder / (sheet.name + ".json"))).first;
        platform::ParticleImage image;
        image.path = (folder / (sheet.name + ".png")).string();
        image.sheetWidth = it->second.width;
        image.sheetHeight = it->second.height;
        // Only the first variation is used for particles.
        const auto base = frameBaseName(set, animation, anim->suffixes().front());
        // Repeats in the play order stay, so one rectangle can appear several times in the image's
        // frames.
        for (const auto& frame : sequenceFrameNames(base, anim->rule())) {
            const auto f = it->second.frames.find(frame);
            if (f == it->second.frames.end())
                throw std::runtime_error("Missing asset: frame " + frame + " in " +
                                         (folder / (sheet.name + ".json")).string());
            image.frames.push_back(f->second);
        }
        return image;
    };
}

}  // namespace tessomar
