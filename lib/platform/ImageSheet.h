#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Decoded RGBA pixels of an image file (rows from the top), shared by the
// sheets, masks and sprites made from it. It needs no window: each renderer
// makes its own texture from it when it first draws it. Its bytes count as
// texture memory while it lives.
class Bitmap {
public:
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // nullptr with `error` set ("Cannot load image (file)") when it can't be read.
    static std::shared_ptr<Bitmap> load(const std::string& file, std::string& error);
    static std::shared_ptr<Bitmap> fromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                              std::string file = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* rgba() const { return rgba_.data(); }
    std::size_t bytes() const { return rgba_.size(); }
    const std::string& file() const { return file_; }
    // Never reused within a run, so a renderer's texture cache can't mistake one for another.
    std::uint64_t id() const { return id_; }

    // Only load and fromPixels make one.
    class Key {
        Key() = default;
        friend class Bitmap;
    };
    Bitmap(Key, int width, int height, std::vector<std::uint8_t> rgba, std::string file);

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgba_;
    std::string file_;
    std::uint64_t id_ = 0;
};

// The "@2x" or "@4x" copy of an image for a scale factor (pixels per content
// unit): "@4x" from 4, "@2x" from 2, the base file below 2. A missing denser
// copy falls back to the next one down; the base file is returned when none
// exists (so its absence is what gets reported).
std::string densityFile(const std::string& baseFile, double scaleFactor);

// One frame of a sheet, in base-density pixels (content units).
struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FrameRect&) const = default;
};

// A sheet's frame table: frame n is frames[n - 1]; the size of the base image.
struct SheetInfo {
    std::vector<FrameRect> frames;
    int contentWidth = 0, contentHeight = 0;
};

// One packed image and its frame table. The program always names the base
// image; the denser copy for the display's scale factor is what gets loaded.
class ImageSheet {
public:
    // nullptr with `error` set when the image can't be read or the table doesn't fit it.
    static std::shared_ptr<ImageSheet> load(const std::string& baseFile, SheetInfo info,
                                            double scaleFactor, std::string& error);
    // The same from pixels already decoded (tests, benchmarks).
    static std::shared_ptr<ImageSheet> fromBitmap(std::shared_ptr<const Bitmap> bitmap,
                                                  SheetInfo info, std::string& error);

    const SheetInfo& info() const { return info_; }
    int frameCount() const { return static_cast<int>(info_.frames.size()); }
    // Frame n from 1; numbers out of range give frame 1.
    const FrameRect& frame(int n) const;
    const Bitmap& bitmap() const { return *bitmap_; }
    const std::shared_ptr<const Bitmap>& sharedBitmap() const { return bitmap_; }
    // Image pixels per base pixel: 1, 2 or 4.
    double density() const { return density_; }

private:
    std::shared_ptr<const Bitmap> bitmap_;
    SheetInfo info_;
    double density_ = 1;
};

// A mask image: white shows what it masks, black hides it, greys let it
// through in part. Kept as white pixels whose alpha is the image's lightness.
class MaskImage {
public:
    // nullptr with `error` set ("Cannot load image (file)") when it can't be read.
    static std::shared_ptr<MaskImage> load(const std::string& file, std::string& error);
    static std::shared_ptr<MaskImage> fromBitmap(const Bitmap& image);

    int width() const { return bitmap_->width(); }
    int height() const { return bitmap_->height(); }
    const Bitmap& bitmap() const { return *bitmap_; }
    const std::shared_ptr<const Bitmap>& sharedBitmap() const { return bitmap_; }
    // 0..1 at a point in mask pixels from its top left corner; 0 outside.
    double coverage(double x, double y) const;

private:
    std::shared_ptr<const Bitmap> bitmap_;
};

}  // namespace platform
