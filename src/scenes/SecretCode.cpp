/*
 * Turns touch points into regions and follows every code's progress through its sequence at once.
 * A caller first maps the point with region, then passes the result to touch, which reports the
 * codes that this touch completed.
 */
#include "scenes/SecretCode.h"

namespace pb {

namespace {
// A setting of the build; never printed.
const std::vector<int> kDebugCode = {1, 1, 2, 2, 3, 4, 3, 4, 2, 1};
}  // namespace

const SecretCode::Codes& SecretCode::buildCodes() {
    static const Codes codes = {{"DEBUG", kDebugCode}};
    return codes;
}

SecretCode::SecretCode(Codes codes) : codes_(std::move(codes)) {
    reset();
}

int SecretCode::region(const tessomar::vec2& topCentre, double width, double height,
                       const tessomar::vec2& point) {
    const tessomar::vec2 tl(topCentre.x - width / 2, topCentre.y);
    const tessomar::vec2 tr(topCentre.x + width / 2, topCentre.y);
    const tessomar::vec2 bl(tl.x, topCentre.y + height);
    const tessomar::vec2 br(tr.x, bl.y);
    const tessomar::vec2 centre(topCentre.x, topCentre.y + height / 2);
    // With top centre (160, 0), width 100 and height 60 the diagonals meet at (160, 30), so (160,
    // 10) gives 1. A point that two triangles accept goes to the one tested first.
    if (point.isInTriangle(tl, tr, centre)) return 1;
    if (point.isInTriangle(bl, br, centre)) return 2;
    if (point.isInTriangle(tl, bl, centre)) return 3;
    if (point.isInTriangle(tr, br, centre)) return 4;
    return 0;
}

std::vector<std::string> SecretCode::touch(int region) {
    std::vector<std::string> entered;
    if (region == 0) return entered;
    for (const auto& [name, sequence] : codes_) {
        auto& next = next_[name];
        // Without this the index below would read past the end of an empty sequence.
        if (sequence.empty()) continue;
        // For a sequence 1, 1, 2 the touches 1, 1, 1 lose all progress: the third is wrong and is
        // not kept as a new start.
        if (sequence[next] != region) {
            // The wrong touch does not count as the code's first element.
            next = 0;
            continue;
        }
        if (++next == sequence.size()) {
            next = 0;
            entered.push_back(name);
        }
    }
    return entered;
}

void SecretCode::reset() {
    for (const auto& [name, sequence] : codes_) next_[name] = 0;
}

int SecretCode::position(const std::string& code) const {
    const auto it = next_.find(code);
    return it == next_.end() ? 0 : static_cast<int>(it->second) + 1;
}

}  // namespace pb
