#pragma once

#include <string_view>

namespace pbfuzz {

// Feeds one input to the data loaders. The input's first line names what reads
// it ("debug", "switches", "game", "hud", "badges", "save", or "text" for the
// language text formatter); the rest is the text. Bad data must end in a
// DataError, a repaired save box or a text shown as it is; anything else
// escapes as a finding.
void feedDataLoaders(std::string_view input);

}  // namespace pbfuzz
