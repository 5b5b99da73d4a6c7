// The game's own stage and transition layouts: each one reads, its ids are its
// own, and every image, item and particle type it names exists.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "config/Config.h"
#include "config/Particles.h"
#include "game/StageLayouts.h"
#include "game/items/Items.h"
#include "support/Paths.h"
#include "support/TestRuntime.h"
#include "tessomar/internal/SpriteCatalogue.h"

namespace {

TEST(ShippedLayouts, EveryLayoutReadsWithItsImagesItemsAndParticles) {
    pbtest::TestRuntime rt;
    const auto catalogue =
        tessomar::SpriteCatalogue::load(pbtest::sourceDir() / "runtimedata/config/sprites.json");
    const auto& particles = rt.app().config.particles;
    // The sets a layout's images are drawn from: its sheet's own, or a set named on the image.
    // The layout's own sheet when the image names no set, else any sheet of that set.
    auto hasImage = [&](const pb::StageLayout& layout, const pb::ImageRecord& image) {
        const auto set = image.spriteSet.value_or(layout.spriteSet.value_or(""));
        for (const auto* sheet : catalogue.sheetsDefining(set)) {
            if (!image.spriteSet && layout.spritesheet && sheet->name != *layout.spritesheet)
                continue;
            if (sheet->findSet(set)->findAnimation(image.image)) return true;
        }
        return false;
    };
    for (const auto& id : pb::StageLayouts::gameIds()) {
        SCOPED_TRACE(id);
        std::shared_ptr<const pb::StageLayout> layout;
        ASSERT_NO_THROW(layout = pb::StageLayouts::game().get(id));
        std::set<std::string> ids;
        for (const auto& entry : layout->content) {
            if (entry.id) {
                EXPECT_TRUE(ids.insert(*entry.id).second) << "repeated id " << *entry.id;
            }
            if (entry.image) {
                EXPECT_TRUE(hasImage(*layout, *entry.image)) << entry.where;
            }
            if (entry.item) {
                EXPECT_TRUE(pb::isItemType(entry.item->itemType)) << entry.where;
                if (const auto it = entry.item->parameters.find("particles");
                    it != entry.item->parameters.end()) {
                    for (const auto& p : it->items()) {
                        EXPECT_TRUE(particles.count(p.key())) << p.key();
                    }
                }
            }
            if (entry.spawnPoint)
                for (const auto* e :
                     {&entry.spawnPoint->showEmitter, &entry.spawnPoint->hideEmitter,
                      &entry.spawnPoint->killEmitter})
                    if (*e) {
                        for (const auto& [type, rate] : (*e)->particles) {
                            EXPECT_TRUE(particles.count(type)) << entry.where << " " << type;
                        }
                    }
        }
    }
}

// An animal coming out bursts 20 particles a second for half a second; the
// red-fall leaves and the grotto's machine parts are thinner, the title's
// leaves a short thick puff.
TEST(ShippedLayouts, ShowEmittersBurstAtTheirRates) {
    pbtest::TestRuntime rt;
    struct Burst {
        double rate;
        double duration;
    };
    const Burst usual{20, 0.5};
    const std::map<std::string, Burst> byType = {{"yellowLeafSpawn", {5, 0.5}},
                                                 {"orangeLeafSpawn", {10, 0.5}},
                                                 {"redLeafSpawn", {10, 0.5}},
                                                 {"machinePartsSpawn", {10, 0.5}}};
    const Burst titleLeaves{50, 0.2};
    int emitters = 0;
    for (const auto& id : pb::StageLayouts::gameIds()) {
        const auto layout = pb::StageLayouts::game().get(id);
        for (const auto& entry : layout->content) {
            if (!entry.spawnPoint) continue;
            EXPECT_FALSE(entry.spawnPoint->hideEmitter) << entry.where;
            EXPECT_FALSE(entry.spawnPoint->killEmitter) << entry.where;
            if (!entry.spawnPoint->showEmitter) continue;
            ++emitters;
            for (const auto& [type, particles] : entry.spawnPoint->showEmitter->particles) {
                SCOPED_TRACE(entry.where + " " + type);
                const auto it = byType.find(type);
                const Burst want = id == "title"        ? titleLeaves
                                   : it != byType.end() ? it->second
                                                        : usual;
                EXPECT_EQ(particles.rate, want.rate);
                EXPECT_EQ(particles.duration, want.duration);
            }
        }
    }
    EXPECT_GT(emitters, 0);
}

}  // namespace
