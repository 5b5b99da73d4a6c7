#include "Masks.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "Draw.h"

namespace assetgen {

namespace {

constexpr int kScale = 4;
constexpr int kMargin = 4;  // content units of black all round

void writeMask(const std::filesystem::path& folder, const std::string& name, int w, int h,
               const std::function<void(cairo_t*)>& shape) {
    const int pw = (w + 2 * kMargin) * kScale, ph = (h + 2 * kMargin) * kScale;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, kScale, kScale);
    cairo_translate(cr, kMargin, kMargin);
    cairo_set_source_rgb(cr, 1, 1, 1);
    shape(cr);
    cairo_destroy(cr);
    const auto file = folder / ("mask_" + name + ".png");
    const auto status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + file.string());
}

void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
    roundRectPath(cr, x, y, w, h, r);
    cairo_fill(cr);
}

}  // namespace

void drawMasks(const std::filesystem::path& folder) {
    // The cut: at rotation 0 the half above the line through the centre shows.
    writeMask(folder, "cut", 256, 256, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 256, 128);
        cairo_fill(cr);
    });
    // The combo tube's liquid: light below a gentle wave through the centre,
    // so the mask's position is the liquid's surface; wide enough for the sway.
    writeMask(folder, "blood", 60, 200, [](cairo_t* cr) {
        cairo_move_to(cr, 0, 200);
        for (int i = 0; i <= 60; ++i) cairo_line_to(cr, i, 100 + 1.2 * std::sin(i * 2 * M_PI / 15));
        cairo_line_to(cr, 60, 200);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    // The badge lesson's top panel.
    writeMask(folder, "badge_background_top", 320, 70,
              [](cairo_t* cr) { rounded(cr, 0, 0, 320, 70, 12); });
    writeMask(folder, "machine_beacon", 20, 14, [](cairo_t* cr) {
        ellipsePath(cr, 10, 7, 10, 7);
        cairo_fill(cr);
    });
    writeMask(folder, "machine_pressure", 56, 64, [](cairo_t* cr) {
        ellipsePath(cr, 28, 32, 26, 26);
        cairo_fill(cr);
    });
    // The machine's windows: each the size of what shows through it.
    writeMask(folder, "machine_pump", 24, 30, [](cairo_t* cr) { rounded(cr, 0, 0, 24, 30, 3); });
    writeMask(folder, "machine_main_block", 60, 47,
              [](cairo_t* cr) { rounded(cr, 0, 0, 60, 47, 3); });
    writeMask(folder, "machine_vertical_block", 40, 59,
              [](cairo_t* cr) { rounded(cr, 0, 0, 40, 59, 3); });
}

}  // namespace assetgen
