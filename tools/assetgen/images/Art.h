#pragma once

// What the generator draws for one frame of a sheet, and how big it is.

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

namespace assetgen {

struct FrameJob {
    std::string sheet;
    std::string set;
    std::string animation;
    std::string suffix;  // variation suffix, "" when none
    std::string name;    // the frame name in the descriptor
    int number = 0;      // image number within the animation, 0 for an unnumbered image
    int count = 1;       // highest image number of the animation
    double w = 0;        // size in content units (base-density pixels)
    double h = 0;
    // Scenery: the edges the image's layouts put on the screen's own edges.
    // There the drawing may run off the frame; elsewhere it keeps a rounded
    // outline. Images no layout places count as touching every edge.
    struct Edges {
        bool left = true, top = true, right = true, bottom = true;
    } bleed;
    // Scenery drawn after spawn points, in frame units: where an animal waits
    // before its slide and the ground its cut-off bottom stands in once out
    // (to be covered), and its body out there (to be kept clear, save where
    // that same animal waits: that stays covered).
    using Polygon = std::vector<std::pair<double, double>>;
    struct Clear {
        Polygon body, waiting;
        bool operator==(const Clear&) const = default;
    };
    std::vector<Polygon> covers;
    std::vector<Clear> clears;
    // A frame grown for its covers keeps its own look at the size asked, here.
    double lookX = 0, lookY = 0, lookW = 0, lookH = 0;
    Edges lookBleed;

    // 0 at the first image, 1 at the last.
    double progress() const { return count > 1 && number > 0 ? (number - 1.0) / (count - 1.0) : 0; }
    // Position in a looping cycle, 0 to just under 1.
    double phase() const { return count > 1 && number > 0 ? (number - 1.0) / count : 0; }
};

// Whether the point lies in the convex polygon, either way round.
bool insideConvex(const FrameJob::Polygon& p, double x, double y);

struct FrameSize {
    int w = 32;
    int h = 32;
};

FrameSize frameSize(const std::string& sheet, const std::string& set, const std::string& animation);

// Draws the frame into the box (0, 0, w, h); the caller clips and scales.
void paintFrame(cairo_t* cr, const FrameJob& job);
void paintMissing(cairo_t* cr, double w, double h);

// The painters of each family; each returns false for a set it doesn't draw.
bool paintCritter(cairo_t* cr, const FrameJob& job);
bool paintAttachment(cairo_t* cr, const FrameJob& job);
bool paintInterface(cairo_t* cr, const FrameJob& job);
bool paintEffect(cairo_t* cr, const FrameJob& job);
bool paintScenery(cairo_t* cr, const FrameJob& job);
bool paintMachine(cairo_t* cr, const FrameJob& job);

// A kind's portrait (head and shoulders) for badges, tiles and the incoming banner.
bool paintPortrait(cairo_t* cr, const std::string& kind, double w, double h);

}  // namespace assetgen
