#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ImageSheet.h"

namespace pbtest {

// A sheet of `frames` white squares of `size` pixels in one row, made in memory.
inline std::shared_ptr<const platform::ImageSheet> plainSheet(int frames, int size = 8) {
    const int width = frames * size;
    auto bitmap = platform::Bitmap::fromPixels(
        width, size, std::vector<std::uint8_t>(static_cast<std::size_t>(width * size * 4), 255));
    platform::SheetInfo info;
    info.contentWidth = width;
    info.contentHeight = size;
    for (int i = 0; i < frames; ++i) info.frames.push_back({i * size, 0, size, size});
    std::string error;
    auto sheet = platform::ImageSheet::fromBitmap(bitmap, info, error);
    if (!sheet) throw std::runtime_error(error);
    return sheet;
}

}  // namespace pbtest
