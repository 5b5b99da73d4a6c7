/*
 * Turns a drawn stage into flat lists of texts, buttons, pictures and window panels, and reports
 * in words which of them collide or leave their panel or the screen. readScreen() walks the
 * display tree with Reader, which numbers what it records in drawing order and measures it in
 * content units, and then drops what a later panel covers. layoutFaults() takes that result and a
 * list of allowed overlaps. The result points into the display tree and the check climbs from
 * those nodes to their parents, so the stage must stay as it was read until the faults are listed.
 */
#include "src/layout/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "hud/Button.h"
#include "hud/Window.h"
#include "hud/WoodText.h"
#include "platform/ImageSheet.h"
#include "platform/SpriteObject.h"
#include "platform/Text.h"
#include "tessomar/Sprite.h"

namespace pbtest {

namespace {

// Ink closer than this (content units) is not a collision: outlines touch.
constexpr double kTolerance = 0.6;
// Nearly transparent things are not read.
constexpr double kShownAlpha = 0.05;
// A pixel at least this opaque is ink.
constexpr std::uint8_t kInkAlpha = 64;

// Looks at the object's own values only. A hidden group takes its contents with it because the
// walks do not enter it.
bool shown(const platform::DisplayObject& o) {
    return o.isVisible && o.alpha > kShownAlpha;
}

// The blanks a line starts and ends with.
std::pair<std::string, std::string> blankEnds(const std::string& line) {
    // The thin space is three bytes long in UTF-8, so it is compared as a string and stepped over
    // by its length, unlike the plain space.
    static const std::string thin = "\u2009";
    // Gives the length in bytes of the blank at a position, or 0 where there is none, which ends
    // the loop below.
    const auto blankAt = [&](std::size_t at) -> std::size_t {
        if (line.compare(at, thin.size(), thin) == 0) return thin.size();
        return at < line.size() && line[at] == ' ' ? 1 : 0;
    };
    std::size_t begin = 0;
    while (std::size_t n = blankAt(begin)) begin += n;
    std::size_t end = line.size();
    // The end stops at `begin`, so a line of blanks alone is all lead and no trail, and its width
    // is not taken off twice.
    for (bool more = true; more && end > begin;) {
        more = false;
        // The length is checked first, so that the subtraction cannot run below zero or into the
        // leading blanks.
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
    // A text of nothing but spaces and frame marks has no ink and adds no lines, which its callers
    // take as a sign to leave it out.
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
        // The blank ends are measured in the line's own face and size and cut off. A line at 10
        // with a width of 100 and blanks of 5 at both ends covers 15 to 105.
        const double x0 = box.xMin + line.x + left, x1 = box.xMin + line.x + line.width - right;
        if (x1 <= x0) continue;
        // With a line height of 22 and a size of 20, the box starts 1 unit below the top of its
        // slot and is 20 high.
        const double y0 = box.yMin + line.y + (layout.lineHeight - size) / 2, y1 = y0 + size;
        platform::Bounds b;
        // All four corners are carried over, because under a rotation two opposite ones would not
        // give the full extent.
        for (auto p : {platform::Point{x0, y0}, platform::Point{x1, y0}, platform::Point{x0, y1},
                       platform::Point{x1, y1}})
            b.add(toContent.apply(p));
        out.push_back(b);
    }
}

// The part of a pixel rectangle that holds ink, as fractions of its size.
struct InkPart {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Stays true when no pixel is opaque enough, and picture() then leaves the object out.
    bool empty = true;
};

// The search is clamped to the bitmap, but the fractions refer to the rectangle as asked for, so
// they still fit the object's box if part of it lies outside.
InkPart inkOf(const platform::Bitmap& bitmap, int rx, int ry, int rw, int rh) {
    InkPart ink;
    const int x0 = std::clamp(rx, 0, bitmap.width()), y0 = std::clamp(ry, 0, bitmap.height());
    const int x1 = std::clamp(rx + rw, x0, bitmap.width()),
              y1 = std::clamp(ry + rh, y0, bitmap.height());
    // The limits start crossed over, so they stay crossed when no ink is found, and the check
    // after the loop sees it.
    int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (bitmap.rgba()[(static_cast<std::size_t>(y) * bitmap.width() + x) * 4 + 3] >=
                kInkAlpha) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < minX || rw <= 0 || rh <= 0) return ink;
    // The far edges add 1 because a pixel reaches to its own right and bottom side. For a
    // rectangle at 10 with a width of 20 and ink in pixels 15 to 24, the part is 5/20 = 0.25 to
    // 15/20 = 0.75.
    return {.x0 = double(minX - rx) / rw,
            .y0 = double(minY - ry) / rh,
            .x1 = double(maxX + 1 - rx) / rw,
            .y1 = double(maxY + 1 - ry) / rh,
            .empty = false};
}

// The ink of an image's file or a sprite's frame, read once for each.
std::optional<InkPart> inkPart(const platform::DisplayObject& o) {
    // Kept for the whole run of the program, so the same picture on a later screen costs no second
    // reading. The pixel rectangle is part of the key, as one sheet holds many frames.
    static std::map<std::tuple<std::string, int, int, int, int>, InkPart> known;
    if (o.kind() == platform::NodeKind::Sprite) {
        const auto& sprite = static_cast<const platform::SpriteObject&>(o);
        const auto& f = sprite.frameRect();
        const double d = sprite.sheet().density();
        const auto& bitmap = sprite.sheet().bitmap();
        // A frame is given in sheet units and the bitmap in pixels: at a density of 2, a frame at
        // 10 with a width of 30 is read from 20 with a width of 60.
        const int x = int(f.x * d), y = int(f.y * d), w = int(f.width * d), h = int(f.height * d);
        const auto key = std::make_tuple(std::to_string(bitmap.id()), x, y, w, h);
        if (auto it = known.find(key); it != known.end()) return it->second;
        return known[key] = inkOf(bitmap, x, y, w, h);
    }
    // Anything that is not a sprite is taken for an image here, so the caller must pass one of
    // these two kinds.
    const auto& image = static_cast<const platform::ImageRect&>(o);
    const auto s = image.source.value_or(platform::ImageRect::Source{});
    const auto key = std::make_tuple(image.path, s.x, s.y, s.w, s.h);
    if (auto it = known.find(key); it != known.end()) return it->second;
    std::string error;
    const auto bitmap = platform::Bitmap::load(image.path, error);
    if (!bitmap) return std::nullopt;  // drawn as its whole box
    return known[key] = image.source ? inkOf(*bitmap, s.x, s.y, s.w, s.h)
                                     : inkOf(*bitmap, 0, 0, bitmap->width(), bitmap->height());
}

// "sheet/set.sequence": the sheet by its file's stem without the density mark
// ("misc" for "images/misc@2x.png"), the sprite's set and what it plays.
std::string pictureName(const platform::SpriteObject& sprite) {
    auto stem = std::filesystem::path(sprite.sheet().bitmap().file()).stem().string();
    if (const auto at = stem.rfind('@'); at != std::string::npos) stem.resize(at);
    return stem + "/" + sprite.name + "." + sprite.sequence().name;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " / ") + p;
    return out;
}

// Collects the screen in one pass over the tree. Labels and plain texts become texts, a button is
// recorded by its face, and a window's panel is kept apart from the other pictures, since it is
// the frame its contents are held against.
struct Reader {
    DrawnScreen out;
    // Rises with each thing recorded, so a larger number was drawn later. Gaps do no harm, because
    // the numbers are only compared.
    int order = 0;
    // A plain text and its shadow copies are one text: same parent, same words.
    std::map<std::pair<const platform::Group*, std::string>, std::size_t> plain;

    void label(const platform::Group& g) {
        DrawnText text{.node = &g, .order = ++order};
        const std::string named = pb::WoodText::kLayoutName;
        // The role is what follows the layout name and one separating character. A name with
        // nothing more leaves the role empty.
        if (g.name.size() > named.size()) text.role = g.name.substr(named.size() + 1);
        std::vector<std::string> words;
        walkLabel(g, text, words);
        if (text.lines.empty()) return;
        // Every line's border and fill: keep each distinct words once.
        std::sort(words.begin(), words.end());
        // Removing repeats needs the words sorted, so a label's lines are joined in sorted order
        // and not as read: "Play" above "Again" becomes "Again / Play".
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
                // The words are kept only if the text added a line, so blank copies do not show up
                // in the label's name.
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
            // A further copy adds its boxes to the text already recorded, so a text and its shadow
            // are not reported as colliding. The order stays that of the first copy.
            auto& kept = out.texts[it->second].lines;
            kept.insert(kept.end(), lines.begin(), lines.end());
            return;
        }
        // The index is stored and not a pointer, since the list may move its elements as it grows.
        plain[key] = out.texts.size();
        out.texts.push_back(
            {.text = t.text(), .lines = std::move(lines), .node = &t, .order = ++order});
    }
    // Searches depth first and takes the first image or sprite with a name. A face without one
    // gives an empty name, which no "button:" pattern with a name in it will match.
    static std::string faceName(const platform::DisplayObject& o) {
        if (o.kind() == platform::NodeKind::Sprite)
            return pictureName(static_cast<const platform::SpriteObject&>(o));
        if (o.kind() == platform::NodeKind::Image)
            return static_cast<const platform::ImageRect&>(o).path;
        if (o.isGroup())
            for (const auto& child : static_cast<const platform::Group&>(o).children())
                if (auto name = faceName(*child); !name.empty()) return name;
        return {};
    }
    void picture(const platform::DisplayObject& o, const platform::Group* button) {
        const auto box = o.localBox();
        // A file that cannot be read counts as ink all over, while one that was read and holds no
        // ink is dropped on the next line.
        const auto ink = inkPart(o).value_or(InkPart{.x1 = 1, .y1 = 1, .empty = false});
        if (ink.empty || box.width() <= 0 || box.height() <= 0) return;
        const auto at = [&](double fx, double fy) {
            return platform::Point{box.xMin + fx * box.width(), box.yMin + fy * box.height()};
        };
        const auto toContent = o.contentTransform();
        DrawnPicture p{.node = &o, .button = button, .order = ++order};
        // The ink's fractions are laid over the object's local box: 0.25 to 0.75 of a box from 0
        // to 40 is 10 to 30. The corners are then carried to content units.
        for (auto corner :
             {at(ink.x0, ink.y0), at(ink.x1, ink.y0), at(ink.x0, ink.y1), at(ink.x1, ink.y1)})
            p.box.add(toContent.apply(corner));
        if (o.kind() == platform::NodeKind::Image)
            p.name = static_cast<const platform::ImageRect&>(o).path;
        else
            p.name = pictureName(static_cast<const platform::SpriteObject&>(o));
        out.pictures.push_back(std::move(p));
    }
    // `button`: the button the group is part of; `face`: inside that button's face.
    void walk(const platform::Group& g, const platform::Group* button = nullptr,
              bool face = false) {
        const auto& children = g.children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const auto& child = children[i];
            if (!shown(*child)) continue;
            // A button's first child is its face, and all that lies below it counts as face too.
            // Pictures there are not recorded, because the face's box already stands for them.
            const bool isFace = face || (button == &g && i == 0);
            if (child->isGroup()) {
                const auto& group = static_cast<const platform::Group&>(*child);
                // Only the beginning of the name is compared, since a role may follow it. The
                // whole label is read as one text and its group is not walked again.
                if (group.name.rfind(pb::WoodText::kLayoutName, 0) == 0) {
                    label(group);
                    continue;
                }
                if (group.name == pb::Button::kLayoutName && group.numChildren() > 0) {
                    // A button with a hidden face is not recorded, but its other children are
                    // still walked and can be recorded.
                    if (shown(*group.child(0)))
                        out.buttons.push_back({.face = group.child(0)->contentBounds(),
                                               .group = &group,
                                               .order = ++order,
                                               .name = faceName(*group.child(0))});
                    // From here on the contents belong to this button. The face mark starts again
                    // at false, so an inner button finds its own first child.
                    walk(group, &group);
                    continue;
                }
                walk(group, button, isFace);
            } else if (child->kind() == platform::NodeKind::Text) {
                lone(static_cast<const platform::TextObject&>(*child));
            } else if (child->name == pb::Window::kPanelName && child->parent()) {
                // A sprite's image lies in the sprite's own group, inside its window's.
                const platform::Group* window = child->parent();
                // The owner has to be the window's group and not the sprite's, or the window's
                // texts and buttons would not be found inside it.
                if (window->name == tessomar::Sprite::kGroupName && window->parent())
                    window = window->parent();
                out.panels.push_back({child->contentBounds(), window, ++order});
            } else if ((child->kind() == platform::NodeKind::Image ||
                        child->kind() == platform::NodeKind::Sprite) &&
                       !isFace) {
                picture(*child, button);
            }
        }
    }
};

// The node itself counts as inside. The climb ends at the root, and a null group holds nothing.
bool inside(const platform::DisplayObject* node, const platform::Group* group) {
    for (const auto* o = node; o; o = o->parent())
        if (o == group) return true;
    return false;
}

// Both directions must overlap by more than the tolerance. Boxes at 0 to 10 and 9.5 to 20 share
// 0.5 and pass, while 9 to 20 shares 1 and collides if the heights do too.
bool overlap(const platform::Bounds& a, const platform::Bounds& b) {
    return std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin) > kTolerance &&
           std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin) > kTolerance;
}

// Goes line by line, so something beside a short line is not held to touch the text because a
// longer line reaches that far.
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
    // Gives the first side found, so a text that leaves by two sides is reported once for that
    // box.
    for (const auto& l : t.lines) {
        if (l.xMin < box.xMin - kTolerance) return "left";
        if (l.xMax > box.xMax + kTolerance) return "right";
        if (l.yMin < box.yMin - kTolerance) return "top";
        if (l.yMax > box.yMax + kTolerance) return "bottom";
    }
    return {};
}

std::string outside(const platform::Bounds& b, const platform::Bounds& box) {
    // Wraps the box as a text of one line, so that both forms share the same sides and tolerance.
    DrawnText t;
    t.lines.push_back(b);
    return outside(t, box);
}

// One side of an overlap: a text, a picture, or an edge ("button", "panel", "screen").
struct Party {
    const DrawnText* text = nullptr;
    const DrawnPicture* picture = nullptr;
    std::string edge;
    const DrawnButton* button = nullptr;  // the button an edge "button" is, when known
};

// Reads one half of an allowed overlap. An empty part fits anything, the three edge names fit that
// edge, and "button:" looks for the rest in the button's name. A part after "role:" must equal the
// role, and other words may stand anywhere in the text.
bool holds(const Party& p, const std::string& part) {
    if (part.empty()) return true;
    if (part == "button" || part == "panel" || part == "screen") return p.edge == part;
    if (part.rfind("button:", 0) == 0)
        return p.button && p.button->name.find(part.substr(7)) != std::string::npos;
    // The word "picture" alone has 7 characters, so nothing is left to look for and any picture
    // fits. With "picture:misc" the search starts after the colon, at "misc". This comes before
    // the test for a text, so words that begin this way are taken for a picture.
    if (part.rfind("picture", 0) == 0)
        return p.picture &&
               p.picture->name.find(part.substr(std::min<std::size_t>(part.size(), 8))) !=
                   std::string::npos;
    if (!p.text) return false;
    if (part.rfind("role:", 0) == 0) return p.text->role == part.substr(5);
    return p.text->text.find(part) != std::string::npos;
}

bool allowedPair(const std::vector<AllowedOverlap>& allowed, const Party& a, const Party& b) {
    return std::any_of(allowed.begin(), allowed.end(), [&](const AllowedOverlap& o) {
        // The pair is tried both ways round, so a list entry need not know which side the check
        // names first.
        return (holds(a, o.first) && holds(b, o.second)) ||
               (holds(b, o.first) && holds(a, o.second));
    });
}

platform::Bounds box(const DrawnText& t) {
    platform::Bounds b;
    for (const auto& l : t.lines) b.add(l);
    return b;
}

// A box as "(x0, y0)-(x1, y1)", rounded to units.
std::string where(const platform::Bounds& b) {
    std::ostringstream out;
    out << "(" << std::lround(b.xMin) << ", " << std::lround(b.yMin) << ")-(" << std::lround(b.xMax)
        << ", " << std::lround(b.yMax) << ")";
    return out.str();
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Whether a window's panel drawn later lies over any of the boxes.
bool covered(const DrawnScreen& s, const platform::DisplayObject* node, int order,
             const std::vector<platform::Bounds>& boxes) {
    return std::any_of(s.panels.begin(), s.panels.end(), [&](const DrawnPanel& p) {
        // A window's own contents are exempt from its panel. For the others, one line or box under
        // the panel is enough to drop the whole entry.
        return p.order > order && !inside(node, p.window) &&
               std::any_of(boxes.begin(), boxes.end(),
                           [&](const platform::Bounds& b) { return overlap(b, p.box); });
    });
}

}  // namespace

// Reads everything first and filters afterwards, because a panel that covers something is met
// later in the walk. A hidden stage gives empty lists, though the screen's box is still filled in.
DrawnScreen readScreen(const platform::Stage& stage) {
    Reader r;
    if (shown(stage)) r.walk(stage);
    auto& s = r.out;
    // The test reads the panels while the other lists shrink, and the panels themselves are not
    // filtered.
    std::erase_if(s.texts,
                  [&](const DrawnText& t) { return covered(s, t.node, t.order, t.lines); });
    std::erase_if(s.buttons,
                  [&](const DrawnButton& b) { return covered(s, b.group, b.order, {b.face}); });
    std::erase_if(s.pictures,
                  [&](const DrawnPicture& p) { return covered(s, p.node, p.order, {p.box}); });
    const auto& v = stage.viewport;
    s.screen.add(platform::Point{v.screenOriginX(), v.screenOriginY()});
    s.screen.add(platform::Point{v.screenOriginX() + v.actualContentWidth(),
                                 v.screenOriginY() + v.actualContentHeight()});
    // A picture mostly beyond the screen is parked there, not shown.
    std::erase_if(s.pictures, [&](const DrawnPicture& p) {
        const double w = std::min(p.box.xMax, s.screen.xMax) - std::max(p.box.xMin, s.screen.xMin);
        const double h = std::min(p.box.yMax, s.screen.yMax) - std::max(p.box.yMin, s.screen.yMin);
        // At least a quarter of the picture must be in view: one of 40 by 40 with a strip of 10
        // showing has 400 of 1600 and stays, and with 9 it goes. The signs are checked first,
        // since two negative lengths would multiply to a positive area.
        return w <= 0 || h <= 0 || w * h < 0.25 * p.box.width() * p.box.height();
    });
    return r.out;
}

// Lists the faults of the texts first, then of the buttons, then of the pictures. An empty list
// means that nothing was found beyond the allowed overlaps.
std::vector<std::string> layoutFaults(const DrawnScreen& s,
                                      const std::vector<AllowedOverlap>& allowed) {
    std::vector<std::string> faults;
    const Party panel{.edge = "panel"}, screen{.edge = "screen"};
    for (std::size_t i = 0; i < s.texts.size(); ++i) {
        const auto& t = s.texts[i];
        const Party text{.text = &t};
        // Starts after the current text, so each pair is reported once and no text is compared
        // with itself.
        for (std::size_t j = i + 1; j < s.texts.size(); ++j)
            if (overlap(t, s.texts[j]) && !allowedPair(allowed, text, {.text = &s.texts[j]}))
                faults.push_back(quoted(t.text) + " overlaps " + quoted(s.texts[j].text));
        // A button's own caption lies on its face by design, so a text is compared only with
        // buttons it is not part of.
        for (const auto& b : s.buttons)
            if (!inside(t.node, b.group) && overlap(t, b.face) &&
                !allowedPair(allowed, text, {.edge = "button", .button = &b}))
                faults.push_back(quoted(t.text) + " overlaps a button");
        // A text is held against the panel of a window it lies in, and other windows' panels do
        // not bind it.
        if (!allowedPair(allowed, text, panel))
            for (const auto& p : s.panels)
                if (inside(t.node, p.window))
                    if (auto side = outside(t, p.box); !side.empty())
                        faults.push_back(quoted(t.text) + " leaves its panel on the " + side);
        if (!allowedPair(allowed, text, screen))
            if (auto side = outside(t, s.screen); !side.empty())
                faults.push_back(quoted(t.text) + " leaves the screen on the " + side);
    }
    for (const auto& b : s.buttons)
        for (const auto& p : s.panels)
            if (inside(b.group, p.window) &&
                !allowedPair(allowed, {.edge = "button", .button = &b}, panel))
                if (auto side = outside(b.face, p.box); !side.empty())
                    faults.push_back("the button " + quoted(b.name) + " at " + where(b.face) +
                                     " leaves its panel on the " + side);
    for (const auto& pic : s.pictures) {
        const Party picture{.picture = &pic};
        const auto named = "the picture " + quoted(pic.name) + " at " + where(pic.box);
        for (const auto& t : s.texts)
            if (overlap(t, pic.box) && !allowedPair(allowed, picture, {.text = &t}))
                faults.push_back(named + " overlaps " + quoted(t.text) + " at " + where(box(t)));
        // A picture outside all buttons has a null button here, which equals no recorded group, so
        // it is compared with each of them.
        for (const auto& b : s.buttons)
            if (b.group != pic.button && overlap(pic.box, b.face) &&
                !allowedPair(allowed, picture, {.edge = "button", .button = &b}))
                faults.push_back(named + " overlaps a button");
        if (!allowedPair(allowed, picture, panel))
            for (const auto& p : s.panels)
                if (inside(pic.node, p.window))
                    if (auto side = outside(pic.box, p.box); !side.empty())
                        faults.push_back(named + " leaves its panel on the " + side);
        if (!allowedPair(allowed, picture, screen))
            if (auto side = outside(pic.box, s.screen); !side.empty())
                faults.push_back(named + " leaves the screen on the " + side);
    }
    return faults;
}

}  // namespace pbtest
