#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tessomar/math/vec2.h"

namespace tessomar {

// Colour of a debug mark, each component 0 to 1. Callers pass either scale
// ({1, 0, 0} or {255, 0, 0}); components are clamped, so both mean full red.
struct DebugColour {
    double r = 1;
    double g = 1;
    double b = 1;

    DebugColour clamped() const;
    bool operator==(const DebugColour&) const = default;
};

inline constexpr DebugColour kDebugWhite{1, 1, 1};
inline constexpr DebugColour kDebugMagenta{1, 0, 1};

// Options of a vector's debug square.
struct SquareStyle {
    std::optional<double> size;         // side; 2 on the first call
    std::optional<DebugColour> colour;  // white on the first call
};

// Options of a shape's debug outline.
struct OutlineStyle {
    std::optional<DebugColour> colour;  // magenta on the first call
};

enum class OutlineKind { Square, Rectangle, Circle };

// One debug mark, above everything on the stage. The display layer draws
// these; until then they are only kept, for tests and tools to read.
struct OutlineRecord {
    std::uint64_t owner = 0;  // the handle that made it; one mark per handle
    OutlineKind kind = OutlineKind::Rectangle;
    // Square and rectangle: the four corners, clockwise on the screen from the
    // top-left of the unturned shape. Circle: the centre alone.
    std::vector<vec2> points;
    vec2 center;
    double width = 0;
    double height = 0;
    double rotation = 0;  // degrees, clockwise on the screen
    double radius = 0;    // circles
    DebugColour colour = kDebugMagenta;
    bool filled = false;     // squares are filled, outlines are stroked
    double strokeWidth = 1;  // 0 for a filled square
};

class DebugDraw;

// Owns at most one debug mark and removes it when destroyed. Copying a shape
// does not copy its mark: a copy starts without one, and assigning a shape
// keeps the mark the target already had.
class DebugOutline {
public:
    DebugOutline() = default;
    DebugOutline(const DebugOutline&) {}
    DebugOutline(DebugOutline&& o) noexcept : owner_(o.owner_) { o.owner_ = 0; }
    DebugOutline& operator=(const DebugOutline&) { return *this; }
    DebugOutline& operator=(DebugOutline&&) noexcept { return *this; }
    ~DebugOutline() { destroy(); }

    bool drawn() const { return owner_ != 0; }
    std::uint64_t owner() const { return owner_; }
    // The mark as last drawn, or nullptr.
    const OutlineRecord* record() const;
    // Removes the mark; a later draw makes a new one.
    void destroy();

private:
    friend class DebugDraw;
    std::uint64_t owner_ = 0;
};

// The list of debug marks. One per process, like the stage they go on.
class DebugDraw {
public:
    static DebugDraw& current();

    // In drawing order: later marks lie above earlier ones.
    const std::vector<OutlineRecord>& records() const { return records_; }
    const OutlineRecord* find(std::uint64_t owner) const;
    // Grows with every change, so a painter can tell when to redraw.
    std::uint64_t revision() const { return revision_; }
    void clear();

    // The handle's mark, made with `kind` when it has none yet (`created` says
    // which). The caller fills or updates it.
    OutlineRecord& show(DebugOutline& handle, OutlineKind kind, bool& created);
    void remove(std::uint64_t owner);

    // Fills points from centre, size and rotation (or the centre for a circle).
    static void placeCorners(OutlineRecord& record);

private:
    std::vector<OutlineRecord> records_;
    std::uint64_t nextOwner_ = 1;
    std::uint64_t revision_ = 0;
};

}  // namespace tessomar
