#!/usr/bin/python3
"""Photos of nutrition tables in the layouts packs print beside the plain one, and whole tables
in faces and light the other sets do not use. Made with Pillow, never by the reading code.

    make_layout_labels.py OUT [--per-group N] [--seed S] [--jobs J] [--only INDEX ...]
                          [--faces REGULAR[,BOLD] ...]

--faces sets every table, of every group, in the faces given instead (font files, a bold one
for the headings after a comma): the same layouts, conditions and figures in faces no set
uses, such as fonts-urw-base35's Nimbus Sans, Nimbus Sans Narrow or URW Bookman.

Writes OUT/<name>.jpg and OUT/labels.json in make_labels.py's form. Each record's "variant"
names its group:

  unit-rows      the energy's unit in a column of its own, before the figures, kJ and kcal on
                 two rows ("Energy | kJ | 1046 | 262" over "| kcal | 250 | 63")
  unit-names     the unit in the row's name ("Energie (kJ)" over "Energie (kcal)")
  portion-first  the portion's column before the per 100 g one ("Per 45 g | Per 100 g")
  portion-only   one column, for a portion of so many grams ("Je 60 g", "Per bar (40 g)")
  portion-piece  one column, for a piece or a portion with no grams ("Per biscuit", "Pro Riegel")
  sat-wrapped    the saturates' name wrapped over two rows, the figures on the second
                 ("davon gesättigte" over "Fettsäuren 3,5 g")
  face-<face>    a plain table (make_labels.py's) in a face the other sets do not use, under one
                 of the record's "condition": perspective, shadow (a band across the table),
                 uneven light, grey print at low contrast, or none

The layouts' tables are in the older sets' faces, level or in light perspective (the record's
"perspective"); every photo is 1200 to 4000 pixels wide ("width"), turned by up to 3 degrees.

"kcal", "protein", "carbs" and "fat" are the per-100 g values as printed, None where the table
prints none; "portion" the portion column's values (None when there is no such column) and
"serving" its grams (None when the heading gives none). A reader's value is right when it is
the printed one for the basis it reports. In the energy layouts the portion is 20 to 24 g, so
its kJ figure is 80 to 100 % of the per-100 g kcal and a kJ figure taken for the kcal still
fits the energy; in the wrapped layout saturates are most of the fat, so saturates taken for
the fat still fit it too. Photo INDEX is of group INDEX % (number of groups), in language
(INDEX // groups) % 6, each made from its own random generator, so --only gives the same
pictures as a whole run.
"""
import argparse
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_labels  # noqa: E402

LANGS = make_labels.LANGS
WORDS = make_labels.WORDS

LAYOUTS = ["unit-rows", "unit-names", "portion-first", "portion-only", "portion-piece", "sat-wrapped"]
# (regular, heading) files of the faces; all from fonts-inter, fonts-dejavu-core/-extra and
# fonts-liberation.
FACES = {
    "inter-light": ("opentype/inter/Inter-Light.otf", "opentype/inter/Inter-SemiBold.otf"),
    "inter-extralight": ("opentype/inter/Inter-ExtraLight.otf", "opentype/inter/Inter-Medium.otf"),
    "inter-black": ("opentype/inter/Inter-Black.otf", "opentype/inter/Inter-Black.otf"),
    "inter-italic": ("opentype/inter/Inter-Italic.otf", "opentype/inter/Inter-BoldItalic.otf"),
    "dejavu-extralight": ("truetype/dejavu/DejaVuSans-ExtraLight.ttf", "truetype/dejavu/DejaVuSans-Bold.ttf"),
    "dejavu-mono": ("truetype/dejavu/DejaVuSansMono.ttf", "truetype/dejavu/DejaVuSansMono-Bold.ttf"),
    "liberation-mono": ("truetype/liberation/LiberationMono-Regular.ttf",
                        "truetype/liberation/LiberationMono-Bold.ttf"),
    "liberation-italic": ("truetype/liberation/LiberationSans-Italic.ttf",
                          "truetype/liberation/LiberationSans-BoldItalic.ttf"),
    "serif-italic": ("truetype/dejavu/DejaVuSerif-Italic.ttf", "truetype/dejavu/DejaVuSerif-BoldItalic.ttf"),
}
GROUPS = LAYOUTS + ["face-" + f for f in FACES]
CONDITIONS = ["perspective", "shadow", "uneven", "grey", "none"]

# Headings of the layouts' columns, "{}" standing for the grams.
PORTION_FIRST = {  # (portion, per 100 g)
    "en": [("Per {} g", "Per 100 g"), ("Per serving ({} g)", "Per 100 g")],
    "nl": [("Per {} g", "Per 100 g"), ("Per portie ({} g)", "Per 100 g")],
    "de": [("Je {} g", "Je 100 g"), ("Pro Portion ({} g)", "Pro 100 g")],
    "fr": [("Pour {} g", "Pour 100 g"), ("Par portion ({} g)", "Pour 100 g")],
    "it": [("Per {} g", "Per 100 g"), ("Per porzione ({} g)", "Per 100 g")],
    "es": [("Por {} g", "Por 100 g"), ("Por porción ({} g)", "Por 100 g")],
}
PORTION_ONLY = {
    "en": ["Per {} g", "Per bar ({} g)", "Per biscuit ({} g)", "Per pack ({} g)"],
    "nl": ["Per {} g", "Per reep ({} g)", "Per stuk ({} g)", "Per koekje ({} g)"],
    "de": ["Je {} g", "Pro {} g", "Pro Riegel ({} g)", "Je Stück ({} g)"],
    "fr": ["Pour {} g", "Par barre ({} g)", "Par biscuit ({} g)", "Par {} g"],
    "it": ["Per {} g", "Per barretta ({} g)", "Per porzione da {} g", "Per biscotto ({} g)"],
    "es": ["Por {} g", "Por barrita ({} g)", "Por porción de {} g", "Por galleta ({} g)"],
}
PORTION_PIECE = {
    "en": ["Per biscuit", "Per bar", "Per serving", "Per portion"],
    "nl": ["Per koekje", "Per reep", "Per portie", "Per stuk"],
    "de": ["Pro Riegel", "Je Keks", "Pro Portion", "Je Stück"],
    "fr": ["Par biscuit", "Par barre", "Par portion", "Par pièce"],
    "it": ["Per porzione", "Per biscotto", "Per barretta", "Per pezzo"],
    "es": ["Por porción", "Por galleta", "Por barrita", "Por ración"],
}
SAT_WRAPPED = {
    "en": [("of which saturates", "fatty acids"), ("of which saturated", "fatty acids")],
    "nl": [("waarvan verzadigde", "vetzuren")],
    "de": [("davon gesättigte", "Fettsäuren")],
    "fr": [("dont acides gras", "saturés")],
    "it": [("di cui acidi", "grassi saturi")],
    "es": [("de las cuales ácidos", "grasos saturados")],
}


def values(rng, sat_share=None):
    v = make_labels.values(rng)
    if sat_share:
        v["sat"] = v["fat"] * rng.uniform(*sat_share)
    return v


def layout_table(rng, lang, layout):
    """One table of a layout: its heading and rows (one text or None a column) and its truth
    (make_labels.table()'s keys)."""
    w = WORDS[lang]
    comma = w["comma"]
    v = values(rng, (0.75, 0.95) if layout == "sat-wrapped" else None)
    if layout in ("unit-rows", "unit-names"):
        portion = rng.choice([20, 21, 22, 23, 24])
    else:
        portion = rng.choice([20, 25, 30, 40, 45, 50, 60, 125, 150, 200, 250])
    f = portion / 100
    kcal = round(9 * v["fat"] + 4 * v["carbs"] + 4 * v["protein"] + 2 * v["fibre"])
    kj = round(kcal * 4.184)
    pk, pj = round(kcal * f), round(kj * f)

    one_column = layout in ("portion-only", "portion-piece")
    hundred = not one_column
    shown, portion_shown = {}, {}
    rows = []  # (name, per-100 g text or None, portion text); the columns are ordered at the end
    # Figures without their unit where the table prints the units in a column of their own.
    unit_column = layout == "unit-rows" and rng.random() < 0.5

    def gram_texts(key):
        t100, truth100 = make_labels.grams(v[key], comma, rng)
        tp, truthp = make_labels.grams(v[key] * f, comma, rng)
        if key in ("fat", "carbs", "protein"):
            shown[key], portion_shown[key] = truth100, truthp
        if unit_column:
            t100, tp = t100[:-2], tp[:-2]
        return (t100 if hundred else None), tp

    def row(key, name, unit="g"):
        a, b = gram_texts(key)
        rows.append((name, unit if unit_column else "", a, b))

    e = rng.choice(w["energy"])
    if layout == "unit-rows":
        rows.append((e, "kJ", str(kj), str(pj)))
        rows.append(("", "kcal", str(kcal), str(pk)))
    elif layout == "unit-names":
        form = rng.choice(["{} ({})", "{} {}"])
        rows.append((form.format(e, "kJ"), "", str(kj), str(pj)))
        rows.append((form.format(e, "kcal"), "", str(kcal), str(pk)))
    else:
        energy = rng.choice(["slash", "two", "pair", "kcal_only"])
        a = {"slash": f"{kj} kJ / {kcal} kcal", "two": f"{kj} kJ", "pair": f"{kj}/{kcal}", "kcal_only": f"{kcal}"}
        b = {"slash": f"{pj} kJ / {pk} kcal", "two": f"{pj} kJ", "pair": f"{pj}/{pk}", "kcal_only": f"{pk}"}
        name = {"pair": f"{e} kJ/kcal", "kcal_only": f"{e} (kcal)"}.get(energy, e)
        rows.append((name, "", a[energy] if hundred else None, b[energy]))
        if energy == "two":
            rows.append(("", "", f"{kcal} kcal" if hundred else None, f"{pk} kcal"))
    row("fat", rng.choice(w["fat"]))
    indented = set()
    if layout == "sat-wrapped":
        first, second = rng.choice(SAT_WRAPPED[lang])
        rows.append((first, "", None, None))
        indented.add(len(rows))
        a, b = gram_texts("sat")
        rows.append((second, "g" if unit_column else "", a, b))
    else:
        a, b = gram_texts("sat")
        rows.append((rng.choice(w["sat"]), "g" if unit_column else "", a, b))
    row("carbs", rng.choice(w["carbs"]))
    a, b = gram_texts("sugars")
    rows.append((rng.choice(w["sugars"]), "g" if unit_column else "", a, b))
    if rng.random() < 0.5:
        a, b = gram_texts("fibre")
        rows.append((rng.choice(w["fibre"]), "g" if unit_column else "", a, b))
    row("protein", rng.choice(w["protein"]))
    salt = v["salt"]
    salt_a, salt_b = f"{make_labels.num(salt, comma, 2)}", f"{make_labels.num(salt * f, comma, 2)}"
    if not unit_column:
        salt_a, salt_b = salt_a + " g", salt_b + " g"
    rows.append((rng.choice(w["salt"]), "g" if unit_column else "", salt_a if hundred else None, salt_b))

    title = rng.choice(w["title"])
    serving = float(portion)
    if layout == "portion-first":
        head_portion, head_100 = rng.choice(PORTION_FIRST[lang])
        header = (title, head_portion.format(portion), head_100)
        rows = [(r[0], r[3], r[2]) for r in rows]
    elif layout == "portion-only":
        header = (title, rng.choice(PORTION_ONLY[lang]).format(portion), None)
        rows = [(r[0], r[3], None) for r in rows]
    elif layout == "portion-piece":
        header = (title, rng.choice(PORTION_PIECE[lang]), None)
        rows = [(r[0], r[3], None) for r in rows]
        serving = None
    else:
        per100 = rng.choice(w["per100"])
        head_portion = rng.choice(w["portion"]).format(portion)
        if layout == "unit-rows":
            header = (title, "", per100, head_portion)
        else:
            header = (title, per100, head_portion)
            rows = [(r[0], r[2], r[3]) for r in rows]
    truth = dict(kcal=float(kcal) if hundred else None, protein=shown["protein"] if hundred else None,
                 carbs=shown["carbs"] if hundred else None, fat=shown["fat"] if hundred else None,
                 portion=dict(kcal=float(pk), protein=portion_shown["protein"], carbs=portion_shown["carbs"],
                              fat=portion_shown["fat"]),
                 serving=serving)
    return header, rows, truth, indented


def face_path(face):
    paths = [os.path.join("/usr/share/fonts", p) for p in FACES[face]]
    for p in paths:
        if not os.path.exists(p):
            sys.exit(f"make_layout_labels: {p} missing (install fonts-inter, fonts-dejavu-extra, fonts-liberation)")
    return tuple(paths)


def shadow(rng, img):
    """A band of shadow across the picture, as from a hand or a shelf's edge, with soft edges."""
    w, h = img.size
    sw, sh = max(1, w // 8), max(1, h // 8)
    mask = Image.new("L", (sw, sh), 255)
    d = ImageDraw.Draw(mask)
    t = math.radians(rng.uniform(-35, 35))
    across = rng.uniform(0.15, 0.3) * sh  # the band's width
    cx, cy = sw * rng.uniform(0.3, 0.7), sh * rng.uniform(0.3, 0.7)
    dx, dy = math.cos(t) * sw * 2, math.sin(t) * sw * 2
    nx, ny = -math.sin(t) * across / 2, math.cos(t) * across / 2
    dark = int(255 * rng.uniform(0.4, 0.6))
    d.polygon([(cx - dx + nx, cy - dy + ny), (cx + dx + nx, cy + dy + ny), (cx + dx - nx, cy + dy - ny),
               (cx - dx - nx, cy - dy - ny)], fill=dark)
    mask = mask.filter(ImageFilter.GaussianBlur(across / 6)).resize((w, h), Image.BILINEAR)
    return Image.composite(img, Image.new("RGB", (w, h), (0, 0, 0)), mask)


def uneven(rng, img):
    """Light falling strongly from one side: the far side at 35 to 55 % of the near one."""
    w, h = img.size
    low = rng.uniform(0.35, 0.55)
    t = rng.uniform(0, 2 * math.pi)
    small = Image.new("L", (32, 24))
    for y in range(24):
        for x in range(32):
            along = ((x / 31 - 0.5) * math.cos(t) + (y / 23 - 0.5) * math.sin(t)) + 0.5
            small.putpixel((x, y), int(255 * (1 - (1 - low) * max(0.0, min(1.0, along)))))
    return Image.composite(img, Image.new("RGB", (w, h), (0, 0, 0)), small.resize((w, h), Image.BILINEAR))


def make(index, seed, font_list, faces=None):
    group = GROUPS[index % len(GROUPS)]
    rng = random.Random(seed * 1000003 + index)
    lang = LANGS[(index // len(GROUPS)) % len(LANGS)]
    indented = set()
    if group.startswith("face-"):
        face = group[len("face-"):]
        pair = rng.choice(faces) if faces else face_path(face)
        header, rows, truth = make_labels.table(rng, lang)
        condition = CONDITIONS[(index // len(GROUPS)) % len(CONDITIONS)]
    else:
        pair = rng.choice(faces or font_list)
        header, rows, truth, indented = layout_table(rng, lang, group)
        condition = rng.choice(["perspective", "none"])

    size = rng.randint(34, 46)
    pad = int(size * rng.uniform(0.5, 0.9))
    line = int(size * rng.uniform(1.35, 1.7))
    if condition == "grey":
        grey = rng.randint(95, 125)
        ink, paper = (grey, grey, grey), tuple([rng.randint(195, 215)] * 3)
    else:
        ink = rng.choice([(0, 0, 0), (20, 20, 20), (40, 30, 30), (10, 30, 70)])
        paper = rng.choice([(255, 255, 255), (250, 248, 240), (245, 245, 245), (255, 252, 235)])
    card = make_labels.draw_card(rng, header, rows, pair, size, pad, line, ink, paper,
                                 rules=1 if rng.random() < 0.6 else 0, rule_at=0.15, head_rule=max(2, size // 10),
                                 indent=True, indented=indented, names_left=True)

    width = rng.randint(1200, 4000)
    height = round(width * 0.75)
    share = rng.uniform(0.45, 0.85)  # the table's share of the frame's width
    angle = rng.uniform(-3, 3)
    keystone = rng.uniform(0.03, 0.07) if condition == "perspective" else rng.uniform(0, 0.01)
    scene = make_labels.package(rng, card, width, height, share, angle, keystone)
    if condition == "shadow":
        scene = shadow(rng, scene)
    elif condition == "uneven":
        scene = uneven(rng, scene)
    blur = round(rng.uniform(0, 1.0), 2)
    if blur >= 0.3:
        scene = scene.filter(ImageFilter.GaussianBlur(blur))
    quality = rng.randint(75, 92)
    data = make_labels.jpeg(scene, quality)

    name = f"layout-{index:03d}-{lang}-{group}"
    lines = [" ".join(x for x in header if x)] + [" ".join(x for x in r if x) for r in rows]
    # The light is recorded for the faces' tables, whose groups go through every condition.
    light_of = dict(condition=condition) if group.startswith("face-") else dict(perspective=condition == "perspective")
    record = dict(file=name + ".jpg", lang=lang, variant=group, font=os.path.basename(pair[0]), width=width,
                  angle=round(angle, 2), lines=lines, **light_of, **truth)
    return name, data, record


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--per-group", type=int, default=12, help="photos in each group (as many of each language)")
    ap.add_argument("--seed", type=int, default=62)
    ap.add_argument("--jobs", type=int, default=1, help="photos made at once")
    ap.add_argument("--only", nargs="*", type=int, help="indices to make")
    ap.add_argument("--faces", nargs="*", help="font files (REGULAR[,BOLD]) to set every table in")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    font_list = make_labels.fonts()
    faces = make_labels.face_pairs(args.faces, "make_layout_labels") if args.faces else None
    wanted = args.only if args.only else list(range(args.per_group * len(GROUPS)))
    make_labels.write_set(args.out, args.jobs, [(make, i, args.seed, font_list, faces) for i in wanted])


if __name__ == "__main__":
    main()
