#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Art.h"

namespace assetgen {

// Where the stage layouts put each scenery image on the 320 x 200 screen, so
// the painter knows which of its edges meet the screen's edges (and may run
// off the frame there) and which must end in a rounded outline.
class Placements {
public:
    // Every layout file in the folder; an empty path reads nothing.
    static Placements read(const std::filesystem::path& folder);

    // The edges an image of that size touches in any layout placing it.
    FrameJob::Edges edges(const std::string& sheet, const std::string& set,
                          const std::string& animation, double w, double h) const;

private:
    struct Spot {
        double x = 0, y = 0;    // where the anchor point goes
        double ax = 0, ay = 0;  // the anchor, as fractions of the size
    };
    std::map<std::tuple<std::string, std::string, std::string>, std::vector<Spot>> spots_;
};

}  // namespace assetgen
