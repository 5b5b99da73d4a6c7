/*
 * Picks the last suffix whose scale is reached, so the table must ascend: 3 gives "@2x".
 */
#include "config.h"

namespace pb::display {

std::string_view imageSuffixFor(double scaleFactor) {
    std::string_view best;
    for (const auto& s : kImageSuffixes)
        if (scaleFactor >= s.scale) best = s.suffix;
    return best;
}

}  // namespace pb::display
