// The animals: each kind its own silhouette and colours, each animation a
// visibly different pose (idle bob, hit flinch, dying fall, hiding sink).

#include <cmath>
#include <functional>
#include <map>

#include "Art.h"
#include "Draw.h"

namespace assetgen {

namespace {

// The pose for one frame. motionFor() fills it from the job, paintCritter() may add lcd, and
// posed() and the painters read it: posed() moves the whole figure, the painter chooses eyes,
// mouth and limbs. The defaults make a resting figure with open eyes, which paintPortrait() relies
// on when it sets nothing but anim.
struct Motion {
    std::string anim;
    // The code counts frames from 1: number 1 is the first impact of a hit, and the formulas in
    // posed() and snake() are built around that.
    int number = 0;
    int count = 1;
    double t = 0;      // progress through the animation
    double phase = 0;  // loop position
    // Cairo's y axis points down, so a positive bob lowers the figure and a negative one lifts it.
    double bob = 0;    // vertical breathing offset
    Eyes eyes = Eyes::Open;
    double mouth = 0;    // 0 closed smile, up to ~4 wide open
    // Acted on in posed(), which lightens the finished drawing; the painters need not know about
    // it.
    bool flash = false;  // hit flash
    // Turns the drawing into a flat dark silhouette and wins over flash when both are set.
    bool lcd = false;
};

const Rgb kWhite = rgb(250, 248, 240);
const Rgb kInk = rgb(40, 28, 24);
const Rgb kPink = rgb(240, 150, 160);
const Rgb kNose = rgb(35, 25, 25);
// Where the game puts the snake's moving eyes, in its frame: the catalogue's
// anchor (0.5, 0.7) of the 70 x 92 frame plus the tuning's eyesPosition (-3, -44).
struct Point {
    double x, y;
};
// Worked out: 70 * 0.5 - 3 = 32 across and 92 * 0.7 - 44 = 20.4 down. If the anchor, the frame
// size or the tuning changes, this point has to follow.
constexpr Point kSnakeEyes{32, 20.4};
// Shared by snake(), which draws the whites, and snakeEyes(), which draws the pupils. Both put
// them 5.5 either side of the middle, so the two pictures fit over each other.
constexpr double kSnakePupilSpacing = 11;

bool starts(const std::string& s, const std::string& prefix) {
    // rfind() with position 0 can match only at the very start, so the rest of the string is not
    // searched. An empty prefix matches everything.
    return s.rfind(prefix, 0) == 0;
}

// Turns the animation's name into a face. The first matching branch wins, and names that match
// none, such as "idle" or "walk", keep open eyes and the breathing bob. Prefix tests let numbered
// or suffixed variants of "hit", "dead" and "laugh" share one pose.
Motion motionFor(const FrameJob& f) {
    Motion m;
    m.anim = f.animation;
    m.number = f.number;
    m.count = f.count;
    m.t = f.progress();
    m.phase = f.phase();
    // One full sine wave per loop, swinging between -1.2 and 1.2, so the last frame leads back
    // into the first without a jerk.
    m.bob = std::sin(m.phase * 2 * M_PI) * 1.2;
    const std::string& a = f.animation;
    if (starts(a, "hit") || a == "injured") {
        // The first frame shows the shock, the later ones the daze. An injured animal gets the
        // same eyes but no flash.
        m.eyes = f.number <= 1 ? Eyes::Wide : Eyes::Crossed;
        // The porcupine's "hit" is its laugh, the snake's a circle drawn
        // around it while its own eyes follow the finger.
        m.flash = f.number <= 1 && a != "injured" && f.set != "porcupine" && f.set != "snake";
        m.mouth = 2.5;
        // The breathing stops for hits and deaths, so the movement comes from the transforms in
        // posed() alone.
        m.bob = 0;
    } else if (starts(a, "dead") || a == "fall" || a == "explode") {
        m.eyes = Eyes::Crossed;
        m.mouth = 1.5;
        m.bob = 0;
    } else if (starts(a, "laugh")) {
        m.eyes = Eyes::Shut;
        // The mouth flaps between 4 on odd frames and 2.5 on even ones.
        m.mouth = 2.5 + 1.5 * (f.number % 2);
    } else if (a == "angry") {
        m.eyes = Eyes::Angry;
        m.mouth = 1.5;
    } else if (a == "dizzy") {
        m.eyes = Eyes::Spiral;
        m.mouth = 1;
    } else if (a == "counter") {
        m.eyes = Eyes::Angry;
    } else if (a == "fart") {
        m.eyes = Eyes::Shut;
        m.mouth = 0;
    } else if (a == "hide" || a == "hidden" || a == "unhide") {
        m.eyes = Eyes::Wide;
    }
    return m;
}

using KindPainter = std::function<void(cairo_t*, double, double, const Motion&)>;

// ---- shared parts

void earTriangle(cairo_t* cr, double bx1, double by1, double tx, double ty, double bx2, double by2,
                 const Rgb& fur, const Rgb& inner) {
    // The two base corners come first and last with the tip between them. The base is meant to lie
    // inside the head, so callers draw ears before the head that covers it.
    trianglePath(cr, bx1, by1, tx, ty, bx2, by2);
    fillOutlined(cr, fur, 0.8);
    const double cx = (bx1 + bx2) / 2, cy = (by1 + by2) / 2;
    // The inner ear is the same triangle pulled towards the middle of its base: corners by 45
    // percent, tip by 30. For the fox's left ear at rest, the base middle is (17.5, 14) and the
    // tip (15, 2), so the inner tip lands at (15.75, 5.6).
    trianglePath(cr, bx1 + (cx - bx1) * 0.45, by1 + (cy - by1) * 0.45, tx + (cx - tx) * 0.3,
                 ty + (cy - ty) * 0.3, bx2 + (cx - bx2) * 0.45, by2 + (cy - by2) * 0.45);
    fillOnly(cr, inner);
}

// Eyes and mouth share the centre ex, while mouthY is a position in the frame and not an offset
// from ey. Callers whose head bobs must therefore add the bob to both heights.
void face(cairo_t* cr, double ex, double ey, double spacing, double r, const Motion& m,
          double mouthY, double mouthW, const Rgb& iris = rgb(30, 20, 20)) {
    eyePair(cr, ex, ey, spacing, r, m.eyes, iris);
    smile(cr, ex, mouthY, mouthW, m.mouth, kInk);
}

// A dead animal's tongue, hanging from the corner of its mouth.
void tongue(cairo_t* cr, double x, double y) {
    ellipse(cr, x, y + 1.6, 1.5, 2.2, rgb(226, 84, 104), 0.4);
}

// Spacing is measured from centre to centre, so each paw sits half of it away from cx.
void paws(cairo_t* cr, double cx, double y, double spacing, double r, const Rgb& c) {
    ellipse(cr, cx - spacing / 2, y, r, r * 0.75, c, 0.7);
    ellipse(cr, cx + spacing / 2, y, r, r * 0.75, c, 0.7);
}

// ---- the kinds

void fox(cairo_t* cr, double, double, const Motion& m, const Rgb& fur = rgb(236, 118, 36)) {
    // The fox is also the quobble, with another fur colour. Parts are painted back to front, each
    // covering the one before, so the order of the calls is the depth order.
    const double b = m.bob;
    // The bushy tail with its white tip, behind the body.
    {
        // The tail is drawn around its own root. The block ends before the body because everything
        // after it uses plain frame coordinates and must not inherit this move and turn.
        Saved s(cr);
        cairo_translate(cr, 38, 40 + b * 0.5);
        // The wag uses the same phase as the bob, so tail and breathing stay in step and loop
        // together.
        cairo_rotate(cr, -0.9 + 0.15 * std::sin(m.phase * 2 * M_PI));
        ellipse(cr, 0, -7, 5.5, 11, fur, 0.8);
        ellipsePath(cr, 0, -15, 4, 4.5);
        fillOnly(cr, kWhite);
    }
    // The body takes only 0.3 of the bob and the paws none: when the head moves by 1.2 the body
    // moves by 0.36, and the feet stay planted. Wolf, rabbit and raccoon use the same split.
    ellipse(cr, 25, 43 + b * 0.3, 13, 10, fur, 0.9);
    ellipse(cr, 25, 45 + b * 0.3, 7, 6, kWhite, 0.5);
    paws(cr, 25, 50, 12, 4, rgb(70, 40, 30));
    // The centre height of the head. Ears, muzzle, nose and face are all offsets from hy, so the
    // head moves as one piece.
    const double hy = 22 + b;
    earTriangle(cr, 13, hy - 6, 15, hy - 20, 22, hy - 10, fur, rgb(70, 40, 30));
    earTriangle(cr, 27, hy - 10, 33, hy - 19, 36, hy - 5, fur, rgb(70, 40, 30));
    ellipse(cr, 24.5, hy + 1, 13, 11.5, fur, 0.9);
    // White cheeks and muzzle.
    cairo_move_to(cr, 12, hy + 3);
    cairo_curve_to(cr, 16, hy + 13, 33, hy + 13, 37, hy + 3);
    cairo_curve_to(cr, 31, hy + 6, 18, hy + 6, 12, hy + 3);
    fillOnly(cr, kWhite);
    disc(cr, 24.5, hy + 7, 1.8, kNose);
    face(cr, 24.25, hy + 1.5, 8.5, 2.2, m, hy + 9.5, 5);
}

// Built like the fox but without a tail. The amber iris is passed to face() in place of the dark
// default.
void wolf(cairo_t* cr, double, double, const Motion& m) {
    const Rgb fur = rgb(128, 134, 148), pale = rgb(205, 208, 214);
    const double b = m.bob;
    ellipse(cr, 25, 46 + b * 0.3, 15, 11, fur, 0.9);
    ellipse(cr, 25, 48, 8, 7, pale, 0.5);
    paws(cr, 25, 54, 13, 4.2, darker(fur, 0.3));
    const double hy = 23 + b;
    earTriangle(cr, 12, hy - 4, 14, hy - 20, 22, hy - 9, fur, rgb(60, 60, 70));
    earTriangle(cr, 28, hy - 9, 36, hy - 20, 38, hy - 4, fur, rgb(60, 60, 70));
    ellipse(cr, 25, hy + 1, 14, 12, fur, 0.9);
    ellipse(cr, 25, hy + 8, 7.5, 6, pale, 0.6);
    disc(cr, 25, hy + 5.5, 2, kNose);
    face(cr, 25, hy + 0.5, 10, 2.3, m, hy + 10, 5, rgb(200, 160, 20));
}

// Also paints the tavrik, which differs only in the fur colour handed in. All lighter shades made
// from fur follow along.
void rabbit(cairo_t* cr, double, double, const Motion& m, const Rgb& fur = rgb(152, 126, 104)) {
    const double b = m.bob;
    ellipse(cr, 25, 52 + b * 0.3, 13, 9, fur, 0.9);
    ellipse(cr, 25, 53, 7, 6, kWhite, 0.5);
    paws(cr, 25, 58, 11, 3.8, lighter(fur, 0.2));
    const double hy = 33 + b;
    // An exact match, unlike the prefix test in motionFor().
    const bool dead = m.anim == "dead";
    // Long ears, a touch apart, pink inside; limp once it is dead.
    for (int side = -1; side <= 1; side += 2) {
        Saved s(cr);
        cairo_translate(cr, 25 + side * 5, hy - 10);
        // Multiplying by side mirrors the angle, so both ears lean outwards. Alive, they sway
        // between 0.07 and 0.17 radians; dead, they are held at 0.75, about 43 degrees.
        cairo_rotate(cr, side * (dead ? 0.75 : 0.12 + 0.05 * std::sin(m.phase * 2 * M_PI)));
        ellipse(cr, 0, -10, 4.2, 12, fur, 0.8);
        ellipsePath(cr, 0, -10, 2.2, 9);
        fillOnly(cr, kPink);
    }
    ellipse(cr, 25, hy, 11.5, 10.5, fur, 0.9);
    ellipse(cr, 25, hy + 5, 6, 4.5, kWhite, 0.4);
    disc(cr, 25, hy + 3, 1.5, kPink);
    // Buck teeth.
    cairo_rectangle(cr, 23.6, hy + 6.5, 2.8, 2.6);
    fillOutlined(cr, kWhite, 0.4);
    face(cr, 25, hy - 2, 9, 2.1, m, hy + 6.2, 4);
    // Drawn after the face, so that it hangs over the mouth and teeth.
    if (dead) tongue(cr, 27, hy + 8.5);
}

void raccoon(cairo_t* cr, double, double, const Motion& m) {
    const Rgb fur = rgb(126, 126, 134), dark = rgb(45, 42, 48);
    const double b = m.bob;
    // Ringed tail.
    {
        Saved s(cr);
        cairo_translate(cr, 38, 42);
        cairo_rotate(cr, -0.7);
        // Each ring sits 4.5 further up the turned axis than the last and overlaps it, alternating
        // fur and dark.
        for (int i = 0; i < 4; ++i) {
            ellipse(cr, 0, -i * 4.5, 4.5, 3, i % 2 ? dark : fur, 0.6);
        }
    }
    ellipse(cr, 25, 43 + b * 0.3, 13, 9, fur, 0.9);
    const double hy = 25 + b;
    ellipse(cr, 14, hy - 10, 4.5, 5, fur, 0.8);
    ellipse(cr, 36, hy - 10, 4.5, 5, fur, 0.8);
    ellipse(cr, 25, hy, 14, 11.5, fur, 0.9);
    // The bandit mask.
    cairo_move_to(cr, 11, hy - 1);
    cairo_curve_to(cr, 17, hy - 7, 33, hy - 7, 39, hy - 1);
    cairo_curve_to(cr, 33, hy + 5, 17, hy + 5, 11, hy - 1);
    fillOnly(cr, dark);
    ellipse(cr, 25, hy + 6, 6, 4.5, kWhite, 0.4);
    disc(cr, 25, hy + 4, 1.6, kNose);
    face(cr, 25, hy - 1, 10, 2.1, m, hy + 8, 4);
    if (m.anim == "dead") tongue(cr, 27, hy + 9.5);
    if (m.anim == "counter") {
        // Paws up, blocking the hit.
        const double up = 4 * std::sin(m.phase * 2 * M_PI);
        ellipse(cr, 13, 34 - up, 4, 5, darker(fur, 0.2), 0.7);
        ellipse(cr, 37, 34 + up, 4, 5, darker(fur, 0.2), 0.7);
    } else {
        paws(cr, 25, 48, 12, 3.6, dark);
    }
}

void tortoise(cairo_t* cr, double, double, const Motion& m) {
    const Rgb shell = rgb(72, 140, 62), skin = rgb(156, 196, 96);
    // Half the usual bob, and it is used sideways: the head slides in and out of the shell while
    // the shell and feet keep still.
    const double b = m.bob * 0.5;
    const bool hit = starts(m.anim, "hit");
    for (int i = 0; i < 4; ++i) {
        ellipse(cr, 10 + i * 11, 39, 4, 4, skin, 0.7);
    }
    // The head pulls in when hit.
    const double headX = hit ? 41 : 46 + b;
    ellipse(cr, headX, 21, 7.5, 6.5, skin, 0.8);
    ellipsePath(cr, 26, 22, 21, 18);
    fillOutlined(cr, shell, 1);
    // Hex plates.
    for (int i = 0; i < 5; ++i) {
        const double cx = 12 + i * 7, cy = i % 2 ? 12 : 20;
        // Equal inner and outer radii put all six corners of a three-pointed star at the same
        // distance, which makes it a hexagon. Centres run from x = 12 to 40, with every second
        // plate 8 higher.
        starPath(cr, cx, cy, 4, 4, 3, 0);
        fillOnly(cr, darker(shell, 0.25));
    }
    ellipsePath(cr, 26, 33, 20, 5);
    fillOnly(cr, rgb(190, 170, 100));
    // With the head drawn in there is no room for a face, and eyes drawn here would lie on top of
    // the shell.
    if (!hit) {
        eyePair(cr, headX, 19, 6, 1.6, m.eyes);
        smile(cr, headX + 1, 23.5, 3, m.mouth * 0.4, kInk);
    }
}

// half is 0 for the whole frog, negative for its left side and positive for its right. The halves
// come straight from paintCritter(), for the "dead_left" and "dead_right" frames.
void frog(cairo_t* cr, double, double, const Motion& m, int half = 0) {
    const Rgb skin = rgb(88, 182, 64), belly = rgb(214, 232, 150);
    const double b = m.bob * 0.6;
    // Held for the whole function, since the clip set below must last through every part and then
    // be gone for the next drawing.
    Saved s(cr);
    if (half != 0) {
        // One torn half: the left or the right side of the body.
        cairo_rectangle(cr, half < 0 ? 0 : 25, 0, 25, 40);
        cairo_clip(cr);
    }
    ellipse(cr, 8, 34, 7, 4, skin, 0.7);
    ellipse(cr, 42, 34, 7, 4, skin, 0.7);
    ellipse(cr, 25, 26 + b, 19, 12, skin, 1);
    ellipse(cr, 25, 30 + b, 11, 6.5, belly, 0.5);
    ellipse(cr, 18, 13 + b, 6, 5.5, skin, 0.8);
    ellipse(cr, 32, 13 + b, 6, 5.5, skin, 0.8);
    // A torn half has crossed eyes whatever the motion says.
    eyePair(cr, 25, 12 + b, 14, 3, half ? Eyes::Crossed : m.eyes);
    smile(cr, 25, 22 + b, 16, m.mouth, darker(skin, 0.6));
    if (half != 0) {
        // Torn edge.
        cairo_move_to(cr, 25, 8);
        // The zigzag swings 2 units either side of x = 25, from y = 10 down to 34.5. The clip is
        // still active, so each half shows just its own side of the stroke.
        for (int i = 0; i < 8; ++i) cairo_line_to(cr, 25 + (i % 2 ? -2 : 2), 10 + i * 3.5);
        strokeOnly(cr, rgb(170, 20, 30), 2);
    }
}

void entrails(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, 4, h / 2);
    for (int i = 0; i <= 12; ++i) {
        cairo_line_to(cr, 4 + i * (w - 8) / 12, h / 2 + (i % 2 ? -5 : 5));
    }
    strokeOnly(cr, rgb(170, 40, 60), 5);
    cairo_move_to(cr, 4, h / 2);
    for (int i = 0; i <= 12; ++i) {
        cairo_line_to(cr, 4 + i * (w - 8) / 12, h / 2 + (i % 2 ? -5 : 5));
    }
    strokeOnly(cr, rgb(236, 120, 140), 2.5);
}

void porcupine(cairo_t* cr, double, double, const Motion& m) {
    const Rgb fur = rgb(122, 86, 58), quill = rgb(60, 42, 30), facec = rgb(226, 196, 152);
    // Frames 2 to 4 of the hit are its laugh: it jumps and its quills bristle.
    const bool laughing = m.anim == "hit" && m.number >= 2;
    // Negative is upwards. The jump is folded into b, so quills, body, face and paws all leave the
    // ground together.
    const double jump = laughing ? -3 : 0;
    const double b = m.bob * 0.6 + jump;
    // motionFor() gives later hit frames crossed eyes, which would look hurt and not amused, so
    // the face is corrected on a copy. The mouth then goes 2.5, 3.5, 2.5 over frames 2 to 4.
    Motion mm = m;
    if (m.anim == "hit") {
        mm.eyes = laughing ? Eyes::Shut : Eyes::Wide;
        mm.mouth = laughing ? 2.5 + (m.number % 2) : 1.2;
        mm.flash = false;
    }
    const double bristle = laughing ? 1.25 : 1.0;
    // Seventeen quills at even steps from pi to 2 pi, the upper half of the circle with y pointing
    // down. The first lies flat to the left, the ninth stands straight up and the last lies flat
    // to the right.
    for (int i = 0; i < 17; ++i) {
        const double a = M_PI + i * M_PI / 16;
        // The length is seeded by the quill's index and by nothing from the frame, so each quill
        // keeps its length from image to image and only the bristle factor stretches it.
        const double len = (12 + 3 * hash01(i * 7 + 1)) * bristle;
        const double x0 = 30 + 17 * std::cos(a), y0 = 34 + b + 11 * std::sin(a);
        // The base corners are stepped 2 units to either side, at right angles to the quill,
        // giving a base 4 wide. The body painted afterwards hides these roots.
        trianglePath(cr, x0 - 2 * std::sin(a), y0 + 2 * std::cos(a), x0 + len * std::cos(a),
                     y0 + len * std::sin(a) * 0.8, x0 + 2 * std::sin(a), y0 - 2 * std::cos(a));
        fillOutlined(cr, quill, rgb(20, 14, 10), 0.4);
    }
    ellipse(cr, 30, 35 + b, 21, 13, fur, 1);
    ellipse(cr, 30.5, 28 + b, 9.5, 8.5, facec, 0.8);
    disc(cr, 30.5, 31 + b, 1.8, rgb(200, 90, 100));
    face(cr, 30.5, 26.5 + b, 7, 1.7, mm, 33 + b, 4);
    paws(cr, 30, 47 + b, 18, 3.5, quill);
}

void skunk(cairo_t* cr, double, double, const Motion& m) {
    const Rgb fur = rgb(42, 36, 48), stripe = rgb(245, 245, 245);
    const double b = m.bob;
    const bool farting = m.anim == "fart";
    // Ties the tail to the progress of the animation: its angle goes from -0.4 at the start to
    // -1.0 when t reaches 1. In other animations it rests at -0.4.
    const double raise = farting ? m.t : 0;
    {
        Saved s(cr);
        cairo_translate(cr, 38, 46);
        cairo_rotate(cr, -0.4 - raise * 0.6);
        ellipse(cr, 4, -14, 9, 15, fur, 0.9);
        ellipsePath(cr, 4, -15, 2.5, 12);
        fillOnly(cr, stripe);
    }
    ellipse(cr, 24, 45 + b * 0.3, 14, 10, fur, 1);
    const double hy = 26 + b;
    ellipse(cr, 15, hy - 9, 4, 4.5, fur, 0.8);
    ellipse(cr, 33, hy - 9, 4, 4.5, fur, 0.8);
    ellipse(cr, 24, hy, 12, 11, fur, 1);
    // The white stripe from the nose over the head.
    cairo_move_to(cr, 22.5, hy + 4);
    cairo_curve_to(cr, 21, hy - 6, 22, hy - 14, 24, hy - 16);
    cairo_curve_to(cr, 26, hy - 14, 27, hy - 6, 25.5, hy + 4);
    fillOnly(cr, stripe);
    disc(cr, 24, hy + 4.5, 1.6, rgb(230, 120, 140));
    face(cr, 24, hy - 1, 10, 2.1, m, hy + 7, 4);
    paws(cr, 24, 52, 12, 3.6, fur);
    // The first frame shows just the tail, and the cloud follows from the second. Puffs rise and
    // swell with t: at t = 1 they are 6 higher and 4 larger in radius than at t = 0.
    if (farting && m.number >= 2) {
        const double g = m.t;
        for (int i = 0; i < 3; ++i) {
            disc(cr, 46 - i * 4, 20 - i * 5 - g * 6, 3 + g * 4 + i, rgb(150, 200, 60, 0.7));
        }
    }
    if (m.anim == "dead") {
        // Stink lines that wave as the dead animation loops.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 14 + i * 10, 12);
            // Both ends of each line stay put and only the bend moves. For the first line the
            // control points start at x = 10 and 18 and reach 16 and 12 at the end of the loop, so
            // the curve swings over to the other side.
            cairo_curve_to(cr, 10 + i * 10 + 6 * m.phase, 7, 18 + i * 10 - 6 * m.phase, 4,
                           14 + i * 10, 0);
            strokeOnly(cr, rgb(140, 190, 60, 0.8), 1.5);
        }
    }
}

// Neither bob nor mouth is used: the bird sits on its perch and has a beak where the others smile.
void bird(cairo_t* cr, double, double, const Motion& m) {
    const Rgb body = rgb(70, 128, 212), breast = rgb(244, 150, 60);
    const double flap = std::sin(m.phase * 2 * M_PI);
    // Tail.
    trianglePath(cr, 22, 38, 26, 50, 31, 38);
    fillOutlined(cr, darker(body, 0.2), 0.7);
    for (int side = -1; side <= 1; side += 2) {
        Saved s(cr);
        cairo_translate(cr, 26 + side * 12, 26);
        // Mirrored by side, so both wings beat together, between -0.4 and 1.0 radians. The uneven
        // range makes the downward stroke the larger.
        cairo_rotate(cr, side * (0.3 + 0.7 * flap));
        ellipse(cr, side * 8, 0, 10, 4.5, darker(body, 0.15), 0.7);
    }
    ellipse(cr, 26, 27, 15, 17, body, 1);
    ellipse(cr, 26, 33, 9, 10, breast, 0.5);
    // Feet holding the perch.
    line(cr, 23, 43, 22, 49, rgb(230, 160, 40), 1.3);
    line(cr, 29, 43, 30, 49, rgb(230, 160, 40), 1.3);
    trianglePath(cr, 23, 24, 26, 29, 29, 24);
    fillOutlined(cr, rgb(250, 190, 40), 0.6);
    eyePair(cr, 26, 19.25, 9, 2.3, m.eyes);
    if (m.anim == "hit") {
        for (int i = 0; i < 3; ++i) {
            Saved s(cr);
            // Loose feathers at x = 8, 26 and 44. The remainder hands out the heights 8, 12 and 16
            // and shifts them on by one each frame; in frame 1 they read 12, 16, 8.
            cairo_translate(cr, 8 + i * 18, 8 + 4 * ((m.number + i) % 3));
            cairo_rotate(cr, i + m.number);
            ellipse(cr, 0, 0, 4, 1.5, lighter(body, 0.3), 0.4);
        }
    }
}

void bat(cairo_t* cr, double, double, const Motion& m) {
    const Rgb body = rgb(84, 52, 104), wing = rgb(60, 36, 78);
    // A dead bat's wings are frozen low: the tips sit at 14 + 9.6 = 23.6. Alive, they travel
    // between 2 and 26.
    const double flap = m.anim == "dead" ? -0.8 : std::sin(m.phase * 2 * M_PI);
    for (int side = -1; side <= 1; side += 2) {
        const double tipY = 14 - 12 * flap;
        cairo_move_to(cr, 30 + side * 5, 16);
        // The wing's outer points all hang on tipY, while the shoulder and the lower corner by the
        // body are fixed, so the wing bends as it beats and does not turn stiffly.
        cairo_line_to(cr, 30 + side * 28, tipY);
        cairo_line_to(cr, 30 + side * 22, tipY + 9);
        cairo_line_to(cr, 30 + side * 16, tipY + 6);
        cairo_line_to(cr, 30 + side * 10, 26);
        cairo_close_path(cr);
        fillOutlined(cr, wing, 0.7);
    }
    earTriangle(cr, 24, 12, 24, 3, 29, 10, body, kPink);
    earTriangle(cr, 31, 10, 36, 3, 36, 12, body, kPink);
    ellipse(cr, 30, 19, 8, 9, body, 0.9);
    eyePair(cr, 30, 17, 6, 1.8, m.eyes, rgb(220, 40, 40));
    trianglePath(cr, 28, 22, 29, 25, 30, 22);
    fillOnly(cr, kWhite);
    trianglePath(cr, 30, 22, 31, 25, 32, 22);
    fillOnly(cr, kWhite);
}

void wildboar(cairo_t* cr, double, double, const Motion& m) {
    Rgb fur = rgb(98, 68, 48);
    // Tinted before anything is painted, because the mane, legs and ears take their shades from
    // fur and must redden with the body.
    if (m.anim == "angry") fur = mix(fur, rgb(200, 40, 30), 0.35);
    const double b = m.bob;
    // Bristly mane along the back.
    for (int i = 0; i < 9; ++i) {
        const double x = 16 + i * 6;
        // The root of each tuft reaches down to y = 30, where the body painted next covers it.
        // Heights depend on the index alone, which keeps the mane from flickering.
        trianglePath(cr, x - 3, 30 + b, x, 16 + b + 3 * hash01(i + 40), x + 3, 30 + b);
        fillOnly(cr, darker(fur, 0.4));
    }
    ellipse(cr, 40, 50 + b * 0.5, 36, 24, fur, 1.4);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, 14 + i * 16, 66, 7, 12);
        fillOutlined(cr, darker(fur, 0.3), 0.8);
    }
    const double hx = 62, hy = 40 + b;
    ellipse(cr, hx - 10, hy - 12, 5, 7, fur, 0.9);
    ellipse(cr, hx + 10, hy - 12, 5, 7, fur, 0.9);
    ellipse(cr, hx, hy, 16, 14, fur, 1.2);
    ellipse(cr, hx, hy + 8, 8, 6, rgb(196, 132, 116), 0.8);
    disc(cr, hx - 3, hy + 8, 1.5, kNose);
    disc(cr, hx + 3, hy + 8, 1.5, kNose);
    // Tusks.
    trianglePath(cr, hx - 8, hy + 10, hx - 11, hy + 2, hx - 6, hy + 8);
    fillOutlined(cr, kWhite, 0.5);
    trianglePath(cr, hx + 8, hy + 10, hx + 11, hy + 2, hx + 6, hy + 8);
    fillOutlined(cr, kWhite, 0.5);
    eyePair(cr, hx, hy - 6, 10, 2.2, m.eyes, rgb(160, 30, 20));
    if (m.anim == "injured" || starts(m.anim, "hit")) {
        // Bandage across the head, more of them as it takes hits.
        line(cr, hx - 14, hy - 10, hx + 12, hy - 2, kWhite, 3);
        disc(cr, hx + 4, hy - 5, 1.2, rgb(200, 30, 30));
    }
}

// Paints two kinds. hot changes the colours, turns the head to the side and adds the shimmer; the
// curling is common to both.
void armadillo(cairo_t* cr, double, double, const Motion& m, bool hot) {
    Rgb shell = hot ? rgb(226, 112, 68) : rgb(168, 150, 150);
    const Rgb skin = hot ? rgb(240, 170, 130) : rgb(222, 190, 180);
    const double b = m.bob;
    const bool curling = m.anim == "hide";
    const double curl = curling ? m.t : 0;
    ellipse(cr, 66, 52, 6, 3, skin, 0.7);
    // Parts vanish in stages as it curls: the head goes once curl reaches 0.6, the legs at 0.9.
    if (curl < 0.9) {
        for (int i = 0; i < 4; ++i) {
            cairo_rectangle(cr, 16 + i * 14, 52, 6, 10);
            fillOutlined(cr, skin, 0.7);
        }
    }
    // The shell goes from 30 by 22 to 20 by 20, so a full curl ends in a true circle.
    const double rx = 30 - 10 * curl, ry = 22 - 2 * curl;
    ellipse(cr, 38, 38 + b * 0.5, rx, ry, shell, 1.2);
    // Bands across the shell.
    for (int i = -3; i <= 3; ++i) {
        // The spacing follows rx, so the seven bands close up as the shell shrinks: 7.5 apart when
        // stretched out, 5 when curled.
        cairo_move_to(cr, 38 + i * rx / 4, 38 - ry + 3);
        cairo_curve_to(cr, 38 + i * rx / 4 - 2, 38, 38 + i * rx / 4 - 2, 38 + ry * 0.6,
                       38 + i * rx / 4, 38 + ry - 2);
        strokeOnly(cr, darker(shell, 0.35), 1);
    }
    if (curl < 0.6 && !hot) {
        // The tickled one faces the player: its eyes lie where its tears
        // come from, 17 units above its anchor and 10 apart.
        const double hx = 40.5, hy = 37 + b;
        ellipse(cr, hx - 8, hy - 11, 3, 5, skin, 0.7);
        ellipse(cr, hx + 8, hy - 11, 3, 5, skin, 0.7);
        ellipse(cr, hx, hy, 12, 10, skin, 0.9);
        ellipse(cr, hx, hy + 5, 4, 3, lighter(skin, 0.2), 0.5);
        face(cr, hx, hy - 3.5, 10, 1.8, m, hy + 2, 5);
    } else if (curl < 0.6) {
        const double hx = 52, hy = 30 + b;
        ellipse(cr, hx - 5, hy - 10, 3, 5, skin, 0.7);
        ellipse(cr, hx + 6, hy - 10, 3, 5, skin, 0.7);
        ellipse(cr, hx, hy, 10, 9, skin, 0.9);
        ellipse(cr, hx + 7, hy + 3, 4, 3, lighter(skin, 0.2), 0.5);
        face(cr, hx - 2, hy - 3, 7, 1.8, m, hy + 4, 5);
    }
    if (hot && (m.anim == "injured" || m.anim == "hit" || m.anim == "idle")) {
        // Heat shimmer.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 22 + i * 12, 14);
            cairo_curve_to(cr, 18 + i * 12, 9, 26 + i * 12, 6, 22 + i * 12, 0);
            strokeOnly(cr, rgb(255, 200, 120, 0.7), 1.3);
        }
    }
}

void snake(cairo_t* cr, double, double, const Motion& m) {
    const Rgb skin = rgb(88, 160, 72), belly = rgb(228, 220, 120);
    // Circled, its head holds still where its moving eyes are drawn, and its
    // coils writhe instead.
    const bool circled = starts(m.anim, "hit");
    const double sway = circled ? 0 : std::sin(m.phase * 2 * M_PI) * 3;
    // Over frames 1 to 4 this gives 2.5, 0, -2.5, 0: out to one side, back, out to the other,
    // back.
    const double writhe = circled ? std::sin(m.number * M_PI / 2) * 2.5 : 0;
    const double headX = circled ? kSnakeEyes.x : 35 + sway;
    // The head's centre goes 1.6 below the eye point, at 22, so that the whites sit in the upper
    // part of the head.
    const double headY = circled ? kSnakeEyes.y + 1.6 : 20;
    double squash = 1;
    // Each further bounce frame presses the snake down by 8 percent: 1, 0.92, 0.84 and so on.
    if (m.anim == "bounce") squash = 1 - 0.08 * (m.number - 1);
    Saved s(cr);
    // Scaling around y = 90 keeps the ground line where it is, so only the top comes down. At 0.84
    // a head at y = 20 drops to 31.2.
    cairo_translate(cr, 35, 90);
    cairo_scale(cr, 1, squash);
    cairo_translate(cr, -35, -90);
    // Coils stacked from the ground up.
    ellipse(cr, 35 - writhe, 80, 30, 9, skin, 1.2);
    ellipse(cr, 35 + writhe, 70, 24, 8, skin, 1.2);
    ellipse(cr, 35 + writhe, 71, 12, 3, belly, 0.4);
    // Neck rising to the head.
    for (const auto& [colour, width] : {std::pair{darker(skin, 0.5), 11.0}, std::pair{skin, 9.0}}) {
        cairo_move_to(cr, 30 + writhe, 66);
        cairo_curve_to(cr, 24 + sway, 50, 42 + sway, 40, headX, headY + 4);
        strokeOnly(cr, colour, width);
    }
    for (int i = 0; i < 4; ++i) {
        // The share of writhe fades from full at the lowest spot to none at the fourth, so the
        // spots follow the neck from the moving coils up to the still head.
        disc(cr, 29 + sway * 0.5 + writhe * (1 - i / 3.0) + i * 2, 60 - i * 9, 1.6,
             darker(skin, 0.35));
    }
    ellipse(cr, headX, headY, 12, 10, skin, 1);
    // From its eighth image on, the dead snake no longer shows its tongue.
    if (m.anim != "dead" || m.number < 8) {
        cairo_move_to(cr, headX, headY + 8);
        cairo_line_to(cr, headX, headY + 14);
        cairo_line_to(cr, headX - 2, headY + 17);
        cairo_move_to(cr, headX, headY + 14);
        cairo_line_to(cr, headX + 2, headY + 17);
        strokeOnly(cr, rgb(220, 30, 50), 1);
    }
    if (circled) {
        // Empty whites: the pupils are the "eyes" frame, moved by the game.
        for (int side = -1; side <= 1; side += 2)
            ellipse(cr, kSnakeEyes.x + side * kSnakePupilSpacing / 2, kSnakeEyes.y, 5, 5.4,
                    rgb(255, 255, 255), 0.6);
        smile(cr, headX, headY + 5, 7, 2.5, kInk);
        // Leaves before face(), which would otherwise paint a second pair of eyes over the whites.
        return;
    }
    face(cr, headX, headY - 2, 9, 2.4, m, headY + 5, 7, rgb(200, 150, 0));
}

// The pupils that look at the finger, centred in their frame.
void snakeEyes(cairo_t* cr, double w, double h) {
    // The highlight goes on after its pupil, a little up and to the left.
    for (int side = -1; side <= 1; side += 2) {
        const double x = w / 2 + side * kSnakePupilSpacing / 2;
        disc(cr, x, h / 2, 2.6, rgb(40, 28, 24));
        disc(cr, x - 0.8, h / 2 - 0.9, 0.8, rgb(255, 255, 255));
    }
}

void bear(cairo_t* cr, double, double, const Motion& m) {
    const Rgb fur = rgb(132, 86, 52), muzzle = rgb(210, 170, 120);
    const double b = m.bob;
    // Half a sine wave over the animation: the foot is down at t = 0 and t = 1 and 6 units up
    // halfway. Just the left foot uses it.
    const double stomp = m.anim == "stomp" ? std::sin(m.t * M_PI) * 6 : 0;
    ellipse(cr, 25, 52 + b * 0.3, 21, 17, fur, 1.2);
    ellipse(cr, 25, 54, 12, 10, muzzle, 0.6);
    ellipse(cr, 14, 66 - stomp, 6, 4, darker(fur, 0.3), 0.8);
    ellipse(cr, 36, 66, 6, 4, darker(fur, 0.3), 0.8);
    const double hy = 23 + b;
    ellipse(cr, 13, hy - 10, 5, 5, fur, 0.8);
    ellipse(cr, 37, hy - 10, 5, 5, fur, 0.8);
    disc(cr, 13, hy - 10, 2.5, muzzle);
    disc(cr, 37, hy - 10, 2.5, muzzle);
    ellipse(cr, 25, hy, 15, 14, fur, 1.1);
    ellipse(cr, 25, hy + 6, 7, 5.5, muzzle, 0.6);
    disc(cr, 25, hy + 4, 2.2, kNose);
    if (m.anim == "hide") {
        // Paws over the eyes.
        eyePair(cr, 25, hy - 2, 10, 2.2, Eyes::Shut);
        // The paws start 3 units below the eyes and reach them at t = 1. They are drawn after the
        // eyes to cover them, and this branch skips face() so that the wide eyes set for hiding
        // are not used.
        ellipse(cr, 19, hy - 2 + 3 * (1 - m.t), 5.5, 4.5, darker(fur, 0.1), 0.8);
        ellipse(cr, 31, hy - 2 + 3 * (1 - m.t), 5.5, 4.5, darker(fur, 0.1), 0.8);
        smile(cr, 25, hy + 9, 4, 1, kInk);
    } else {
        face(cr, 25, hy - 2, 10, 2.2, m, hy + 9, 5);
    }
}

void dog(cairo_t* cr, double, double, const Motion& m) {
    const Rgb fur = rgb(214, 176, 120), ear = rgb(140, 96, 60);
    const double step = std::sin(m.phase * 2 * M_PI) * (m.anim == "walk" ? 3 : 0);
    // The first jump frame lifts the dog by 4, later ones by 1.6. The slug jumps in the same way.
    const double up = m.anim == "jump" ? -4 * (m.number == 1 ? 1 : 0.4) : 0;
    Saved s(cr);
    cairo_translate(cr, 0, up);
    // The tail runs at twice the speed of the phase, wagging two full times per loop, so it still
    // closes cleanly.
    line(cr, 36, 22, 42, 12 + std::sin(m.phase * 4 * M_PI) * 3, fur, 3);
    for (int i = 0; i < 4; ++i) {
        // Neighbouring legs move in opposite directions, and all stand still outside "walk", where
        // step is 0.
        const double x = 12 + i * 7 + (i % 2 ? step : -step);
        line(cr, x, 28, x, 37, darker(fur, 0.2), 3);
    }
    ellipse(cr, 24, 24, 14, 8, fur, 1);
    ellipse(cr, 11, 14, 9, 8, fur, 1);
    ellipse(cr, 4, 16, 4, 3, fur, 0.7);
    disc(cr, 1.5, 15, 1.6, kNose);
    ellipse(cr, 15, 11, 3, 6, ear, 0.7);
    // The dog is seen from the side, so a spacing of 0.01 lays both eyes on one spot and they read
    // as a single one.
    eyePair(cr, 9, 12, 0.01, 1.8, m.anim == "jump" ? Eyes::Shut : Eyes::Open);
}

void slug(cairo_t* cr, double, double, const Motion& m) {
    const Rgb skin = rgb(196, 206, 86);
    const double wave = std::sin(m.phase * 2 * M_PI) * (m.anim == "walk" ? 2 : 0.5);
    const double up = m.anim == "jump" ? -4 * (m.number == 1 ? 1 : 0.4) : 0;
    Saved s(cr);
    cairo_translate(cr, 0, up);
    cairo_move_to(cr, 4, 26);
    // Only one control point takes the wave, so the back ripples while the sole stays flat on y =
    // 26.
    cairo_curve_to(cr, 6, 10, 30, 14 - wave, 46, 26);
    cairo_close_path(cr);
    fillOutlined(cr, skin, 1);
    line(cr, 10, 14, 6, 4, skin, 2);
    line(cr, 14, 13, 13, 3, skin, 2);
    disc(cr, 6, 4, 2.4, rgb(40, 40, 40));
    disc(cr, 13, 3, 2.4, rgb(40, 40, 40));
    ellipsePath(cr, 26, 23, 14, 2);
    fillOnly(cr, lighter(skin, 0.35));
}

// The one list of paintable kinds, used by both paintPortrait() and paintCritter(). It is built on
// the first call and kept. Painters with an extra parameter are wrapped in lambdas, as default
// arguments do not carry over into a std::function.
const std::map<std::string, KindPainter>& kinds() {
    static const std::map<std::string, KindPainter> table = {
        {"fox", [](cairo_t* c, double w, double h, const Motion& m) { fox(c, w, h, m); }},
        {"quobble", [](cairo_t* c, double w, double h,
                       const Motion& m) { fox(c, w, h, m, rgb(60, 160, 176)); }},
        {"wolf", wolf},
        {"rabbit", [](cairo_t* c, double w, double h, const Motion& m) { rabbit(c, w, h, m); }},
        {"tavrik", [](cairo_t* c, double w, double h,
                      const Motion& m) { rabbit(c, w, h, m, rgb(134, 100, 180)); }},
        {"raccoon", raccoon},
        {"tortoise", tortoise},
        {"frog", [](cairo_t* c, double w, double h, const Motion& m) { frog(c, w, h, m); }},
        {"porcupine", porcupine},
        {"skunk", skunk},
        {"bird", bird},
        {"bat", bat},
        {"wildboar", wildboar},
        {"armadillo",
         [](cairo_t* c, double w, double h, const Motion& m) { armadillo(c, w, h, m, false); }},
        {"armadillo_heat",
         [](cairo_t* c, double w, double h, const Motion& m) { armadillo(c, w, h, m, true); }},
        {"snake", snake},
        {"bear", bear},
        {"dog", dog},
        {"slug", slug},
    };
    return table;
}

// A star with blobs of colour c thrown around it. The seed shifts the angles of the blobs, so the
// same seed gives the same picture again; paintCritter() passes the frame's width.
void burst(cairo_t* cr, double w, double h, const Rgb& c, unsigned seed) {
    starPath(cr, w / 2, h / 2, std::min(w, h) * 0.48, std::min(w, h) * 0.22, 11);
    fillOutlined(cr, rgb(255, 220, 80), rgb(200, 60, 20), 1.2);
    for (int i = 0; i < 7; ++i) {
        const double a = i * 0.9 + hash01(seed + i);
        disc(cr, w / 2 + std::cos(a) * w * 0.3, h / 2 + std::sin(a) * h * 0.3, 3 + 2 * hash01(i),
             c);
    }
}

// Poses common to every kind: sinking behind the scenery, falling over, flinching.
void posed(cairo_t* cr, const std::string& name, const KindPainter& kind, double w, double h,
           const Motion& m) {
    // The transforms below must be in place before the painter runs, and must end with this call.
    // Exactly one branch applies, so the order of the tests matters.
    Saved s(cr);
    const std::string& a = m.anim;
    // The bear and the hot armadillo hide in place (paws up, curled up); the others sink.
    const bool hidesInPlace = name == "bear" || name == "armadillo_heat";
    // The slice kinds' dead picture is what the cut splits in two, so it stands
    // upright: a cut across the neck parts the head from the body.
    const bool cutInTwo = name == "rabbit" || name == "tavrik" || name == "raccoon";
    // Tested ahead of the general "dead" branch, which would lay these animals on their side.
    if (a == "dead" && cutInTwo) {
        // Moving the bottom centre to the origin, scaling and moving back keeps the feet on the
        // ground while the figure changes shape. The hit and dizzy poses use the same pivot.
        cairo_translate(cr, w / 2, h);
        cairo_scale(cr, 1.04, 0.97);
        cairo_translate(cr, -w / 2, -h);
    } else if ((a == "hide" || a == "hidden" || a == "unhide") && !hidesInPlace) {
        // The three animations join up: hide sinks by 0.35 and then 0.7 of the height, hidden
        // stays at 0.7, and unhide comes back through 0.35 to 0.
        double sink = a == "hidden" ? 0.7 : (a == "hide" ? 0.35 * m.number : 0.7 - 0.35 * m.number);
        cairo_translate(cr, 0, sink * h);
    } else if (starts(a, "dead") || a == "fall") {
        // Topples onto its side and slumps, further on each image, staying in its frame.
        const double t = m.count > 1 ? m.t : 1;
        // The fall ends at 1.45 radians, about 83 degrees, so the height comes to lie across the
        // width. Tall frames therefore shrink more: to 0.692 at the end, against 0.78 for the
        // others.
        const double k = 1 - 0.22 * t * (h > w ? 1.4 : 1);
        cairo_translate(cr, w / 2, h / 2 + t * h * 0.18);
        cairo_rotate(cr, t * 1.45);
        cairo_scale(cr, k, k);
        cairo_translate(cr, -w / 2, -h / 2);
    } else if (starts(a, "hit") && name != "snake") {
        cairo_translate(cr, w / 2, h);
        cairo_scale(cr, 1.08, 0.92);
        // Odd frames lean one way and even ones the other, which reads as a shudder.
        cairo_rotate(cr, m.number % 2 ? -0.08 : 0.06);
        cairo_translate(cr, -w / 2, -h);
    } else if (a == "fly" || a == "flying") {
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, -0.6);
        cairo_scale(cr, 0.85, 0.85);
        cairo_translate(cr, -w / 2, -h / 2);
    } else if (a == "dizzy") {
        cairo_translate(cr, w / 2, h);
        cairo_rotate(cr, std::sin(m.phase * 2 * M_PI) * 0.12);
        cairo_translate(cr, -w / 2, -h);
    }
    if (m.flash || m.lcd) {
        // The animal is painted into a separate layer first, so that its overlapping parts can be
        // tinted as one shape and the background stays untouched.
        cairo_push_group(cr);
        kind(cr, w, h, m);
        cairo_pattern_t* p = cairo_pop_group(cr);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        // The flash: the whole silhouette lightened.
        setColour(cr, m.lcd ? rgb(46, 54, 44) : rgb(255, 255, 255, 0.45));
        cairo_mask(cr, p);
        // cairo_pop_group() hands over ownership of the pattern, so it has to be released here,
        // after its last use as a mask.
        cairo_pattern_destroy(p);
    } else {
        kind(cr, w, h, m);
    }
}

}  // namespace

// Draws the kind at rest, fitted into a w by h box. An unknown kind returns false before anything
// is drawn.
bool paintPortrait(cairo_t* cr, const std::string& kind, double w, double h) {
    auto it = kinds().find(kind);
    if (it == kinds().end()) return false;
    FrameSize size = frameSize("animals", kind, "idle");
    if (kind == "tavrik" || kind == "quobble") size = frameSize("team", kind, "idle");
    // A width of 32 sends the search on to the next group: first animals or team, then boss, then
    // boss2, whose answer is used as it is.
    if (size.w == 32) size = frameSize("boss", kind, "idle");
    if (size.w == 32) size = frameSize("boss2", kind, "idle");
    // The smaller ratio keeps the proportions, and the rest is split evenly. A 70 by 92 frame in a
    // 140 by 92 box gets scale 1 and starts 35 from the left.
    const double scale = std::min(w / size.w, h / size.h);
    Saved s(cr);
    cairo_translate(cr, (w - size.w * scale) / 2, (h - size.h * scale) / 2);
    cairo_scale(cr, scale, scale);
    Motion m;
    m.anim = "idle";
    // Calls the painter directly and not through posed(), as an idle figure needs no transform or
    // tint.
    it->second(cr, size.w, size.h, m);
    return true;
}

// Draws one frame and returns whether it did. Frames that are not a whole animal are handled first
// and return early, without the poses of posed(); everything else is looked up by kind.
bool paintCritter(cairo_t* cr, const FrameJob& f) {
    std::string kind = f.set;
    Motion m = motionFor(f);
    if (starts(kind, "lcd_")) {
        // Drops the four characters of "lcd_", so an LCD animal uses the ordinary painter. The
        // special cases below compare f.set, which still has the prefix, so they do not apply to
        // LCD sets.
        kind = kind.substr(4);
        m.lcd = true;
    }
    if (f.set == "frog" && (f.animation == "dead_left" || f.animation == "dead_right")) {
        frog(cr, f.w, f.h, m, f.animation == "dead_left" ? -1 : 1);
        return true;
    }
    if (f.set == "frog" && f.animation == "entrails") {
        entrails(cr, f.w, f.h);
        return true;
    }
    if (f.set == "snake" && f.animation == "eyes") {
        snakeEyes(cr, f.w, f.h);
        return true;
    }
    if ((f.set == "armadillo" || f.set == "armadillo_heat") && f.animation == "eye") {
        ellipse(cr, f.w / 2, f.h / 2, f.w * 0.4, f.h * 0.4, kWhite, 0.8);
        disc(cr, f.w / 2, f.h / 2, f.w * 0.18, kInk);
        return true;
    }
    if ((f.set == "armadillo" || f.set == "armadillo_heat") && f.animation == "steam") {
        for (int i = 0; i < 3; ++i) {
            // Three puffs climb to the right, each larger than the last. With every frame they
            // rise by 1.5 and grow by 1 in radius.
            disc(cr, f.w * (0.3 + 0.2 * i), f.h * (0.7 - 0.2 * i) - f.number * 1.5,
                 3 + i + f.number, rgb(235, 235, 240, 0.85));
        }
        return true;
    }
    if (f.set == "armadillo_heat" && f.animation == "head") {
        Motion dead = m;
        dead.eyes = Eyes::Crossed;
        Saved s(cr);
        // Draws the whole hot armadillo, shifted so that its head, centred at x = 52 and y = 30
        // plus the bob, comes to (15, 15). The animation name stays "head", so there is no curl to
        // hide the head and no shimmer.
        cairo_translate(cr, -37, -15);
        armadillo(cr, 80, 64, dead, true);
        return true;
    }
    // Works for any set that reaches this point, since the burst does not need the kind's painter.
    // The skunk bursts green, the others red.
    if (f.animation == "explode") {
        burst(cr, f.w, f.h, f.set == "skunk" ? rgb(150, 200, 60) : rgb(170, 30, 40), f.w);
        return true;
    }
    if (m.lcd && (kind == "arrow" || kind == "mistake")) return false;
    auto it = kinds().find(kind);
    if (it == kinds().end()) return false;
    posed(cr, kind, it->second, f.w, f.h, m);
    return true;
}

}  // namespace assetgen
