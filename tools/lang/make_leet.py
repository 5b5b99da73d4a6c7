#!/usr/bin/env python3
"""Writes the "leet" language table from the English one.

Every English text is respelled with look-alike digits (a 4, e 3, i 1, o 0,
s 5, t 7); the value slots ("%s", "%d") and literal percent signs ("%%") are
left alone so the texts stay valid formats. Run it after changing en.json and
commit its output:

    tools/lang/make_leet.py            # runtimedata/lang/en.json -> leet.json
    tools/lang/make_leet.py --check    # exit 1 when leet.json is out of date
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
LANG = ROOT / "runtimedata" / "lang"
LOOK_ALIKES = str.maketrans("aAeEiIoOsStT", "443311005577")


def leet(text):
    out = []
    i = 0
    while i < len(text):
        if text[i] == "%" and i + 1 < len(text):
            out.append(text[i:i + 2])
            i += 2
            continue
        out.append(text[i].translate(LOOK_ALIKES))
        i += 1
    return "".join(out)


def render(english):
    table = {key: leet(text) for key, text in english.items()}
    return json.dumps(table, ensure_ascii=False, indent=2) + "\n"


def main():
    english = json.loads((LANG / "en.json").read_text(encoding="utf-8"))
    wanted = render(english)
    target = LANG / "leet.json"
    if "--check" in sys.argv[1:]:
        current = target.read_text(encoding="utf-8") if target.exists() else ""
        if current != wanted:
            print("leet.json is out of date: run tools/lang/make_leet.py")
            return 1
        return 0
    target.write_text(wanted, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
