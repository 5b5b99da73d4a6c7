#pragma once

#include "hud/WoodText.h"
#include "platform/Display.h"
#include "platform/Text.h"
#include "tessomar/Text.h"

namespace pbtest {

// Where a label's letters are drawn, in content units (its lines' boxes are
// wider than the letters).
inline platform::Bounds inkOf(pb::WoodText& label) {
    platform::Bounds out;
    for (const auto& line : label.lines()) {
        auto& text = line->textObject();
        const auto box = text.localBox();
        const auto& layout = text.layout();
        for (const auto& l : layout.lines) {
            out.add(text.localToContent({box.xMin + l.x, box.yMin + l.y}));
            out.add(text.localToContent(
                {box.xMin + l.x + l.width, box.yMin + l.y + layout.lineHeight}));
        }
    }
    return out;
}

// Whether two boxes share more than an edge.
inline bool overlap(const platform::Bounds& a, const platform::Bounds& b) {
    return !a.empty && !b.empty && a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax &&
           b.yMin < a.yMax;
}

}  // namespace pbtest
