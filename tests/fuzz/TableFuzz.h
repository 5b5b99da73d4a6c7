#pragma once

#include <string_view>

namespace pbfuzz {

// Feeds one input to the data loaders. The input's first line names what reads
// it ("debug", "switches", "game", "hud", "badges", "save"); the rest is the
// text. Bad data must end in a DataError, or for the save box in a repaired
// box; anything else escapes as a finding.
void feedDataLoaders(std::string_view input);

}  // namespace pbfuzz
