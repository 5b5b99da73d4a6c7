#include "src/layout/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "hud/Button.h"
#include "hud/Window.h"
#include "hud/WoodText.h"
#include "platform/Text.h"

namespace pbtest {

namespace {

// Ink closer than this (content units) is not a collision: outlines touch.
constexpr double kTolerance = 0.6;
// Nearly transparent things are not read.
constexpr double kShownAlpha = 0.05;

bool shown(const platform::DisplayObject& o) {
    return o.isVisible && o.alpha > kShownAlpha;
}

// The blanks a line starts and ends with.
std::pair<std::string, std::string> blankEnds(const std::string& line) {
    static const std::string thin = "\u2009";
    const auto blankAt = [&](std::size_t at) -> std::size_t {
        if (line.compare(at, thin.size(), thin) == 0) return thin.size();
        return at < line.size() && line[at] == ' ' ? 1 : 0;
    };
    std::size_t begin = 0;
    while (std::size_t n = blankAt(begin)) begin += n;
    std::size_t end = line.size();
    for (bool more = true; more && end > begin;) {
        more = false;
        if (end >= begin + thin.size() && line.compare(end - thin.size(), thin.size(), thin) == 0) {
            end -= thin.size();
            more = true;
        } else if (line[end - 1] == ' ') {
            --end;
            more = true;
        }
    }
    return {line.substr(0, begin), line.substr(end)};
}

// The em box of each laid-out line, centred in its line slot: what the glyphs
// cover, without the font's leading.
void addLines(const platform::TextObject& t, std::vector<platform::Bounds>& out) {
    const auto& layout = t.layout();
    if (t.text().find_first_not_of(" \u00B9") == std::string::npos) return;
    const auto box = t.localBox();
    const auto toContent = t.contentTransform();
    const double size = t.size();
    for (const auto& line : layout.lines) {
        if (line.width <= 0) continue;
        // The spacing marks around a label draw as blank gaps: no ink.
        const auto [lead, trail] = blankEnds(line.text);
        const double left = platform::TextMeasure::lineWidth(layout.face, size, lead);
        const double right = platform::TextMeasure::lineWidth(layout.face, size, trail);
        const double x0 = box.xMin + line.x + left, x1 = box.xMin + line.x + line.width - right;
        if (x1 <= x0) continue;
        const double y0 = box.yMin + line.y + (layout.lineHeight - size) / 2, y1 = y0 + size;
        platform::Bounds b;
        for (auto p : {platform::Point{x0, y0}, platform::Point{x1, y0}, platform::Point{x0, y1},
                       platform::Point{x1, y1}})
            b.add(toContent.apply(p));
        out.push_back(b);
    }
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " / ") + p;
    return out;
}

struct Reader {
    DrawnScreen out;
    int order = 0;
    // A plain text and its shadow copies are one text: same parent, same words.
    std::map<std::pair<const platform::Group*, std::string>, std::size_t> plain;

    void label(const platform::Group& g) {
        DrawnText text{.node = &g, .order = ++order};
        const std::string named = pb::WoodText::kLayoutName;
        if (g.name.size() > named.size()) text.role = g.name.substr(named.size() + 1);
        std::vector<std::string> words;
        walkLabel(g, text, words);
        if (text.lines.empty()) return;
        // Every line's border and fill: keep each distinct words once.
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        text.text = joined(words);
        out.texts.push_back(std::move(text));
    }
    void walkLabel(const platform::Group& g, DrawnText& text, std::vector<std::string>& words) {
        for (const auto& child : g.children()) {
            if (!shown(*child)) continue;
            if (child->isGroup()) {
                walkLabel(static_cast<const platform::Group&>(*child), text, words);
            } else if (child->kind() == platform::NodeKind::Text) {
                const auto& t = static_cast<const platform::TextObject&>(*child);
                const auto before = text.lines.size();
                addLines(t, text.lines);
                if (text.lines.size() > before) words.push_back(t.text());
            }
        }
    }
    void lone(const platform::TextObject& t) {
        std::vector<platform::Bounds> lines;
        addLines(t, lines);
        if (lines.empty()) return;
        const auto key = std::make_pair(t.parent(), t.text());
        if (auto it = plain.find(key); it != plain.end()) {
            auto& kept = out.texts[it->second].lines;
            kept.insert(kept.end(), lines.begin(), lines.end());
            return;
        }
        plain[key] = out.texts.size();
        out.texts.push_back(
            {.text = t.text(), .lines = std::move(lines), .node = &t, .order = ++order});
    }
    void walk(const platform::Group& g) {
        for (const auto& child : g.children()) {
            if (!shown(*child)) continue;
            if (child->isGroup()) {
                const auto& group = static_cast<const platform::Group&>(*child);
                if (group.name.rfind(pb::WoodText::kLayoutName, 0) == 0) {
                    label(group);
                    continue;
                }
                if (group.name == pb::Button::kLayoutName && group.numChildren() > 0 &&
                    shown(*group.child(0)))
                    out.buttons.push_back({group.child(0)->contentBounds(), &group, ++order});
                walk(group);
            } else if (child->kind() == platform::NodeKind::Text) {
                lone(static_cast<const platform::TextObject&>(*child));
            } else if (child->name == pb::Window::kPanelName && child->parent()) {
                out.panels.push_back({child->contentBounds(), child->parent(), ++order});
            }
        }
    }
};

bool inside(const platform::DisplayObject* node, const platform::Group* group) {
    for (const auto* o = node; o; o = o->parent())
        if (o == group) return true;
    return false;
}

bool overlap(const platform::Bounds& a, const platform::Bounds& b) {
    return std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin) > kTolerance &&
           std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin) > kTolerance;
}

bool overlap(const DrawnText& t, const platform::Bounds& b) {
    return std::any_of(t.lines.begin(), t.lines.end(),
                       [&](const platform::Bounds& l) { return overlap(l, b); });
}

bool overlap(const DrawnText& a, const DrawnText& b) {
    return std::any_of(a.lines.begin(), a.lines.end(),
                       [&](const platform::Bounds& l) { return overlap(b, l); });
}

// The side a line leaves the box by, or nothing.
std::string outside(const DrawnText& t, const platform::Bounds& box) {
    for (const auto& l : t.lines) {
        if (l.xMin < box.xMin - kTolerance) return "left";
        if (l.xMax > box.xMax + kTolerance) return "right";
        if (l.yMin < box.yMin - kTolerance) return "top";
        if (l.yMax > box.yMax + kTolerance) return "bottom";
    }
    return {};
}

std::string outside(const platform::Bounds& b, const platform::Bounds& box) {
    DrawnText t;
    t.lines.push_back(b);
    return outside(t, box);
}

// `b` is null for a button.
bool allowedPair(const std::vector<AllowedOverlap>& allowed, const DrawnText& a,
                 const DrawnText* b) {
    const auto holds = [](const DrawnText* t, const std::string& part) {
        if (part.empty()) return true;
        if (part == "button") return t == nullptr;
        if (!t) return false;
        if (part.rfind("role:", 0) == 0) return t->role == part.substr(5);
        return t->text.find(part) != std::string::npos;
    };
    return std::any_of(allowed.begin(), allowed.end(), [&](const AllowedOverlap& o) {
        return (holds(&a, o.first) && holds(b, o.second)) ||
               (holds(b, o.first) && holds(&a, o.second));
    });
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Whether a window's panel drawn later lies over any of the boxes.
bool covered(const DrawnScreen& s, const platform::DisplayObject* node, int order,
             const std::vector<platform::Bounds>& boxes) {
    return std::any_of(s.panels.begin(), s.panels.end(), [&](const DrawnPanel& p) {
        return p.order > order && !inside(node, p.window) &&
               std::any_of(boxes.begin(), boxes.end(),
                           [&](const platform::Bounds& b) { return overlap(b, p.box); });
    });
}

}  // namespace

DrawnScreen readScreen(const platform::Stage& stage) {
    Reader r;
    if (shown(stage)) r.walk(stage);
    auto& s = r.out;
    std::erase_if(s.texts,
                  [&](const DrawnText& t) { return covered(s, t.node, t.order, t.lines); });
    std::erase_if(s.buttons, [&](const DrawnButton& b) {
        return covered(s, b.group, b.order, {b.face});
    });
    const auto& v = stage.viewport;
    r.out.screen.add(platform::Point{v.screenOriginX(), v.screenOriginY()});
    r.out.screen.add(platform::Point{v.screenOriginX() + v.actualContentWidth(),
                      v.screenOriginY() + v.actualContentHeight()});
    return r.out;
}

std::vector<std::string> layoutFaults(const DrawnScreen& s,
                                      const std::vector<AllowedOverlap>& allowed) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < s.texts.size(); ++i) {
        const auto& t = s.texts[i];
        for (std::size_t j = i + 1; j < s.texts.size(); ++j)
            if (overlap(t, s.texts[j]) && !allowedPair(allowed, t, &s.texts[j]))
                faults.push_back(quoted(t.text) + " overlaps " + quoted(s.texts[j].text));
        for (const auto& b : s.buttons)
            if (!inside(t.node, b.group) && overlap(t, b.face) &&
                !allowedPair(allowed, t, nullptr))
                faults.push_back(quoted(t.text) + " overlaps a button");
        for (const auto& p : s.panels)
            if (inside(t.node, p.window))
                if (auto side = outside(t, p.box); !side.empty())
                    faults.push_back(quoted(t.text) + " leaves its panel on the " + side);
        if (auto side = outside(t, s.screen); !side.empty())
            faults.push_back(quoted(t.text) + " leaves the screen on the " + side);
    }
    for (const auto& b : s.buttons)
        for (const auto& p : s.panels)
            if (inside(b.group, p.window))
                if (auto side = outside(b.face, p.box); !side.empty())
                    faults.push_back("a button leaves its panel on the " + side);
    return faults;
}

}  // namespace pbtest
