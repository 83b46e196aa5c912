#!/usr/bin/python3
"""Photos of nutrition tables printed tight, the way many packs print them: narrow and condensed
fonts (often bold), letters set 0 to 3 pixels closer than the font sets them so that neighbouring
digits touch, a light blur, a tilt of up to 1.5 degrees and JPEG quality 60 to 85. The tables
are those of make_labels.py (same languages, values and layouts, energy consistent with the
figures); only the printing and the photo differ. Made with Pillow, never by the reading code.

    make_tight_labels.py OUT [--per-group N] [--seed S] [--jobs J] [--only INDEX ...]
    make_tight_labels.py OUT --touching [--count N] [--seed S] [--jobs J] [--only INDEX ...]

Writes OUT/<name>.jpg and OUT/labels.json in make_labels.py's form, each record's "variant"
naming its group, "<font>-t<tracking>" (font: narrow, condensed or serif; tracking 0 to 3 pixels
closer), and "tracking", "bold", "angle", "blur" and "quality" saying how it was made. Photo
INDEX is of group INDEX % 12, each made from its own random generator, so --only gives the
same pictures as a whole run.

With --touching, the set of touching figures instead (312 photos by default): every table's
figures are those whose digits touch or nearly when set tight (7.7, 4.1, 1.1, 11, 41, 44, 71 and
the like), chosen so that the energy sum holds, in English (points), German and Dutch (commas);
every glyph is drawn on its own, at tracking 0 to 3 pixels closer; in Liberation Sans Narrow
Regular and Bold, Liberation Sans Bold, DejaVu Sans Condensed Regular and Bold, at 30 to 36
pixels in a photo of about 900 x 1100, or in one of 4000 x 3000 with the table 2.4 times larger;
blur 0 to 2 pixels, tilt up to 1.5 degrees either way (a third level), JPEG quality 60 or 85.
Each record's "variant" is "<face>-t<tracking>" and "scale" is 1 or 2.4; photo INDEX has
tracking INDEX % 4 and face INDEX // 4 % 5.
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


TOUCH_FACES = {
    "narrow": "liberation/LiberationSansNarrow-Regular.ttf",
    "narrow-bold": "liberation/LiberationSansNarrow-Bold.ttf",
    "sans-bold": "liberation/LiberationSans-Bold.ttf",
    "condensed": "dejavu/DejaVuSansCondensed.ttf",
    "condensed-bold": "dejavu/DejaVuSansCondensed-Bold.ttf",
}
TOUCH_LANGS = ["en", "de", "nl"]
TOUCH_BIG = 2.4
# Figures whose digits touch or nearly when set tight, as printed with a point.
TOUCH_FAT = ["7.7", "4.1", "1.1", "11", "4.4", "7.1", "1.7", "14", "17", "41", "44", "1.4", "4.7", "7.4"]
TOUCH_CARBS = ["71", "44", "41", "11", "14", "17", "47", "74", "77", "7.7", "4.4", "1.1", "4.1", "7.1"]
TOUCH_PROTEIN = ["7.7", "4.1", "1.1", "11", "14", "4.4", "7.1", "17", "1.4", "4.7", "1.7", "7.4"]
TOUCH_PART = ["0.4", "0.7", "1.1", "1.4", "1.7", "4.1", "4.4", "4.7", "7.1", "7.4", "7.7", "11", "14", "17",
              "41", "44", "47"]
TOUCH_SALT = ["0.11", "0.14", "0.17", "0.41", "0.44", "0.47", "0.71", "0.74", "0.77", "1.11", "1.14", "1.41"]


def touching_table(rng, lang):
    """A table (header, rows, truth) whose figures are touching ones, the energy their sum."""
    w = make_labels.WORDS[lang]
    comma = w["comma"]

    def shown(text):
        return text.replace(".", ",") if comma else text

    while True:
        fat, carbs, protein = rng.choice(TOUCH_FAT), rng.choice(TOUCH_CARBS), rng.choice(TOUCH_PROTEIN)
        if float(fat) + float(carbs) + float(protein) <= 95:
            break

    def part(of):
        below = [t for t in TOUCH_PART if float(t) <= float(of)]
        return rng.choice(below)

    fibre = rng.choice(TOUCH_PART[:8]) if rng.random() < 0.5 else None
    kcal = round(9 * float(fat) + 4 * float(carbs) + 4 * float(protein) + 2 * float(fibre or 0))
    kj = round(kcal * 4.184)
    portion = rng.choice([25, 30, 40, 50])
    both = rng.random() < 0.5
    f = portion / 100
    pk, pj = round(kcal * f), round(kj * f)

    def in_portion(text):
        return shown(f"{float(text) * f:.{2 if text.count('.') and len(text.split('.')[1]) == 2 else 1}f}")

    rows = []

    def row(name, text):
        rows.append((name, shown(text) + " g", in_portion(text) + " g" if both else None))

    rows += make_labels.energy_rows(rng, w, kj, kcal, pj, pk, both)
    row(rng.choice(w["fat"]), fat)
    row(rng.choice(w["sat"]), part(fat))
    row(rng.choice(w["carbs"]), carbs)
    row(rng.choice(w["sugars"]), part(carbs))
    if fibre:
        row(rng.choice(w["fibre"]), fibre)
    row(rng.choice(w["protein"]), protein)
    row(rng.choice(w["salt"]), rng.choice(TOUCH_SALT))
    header = (rng.choice(w["title"]), rng.choice(w["per100"]),
              rng.choice(w["portion"]).format(portion) if both else None)

    def value(text):
        return float(text)

    truth = dict(kcal=float(kcal), protein=value(protein), carbs=value(carbs), fat=value(fat),
                 portion=dict(kcal=float(pk), protein=value(in_portion(protein).replace(",", ".")),
                              carbs=value(in_portion(carbs).replace(",", ".")),
                              fat=value(in_portion(fat).replace(",", "."))) if both else None,
                 serving=float(portion) if both else None)
    return header, rows, truth


def make_touching(index, seed):
    tracking = index % len(TRACKINGS)
    face = list(TOUCH_FACES)[index // len(TRACKINGS) % len(TOUCH_FACES)]
    block = index // (len(TRACKINGS) * len(TOUCH_FACES))
    lang = TOUCH_LANGS[block % len(TOUCH_LANGS)]
    scale = TOUCH_BIG if block % 4 == 3 else 1
    rng = random.Random(seed * 1000003 + index)
    path = os.path.join("/usr/share/fonts/truetype", TOUCH_FACES[face])
    if not os.path.exists(path):
        sys.exit(f"make_tight_labels: {path} missing (install fonts-liberation and fonts-dejavu-extra)")
    header, rows, truth = touching_table(rng, lang)

    ink = rng.choice([(0, 0, 0), (20, 20, 20), (40, 30, 30)])
    paper = rng.choice([(255, 255, 255), (250, 248, 240), (255, 252, 235)])
    rules = 1 if rng.random() < 0.6 else 0
    angle = 0.0 if rng.random() < 1 / 3 else round(rng.uniform(-1.5, 1.5), 2)
    blur = rng.choice([0, 0, 0.5, 1.0, 1.5, 2.0])
    quality = rng.choice([60, 85])
    size = rng.randint(30, 36)
    spacing, pad_share = rng.uniform(1.35, 1.6), rng.uniform(0.5, 0.8)

    def card_at(size):
        # Every glyph on its own, even at tracking 0, so that no pair is kerned apart.
        return make_labels.draw_card(random.Random(index), header, rows, (path, path), size, int(size * pad_share),
                                     int(size * spacing), ink, paper, rules=rules, rule_at=0.15,
                                     head_rule=max(2, size // 10), indent=True,
                                     tracking=-tracking * scale if tracking else -1e-6)

    # The table at its own scale in the photo, so the tracking stays in photo pixels: a smaller
    # type where it would not fit a photo of 900 x 1100 (or 1100 x 900).
    while True:
        card = card_at(round(size * scale))
        w, h = (900, 1100) if card.width <= 0.94 * 900 * scale else (1100, 900)
        if size <= 30 or card.width <= 0.94 * w * scale:
            break
        size -= 1
    if scale != 1:
        w, h = 4000, 3000
        share = card.width / w
    else:
        share = min(card.width / w, 0.94)
    scene = make_labels.package(rng, card, w, h, share, angle, 0.0)
    if blur:
        scene = scene.filter(ImageFilter.GaussianBlur(blur * scale))
    data = make_labels.jpeg(scene, quality)

    variant = f"{face}-t{tracking}"
    name = f"touch-{index:03d}-{lang}-{variant}"
    lines = [" ".join(x for x in header if x)] + [" ".join(x for x in r if x) for r in rows]
    record = dict(file=name + ".jpg", lang=lang, variant=variant, font=os.path.basename(path), tracking=tracking,
                  scale=scale, size=size, angle=angle, blur=blur, quality=quality, lines=lines, **truth)
    return name, data, record


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--per-group", type=int, default=12, help="photos in each group")
    ap.add_argument("--seed", type=int, default=57)
    ap.add_argument("--jobs", type=int, default=1, help="photos made at once")
    ap.add_argument("--only", nargs="*", type=int, help="indices to make")
    ap.add_argument("--touching", action="store_true", help="the set of touching figures instead")
    ap.add_argument("--count", type=int, default=312, help="photos in the set of touching figures")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.touching:
        wanted = args.only if args.only else list(range(args.count))
        make_labels.write_set(args.out, args.jobs, [(make_touching, i, args.seed) for i in wanted])
        return
    wanted = args.only if args.only else list(range(args.per_group * len(GROUPS)))
    make_labels.write_set(args.out, args.jobs, [(make, i, args.seed) for i in wanted])


if __name__ == "__main__":
    main()
