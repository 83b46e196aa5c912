#!/usr/bin/python3
"""Photos of nutrition tables held and printed in the ways the layout set leaves out: turned a
quarter or half turn in the photo, light print on a dark or tinted ground, the paragraph form,
one column of grams beside a %RI column, kJ with a dot for thousands, and rows bowed round a
bottle. Made with Pillow, never by the reading code; the faces are ones no other set uses.

    make_form_labels.py OUT [--per-group N] [--seed S] [--jobs J] [--only INDEX ...]
                        [--faces REGULAR[,BOLD] ...]

--faces sets every table in the faces given instead (font files, a bold one for the headings
after a comma), to try the same groups in faces the reader has never been tried on.

Writes OUT/<name>.jpg and OUT/labels.json in make_labels.py's form. Each record's "variant"
names its group:

  turned-90, turned-180, turned-270
                 a plain table, the whole photo turned by that many degrees clockwise, with no
                 EXIF orientation (the pack held sideways or upside down)
  light-on-dark  white or pale print on black, dark grey or navy
  light-on-tint  white or pale print on a coloured ground (green, red, blue, brown, ...)
  paragraph      the values as running text, wrapped over lines: "Per 100 g: energy 1046 kJ /
                 250 kcal; fat 9.0 g, of which saturates 3.5 g; carbohydrate 31 g, ..."
  ri-100         the per 100 g column beside a %RI column ("per 100 g | %RI*")
  ri-portion     a portion's column beside a %RI column ("Per bar (40 g) | %RI*")
  dot-thousands  a plain table whose kJ figure has a dot for thousands ("1.046 kJ"), in
                 Dutch, German, French, Italian and Spanish
  bowed          a plain table whose rows bend by 5 to 10 % of its height, as round a bottle

Photo INDEX is of group INDEX % (number of groups); of each group's photos, the first six of
every twelve are sharp (no blur, JPEG 85 to 95; the record's "sharp") and the next six soft
(blur 0.6 to 1.5 px, JPEG 50 to 85, some in uneven light). Widths are 1200 to 4000 pixels
("width", before a turn). The truth keys are make_labels.py's; "turn" gives the turned groups'
degrees. Each photo is made from its own random generator, so --only gives the same pictures
as a whole run.
"""
import argparse
import math
import os
import random
import re
import sys

from PIL import Image, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_labels  # noqa: E402
import make_layout_labels  # noqa: E402

LANGS = make_labels.LANGS
WORDS = make_labels.WORDS

GROUPS = ["turned-90", "turned-180", "turned-270", "light-on-dark", "light-on-tint", "paragraph", "ri-100",
          "ri-portion", "dot-thousands", "bowed"]
DOT_LANGS = ["nl", "de", "fr", "it", "es"]

# (regular, heading) faces no other set uses: fonts-go, fonts-cabin, fonts-karla, fonts-oxygen,
# fonts-paratype, fonts-b612, fonts-crosextra-caladea and fonts-hack.
FACES = [
    ("fonts-go/Go-Regular.ttf", "fonts-go/Go-Bold.ttf"),
    ("opentype/cabin/Cabin-Regular.otf", "opentype/cabin/Cabin-Bold.otf"),
    ("truetype/karla/Karla-Regular.otf", "truetype/karla/Karla-Bold.otf"),
    ("truetype/oxygen/Oxygen-Sans.ttf", "truetype/oxygen/Oxygen-Sans-Bold.ttf"),
    ("truetype/paratype/PTS55F.ttf", "truetype/paratype/PTS75F.ttf"),  # PT Sans
    ("truetype/paratype/PTN57F.ttf", "truetype/paratype/PTN77F.ttf"),  # PT Sans Narrow
    ("opentype/b612/B612-Regular.otf", "opentype/b612/B612-Bold.otf"),
    ("truetype/crosextra/Caladea-Regular.ttf", "truetype/crosextra/Caladea-Bold.ttf"),
    ("truetype/hack/Hack-Regular.ttf", "truetype/hack/Hack-Bold.ttf"),
]

# The %RI column's heading, and the reference intakes it is worked out from.
RI_HEADING = {
    "en": ["%RI*", "% RI*", "%RI"], "nl": ["%RI*", "% RI*"], "de": ["%RM*", "% RM*"],
    "fr": ["%AR*", "% AR*"], "it": ["%AR*", "% AR*"], "es": ["%IR*", "% IR*"],
}
RI = dict(kcal=2000, fat=70, sat=20, carbs=260, sugars=90, protein=50, salt=6)

# The paragraph's opening ("{}": the basis) and how a sub-nutrient is introduced.
PARAGRAPH = {
    "en": dict(basis=["Per 100 g", "Typical values per 100 g"], sat=["of which saturates"],
               sugars=["of which sugars"]),
    "nl": dict(basis=["Per 100 g", "Voedingswaarde per 100 g"], sat=["waarvan verzadigde vetzuren", "waarvan verzadigd"],
               sugars=["waarvan suikers"]),
    "de": dict(basis=["Pro 100 g", "Nährwerte je 100 g"], sat=["davon gesättigte Fettsäuren"],
               sugars=["davon Zucker"]),
    "fr": dict(basis=["Pour 100 g", "Valeurs moyennes pour 100 g"], sat=["dont acides gras saturés"],
               sugars=["dont sucres"]),
    "it": dict(basis=["Per 100 g", "Valori medi per 100 g"], sat=["di cui acidi grassi saturi"],
               sugars=["di cui zuccheri"]),
    "es": dict(basis=["Por 100 g", "Valores medios por 100 g"], sat=["de las cuales saturadas"],
               sugars=["de los cuales azúcares"]),
}

DARK_GROUNDS = [(0, 0, 0), (25, 25, 28), (18, 28, 60), (40, 40, 40)]
TINTED_GROUNDS = [(20, 95, 50), (160, 30, 35), (30, 65, 150), (110, 62, 25), (95, 35, 110), (0, 110, 130)]
LIGHT_INKS = [(255, 255, 255), (245, 242, 230), (250, 245, 200), (235, 235, 235)]


def face_paths():
    out = []
    for pair in FACES:
        paths = tuple(os.path.join("/usr/share/fonts", p) for p in pair)
        if all(os.path.exists(p) for p in paths):
            out.append(paths)
    if not out:
        sys.exit("make_form_labels: none of its faces is installed (scripts/setup installs them)")
    return out


def pct(value, ri):
    p = 100 * value / ri
    return "<1%" if p < 1 else f"{round(p)}%"


def ri_table(rng, lang, portion_only):
    """A column of grams (per 100 g, or one portion's) beside a %RI column."""
    w = WORDS[lang]
    comma = w["comma"]
    v = make_labels.values(rng)
    grams_of_portion = rng.choice([25, 30, 40, 45, 50, 60, 125, 150, 200, 250])
    f = grams_of_portion / 100 if portion_only else 1.0
    kcal = round(9 * v["fat"] + 4 * v["carbs"] + 4 * v["protein"] + 2 * v["fibre"])
    kj = round(kcal * 4.184)
    k, j = round(kcal * f), round(kj * f)
    space = rng.random() < 0.5
    shown = {}

    def cell(key):
        text, truth = make_labels.grams(v[key] * f, comma, rng)
        shown[key] = truth
        p = pct(v[key] * f, RI[key]) if key in RI else ""
        return text, p.replace("%", " %") if space else p

    e = rng.choice(w["energy"])
    rows = []
    if rng.random() < 0.5:
        rows.append((e, f"{j} kJ / {k} kcal", pct(k, RI["kcal"])))
    else:
        rows.append((e, f"{j} kJ", ""))
        rows.append(("", f"{k} kcal", pct(k, RI["kcal"])))
    rows.append((rng.choice(w["fat"]), *cell("fat")))
    rows.append((rng.choice(w["sat"]), *cell("sat")))
    rows.append((rng.choice(w["carbs"]), *cell("carbs")))
    rows.append((rng.choice(w["sugars"]), *cell("sugars")))
    if rng.random() < 0.5:
        rows.append((rng.choice(w["fibre"]), make_labels.grams(v["fibre"] * f, comma, rng)[0], ""))
    rows.append((rng.choice(w["protein"]), *cell("protein")))
    salt = v["salt"] * f
    rows.append((rng.choice(w["salt"]), f"{make_labels.num(salt, comma, 2)} g", pct(salt, RI["salt"])))
    ri = rng.choice(RI_HEADING[lang])
    values = dict(kcal=float(k), protein=shown["protein"], carbs=shown["carbs"], fat=shown["fat"])
    if portion_only:
        head = rng.choice(make_layout_labels.PORTION_ONLY[lang]).format(grams_of_portion)
        truth = dict(kcal=None, protein=None, carbs=None, fat=None, portion=values, serving=float(grams_of_portion))
    else:
        head = rng.choice(w["per100"])
        truth = dict(values, portion=None, serving=None)
    return (rng.choice(w["title"]), head, ri), rows, truth


def dot_table(rng, lang):
    """A plain table with kJ of 1,000 or more, written with a dot for thousands."""
    for _ in range(200):
        header, rows, truth = make_labels.table(rng, lang)
        if truth["kcal"] >= 240 and any("kJ" in c for c in rows[0] if c):
            break
    thousands = re.compile(r"(?<![\d.,])(\d)(\d{3})(?![\d,])")
    energy = 2 if rows[1][0] == "" else 1
    rows = [tuple(thousands.sub(r"\1.\2", c) if c and i > 0 else c for i, c in enumerate(r)) if n < energy else r
            for n, r in enumerate(rows)]
    return header, rows, truth


def paragraph_card(rng, lang, pair, size, ink, paper):
    """The values as running text under a title, wrapped to a width of 24 to 40 letters."""
    w = WORDS[lang]
    p = PARAGRAPH[lang]
    comma = w["comma"]
    v = make_labels.values(rng)
    kcal = round(9 * v["fat"] + 4 * v["carbs"] + 4 * v["protein"] + 2 * v["fibre"])
    kj = round(kcal * 4.184)
    shown = {}

    def g(key):
        text, truth = make_labels.grams(v[key], comma, rng)
        shown[key] = truth
        return text.replace(" ", "\u00a0")  # a figure keeps its unit on its line

    lower = rng.random() < 0.5
    name = (lambda s: s[0].lower() + s[1:] if lower and not s.isupper() else s)
    fat = [f"{name(rng.choice(w['fat']))} {g('fat')}", f"{rng.choice(p['sat'])} {g('sat')}"]
    carbs = [f"{name(rng.choice(w['carbs']))} {g('carbs')}", f"{rng.choice(p['sugars'])} {g('sugars')}"]
    parts = [f"{name(rng.choice(w['energy']))} {kj}\u00a0kJ\u00a0/ {kcal}\u00a0kcal", ", ".join(fat), ", ".join(carbs)]
    if rng.random() < 0.5:
        parts.append(f"{name(rng.choice(w['fibre']))} {g('fibre')}")
    parts.append(f"{name(rng.choice(w['protein']))} {g('protein')}")
    parts.append(f"{name(rng.choice(w['salt']))} {make_labels.num(v['salt'], comma, 2)}\u00a0g")
    text = f"{rng.choice(p['basis'])}: " + "; ".join(parts) + "."
    width = rng.randint(24, 40)
    lines, current = [], ""
    for word in text.split(" "):
        if current and len(current) + 1 + len(word) > width:
            lines.append(current)
            current = word
        else:
            current = f"{current} {word}" if current else word
    lines.append(current)
    lines = [x.replace("\u00a0", " ") for x in lines]
    title = rng.choice(w["title"])
    pad = int(size * rng.uniform(0.5, 0.9))
    line = int(size * rng.uniform(1.25, 1.5))
    card = make_labels.draw_card(rng, (title,), [(x,) for x in lines], pair, size, pad, line, ink, paper,
                                 rules=0, rule_at=0.15, head_rule=max(2, size // 10), indent=False, names_left=True)
    truth = dict(kcal=float(kcal), protein=shown["protein"], carbs=shown["carbs"], fat=shown["fat"], portion=None,
                 serving=None)
    return card, [title] + lines, truth


def bow(rng, card, paper):
    """The card bent as round a bottle seen a little from above or below: each row an arc whose
    middle stands 5 to 10 % of the card's height above (or below) its ends, and the sides
    narrowed as a cylinder turns them away."""
    w, h = card.size
    depth = h * rng.uniform(0.05, 0.10)
    sign = rng.choice([-1, 1])
    margin = int(math.ceil(depth)) + 2
    out_h = h + 2 * margin
    spread = rng.uniform(0.5, 0.8)  # the part of the half-circle the card covers
    strips = 48
    mesh = []

    def source_x(u):  # u in [0, 1] across the output: where on the flat card it shows
        a = (u * 2 - 1) * spread * math.pi / 2
        return (math.sin(a) / math.sin(spread * math.pi / 2) + 1) / 2 * w

    def drop(u):
        t = u * 2 - 1
        return sign * depth * (1 - t * t)

    for i in range(strips):
        u0, u1 = i / strips, (i + 1) / strips
        x0, x1 = round(u0 * w), round(u1 * w)
        sx0, sx1 = source_x(u0), source_x(u1)
        d0, d1 = drop(u0) - margin, drop(u1) - margin
        quad = (sx0, d0, sx0, d0 + out_h, sx1, d1 + out_h, sx1, d1)
        mesh.append(((x0, 0, x1, out_h), quad))
    return card.transform((w, out_h), Image.MESH, mesh, Image.BICUBIC, fillcolor=paper)


def make(index, seed, faces):
    group = GROUPS[index % len(GROUPS)]
    rng = random.Random(seed * 1000003 + index)
    round_ = index // len(GROUPS)
    lang = (DOT_LANGS if group == "dot-thousands" else LANGS)[round_ % (5 if group == "dot-thousands" else 6)]
    sharp = (round_ // 6) % 2 == 0
    pair = rng.choice(faces)
    size = rng.randint(34, 46)
    pad = int(size * rng.uniform(0.5, 0.9))
    line = int(size * rng.uniform(1.35, 1.7))
    if group == "light-on-dark":
        ink, paper = rng.choice(LIGHT_INKS), rng.choice(DARK_GROUNDS)
    elif group == "light-on-tint":
        ink, paper = rng.choice(LIGHT_INKS), rng.choice(TINTED_GROUNDS)
    else:
        ink = rng.choice([(0, 0, 0), (20, 20, 20), (40, 30, 30), (10, 30, 70)])
        paper = rng.choice([(255, 255, 255), (250, 248, 240), (245, 245, 245), (255, 252, 235)])

    if group == "paragraph":
        card, lines, truth = paragraph_card(rng, lang, pair, size, ink, paper)
    else:
        if group.startswith("ri-"):
            header, rows, truth = ri_table(rng, lang, group == "ri-portion")
        elif group == "dot-thousands":
            header, rows, truth = dot_table(rng, lang)
        else:
            header, rows, truth = make_labels.table(rng, lang)
        card = make_labels.draw_card(rng, header, rows, pair, size, pad, line, ink, paper,
                                     rules=1 if rng.random() < 0.6 else 0, rule_at=0.15,
                                     head_rule=max(2, size // 10), indent=True, names_left=True)
        lines = [" ".join(x for x in header if x)] + [" ".join(x for x in r if x) for r in rows]
    if group == "bowed":
        card = bow(rng, card, paper)

    width = rng.randint(1200, 4000)
    height = round(width * 0.75)
    share = rng.uniform(0.45, 0.85)
    angle = rng.uniform(-3, 3)
    perspective = rng.random() < 0.5
    keystone = rng.uniform(0.03, 0.07) if perspective else rng.uniform(0, 0.01)
    scene = make_labels.package(rng, card, width, height, share, angle, keystone)
    uneven = not sharp and rng.random() < 0.4
    if uneven:
        scene = make_layout_labels.uneven(rng, scene)
    if sharp:
        blur, quality = 0.0, rng.randint(85, 95)
    else:
        blur, quality = round(rng.uniform(0.6, 1.5), 2), rng.randint(50, 85)
        scene = scene.filter(ImageFilter.GaussianBlur(blur))
    turn = int(group[len("turned-"):]) if group.startswith("turned-") else 0
    if turn:
        # Clockwise, as a pack held that way shows in a photo taken upright.
        scene = scene.transpose({90: Image.Transpose.ROTATE_270, 180: Image.Transpose.ROTATE_180,
                                 270: Image.Transpose.ROTATE_90}[turn])
    data = make_labels.jpeg(scene, quality)

    name = f"form-{index:03d}-{lang}-{group}"
    record = dict(file=name + ".jpg", lang=lang, variant=group, font=os.path.basename(pair[0]), width=width,
                  angle=round(angle, 2), turn=turn, sharp=sharp, blur=blur, quality=quality, perspective=perspective,
                  uneven=uneven, lines=lines, **truth)
    return name, data, record


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--per-group", type=int, default=12, help="photos in each group")
    ap.add_argument("--seed", type=int, default=68)
    ap.add_argument("--jobs", type=int, default=1, help="photos made at once")
    ap.add_argument("--only", nargs="*", type=int, help="indices to make")
    ap.add_argument("--faces", nargs="*", help="font files (REGULAR[,BOLD]) to set every table in")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    faces = make_labels.face_pairs(args.faces, "make_form_labels") if args.faces else face_paths()
    wanted = args.only if args.only else list(range(args.per_group * len(GROUPS)))
    make_labels.write_set(args.out, args.jobs, [(make, i, args.seed, faces) for i in wanted])


if __name__ == "__main__":
    main()
