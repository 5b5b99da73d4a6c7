#pragma once

// What drawing a frame costs in pixels, and drawing with less of it: for the
// pixel renderers and the benchmarks that measure them.

#include "platform/Renderer.h"

namespace platform {

// What a frame cost the SDL renderer in pixels: every covered pixel of every
// call counts once per call (on-screen and inside the clip), the sum kept by
// what drew it. A full-screen pass is one screen of pixels.
struct DrawCost {
    // A clear is no pass (the rasteriser marks its tiles); "clear" counts the
    // bars filled around the content. "still layers" are their copies to the screen.
    enum Source { Clear, Shape, Image, Sprite, Text, Particles, MaskPass, Still, kSources };
    static constexpr const char* kNames[kSources] = {"clear",       "shapes",      "images",
                                                     "sprites",     "texts",       "particles",
                                                     "mask passes", "still layers"};
    double pixels[kSources] = {};
    long calls = 0;           // geometry, fill and copy calls sent to SDL
    double screenPixels = 0;  // the output's area
    double total() const {
        double sum = 0;
        for (double p : pixels) sum += p;
        return sum;
    }
    double screens() const { return screenPixels > 0 ? total() / screenPixels : 0; }
};

// As drawStage, less what cannot show: a node wholly off the screen, or wholly
// under an opaque image or rectangle drawn later, is left out, and the
// background under such a cover is not filled. The picture is the same.
void drawVisible(const Stage& stage, Renderer& renderer);

}  // namespace platform
