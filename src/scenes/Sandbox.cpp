/*
 * Draws a page of visual trials for vector, box, text anchor, sprite attachment and hit effect
 * code, with some results only printed to the log. The build step runs the trials one after
 * another, then hooks up touch, frame and key input. Crossing results are kept in segments_ with
 * their coloured lines, and point outlines in markers_. Those outlines are destroyed by hand in
 * onDestroy, after the frame callback that redraws the moving one has been dropped.
 */
#include "scenes/Sandbox.h"

#include <cmath>

#include "App.h"
#include "game/items/Hive.h"
#include "hud/WoodText.h"
#include "sfx/ChainsawHit.h"
#include "sfx/SliceHit.h"
#include "sfx/Stroke.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

using tessomar::DebugColour;
using tessomar::vec2;

constexpr DebugColour kWhite{1, 1, 1}, kRed{1, 0, 0}, kGreen{0, 1, 0}, kCyan{0, 1, 1};
constexpr DebugColour kDarkBlue{0, 0, 0.5}, kDarkRed{0.5, 0, 0}, kDarkGreen{0, 0.5, 0};

const vec2 kRotationCentre{225, 40};
constexpr double kRotationRadius = 25;
// At this speed the marker goes round once in two seconds; the arrow below needs eight seconds for
// a full turn.
constexpr double kMarkerDegreesPerSecond = 180;
constexpr double kArrowDegreesPerSecond = 45;

// Scales one random number to the given range: with random() at 0.25, uniform(40, 60) gives 45.
double uniform(double low, double high) {
    return low + (high - low) * tessomar::ctx().platform.random();
}

platform::Rgba crossingColour(Sandbox::Crossing c) {
    switch (c) {
        case Sandbox::Crossing::Miss:
            return {1, 0, 0, 1};
        case Sandbox::Crossing::Inside:
            return {0, 0, 1, 1};
        case Sandbox::Crossing::Once:
            return {1, 0.5f, 0, 1};
        case Sandbox::Crossing::Twice:
            return {0, 1, 0, 1};
    }
    // Reached only by a value outside the enum, as each named case returns above.
    return {1, 1, 1, 1};
}

}  // namespace

const std::vector<std::pair<vec2, vec2>>& Sandbox::fixedSegments() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // segmentTest copies the list before it adds to it.
    static const std::vector<std::pair<vec2, vec2>> all = {
        {{225, 105}, {238, 118}}, {{244, 124}, {284, 126}}, {{272.5, 110}, {286, 110}},
        {{262, 150}, {268, 160}}, {{256, 126}, {253, 185}}, {{259, 195}, {289, 145}},
        {{274, 220}, {304, 170}}, {{230, 150}, {253, 145}}, {{256, 170}, {259, 200}},
        {{265, 195}, {286, 115}},
    };
    return all;
}

Sandbox::Crossing Sandbox::crossing(const tessomar::obb& box, const vec2& from, const vec2& to) {
    const auto hit = box.collideLine(from, to);
    if (!hit.collides) return Crossing::Miss;
    // A hit without any counted collision means the segment touches no edge and lies within the
    // box. The order of the tests matters: Miss has to be ruled out first, and a count above one
    // is reported as Twice.
    if (hit.collisionsCount == 0) return Crossing::Inside;
    return hit.collisionsCount == 1 ? Crossing::Once : Crossing::Twice;
}

std::shared_ptr<Scene> Sandbox::create(const SandboxOptions&) {
    // Drawn once, when the page first opens.
    static const tessomar::DebugOutline firstOpened = vec2(225, 40).draw();
    (void)firstOpened;
    auto self = make<Sandbox>();
    self->build();
    return self;
}

void Sandbox::build() {
    auto& game = app();
    // The rectangle is 64 units larger than the content each way and starts at -32, so it reaches
    // 32 units past each edge.
    background_ = own(
        tessomar::Rectangle::create({.width = platform::kContentWidth + 64,
                                     .height = platform::kContentHeight + 64,
                                     .display = {.group = &game.groups[Layer::Background],
                                                 .anchor = "tl",
                                                 .position = {-32, -32},
                                                 .color = tessomar::Colour{64, 64, 255, 255}}}));
    // Has to exist before segmentTest and intersectionTest run, since line() inserts its shapes
    // into this group.
    lines_ = own(platform::Group::create());
    game.groups[Layer::Level].insert(lines_);

    angleTest();
    const vec2 origin{300, 30};
    mark(origin, kWhite);
    mark(origin + vec2(1, 0).norm() * 10, kRed);
    mark(origin + vec2(-1, -2).norm() * 10, kGreen);
    attachmentTest();
    sliceOffsetTest();
    hive_ = Hive::create({.position = {280, 70}, .maxSpeed = 0, .delay = 0});
    textAnchorTest();
    mark({0, 0}, kWhite);
    segmentTest();
    intersectionTest();

    auto& fw = tessomar::ctx();
    // Deaf before the teardown, with the chainsaws it starts.
    ownFirst(fw.platform.input().addRuntimeListener(
        "touch",
        callback<Sandbox>([](Sandbox& s, platform::DisplayEvent& e) { return s.touch(e); })));
    frame_ = everyFrame(&Sandbox::enterFrame);
    keyListener_ = fw.platform.input().addKeyListener(callback(&Sandbox::key));
}

void Sandbox::angleTest() {
    struct Pair {
        const char* label;
        vec2 a, b;
    };
    // The pairs go from equal through perpendicular to opposite, then slightly to either side of
    // opposite, where an angle is most likely to jump or change sign. The angles are only printed;
    // nothing checks them.
    const Pair pairs[] = {
        {"dot same", {1, 0}, {1, 0}},        {"dot perp", {1, 0}, {0, 1}},
        {"dot perp", {1, 0}, {0, -1}},       {"dot opp", {1, 0}, {-1, 0}},
        {"dot opp", {1, -0.2}, {-1, 0.2}},   {"dot off+.2", {1, 0}, {-1, 0.2}},
        {"dot off-.2", {1, 0}, {-1, -0.2}},  {"dot off+.4", {1, -0.2}, {-1, -0.2}},
        {"dot off 45deg", {1, 0}, {-1, -1}}, {"dot off 60+deg", {1, 0}, {-1, -2}},
    };
    auto& utils = tessomar::ctx().utils;
    for (const auto& p : pairs) utils.print(p.label, p.a.vectorAngle(p.b));
}

void Sandbox::attachmentTest() {
    auto& level = app().groups[Layer::Level];
    raccoon_ = own(tessomar::Sprite::create(
        {.spriteSet = "raccoon",
         .animation = "idle",
         .display = {.group = &level, .anchor = "tl", .position = {20, 100}}}));
    for (const char* name : {"arrow", "flower", "fake_eyes"}) raccoon_->attach(name);
    // The sprite's own animation stands still, while enterFrame goes on turning the attached arrow
    // directly.
    raccoon_->pause();
    porcupine_ = own(tessomar::Sprite::create(
        {.spriteSet = "porcupine",
         .animation = "idle",
         .display = {.group = &level, .anchor = "tl", .position = {100, 160}}}));
    for (const char* name : {"tortoise_hat", "tortoise_straps", "tortoise_shell", "flower"})
        porcupine_->attach(name);
}

void Sandbox::sliceOffsetTest() {
    const vec2 position{80, 50};
    constexpr double rotation = 15;
    rabbit_ = own(tessomar::Sprite::create(
        {.spriteSet = "rabbit",
         .animation = "idle",
         .display = {
             .group = &app().groups[Layer::Level], .position = position, .rotation = rotation}}));
    const vec2 offset{3, 13};
    const vec2 backbone = vec2(0, 1).rotate(rotation);
    const double angle = offset.vectorAngle(backbone);
    // The length of the offset times this cosine is how far the offset reaches along the body's
    // axis. Turning (0, projection) by the sprite's rotation puts that distance back into the
    // scene as the green point. With a rotation of 0, the offset (3, 13) would project to 13, its
    // y part.
    const double cosine = std::cos(angle * M_PI / 180);
    const double projection = offset.length() * cosine;
    const vec2 point = position + vec2(0, projection).rotate(rotation);
    mark(position, kDarkBlue);
    mark(position + offset, kDarkRed);
    mark(point, kDarkGreen);
    auto& utils = tessomar::ctx().utils;
    utils.print("sliceOffset", offset.toString());
    utils.print("backboneVector", backbone.toString());
    utils.print("offsetAngle", angle, cosine);
    utils.print("sliceOffsetProjection", projection);
    utils.print("sliceOffsetProjectionPoint", point.toString());
}

void Sandbox::textAnchorTest() {
    auto* level = &app().groups[Layer::Level];
    const char* anchors[] = {"bc", "c", "tc"};
    for (int i = 1; i <= 3; ++i) {
        const std::string anchor = anchors[i - 1];
        struct Label {
            std::string text;
            vec2 at;
            double width;
        };
        // Each anchor is tried with one and two lines of text, both with and without a trailing
        // line break, to show whether the break shifts the text. The second anchor, for example,
        // puts its labels at y 20 and 40.
        const Label labels[] = {
            {"Anchor " + anchor, {130, 10.0 * i}, 320},
            {"Anchor " + anchor + "\n", {180, 10.0 * i}, 320},
            {"Anchor\n" + anchor, {220, 20.0 * i}, 50},
            {"Anchor\n" + anchor + "\n", {280, 20.0 * i}, 50},
        };
        for (const auto& l : labels) {
            texts_.push_back(own(WoodText::create({.style = "light",
                                                   .text = l.text,
                                                   .group = level,
                                                   .position = l.at,
                                                   .size = 12,
                                                   .anchor = anchor,
                                                   .align = platform::TextAlign::Center,
                                                   .width = l.width})));
            // Marks the exact point the label was given, so its anchoring can be judged by eye.
            mark(l.at, kCyan);
        }
    }
}

void Sandbox::segmentTest() {
    box_ = tessomar::obb({265, 155}, 30, 50, 20);
    box_.draw();
    std::vector<std::pair<vec2, vec2>> all = fixedSegments();
    const vec2 low{235, 105}, high{295, 205};
    // The random segments come after the ten fixed ones, so the first ten entries of segments_ are
    // the same on each visit and the last ten differ.
    for (int i = 0; i < 10; ++i) all.emplace_back(low.random(high), low.random(high));
    for (const auto& [from, to] : all) {
        const auto c = crossing(box_, from, to);
        segments_.push_back({from, to, c, line(from, to, crossingColour(c))});
    }
}

void Sandbox::intersectionTest() {
    struct Pair {
        vec2 p, r, q, s;
    };
    // Each segment is a start point and a direction, not two end points. The first pair crosses
    // within both segments, near (175.4, 105.4). The second pair's lines meet at (180, 200), but
    // only when both segments are extended to twice their length.
    const Pair pairs[] = {
        {{170, 100}, {20, 20}, {200, 90}, {-40, 25}},
        {{170, 160}, {5, 20}, {200, 150}, {-10, 25}},
        {{200, 200}, {5, -20}, {230, 200}, {-10, -25}},
    };
    for (const auto& p : pairs) {
        line(p.p, p.p + p.r, {1, 1, 1, 1});
        line(p.q, p.q + p.s, {1, 1, 1, 1});
        // A point is marked only if getIntersection returns one.
        if (const auto at = vec2::getIntersection(p.p, p.r, p.q, p.s)) mark(*at, kRed);
    }
}

std::shared_ptr<platform::LineShape> Sandbox::line(const vec2& from, const vec2& to,
                                                   platform::Rgba colour) {
    // The points are relative to the shape's own origin, which is then moved to the start. A line
    // from (244, 124) to (284, 126) is built from (0, 0) and (40, 2).
    auto shape = platform::LineShape::create({{0, 0}, {to.x - from.x, to.y - from.y}}, 1);
    shape->x = from.x;
    shape->y = from.y;
    shape->strokeColour = colour;
    lines_->insert(shape);
    return shape;
}

void Sandbox::mark(const vec2& at, const DebugColour& colour) {
    // The outline is kept because onDestroy has to destroy it; callers get no handle to it.
    markers_.push_back(at.draw({.colour = colour}));
}

bool Sandbox::touch(const platform::DisplayEvent& e) {
    if (e.phase == platform::TouchPhase::Began) {
        porcupine_->play("dead");
        const vec2 a{uniform(40, 60), uniform(65, 85)};
        const vec2 b{uniform(40, 60), uniform(65, 85)};
        Stroke stroke{.points = {a, b}, .angle = uniform(0, 360)};
        SliceHit::create({.gesture = stroke,
                          .position = {10, 75},
                          .rotation = uniform(0, 360),
                          .dead = true,
                          .spriteSet = "rabbit"});
        // Owned first: a chainsaw stops before the purge takes the rogue elements.
        auto chainsaw = ownFirst(ChainsawHit::create({.animalType = "tortoise"}));
        chainsaw->start({.position = {225, 75}, .rotation = uniform(-45, 45)});
        chainsaws_.push_back(chainsaw);
    } else if (e.phase == platform::TouchPhase::Ended && !chainsaws_.empty()) {
        // Only the chainsaw started last is stopped. It stays in the list, so the list grows by
        // one with each touch that begins.
        chainsaws_.back()->stop();
    }
    return false;
}

void Sandbox::enterFrame(const tessomar::EnterFrame& frame) {
    // The angle is summed up and the start point turned afresh each frame, so rounding can't
    // slowly change the circle's radius. A frame of 0.5 seconds adds 90 degrees.
    angle_ += kMarkerDegreesPerSecond * frame.dt;
    const vec2 start = kRotationCentre + vec2(kRotationRadius, 0);
    // Passing rotating_ in lets the one outline be redrawn, where mark() would add a new one to
    // markers_ on each frame.
    start.rotate(angle_, kRotationCentre).draw(rotating_, {.colour = kRed});
    // The attachment is looked up on each frame and skipped if the raccoon has no arrow.
    if (auto arrow = raccoon_->getAttachment("arrow"))
        arrow->rotate(kArrowDegreesPerSecond * frame.dt);
}

bool Sandbox::key(platform::KeyEvent& key) {
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    // Claimed before the exit is requested. Unlike the menu pages, back here asks the platform to
    // close the game and opens no other scene.
    key.caught = true;
    auto& fw = tessomar::ctx();
    fw.utils.print("[Back] Sandbox.Back: Quit game");
    fw.platform.requestExit();
    return true;
}

void Sandbox::unbindEvents() {
    keyListener_.reset();
    frame_.reset();
}

void Sandbox::onDestroy() {
    // The frame callback goes first, so no later frame can draw rotating_ again once it has been
    // destroyed below.
    unbindEvents();
    // The beehive is a rogue element: the purge takes it.
    tessomar::ctx().bus.send(tessomar::PurgeRogueElements{});
    for (auto& m : markers_) m.destroy();
    rotating_.destroy();
    box_.destroy();
    Scene::onDestroy();
}

}  // namespace pb
