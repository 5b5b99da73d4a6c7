#include "Placements.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr double kW = 320, kH = 200, kSlack = 0.5;

// A named anchor as fractions; false for a name we do not know.
bool namedAnchor(const std::string& name, double& ax, double& ay) {
    static const std::map<std::string, std::pair<double, double>> names = {
        {"tl", {0, 0}},   {"tc", {0.5, 0}}, {"tr", {1, 0}},   {"cl", {0, 0.5}}, {"c", {0.5, 0.5}},
        {"cr", {1, 0.5}}, {"bl", {0, 1}},   {"bc", {0.5, 1}}, {"br", {1, 1}}};
    const auto it = names.find(name);
    if (it == names.end()) return false;
    ax = it->second.first;
    ay = it->second.second;
    return true;
}

}  // namespace

Placements Placements::read(const std::filesystem::path& folder) {
    Placements out;
    if (folder.empty() || !std::filesystem::is_directory(folder)) return out;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        const auto layout = nlohmann::json::parse(text.str(), nullptr, false, true);
        if (layout.is_discarded() || !layout.is_object()) {
            throw std::runtime_error("cannot read the layout " + file.path().string());
        }
        const std::string sheet = layout.value("spritesheet", "");
        const std::string set = layout.value("spriteSet", "");
        for (const auto& e : layout.value("content", nlohmann::json::array())) {
            if (!e.is_object() || e.value("type", "") != "image") continue;
            Spot spot{0, 0, 0.5, 0.5};
            const auto anchor = e.value("anchor", nlohmann::json("c"));
            bool named = false;
            if (anchor.is_string()) {
                named = namedAnchor(anchor.get<std::string>(), spot.ax, spot.ay);
            } else if (anchor.is_array() && anchor.size() == 2) {
                spot.ax = anchor[0].get<double>();
                spot.ay = anchor[1].get<double>();
            }
            if (const auto p = e.find("position");
                p != e.end() && p->is_array() && p->size() == 2) {
                spot.x = (*p)[0].get<double>();
                spot.y = (*p)[1].get<double>();
            } else if (named) {
                // A named anchor without a position sits at that point of the screen.
                spot.x = spot.ax * kW;
                spot.y = spot.ay * kH;
            }
            const std::string imageSet = e.value("spriteSet", set);
            // An image of another set comes from whichever sheet defines that set.
            const std::string imageSheet = e.contains("spriteSet") ? "" : sheet;
            out.spots_[{imageSheet, imageSet, e.value("image", "")}].push_back(spot);
        }
    }
    return out;
}

FrameJob::Edges Placements::edges(const std::string& sheet, const std::string& set,
                                  const std::string& animation, double w, double h) const {
    auto it = spots_.find({sheet, set, animation});
    if (it == spots_.end()) it = spots_.find({"", set, animation});
    if (it == spots_.end()) return {};
    FrameJob::Edges e{false, false, false, false};
    for (const auto& s : it->second) {
        const double left = s.x - s.ax * w, top = s.y - s.ay * h;
        e.left = e.left || left <= kSlack;
        e.top = e.top || top <= kSlack;
        e.right = e.right || left + w >= kW - kSlack;
        e.bottom = e.bottom || top + h >= kH - kSlack;
    }
    return e;
}

}  // namespace assetgen
