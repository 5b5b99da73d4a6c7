/*
 * Keeps the process-wide list of debug marks that shapes write and a painter reads. A handle holds
 * an owner number, not a pointer, so the list can grow or be cleared without leaving it dangling;
 * 0 means no mark. A shape's draw calls show, fills in the record it gets, then calls
 * placeCorners.
 */
#include "tessomar/math/DebugDraw.h"

#include <algorithm>

namespace tessomar {

DebugColour DebugColour::clamped() const {
    return {std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0), std::clamp(b, 0.0, 1.0)};
}

const OutlineRecord* DebugOutline::record() const {
    // Also null when clear dropped the mark while the handle kept its number.
    return drawn() ? DebugDraw::current().find(owner_) : nullptr;
}

void DebugOutline::destroy() {
    if (!drawn()) return;
    DebugDraw::current().remove(owner_);
    owner_ = 0;
}

DebugDraw& DebugDraw::current() {
    static DebugDraw recorder;
    return recorder;
}

namespace {

// A template so that the const find and the mutable show share one search. The pointer holds only
// until the list next changes.
template <class Records>
auto* findIn(Records& records, std::uint64_t owner) {
    const auto it = std::find_if(records.begin(), records.end(),
                                 [owner](const OutlineRecord& r) { return r.owner == owner; });
    return it == records.end() ? nullptr : &*it;
}

}  // namespace

const OutlineRecord* DebugDraw::find(std::uint64_t owner) const {
    return findIn(records_, owner);
}

void DebugDraw::clear() {
    records_.clear();
    ++revision_;
}

OutlineRecord& DebugDraw::show(DebugOutline& handle, OutlineKind kind, bool& created) {
    // Counted even if the caller then changes nothing. The returned reference must be filled
    // before another show, remove or clear.
    ++revision_;
    // A handle whose mark was cleared away starts over.
    if (handle.drawn()) {
        if (auto* found = findIn(records_, handle.owner_)) {
            created = false;
            return *found;
        }
    }
    created = true;
    handle.owner_ = nextOwner_++;
    OutlineRecord& record = records_.emplace_back();
    record.owner = handle.owner_;
    record.kind = kind;
    return record;
}

void DebugDraw::remove(std::uint64_t owner) {
    std::erase_if(records_, [owner](const OutlineRecord& r) { return r.owner == owner; });
    ++revision_;
}

// Call after centre, size and rotation are set. Centre (10, 10), 4 by 2, unturned, gives (8, 9),
// (12, 9), (12, 11), (8, 11).
void DebugDraw::placeCorners(OutlineRecord& record) {
    if (record.kind == OutlineKind::Circle) {
        record.points = {record.center};
        return;
    }
    const double hw = record.width / 2;
    const double hh = record.height / 2;
    const vec2 c = record.center;
    record.points.clear();
    for (const vec2 corner : {vec2(-hw, -hh), vec2(hw, -hh), vec2(hw, hh), vec2(-hw, hh)}) {
        record.points.push_back(c + corner.rotate(record.rotation));
    }
}

}  // namespace tessomar
