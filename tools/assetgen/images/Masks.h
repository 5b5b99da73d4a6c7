#pragma once

#include <filesystem>

namespace assetgen {

// Writes the "mask_" images: white shows, black hides. Masks are applied at a
// quarter of their size, so they are drawn at four pixels per content unit,
// with a black margin all round.
void drawMasks(const std::filesystem::path& folder);

}  // namespace assetgen
