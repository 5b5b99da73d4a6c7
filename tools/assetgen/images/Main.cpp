// assetgen_images: draws every frame the sprite catalogue names, packs them
// into sheets with their descriptors at base, @2x and @4x density, and draws
// the bitmap masks.
//
//   assetgen_images --catalogue sprites.json --out <dir>/runtimedata/graphics [--jobs N]

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Art.h"
#include "Draw.h"
#include "Masks.h"
#include "Placements.h"
#include "tessomar/internal/FrameNames.h"
#include "tessomar/internal/SpriteCatalogue.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Turns the sprite catalogue into sheets. For each sheet, collect lists its frames, pack gives
// them places in base pixels and writeDescriptor saves those places, the same for each density.
// Once this is done for all sheets, worker threads take tasks from a shared counter and call
// render, which scales the same places up, while the main thread draws the masks. From then on the
// sheets may only be read, as the threads share them without a lock. A failed render is reported
// after the threads have ended, with exit code 1.
constexpr int kPadding = 2;  // base pixels around every frame, so filtering never bleeds
// main lists the same densities again for its render tasks, so the two lists must agree, or a
// descriptor is left without its image.
constexpr int kDensities[] = {1, 2, 4};

// x and y mark the frame's own corner inside its padding, in base pixels, and stay 0 until pack
// sets them.
struct Placed {
    FrameJob job;
    int x = 0, y = 0;
};

struct Sheet {
    std::string name;
    std::vector<Placed> frames;  // frame 1 is "_sprite_missing"
    int width = 0, height = 0;
};

// The name must begin with the base name, and one separator after it is skipped: with a base of 5
// characters and a name of 8, the last two are the number. A name no longer than the base gives 0;
// std::stoi throws when no number follows.
int imageNumber(const std::string& baseName, const std::string& frameName) {
    if (frameName.size() <= baseName.size()) return 0;
    return std::stoi(frameName.substr(baseName.size() + 1));
}

Sheet collect(const tessomar::SheetDef& def, const Placements& placements) {
    Sheet sheet;
    sheet.name = def.name;
    FrameJob missing;
    missing.sheet = def.name;
    missing.name = "_sprite_missing";
    missing.w = missing.h = 8;
    sheet.frames.push_back({missing});
    for (const auto& set : def.sets) {
        for (const auto& anim : set.animations) {
            const auto rule = anim.rule();
            // This is the highest image number, not how many there are: frames 3, 7 and 5 give 7.
            // An animation without a list uses its frame count.
            int highest = anim.frames.empty()
                              ? anim.frameCount
                              : *std::max_element(anim.frames.begin(), anim.frames.end());
            const FrameSize asked = frameSize(def.name, set.name, anim.name);
            // An image that has to hide a waiting animal may come back larger than asked. The look
            // fields place the asked size inside the grown frame: with a width of 40 asked, 60
            // given and an anchor of 0.5, lookX is 10.
            const auto fit = placements.fit(def.name, set.name, anim.name, asked);
            const FrameSize size = fit.size;
            for (const auto& suffix : anim.suffixes()) {
                const std::string base = tessomar::frameBaseName(set.name, anim.name, suffix);
                for (const auto& name : tessomar::imageNames(base, rule)) {
                    FrameJob job;
                    job.sheet = def.name;
                    job.set = set.name;
                    job.animation = anim.name;
                    job.suffix = suffix;
                    job.name = name;
                    job.number = imageNumber(base, name);
                    job.count = std::max(1, highest);
                    job.w = size.w;
                    job.h = size.h;
                    job.bleed = placements.edges(def.name, set.name, anim.name, size.w, size.h);
                    job.lookX = fit.look.first;
                    job.lookY = fit.look.second;
                    job.lookW = asked.w;
                    job.lookH = asked.h;
                    job.lookBleed =
                        placements.edges(def.name, set.name, anim.name, asked.w, asked.h);
                    job.covers = fit.covers;
                    job.clears = fit.clears;
                    sheet.frames.push_back({job});
                }
            }
        }
    }
    return sheet;
}

// Shelf packing, tallest first; the sheet width is a multiple of 16 near the
// square root of the area, so sheets stay close to square.
void pack(Sheet& sheet) {
    // Pointers are sorted instead of the frames, because a frame's place in the vector is its
    // number in the descriptor.
    std::vector<Placed*> order;
    double area = 0;
    int widest = 0;
    for (auto& f : sheet.frames) {
        order.push_back(&f);
        area += (f.job.w + kPadding * 2) * (f.job.h + kPadding * 2);
        widest = std::max(widest, int(f.job.w) + kPadding * 2);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed* a, const Placed* b) { return a->job.h > b->job.h; });
    // The extra tenth allows for space lost at the ends and tops of shelves. The sheet is at least
    // as wide as its widest padded frame, so each one fits on an empty shelf.
    int width = std::max(widest, int(std::ceil(std::sqrt(area * 1.1))));
    width = (width + 15) / 16 * 16;
    int x = 0, y = 0, shelf = 0;
    for (Placed* f : order) {
        const int w = int(f->job.w) + kPadding * 2, h = int(f->job.h) + kPadding * 2;
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        f->x = x + kPadding;
        f->y = y + kPadding;
        x += w;
        shelf = std::max(shelf, h);
    }
    sheet.width = width;
    // The last shelf is not yet part of y, so it is added here, and the sum is rounded up to a
    // multiple of 4: 40 + 21 gives 64.
    sheet.height = (y + shelf + 3) / 4 * 4;
}

std::string densitySuffix(int density) {
    return density == 1 ? "" : "@" + std::to_string(density) + "x";
}

void writeDescriptor(const Sheet& sheet, const fs::path& file) {
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    nlohmann::ordered_json index = nlohmann::ordered_json::object();
    int number = 1;
    for (const auto& f : sheet.frames) {
        frames.push_back(
            {{"x", f.x}, {"y", f.y}, {"width", int(f.job.w)}, {"height", int(f.job.h)}});
        index[f.job.name] = number++;
    }
    nlohmann::ordered_json doc = {{"sheet",
                                   {{"frames", frames},
                                    {"sheetContentWidth", sheet.width},
                                    {"sheetContentHeight", sheet.height}}},
                                  {"frameIndex", index}};
    std::ofstream out(file);
    out << doc.dump(1) << "\n";
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void render(const Sheet& sheet, int density, const fs::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, sheet.width * density, sheet.height * density);
    cairo_t* cr = cairo_create(surface);
    for (const auto& f : sheet.frames) {
        Saved s(cr);
        // Scaling comes first so that the offset is in base pixels as well: at density 4 a frame
        // at x = 10 starts at pixel 40. Scale, offset and clip add up in cairo, so each frame has
        // to start from the saved state.
        cairo_scale(cr, density, density);
        cairo_translate(cr, f.x, f.y);
        // The clip keeps drawing that runs over the frame's edge out of the padding and the
        // neighbours.
        cairo_rectangle(cr, 0, 0, f.job.w, f.job.h);
        cairo_clip(cr);
        if (f.job.name == "_sprite_missing") {
            paintMissing(cr, f.job.w, f.job.h);
        } else {
            paintFrame(cr, f.job);
        }
    }
    cairo_destroy(cr);
    const auto status = cairo_surface_write_to_png(surface, file.c_str());
    // The surface is released before the status is tested, so the throw does not leak it.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + file.string() + ": " +
                                 cairo_status_to_string(status));
    }
}

struct Options {
    fs::path catalogue;
    fs::path layouts;  // the stage layouts, for where each scenery image sits
    fs::path out;
    // hardware_concurrency may return 0 when the number is not known, and at least one thread is
    // needed to take the tasks.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--catalogue") {
            o.catalogue = value();
        } else if (a == "--layouts") {
            o.layouts = value();
        } else if (a == "--out") {
            o.out = value();
        } else if (a == "--jobs") {
            o.jobs = std::max(1, std::stoi(value()));
        } else {
            throw std::runtime_error("unknown argument " + a);
        }
    }
    if (o.catalogue.empty() || o.out.empty()) {
        throw std::runtime_error(
            "usage: assetgen_images --catalogue FILE [--layouts DIR] --out DIR [--jobs N]");
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parse(argc, argv);
        const auto catalogue = tessomar::SpriteCatalogue::load(options.catalogue);
        const Placements placements = Placements::read(options.layouts);
        const fs::path sprites = options.out / "sprites";
        const fs::path sfx = options.out / "sfx";
        fs::create_directories(sprites);
        fs::create_directories(sfx);

        std::vector<Sheet> sheets;
        for (const auto& def : catalogue.sheets) {
            sheets.push_back(collect(def, placements));
            pack(sheets.back());
            for (int density : kDensities) {
                writeDescriptor(sheets.back(),
                                sprites / (def.name + densitySuffix(density) + ".json"));
            }
        }

        // One task per sheet and density, biggest first, plus the masks.
        struct Task {
            const Sheet* sheet;
            int density;
        };
        std::vector<Task> tasks;
        // Density 4 has sixteen times the pixels of density 1, so starting with it avoids a long
        // task left alone at the end. The tasks point into sheets, which must not grow from here
        // on.
        for (int density : {4, 2, 1}) {
            for (const auto& s : sheets) tasks.push_back({&s, density});
        }
        std::atomic<std::size_t> next{0};
        std::mutex failMutex;
        std::string failure;
        auto worker = [&] {
            // Each value of the counter goes to one worker, so no task runs twice. A worker stops
            // at its first index past the end.
            for (std::size_t i = next++; i < tasks.size(); i = next++) {
                try {
                    const auto& t = tasks[i];
                    render(*t.sheet, t.density,
                           sprites / (t.sheet->name + densitySuffix(t.density) + ".png"));
                } catch (const std::exception& e) {
                    // An exception that left the thread would end the program, so its text is kept
                    // instead. Other tasks go on, and the last failure stored is the one reported.
                    std::lock_guard lock(failMutex);
                    failure = e.what();
                }
            }
        };
        std::vector<std::thread> pool;
        for (unsigned i = 0; i < options.jobs; ++i) pool.emplace_back(worker);
        drawMasks(sfx);
        for (auto& t : pool) t.join();
        // After the joins no worker can write to failure, so it is read without the mutex.
        if (!failure.empty()) throw std::runtime_error(failure);

        std::size_t frames = 0;
        for (const auto& s : sheets) frames += s.frames.size();
        std::cout << "assetgen_images: " << sheets.size() << " sheets, " << frames
                  << " frames at 3 densities\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "assetgen_images: " << e.what() << "\n";
        return 1;
    }
}
