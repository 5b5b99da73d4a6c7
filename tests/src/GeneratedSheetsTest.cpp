// Checks the generated art against the catalogue: every frame that the
// naming rule derives for every animation must be in its sheet's descriptor,
// at every density, and every mask the asset paths name must exist.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "config/Paths.h"
#include "support/Paths.h"
#include "tessomar/internal/SpriteCatalogue.h"

namespace {

namespace fs = std::filesystem;

using pbtest::buildDir;
using pbtest::sourceDir;

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    // Throwing with the path makes the test name the file; malformed JSON throws from parse()
    // instead.
    if (!in) throw std::runtime_error("missing " + file.string());
    return nlohmann::json::parse(in);
}

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A PNG opens with 8 signature bytes, then the length and type of the IHDR chunk (8 more),
    // then width and height of 4 bytes each, hence the offsets 16 and 20. A file that is absent or
    // shorter than 24 bytes leaves the stream failed and is refused below.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') {
        throw std::runtime_error("not a PNG: " + file.string());
    }
    // PNG numbers are big-endian: the bytes 0, 0, 1, 0 give 256. Each byte is widened to 32
    // unsigned bits before the shift, since shifting a plain int by 24 could run into its sign
    // bit.
    auto be32 = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | std::uint32_t(header[at + 3]);
    };
    return {be32(16), be32(20)};
}

TEST(GeneratedSheets, EveryCatalogueFrameIsInItsSheetAtEveryDensity) {
    const auto catalogue =
        tessomar::SpriteCatalogue::load(sourceDir() / "runtimedata/config/sprites.json");
    const fs::path sprites = buildDir() / "runtimedata/graphics/sprites";
    ASSERT_TRUE(fs::is_directory(sprites)) << sprites << " (the assets target draws it)";
    for (const auto& sheet : catalogue.sheets) {
        // The descriptor without a suffix is the reference: the frames are checked in it, and
        // those of the other densities must equal it.
        const auto descriptor = readJson(sprites / (sheet.name + ".json"));
        const auto& frames = descriptor.at("sheet").at("frames");
        const auto& index = descriptor.at("frameIndex");
        const int width = descriptor["sheet"].at("sheetContentWidth");
        const int height = descriptor["sheet"].at("sheetContentHeight");
        // The default of 0 makes an absent entry fail just like one with the wrong number.
        EXPECT_EQ(index.value("_sprite_missing", 0), 1) << sheet.name;
        for (const auto& set : sheet.sets) {
            for (const auto& anim : set.animations) {
                for (const auto& suffix : anim.suffixes()) {
                    const auto base = tessomar::frameBaseName(set.name, anim.name, suffix);
                    for (const auto& name : tessomar::imageNames(base, anim.rule())) {
                        // Has to stop the test: index is const, and reading an absent key from a
                        // const JSON object with [] is undefined.
                        ASSERT_TRUE(index.contains(name)) << sheet.name << " lacks " << name;
                        // Frame numbers count from 1, so the two asserts keep n - 1 inside the
                        // array.
                        const int n = index[name];
                        ASSERT_GE(n, 1);
                        ASSERT_LE(n, int(frames.size())) << name;
                        const auto& r = frames[n - 1];
                        EXPECT_GE(r.at("x").get<int>(), 0) << name;
                        EXPECT_GE(r.at("y").get<int>(), 0) << name;
                        EXPECT_GT(r.at("width").get<int>(), 0) << name;
                        // A frame may touch the sheet's edge: x 90 with width 10 fits a sheet 100
                        // wide, x 91 doesn't.
                        EXPECT_LE(r["x"].get<int>() + r["width"].get<int>(), width) << name;
                        EXPECT_LE(r["y"].get<int>() + r["height"].get<int>(), height) << name;
                    }
                }
            }
        }
        // Content size stays the same while the pixels grow: a sheet 512 units wide must be 512,
        // 1024 and 2048 pixels wide.
        for (const auto& [suffix, density] :
             {std::pair{"", 1u}, std::pair{"@2x", 2u}, std::pair{"@4x", 4u}}) {
            const auto png = sprites / (sheet.name + suffix + ".png");
            ASSERT_TRUE(fs::exists(png)) << png;
            const auto [w, h] = pngSize(png);
            EXPECT_EQ(w, std::uint32_t(width) * density) << png;
            EXPECT_EQ(h, std::uint32_t(height) * density) << png;
            // Descriptors are in content units, so they don't depend on the density. For the empty
            // suffix the file is compared with itself.
            EXPECT_EQ(readJson(sprites / (sheet.name + suffix + ".json")), descriptor)
                << sheet.name << suffix << " descriptor differs from the base one";
        }
    }
}

TEST(GeneratedSheets, EveryMaskTheAssetPathsNameIsDrawn) {
    const auto paths = pb::loadPaths(sourceDir() / "runtimedata/config/paths.json");
    // A mask added to or taken from the paths needs this count changed too.
    ASSERT_EQ(paths.masks.size(), 8u);
    for (const auto& mask : paths.masks) {
        const auto file = buildDir() / paths.masksFolder / mask.file;
        ASSERT_TRUE(fs::exists(file)) << file;
        const auto [w, h] = pngSize(file);
        // Masks are applied at a quarter of their size.
        EXPECT_EQ(w % 4, 0u) << file;
        EXPECT_EQ(h % 4, 0u) << file;
    }
}

}  // namespace
