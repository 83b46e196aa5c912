#!/usr/bin/python3
"""Photos of nutrition tables printed tight, the way many packs print them: narrow and condensed
fonts (often bold), letters set 0 to 3 pixels closer than the font sets them so that neighbouring
digits touch, a light blur, a tilt of up to 1.5 degrees and JPEG quality 60 to 85. The tables
are those of make_labels.py (same languages, values and layouts, energy consistent with the
figures); only the printing and the photo differ. Made with Pillow, never by the reading code.

    make_tight_labels.py OUT [--per-group N] [--seed S] [--jobs J] [--only INDEX ...]

Writes OUT/<name>.jpg and OUT/labels.json in make_labels.py's form, each record's "variant"
naming its group, "<font>-t<tracking>" (font: narrow, condensed or serif; tracking 0 to 3 pixels
closer), and "tracking", "bold", "angle", "blur" and "quality" saying how it was made. Photo
INDEX is of group INDEX % 12, each made from its own random generator, so --only gives the
same pictures as a whole run.
"""
import argparse
import os
import random
import sys

from PIL import ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_labels  # noqa: E402

FONT_DIR = {"narrow": "/usr/share/fonts/truetype/liberation", "condensed": "/usr/share/fonts/truetype/dejavu",
            "serif": "/usr/share/fonts/truetype/dejavu"}
FONTS = {
    "narrow": ("LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf"),
    "condensed": ("DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf"),
    "serif": ("DejaVuSerifCondensed.ttf", "DejaVuSerifCondensed-Bold.ttf"),
}
TRACKINGS = [0, 1, 2, 3]  # pixels closer
GROUPS = [(font, t) for font in FONTS for t in TRACKINGS]


def font_pair(font, bold):
    regular, heavy = (os.path.join(FONT_DIR[font], name) for name in FONTS[font])
    for path in (regular, heavy):
        if not os.path.exists(path):
            sys.exit(f"make_tight_labels: {path} missing (install fonts-liberation and fonts-dejavu-extra)")
    # A bold table is bold throughout; a regular one has its heading in bold.
    return (heavy, heavy) if bold else (regular, heavy)


def make(index, seed):
    font, tracking = GROUPS[index % len(GROUPS)]
    rng = random.Random(seed * 1000003 + index)
    lang = make_labels.LANGS[(index // len(GROUPS)) % len(make_labels.LANGS)]
    bold = rng.random() < 0.5
    pair = font_pair(font, bold)
    header, rows, truth = make_labels.table(rng, lang)

    size = rng.randint(34, 44)
    pad = int(size * rng.uniform(0.5, 0.8))
    line = int(size * rng.uniform(1.35, 1.6))
    ink = rng.choice([(0, 0, 0), (20, 20, 20), (40, 30, 30)])
    paper = rng.choice([(255, 255, 255), (250, 248, 240), (255, 252, 235)])
    card = make_labels.draw_card(rng, header, rows, pair, size, pad, line, ink, paper,
                                 rules=1 if rng.random() < 0.6 else 0, rule_at=0.15, head_rule=max(2, size // 10),
                                 indent=True, tracking=-tracking)

    # The card at about its own scale in the photo, so the tracking stays in photo pixels.
    share = rng.uniform(0.75, 0.88)
    w = round(card.width / share)
    h = max(round(w * 0.75), round(card.height / 0.85))
    angle = round(rng.uniform(-1.5, 1.5), 2)
    scene = make_labels.package(rng, card, w, h, share, angle, 0.005)
    blur = round(rng.uniform(0.5, 1.0), 2)
    quality = rng.randint(60, 85)
    data = make_labels.jpeg(scene.filter(ImageFilter.GaussianBlur(blur)), quality)

    variant = f"{font}-t{tracking}"
    name = f"tight-{index:03d}-{lang}-{variant}"
    lines = [" ".join(x for x in header if x)] + [" ".join(x for x in r if x) for r in rows]
    record = dict(file=name + ".jpg", lang=lang, variant=variant, font=os.path.basename(pair[0]),
                  tracking=tracking, bold=bold, angle=angle, blur=blur, quality=quality, lines=lines, **truth)
    return name, data, record


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--per-group", type=int, default=12, help="photos in each group")
    ap.add_argument("--seed", type=int, default=57)
    ap.add_argument("--jobs", type=int, default=1, help="photos made at once")
    ap.add_argument("--only", nargs="*", type=int, help="indices to make")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    wanted = args.only if args.only else list(range(args.per_group * len(GROUPS)))
    make_labels.write_set(args.out, args.jobs, [(make, i, args.seed) for i in wanted])


if __name__ == "__main__":
    main()
