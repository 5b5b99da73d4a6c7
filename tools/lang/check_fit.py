#!/usr/bin/env python3
"""Checks that every text of every language table fits where the game shows it.

Every character must also be one the language's font can draw.

Each text is measured with the game's own fonts (the rounded display face, or the
Japanese face for "jp") at the size of its place: wide buttons, window titles,
message windows, badge details, result rows and so on. A line wider than its
place, or a text with more lines than its place holds, is reported with the
language, the key and the measured width. Exit code 1 when anything overflows.

Usage: check_fit.py [LANG_FOLDER]   (default: runtimedata/lang beside tools/)
"""
import ctypes
import ctypes.util
import json
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
CODES = ["de", "en", "es", "fr", "jp", "leet", "pt"]
PHONE = 1.5  # text size factor on phones
JP_FIX = 0.85  # Japanese labels with a fixed size are drawn smaller

BADGES = [
    "new_challenger", "flower", "fox", "rabbit", "tortoise", "bird", "skunk", "raccoon", "wolf",
    "bat", "frog", "wildboar", "armadillo", "snake", "bear", "no_miss", "no_escape", "no_mistake",
    "speed_kills", "auto_hammer", "katanammer", "bladewright", "chainsaw", "arcade_easy_continue",
    "arcade_easy", "arcade_hard_continue", "arcade_hard", "nope", "arcade_nightmare_continue",
    "arcade_nightmare", "arcade_hearts", "arcade_score", "arcade_perfect", "arcade_no_escape",
    "arcade_porcupine", "arcade_leech", "arcade_speed_kills", "ravelgon", "foreveralone",
    "speedrun_speed", "speedrun_glitch", "speedrun_oob", "speedrun_warp", "challenge_one",
    "challenge_bronze", "challenge_silver", "challenge_all", "week", "month", "credits",
]
# Badges whose requirement shows its progress, with their targets; badges with a bonus.
PROGRESS = {"fox": 5000, "rabbit": 5000, "tortoise": 2000, "bird": 500, "skunk": 500,
            "raccoon": 500, "wolf": 500, "bat": 500, "frog": 100, "wildboar": 10,
            "armadillo": 10, "snake": 10, "bear": 10, "speed_kills": 5000, "week": 7, "month": 30}
BONUS = {"fox": 10, "rabbit": 10, "tortoise": 10, "bird": 5, "speed_kills": 2,
         "arcade_hard_continue": 15, "arcade_hard": 10, "arcade_nightmare_continue": 10,
         "arcade_perfect": 10, "speedrun_glitch": 5, "credits": 2}
CHALLENGES = [
    "order", "lcd_handheld", "raccoon", "wildboar", "rabbit_ninja", "thunder", "tortoise",
    "armadillo_overheat", "bat_fury", "mimic", "bird", "snake", "super_raccoon", "ghost", "fox",
    "super_bear", "bird_fury", "porcupine_fury", "wolf", "armadillo", "random_raccoon",
    "skunk_fart", "rabbit", "snake_follow", "fast", "shadow", "skunk", "bear", "protected_wolf",
    "super_bird", "frog", "boss_rush", "team", "gesture", "bat", "machine_instructions",
]


class Place:
    """Where a text is shown: its size, whether the size is fixed (smaller in
    Japanese), the widest line that fits and how many lines fit."""

    def __init__(self, size, width, lines=1, fixed=True, prefix="", suffix=None, wrap=None):
        self.size, self.width, self.lines, self.fixed = size, width, lines, fixed
        self.wrap = wrap  # the box the platform wraps long lines in, if they may wrap
        self.prefix = prefix
        self.suffix = suffix  # function (key) -> text added to the last line


# The label box is 120 wide; a single word cannot wrap and may reach a little
# under the lock and medal icons at the button's ends.
BUTTON = Place(14 * PHONE, 130)
PLACES = {}


def place(keys, where):
    for k in keys:
        PLACES.setdefault(k, []).append(where)


# Wide buttons: a 120-unit label box, the phone's larger text.
place(["yes", "no", "later", "play", "save", "resume", "restart", "quit", "credits",
       "arcade", "speedrun", "challenges", "easy", "hard", "nightmare", "tutorial", "connect",
       "resumeSavedGame", "eraseSavedGame", "quitSavedGame", "dovu", "zidid"], BUTTON)
place(["continue"], Place(12 * PHONE, 130, suffix=lambda k: " (4)"))
# The challenge window's Start button keeps the small form on phones too.
place(["start"], Place(14, 130))
# Window titles: the phone panel is 180 wide, the tablet one 150.
for key, size in [("pause", 23), ("quitConfirmation", 23), ("restartConfirmation", 23),
                  ("gameOver", 16), ("save", 16), ("savedGame", 14), ("eraseSavedGame", 14),
                  ("rateGame", 14)]:
    place([key], Place(size * PHONE, 180))
    place([key], Place(size, 150))
place(["challengesUnlocked"], Place(10 * PHONE, 180))
place(["challengesUnlocked"], Place(13, 150))
# Message windows: a 140-unit box at size 12, broken by hand, above the OK button.
place(["highscoresSynchronizedMessage", "saveFailedMessage", "badgesSynchronizedMessage", "gpgsConnectionNeeded",
       "gameCenterConnectionNeeded"], Place(12, 140, lines=7, fixed=False, wrap=140))
place(["cannotConnectGPlus"], Place(12, 140, lines=6, fixed=False, wrap=140))
# Announcements and result windows.
place(["incomingBoss", "gameOver"], Place(28, 300))
place(["stageCleared"], Place(24, 300, suffix=None))
place(["cleared", "speedrunCleared"], Place(24, 300))
place(["cleared"], Place(12, 80))
place(["victory", "halfVictory", "gameOver"], Place(20, 200))
place(["newRecord"], Place(15, 95))
place(["animalsKilled", "missedGestures", "hiddenAnimals", "porcupinesHit", "finalScore",
       "target", "score", "bestScore", "time", "bestTime", "baseScore", "timeBonus",
       "speedKillsBonus", "gameOverPenalties", "badgeBonus", "levelScore", "totalScore"],
      Place(11, 120, fixed=False))
place(["animals"], Place(11, 60))
place(["combo"], Place(6, 36, fixed=False))
# Menus.
place(["settings", "arcade", "speedrun", "challenges"], Place(28, 300, fixed=False))
place(["volume", "vibrations", "language", "character"], Place(14, 110, fixed=False))
place(["touchScreen"], Place(14, 120, fixed=False))
place(["speedrunText"], Place(14, 340, lines=4, fixed=False, wrap=340))
place(["badgeUnlocked"], Place(14, 200, fixed=False))
place(["stage"], Place(16, 150))
# Badges: the screen's details stand from x 111 to the right edge.
place(["badgeTitle_" + b for b in BADGES], Place(12, 205, fixed=False))
for b in BADGES:
    shown = (lambda t: lambda k: " (%d/%d)" % (t, t))(PROGRESS[b]) if b in PROGRESS else None
    place(["badgeRequirement_" + b], Place(8, 205, lines=2, suffix=shown))
    bonus = (lambda n: lambda k: " (%s +%d%%)" % (SCORE, n))(BONUS[b]) if b in BONUS else None
    place(["badgeEffect_" + b], Place(8, 205, lines=2, prefix="> ", suffix=bonus))
place(["badgeTutorialTitle"], Place(12, 240, fixed=False))
place(["badgeTutorialRequirement", "badgeTutorialEffect"], Place(8, 240, lines=2, fixed=False))
# Lesson titles stand left of the weapon panel.
place(["challenge_" + c for c in CHALLENGES], Place(16, 185))
# Ending and credits.
for e in ["alone", "easy", "hard", "nightmare"]:
    place([e + "EndingTitle"], Place(28, 320, fixed=False))
    place([e + "EndingText"], Place(12, 320, lines=6, fixed=False, wrap=320))
place(["communication", "gameDesignAndGameDevelopment", "graphicsAndScenario", "localization",
       "soundDesign", "specialThanks", "voiceActing"], Place(17.5, 310, fixed=False))

SCORE = "Score"


class Cairo:
    class Extents(ctypes.Structure):
        _fields_ = [(n, ctypes.c_double) for n in ("xb", "yb", "w", "h", "xa", "ya")]

    def __init__(self):
        lib = ctypes.CDLL(ctypes.util.find_library("cairo") or "libcairo.so.2")
        vp = ctypes.c_void_p
        lib.cairo_image_surface_create.restype = vp
        lib.cairo_create.restype = vp
        lib.cairo_create.argtypes = [vp]
        lib.cairo_font_options_create.restype = vp
        lib.cairo_font_options_set_hint_metrics.argtypes = [vp, ctypes.c_int]
        lib.cairo_font_options_set_hint_style.argtypes = [vp, ctypes.c_int]
        lib.cairo_set_font_options.argtypes = [vp, vp]
        lib.cairo_select_font_face.argtypes = [vp, ctypes.c_char_p, ctypes.c_int, ctypes.c_int]
        lib.cairo_set_font_size.argtypes = [vp, ctypes.c_double]
        lib.cairo_text_extents.argtypes = [vp, ctypes.c_char_p, ctypes.POINTER(Cairo.Extents)]
        self.lib = lib
        self.cr = lib.cairo_create(lib.cairo_image_surface_create(0, 8, 8))
        options = lib.cairo_font_options_create()
        lib.cairo_font_options_set_hint_metrics(options, 1)  # off: true advances
        lib.cairo_font_options_set_hint_style(options, 1)  # none
        lib.cairo_set_font_options(self.cr, options)

    def width(self, text, size, japanese):
        family, bold = (b"MotoyaLMaru", 0) if japanese else (b"Comfortaa", 1)  # as FACES
        self.lib.cairo_select_font_face(self.cr, family, 0, bold)
        self.lib.cairo_set_font_size(self.cr, size)
        e = Cairo.Extents()
        self.lib.cairo_text_extents(self.cr, text.encode("utf-8"), ctypes.byref(e))
        return e.xa


FACES = {False: "Comfortaa:bold", True: "MotoyaLMaru"}


def charset(japanese):
    """The characters the face can draw, from fontconfig."""
    pattern = FACES[japanese]
    file = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True,
                          text=True, check=True).stdout
    ranges = subprocess.run(["fc-query", "-f", "%{charset}", file], capture_output=True,
                            text=True, check=True).stdout.split()
    chars = set()
    for r in ranges:
        low, _, high = r.partition("-")
        chars.update(range(int(low, 16), int(high or low, 16) + 1))
    return chars


def wrapped(cairo, line, size, japanese, box):
    """The platform's breaking of one line at word boundaries within the box."""
    out, current = [], ""
    for word in line.split(" "):
        candidate = word if not current else current + " " + word
        if current and cairo.width(candidate, size, japanese) > box:
            out.append(current)
            current = word
        else:
            current = candidate
    out.append(current)
    return out


def shown(text):
    """The text as the formatter shows it, with an example value in each slot."""
    return text.replace("%%", "\0").replace("%s", "16").replace("%d", "16").replace("\0", "%")


def check(folder):
    cairo = Cairo()
    drawable = {False: charset(False), True: charset(True)}
    global SCORE
    problems = []
    for code in CODES:
        table = json.loads((folder / (code + ".json")).read_text(encoding="utf-8"))
        english = json.loads((folder / "en.json").read_text(encoding="utf-8"))
        SCORE = table.get("score", english["score"])
        japanese = code == "jp"
        for key, text in sorted(table.items()):
            missing = sorted({c for c in text if c != "\n" and ord(c) not in drawable[japanese]})
            if missing and not key.startswith("bugReport"):  # the mail and dialog are the system's
                problems.append("%s %s: the font has no %s" % (code, key, " ".join(missing)))
        for key, places in sorted(PLACES.items()):
            text = table.get(key, english.get(key))
            if text is None:
                continue
            for p in places:
                lines = [l for l in shown(text).split("\n") if l]
                if not lines:
                    continue
                lines[0] = p.prefix + lines[0]
                if p.suffix:
                    lines[-1] += p.suffix(key)
                size = p.size * (JP_FIX if japanese and p.fixed else 1)
                if p.wrap:
                    lines = [w for l in lines for w in wrapped(cairo, l, size, japanese, p.wrap)]
                if len(lines) > p.lines:
                    problems.append("%s %s: %d lines, %d fit" % (code, key, len(lines), p.lines))
                for line in lines:
                    w = cairo.width(line, size, japanese)
                    if w > p.width:
                        problems.append('%s %s: "%s" is %.0f wide at size %g, %g fit'
                                        % (code, key, line, w, size, p.width))
    return problems


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "runtimedata" / "lang"
    problems = check(folder)
    for p in problems:
        print(p)
    if problems:
        print("%d texts do not fit" % len(problems))
        return 1
    print("every text fits")
    return 0


if __name__ == "__main__":
    sys.exit(main())
