/*
 * Turns image files into shared pixel buffers, and those into sheets with a checked frame table or
 * into masks. ImageSheet::load() picks the densest copy that suits the display, decodes it and
 * passes it to fromBitmap(), which refuses a table that doesn't fit. Sheets share the bitmap they
 * are given, while a mask builds a new one from its source. Each bitmap reports its bytes to the
 * current Platform when made and takes them off when destroyed.
 */
#include "platform/ImageSheet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "platform/Platform.h"
#include "platform/Renderer.h"

namespace platform {

namespace {

// Atomic, so bitmaps made on different threads still get different ids; the first is 1.
std::uint64_t nextBitmapId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Signed, so the destructor can take off what the constructor added. Without a current Platform
// nothing is counted.
void countTextureMemory(std::ptrdiff_t bytes) {
    if (auto* p = Platform::currentOrNull()) p->addTextureMemory(bytes);
}

}  // namespace

Bitmap::Bitmap(Key, int width, int height, std::vector<std::uint8_t> rgba, std::string file)
    : width_(width),
      height_(height),
      rgba_(std::move(rgba)),
      file_(std::move(file)),
      id_(nextBitmapId()) {
    // Measures the member, because the parameter of the same purpose has already been moved from.
    countTextureMemory(static_cast<std::ptrdiff_t>(rgba_.size()));
}

Bitmap::~Bitmap() {
    countTextureMemory(-static_cast<std::ptrdiff_t>(rgba_.size()));
}

std::shared_ptr<Bitmap> Bitmap::fromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                           std::string file) {
    // make_shared needs a public constructor; the Key argument keeps other code from calling it.
    return std::make_shared<Bitmap>(Key{}, width, height, std::move(rgba), std::move(file));
}

std::shared_ptr<Bitmap> Bitmap::load(const std::string& file, std::string& error) {
    auto pixels = loadPixels(file, error);
    if (!pixels) return nullptr;
    return fromPixels(pixels->width, pixels->height, std::move(pixels->rgba), file);
}

std::string densityFile(const std::string& baseFile, double scaleFactor) {
    const std::filesystem::path base(baseFile);
    const auto variant = [&](const char* suffix) {
        auto p = base;
        p.replace_filename(base.stem().string() + suffix + base.extension().string());
        return p.string();
    };
    std::vector<std::string> candidates;
    // Densest first, since the first file found wins: a scale of 4 tries both copies, 3 only
    // "@2x", 1.5 neither.
    if (scaleFactor >= 4) candidates.push_back(variant("@4x"));
    if (scaleFactor >= 2) candidates.push_back(variant("@2x"));
    std::error_code ec;
    // With the error code, a failed file check counts as a missing copy instead of throwing.
    for (const auto& c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return baseFile;
}

std::shared_ptr<ImageSheet> ImageSheet::load(const std::string& baseFile, SheetInfo info,
                                             double scaleFactor, std::string& error) {
    // The base image must be there even when a denser copy is what we show.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(baseFile, ec)) {
        error = "Cannot load image (" + baseFile + ")";
        return nullptr;
    }
    auto bitmap = Bitmap::load(densityFile(baseFile, scaleFactor), error);
    if (!bitmap) return nullptr;
    return fromBitmap(std::move(bitmap), std::move(info), error);
}

std::shared_ptr<ImageSheet> ImageSheet::fromBitmap(std::shared_ptr<const Bitmap> bitmap,
                                                   SheetInfo info, std::string& error) {
    const std::string& file = bitmap->file();
    // Also keeps the density division below from dividing by zero.
    if (info.contentWidth <= 0 || info.contentHeight <= 0) {
        error = "Bad sheet size for " + file;
        return nullptr;
    }
    for (std::size_t i = 0; i < info.frames.size(); ++i) {
        const FrameRect& r = info.frames[i];
        // A frame may touch the edge: x = 90 with width 10 fits a sheet 100 wide.
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 ||
            r.x + r.width > info.contentWidth || r.y + r.height > info.contentHeight) {
            error = "Frame " + std::to_string(i + 1) + " lies outside the sheet " + file;
            return nullptr;
        }
    }
    // frame() falls back to frame 1, so a sheet must have at least one.
    if (info.frames.empty()) {
        error = "No frames in the sheet " + file;
        return nullptr;
    }
    auto sheet = std::make_shared<ImageSheet>();
    // Read before the bitmap is moved away on the next line. An image 200 pixels wide for a
    // content width of 100 gives 2.
    sheet->density_ = static_cast<double>(bitmap->width()) / info.contentWidth;
    sheet->bitmap_ = std::move(bitmap);
    sheet->info_ = std::move(info);
    return sheet;
}

const FrameRect& ImageSheet::frame(int n) const {
    if (n < 1 || n > frameCount()) n = 1;
    return info_.frames[static_cast<std::size_t>(n - 1)];
}

std::shared_ptr<MaskImage> MaskImage::load(const std::string& file, std::string& error) {
    auto image = Bitmap::load(file, error);
    if (!image) return nullptr;
    return fromBitmap(*image);
}

std::shared_ptr<MaskImage> MaskImage::fromBitmap(const Bitmap& image) {
    std::vector<std::uint8_t> alpha(image.bytes());
    const std::uint8_t* src = image.rgba();
    for (std::size_t i = 0; i < alpha.size(); i += 4) {
        // The weights add up to 1, so lightness stays within 0..255.
        const double light = 0.299 * src[i] + 0.587 * src[i + 1] + 0.114 * src[i + 2];
        alpha[i] = alpha[i + 1] = alpha[i + 2] = 255;
        // The source's own alpha counts too: grey 128 at alpha 128 gives 64. Rounding keeps a sum
        // just under a whole number from losing a step.
        alpha[i + 3] = static_cast<std::uint8_t>(std::lround(light * src[i + 3] / 255.0));
    }
    auto mask = std::make_shared<MaskImage>();
    mask->bitmap_ =
        Bitmap::fromPixels(image.width(), image.height(), std::move(alpha), image.file());
    return mask;
}

double MaskImage::coverage(double x, double y) const {
    // Floor, not a bare cast, which would turn -0.4 into 0 and count a point outside the mask as
    // inside.
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    if (px < 0 || py < 0 || px >= width() || py >= height()) return 0;
    // Index of the pixel's alpha byte: in a mask 10 wide, x = 2, y = 1 gives (10 + 2) * 4 + 3 =
    // 51.
    const auto i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(width()) +
                    static_cast<std::size_t>(px)) *
                       4 +
                   3;
    return bitmap_->rgba()[i] / 255.0;
}

}  // namespace platform
