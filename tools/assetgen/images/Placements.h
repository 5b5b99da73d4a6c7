#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "Art.h"

namespace assetgen {

// Where the stage layouts put each scenery image on the 320 x 200 screen, so
// the painter knows which of its edges meet the screen's edges (and may run
// off the frame there) and which must end in a rounded outline; and which
// spawn points each image is drawn over, so it hides their animals where they
// wait and grows to reach them.
class Placements {
public:
    // Every layout file in the folder; an empty path reads nothing.
    static Placements read(const std::filesystem::path& folder);

    // The size an image needs to hide the points given to it (at least the
    // size asked), and what to cover and keep clear, in its frame's units.
    struct Fit {
        FrameSize size;
        std::vector<FrameJob::Polygon> covers;
        std::vector<FrameJob::Clear> clears;
        // Where the image's own look (of the size asked) sits in the grown frame.
        std::pair<double, double> look;
    };
    Fit fit(const std::string& sheet, const std::string& set, const std::string& animation,
            FrameSize size) const;

    // The edges an image of that size touches in any layout placing it.
    FrameJob::Edges edges(const std::string& sheet, const std::string& set,
                          const std::string& animation, double w, double h) const;

private:
    struct Spot {
        double x = 0, y = 0;    // where the anchor point goes
        double ax = 0, ay = 0;  // the anchor, as fractions of the size
    };
    using Key = std::tuple<std::string, std::string, std::string>;
    // An image over spawn points: its grown size and, on the screen, the
    // shapes to cover and to keep clear.
    struct Hider {
        Spot spot;
        double w = 0, h = 0;
        std::vector<FrameJob::Polygon> covers;
        std::vector<FrameJob::Clear> clears;
        // Where the image's own look (of the size asked) sits in the grown frame.
        std::pair<double, double> look;
    };
    void readLayout(const nlohmann::json& layout);
    void hidePoints(const std::string& sheet, const std::string& set,
                    const nlohmann::json& content);

    std::map<Key, std::vector<Spot>> spots_;
    std::map<Key, Hider> hiders_;
};

}  // namespace assetgen
