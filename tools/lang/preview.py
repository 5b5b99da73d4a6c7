#!/usr/bin/env python3
"""Draws some texts of one language in the boxes the game shows them in, with
the game's fonts, into a PNG, so a translator can see line breaks and widths.

Usage: preview.py CODE OUT.png
"""
import ctypes
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_fit  # noqa: E402

SCALE = 3
W, H = 320, 200


def main():
    code, out = sys.argv[1], sys.argv[2]
    folder = check_fit.ROOT / "runtimedata" / "lang"
    english = json.loads((folder / "en.json").read_text(encoding="utf-8"))
    table = json.loads((folder / (code + ".json")).read_text(encoding="utf-8"))
    text = lambda key: check_fit.shown(table.get(key, english[key]))
    japanese = code == "jp"

    lib = ctypes.CDLL("libcairo.so.2")
    vp, d = ctypes.c_void_p, ctypes.c_double
    lib.cairo_image_surface_create.restype = vp
    lib.cairo_create.restype = vp
    lib.cairo_create.argtypes = [vp]
    for name, args in [("cairo_scale", [vp, d, d]), ("cairo_set_source_rgb", [vp, d, d, d]),
                       ("cairo_rectangle", [vp, d, d, d, d]), ("cairo_move_to", [vp, d, d]),
                       ("cairo_set_font_size", [vp, d]), ("cairo_set_line_width", [vp, d])]:
        getattr(lib, name).argtypes = args
    lib.cairo_select_font_face.argtypes = [vp, ctypes.c_char_p, ctypes.c_int, ctypes.c_int]
    lib.cairo_show_text.argtypes = [vp, ctypes.c_char_p]
    lib.cairo_surface_write_to_png.argtypes = [vp, ctypes.c_char_p]
    for name in ("cairo_fill", "cairo_stroke", "cairo_paint"):
        getattr(lib, name).argtypes = [vp]
    surface = lib.cairo_image_surface_create(0, W * SCALE, H * SCALE)
    cr = lib.cairo_create(surface)
    lib.cairo_scale(cr, SCALE, SCALE)
    lib.cairo_set_source_rgb(cr, 0.16, 0.11, 0.09)
    lib.cairo_paint(cr)
    measure = check_fit.Cairo()

    def box(x, y, w, h):
        lib.cairo_set_source_rgb(cr, 0.45, 0.3, 0.2)
        lib.cairo_set_line_width(cr, 0.5)
        lib.cairo_rectangle(cr, x, y, w, h)
        lib.cairo_stroke(cr)

    def write(t, x, y, size, fixed=False, colour=(1, 0.9, 0.62), centre_in=None, wrap=None):
        size *= check_fit.JP_FIX if japanese and fixed else 1
        family, bold = (b"MotoyaLMaru", 0) if japanese else (b"Comfortaa", 1)
        lib.cairo_select_font_face(cr, family, 0, bold)
        lib.cairo_set_font_size(cr, size)
        lib.cairo_set_source_rgb(cr, *colour)
        lines = [l for l in t.split("\n") if l]
        if wrap:
            lines = [w for l in lines for w in check_fit.wrapped(measure, l, size, japanese, wrap)]
        for i, line in enumerate(lines):
            lx = x
            if centre_in:
                lx = x + (centre_in - measure.width(line, size, japanese)) / 2
            lib.cairo_move_to(cr, lx, y + size * 0.8 + i * size * 1.1)
            lib.cairo_show_text(cr, line.encode("utf-8"))

    # A message window's text box (140 wide, size 12), tablet panel at the left.
    box(5, 5, 150, 150)
    write(text("highscoresSynchronizedMessage"), 10, 10, 12, centre_in=140, wrap=140)
    # Three wide buttons as a phone shows them (label box 120, size 21).
    for i, key in enumerate(["nightmare", "resumeSavedGame", "challenges"]):
        box(170, 8 + i * 30, 130, 26)
        write(text(key), 175, 10 + i * 30, 21, fixed=True, centre_in=120)
    # The badge screen's details from x 111 to the right edge.
    box(109, 100, 211, 95)
    write(text("badgeTitle_arcade_hearts"), 111, 102, 12, colour=(0.99, 0.72, 0.18))
    write(text("badgeRequirement_arcade_hearts"), 113, 117, 8, fixed=True)
    write("> " + text("badgeEffect_bird") + " (%s +5%%)" % text("score"), 113, 136, 8, fixed=True,
          colour=(0.58, 1, 0.27))
    write(text("badgeRequirement_fox") + " (1234/5000)", 113, 158, 8, fixed=True)
    write("> " + text("badgeEffect_fox") + " (%s +10%%)" % text("score"), 113, 170, 8,
          fixed=True, colour=(0.58, 1, 0.27))
    # Result rows: the label has about 120 units left of its value, size 11.
    box(5, 160, 120, 38)
    for i, key in enumerate(["missedGestures", "hiddenAnimals", "porcupinesHit"]):
        write(text(key), 7, 162 + i * 12, 11)
    lib.cairo_surface_write_to_png(surface, out.encode())


if __name__ == "__main__":
    main()
