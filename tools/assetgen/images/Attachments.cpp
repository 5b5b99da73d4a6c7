// What animals wear: flowers, false eyes, arrows, costume pieces, helmets.

#include <cmath>

#include "Art.h"
#include "Draw.h"

namespace assetgen {

namespace {

// A petal's centre sits at 0.55 r and its half length is 0.45 r, so without spread the tips land
// exactly on radius r. With r 7.5 the centres are at 4.125, the tips at 7.5, and the flower is 15
// across before outlines. Spread moves the petals outward without changing their size.
void daisy(cairo_t* cr, double cx, double cy, double r, const Rgb& petal, const Rgb& heart,
           int petals = 8, double spread = 0) {
    for (int i = 0; i < petals; ++i) {
        const double a = i * 2 * M_PI / petals;
        Saved s(cr);
        // Moving first and turning second puts the origin on the petal's centre with x pointing
        // away from the flower, so one flat ellipse serves for each angle. Swapping the two would
        // apply the turn to the offset as well.
        cairo_translate(cr, cx + std::cos(a) * (r * 0.55 + spread),
                        cy + std::sin(a) * (r * 0.55 + spread));
        cairo_rotate(cr, a);
        ellipse(cr, 0, 0, r * 0.45, r * 0.22, petal, 0.4);
    }
    // Drawn last, to cover the inner ends of the petals, which start only 0.1 r from the centre.
    ellipse(cr, cx, cy, r * 0.32, r * 0.32, heart, 0.4);
}

// The animation name is the kind of animal wearing the glasses. Kinds not named below keep the
// starting values, 9 between the lens centres and radius 4.
void fakeEyes(cairo_t* cr, const FrameJob& f) {
    // Googly eyes on a pair of glasses, sized to each kind's face.
    double spacing = 9, r = 4;
    if (f.animation == "frog") spacing = 14;
    // The comma makes both assignments one statement, so both depend on the condition although
    // there are no braces.
    if (f.animation == "wildboar" || f.animation == "armadillo") spacing = 10, r = 4.5;
    if (f.animation == "tortoise") spacing = 6, r = 3;
    const double cx = f.w / 2, cy = f.h / 2;
    // The bridge runs between the inner edges of the lenses. With 9 and 4 it goes from cx - 0.5 to
    // cx + 0.5; for the tortoise, 6 and 3, both ends meet at cx and the lenses touch. Spacing
    // should stay at least twice r, or the ends change places.
    line(cr, cx - spacing / 2 + r, cy, cx + spacing / 2 - r, cy, rgb(40, 40, 40), 1);
    for (int side = -1; side <= 1; side += 2) {
        ellipse(cr, cx + side * spacing / 2, cy, r, r, rgb(255, 255, 255), 0.8);
        // The pupil offset is not multiplied by side, so both eyes look the same way, to the right
        // and down.
        disc(cr, cx + side * spacing / 2 + 1, cy + 1.2, r * 0.5, rgb(20, 20, 20));
    }
}

void earsBand(cairo_t* cr, const FrameJob& f, const Rgb& fur, const Rgb& inner, double earH,
              double spread, bool round = false) {
    const double cx = f.w / 2, by = f.h - 5;
    for (int side = -1; side <= 1; side += 2) {
        const double x = cx + side * spread;
        if (round) {
            ellipse(cr, x, by - earH / 2, earH / 2, earH / 2, fur, 0.8);
            disc(cr, x, by - earH / 2, earH / 4, inner);
        } else {
            // The tip leans outward by 2 and the smaller inner triangle leans by 1.2, which keeps
            // the lining centred within the tilted ear.
            trianglePath(cr, x - 5, by, x + side * 2, by - earH, x + 5, by);
            fillOutlined(cr, fur, 0.8);
            trianglePath(cr, x - 2.5, by - 1, x + side * 1.2, by - earH * 0.7, x + 2.5, by - 1);
            fillOnly(cr, inner);
        }
    }
    // The band reaches 1 past the outer foot of each pointed ear, since the feet end at spread + 5
    // and the band at spread + 6. It has to come after the ears to hide where they end.
    roundRectPath(cr, cx - spread - 6, by - 2, spread * 2 + 12, 5, 2.5);
    fillOutlined(cr, darker(fur, 0.2), 0.6);
}

// Selects the piece by exact animation name. Several pieces use fixed coordinates that suit the
// sizes listed for them in frameSize, so a new size there usually means adjusting the numbers
// here.
void costume(cairo_t* cr, const FrameJob& f) {
    const std::string& a = f.animation;
    const double cx = f.w / 2;
    if (a == "fox_hat")
        earsBand(cr, f, rgb(236, 118, 36), rgb(70, 40, 30), 14, 8);
    else if (a == "wolf_hat")
        earsBand(cr, f, rgb(128, 134, 148), rgb(60, 60, 70), 15, 9);
    else if (a == "raccoon_hat") {
        earsBand(cr, f, rgb(126, 126, 134), rgb(45, 42, 48), 10, 9, true);
        // The dark strip overlaps the lower part of the band earsBand has just drawn, so it must
        // follow that call.
        roundRectPath(cr, cx - 11, f.h - 4, 22, 4, 2);
        fillOnly(cr, rgb(40, 40, 44));
    } else if (a == "rabbit_hat") {
        for (int side = -1; side <= 1; side += 2) {
            // In its 34 high frame an ear spans y 2 to 28, and the band below starts at 28. In the
            // common 22 high costume frame the same ear would begin at -4 and lose its top, hence
            // the separate size for this hat.
            ellipse(cr, cx + side * 5, f.h / 2 - 2, 4, 13, rgb(152, 126, 104), 0.8);
            ellipsePath(cr, cx + side * 5, f.h / 2 - 2, 2, 10);
            fillOnly(cr, rgb(240, 150, 160));
        }
        roundRectPath(cr, cx - 11, f.h - 6, 22, 5, 2.5);
        fillOutlined(cr, rgb(130, 104, 84), 0.6);
    } else if (a == "tortoise_hat") {
        domePath(cr, cx, f.h - 4, 13, 13);
        fillOutlined(cr, rgb(72, 140, 62), 0.9);
        // Equal radii with three points give six corners on one circle, so this star is a regular
        // hexagon, a single plate of the shell.
        starPath(cr, cx, f.h - 10, 4, 4, 3, 0);
        fillOnly(cr, rgb(50, 100, 44));
    } else if (a == "tortoise_straps") {
        line(cr, 2, 3, f.w - 2, f.h - 3, rgb(120, 80, 40), 3);
        line(cr, f.w - 2, 3, 2, f.h - 3, rgb(120, 80, 40), 3);
    } else if (a == "tortoise_shell") {
        ellipse(cr, f.w / 2, f.h / 2, f.w / 2 - 1, f.h / 2 - 1, rgb(72, 140, 62), 1);
        for (int i = 0; i < 4; ++i) {
            // Plates at x 10, 18, 26 and 34, with y alternating 20, 12, 20, 12. These are fixed
            // positions for a 44 by 34 frame, while the shell behind them stretches with the
            // frame.
            starPath(cr, 10 + i * 8, i % 2 ? 12 : 20, 4, 4, 3, 0);
            fillOnly(cr, rgb(50, 100, 44));
        }
    } else if (a == "frog_hat") {
        ellipse(cr, cx, f.h - 5, 12, 6, rgb(88, 182, 64), 0.8);
        for (int side = -1; side <= 1; side += 2) {
            ellipse(cr, cx + side * 7, f.h - 11, 5, 5, rgb(88, 182, 64), 0.8);
            disc(cr, cx + side * 7, f.h - 11, 2.2, rgb(20, 20, 20));
        }
    } else if (a == "bird_hat") {
        ellipse(cr, cx, f.h - 6, 12, 8, rgb(70, 128, 212), 0.8);
        trianglePath(cr, cx - 4, f.h - 5, cx, f.h + 2, cx + 4, f.h - 5);
        fillOutlined(cr, rgb(250, 190, 40), 0.5);
        ellipse(cr, cx + 2, f.h - 16, 3, 5, rgb(244, 150, 60), 0.5);
    } else if (a == "bird_wings") {
        // Two feathered wings reaching well past the porcupine's quills, so
        // the winged one reads as a flyer; they beat over the loop.
        const double flap = std::sin(f.phase() * 2 * M_PI);
        const Rgb feather = rgb(60, 112, 190), tip = rgb(120, 170, 230);
        for (int side = -1; side <= 1; side += 2) {
            Saved s(cr);
            cairo_translate(cr, f.w / 2 + side * 14, f.h * 0.62);
            // Turns the whole wing about its shoulder. As flap goes from -1 to 1 the angle goes
            // from -0.7 to 0.2 radians, so the wing rises further than it dips. Multiplying by
            // side mirrors the motion, so both wings go up together.
            cairo_rotate(cr, side * (-0.25 + 0.45 * flap));
            // Counts down so that feather 0, the longest and brightest, is painted last and lies
            // on top.
            for (int i = 2; i >= 0; --i) {
                Saved sf(cr);
                cairo_rotate(cr, side * (0.28 * i - 0.2));
                // This is half the feather's length, used both as its centre and its radius, so
                // the feather starts at the shoulder and ends at twice len: 34, 29 and 24 for
                // feathers 0, 1 and 2.
                const double len = 17 - 2.5 * i;
                ellipse(cr, side * len, 0, len, 4.2 - 0.4 * i,
                        i == 0 ? feather : darker(feather, 0.1), 0.7);
                // The pale tip covers 1.25 to 1.95 of len, stopping just short of the feather's
                // end at 2 so that the outline there stays visible.
                ellipsePath(cr, side * (len * 1.6), 0, len * 0.35, 2.2);
                fillOnly(cr, tip);
            }
        }
    } else if (a == "wildboar_hat") {
        ellipse(cr, cx, f.h / 2 + 2, 9, 7, rgb(196, 132, 116), 0.8);
        disc(cr, cx - 3, f.h / 2 + 2, 1.5, rgb(30, 20, 20));
        disc(cr, cx + 3, f.h / 2 + 2, 1.5, rgb(30, 20, 20));
        trianglePath(cr, cx - 8, f.h / 2 + 6, cx - 12, f.h / 2 - 4, cx - 5, f.h / 2 + 3);
        fillOutlined(cr, rgb(250, 248, 240), 0.5);
        trianglePath(cr, cx + 8, f.h / 2 + 6, cx + 12, f.h / 2 - 4, cx + 5, f.h / 2 + 3);
        fillOutlined(cr, rgb(250, 248, 240), 0.5);
    } else if (a == "armadillo_hat") {
        domePath(cr, cx, f.h - 3, 13, 13);
        fillOutlined(cr, rgb(168, 150, 150), 0.9);
        // Five plate seams that fan out slightly towards the rim: the outer ones start 10 from the
        // middle and end 11 from it.
        for (int i = -2; i <= 2; ++i)
            line(cr, cx + i * 5, f.h - 14, cx + i * 5.5, f.h - 3, rgb(110, 96, 96), 1);
    } else if (a == "snake_hat") {
        ellipse(cr, cx, f.h - 8, 12, 8, rgb(88, 160, 72), 0.8);
        eyePair(cr, cx, f.h - 10, 9, 2.2, Eyes::Open, rgb(200, 150, 0));
    } else if (a == "snake_tongue") {
        cairo_move_to(cr, f.w / 2, 0);
        cairo_line_to(cr, f.w / 2, f.h * 0.6);
        cairo_line_to(cr, f.w / 2 - 3, f.h);
        // Going back to the fork starts a second branch in the same path. Without this move the
        // line would continue from the left tip straight to the right one.
        cairo_move_to(cr, f.w / 2, f.h * 0.6);
        cairo_line_to(cr, f.w / 2 + 3, f.h);
        strokeOnly(cr, rgb(220, 30, 50), 1.5);
    } else {
        // An unknown costume name draws nothing, yet paintAttachment still reports the set as
        // handled, so the frame stays empty and gets no placeholder.
        return;
    }
}

// The layers depend on their order: horns go behind the dome, crest, visor and rivets on it, the
// rim over its lower edge, and damage over all of that. A helmet set without a colour of its own
// keeps the first shell colour.
void helmet(cairo_t* cr, const FrameJob& f) {
    const std::string& s = f.set;
    Rgb shell = rgb(110, 120, 90);
    if (s == "helmet_yellow") shell = rgb(250, 200, 30);
    if (s == "helmet_biker") shell = rgb(30, 30, 36);
    if (s == "helmet_viking") shell = rgb(150, 150, 160);
    if (s == "helmet_shogun") shell = rgb(170, 30, 30);
    const double cx = f.w / 2, by = f.h - 3;
    // A grade, not a flag: 0 intact, 1 cracked, 2 cracked with a piece gone. The tests below use
    // >=, so a destroyed helmet also gets the cracks.
    const double wear = f.animation == "damaged" ? 1 : (f.animation == "destroyed" ? 2 : 0);
    if (s == "helmet_viking") {
        for (int side = -1; side <= 1; side += 2) {
            // The horn's root lies inside the dome, which is about 11 high at 10 from its middle
            // while the root sits at 8, so the dome drawn next hides the joint.
            cairo_move_to(cr, cx + side * 10, by - 8);
            cairo_curve_to(cr, cx + side * 20, by - 10, cx + side * 21, by - 18, cx + side * 19,
                           by - 24);
            cairo_line_to(cr, cx + side * 14, by - 12);
            cairo_close_path(cr);
            fillOutlined(cr, rgb(240, 230, 200), 0.7);
        }
    }
    domePath(cr, cx, by, 14, 16);
    fillOutlined(cr, shell, 1);
    if (s == "helmet_shogun") {
        trianglePath(cr, cx - 10, by - 10, cx, by - 24, cx + 10, by - 10);
        fillOutlined(cr, rgb(240, 200, 60), 0.7);
    }
    if (s == "helmet_biker") {
        roundRectPath(cr, cx - 10, by - 8, 20, 6, 3);
        fillOnly(cr, rgb(140, 200, 230));
    }
    if (s == "helmet_war") {
        for (int i = 0; i < 5; ++i) disc(cr, cx - 8 + i * 4, by - 5, 0.8, darker(shell, 0.4));
    }
    roundRectPath(cr, cx - 16, by - 2, 32, 4, 2);
    fillOutlined(cr, darker(shell, 0.2), 0.6);
    if (wear >= 1) {
        // Cracks, and for a destroyed helmet a missing chunk.
        cairo_move_to(cr, cx - 2, by - 15);
        cairo_line_to(cr, cx + 2, by - 9);
        cairo_line_to(cr, cx - 1, by - 5);
        cairo_line_to(cr, cx + 4, by - 1);
        strokeOnly(cr, rgb(20, 20, 20), 1);
    }
    if (wear >= 2) {
        Saved sv(cr);
        // Erases to transparent whatever the current target holds within the triangle, not just
        // the helmet. It must remain the last step, since anything painted afterwards could fill
        // the hole again, and the saved state is what brings normal painting back.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        trianglePath(cr, cx + 2, by - 17, cx + 16, by - 12, cx + 8, by - 2);
        cairo_fill(cr);
    }
}

}  // namespace

// Dispatches on the set name. Returning true claims the frame and stops paintFrame from trying
// further painters; false is returned only when nothing has been drawn.
bool paintAttachment(cairo_t* cr, const FrameJob& f) {
    const std::string& s = f.set;
    if (s == "flower") {
        if (f.animation == "destroy") {
            const double t = f.progress();
            Saved sv(cr);
            // The flower is drawn into a temporary layer and faded as a whole. Fading petal by
            // petal would let overlapping parts show through one another. With three images the
            // middle one has t 0.5, so the petals are 4 further out and the opacity is 0.6; the
            // last image still keeps 0.2.
            cairo_push_group(cr);
            daisy(cr, f.w / 2, f.h / 2, 7, rgb(255, 255, 255), rgb(250, 200, 40), 8, t * 8);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 1 - t * 0.8);
        } else {
            daisy(cr, f.w / 2, f.h / 2, 7.5, rgb(255, 255, 255), rgb(250, 200, 40));
        }
        return true;
    }
    if (s == "fake_eyes") {
        fakeEyes(cr, f);
        return true;
    }
    if (s == "arrow") {
        if (f.animation == "skull") {
            // The skull uses absolute coordinates for a 16 by 16 frame, with the eye sockets 2.5
            // either side of x 8; the star in the next branch is likewise placed for 20 by 20.
            ellipse(cr, 8, 7, 6.5, 6, rgb(240, 236, 220), 0.8);
            cairo_rectangle(cr, 5, 11, 6, 4);
            fillOutlined(cr, rgb(240, 236, 220), 0.6);
            disc(cr, 5.5, 7, 1.8, rgb(30, 30, 30));
            disc(cr, 10.5, 7, 1.8, rgb(30, 30, 30));
        } else if (f.animation == "gw") {
            starPath(cr, 10, 10, 9, 4, 5);
            fillOutlined(cr, rgb(255, 210, 40), 0.8);
        } else {
            // The way a slice must go, pointing down the image: the raccoon
            // turns it to its direction minus 90 degrees.
            const double cx = f.w / 2;
            // In a 12 by 30 frame the shaft is 4 wide from y 2 to 19, and the head, 11.6 wide,
            // narrows from there to its point at 29. The head has a fixed length, so a taller
            // frame lengthens only the shaft.
            cairo_move_to(cr, cx - 2, 2);
            cairo_line_to(cr, cx + 2, 2);
            cairo_line_to(cr, cx + 2, f.h - 11);
            cairo_line_to(cr, cx + 5.8, f.h - 11);
            cairo_line_to(cr, cx, f.h - 1);
            cairo_line_to(cr, cx - 5.8, f.h - 11);
            cairo_line_to(cr, cx - 2, f.h - 11);
            cairo_close_path(cr);
            fillOutlined(cr, rgb(255, 214, 48), rgb(150, 60, 20), 1.2);
            // Red fletching at the tail.
            trianglePath(cr, cx - 5.5, 1, cx, 8, cx - 1, 1);
            fillOutlined(cr, rgb(220, 60, 60), 0.5);
            trianglePath(cr, cx + 5.5, 1, cx, 8, cx + 1, 1);
            fillOutlined(cr, rgb(220, 60, 60), 0.5);
        }
        return true;
    }
    if (s == "costume") {
        costume(cr, f);
        return true;
    }
    if (s == "stick") {
        // The round caps add half the line width, 2, at either end, so the stick fills the frame's
        // whole width.
        line(cr, 2, 5, f.w - 2, 5, rgb(120, 80, 40), 4);
        ellipse(cr, f.w - 8, 2, 4, 2, rgb(90, 160, 60), 0.4);
        return true;
    }
    if (s == "sweat") {
        // Only image 2 is shifted, by 2 units down, so playing two images in turn makes the drop
        // bob.
        const double drop = f.number == 2 ? 2 : 0;
        cairo_move_to(cr, 6, 1 + drop);
        cairo_curve_to(cr, 12, 9 + drop, 9, 13 + drop, 6, 13 + drop);
        cairo_curve_to(cr, 3, 13 + drop, 0, 9 + drop, 6, 1 + drop);
        fillOutlined(cr, rgb(150, 210, 255), rgb(60, 120, 200), 0.7);
        return true;
    }
    if (s.rfind("helmet_", 0) == 0) {
        helmet(cr, f);
        return true;
    }
    if (s == "hive") {
        Saved sv(cr);
        if (f.animation == "hit") {
            // Turns the hive by 0.4 radians, about 23 degrees, around the middle of the frame. The
            // two moves belong together: without the second, the drawing would be shifted by half
            // a frame.
            cairo_translate(cr, f.w / 2, f.h / 2);
            cairo_rotate(cr, 0.4);
            cairo_translate(cr, -f.w / 2, -f.h / 2);
        }
        line(cr, f.w / 2, 0, f.w / 2, 5, rgb(110, 80, 40), 2);
        for (int i = 0; i < 5; ++i) {
            // The half width follows a sine sampled mid-ring: about 9.2, 11.2, 12, 11.2 and 9.2,
            // which gives the barrel shape. Rings are 5.5 apart but 7 high, so each overlaps the
            // one before and leaves no gaps.
            ellipse(cr, f.w / 2, 8 + i * 5.5, 8 + 4 * std::sin(M_PI * (i + 0.5) / 5), 3.5,
                    rgb(230, 180, 60), 0.6);
        }
        disc(cr, f.w / 2, 27, 2.5, rgb(60, 40, 20));
        return true;
    }
    return false;
}

}  // namespace assetgen
