#!/usr/bin/python3
"""Photos of printed nutrition tables, with what is printed on them, for the label reader's
test and benchmark. Made here with Pillow, never by the reading code, so a fault in that code
cannot hide in its own test pictures.

    make_labels.py OUT [--count N] [--seed S] [--jobs J] [--only INDEX ...]

Writes OUT/<name>.jpg for each photo and OUT/labels.json, a list of
{"file", "lang", "variant", "font", "kcal", "protein", "carbs", "fat", "portion", "serving",
"lines"}: the per-100 g values as printed (a printed "<0,5 g" counts as 0.5), the portion
column's values ({"kcal", ...}) and grams (both None when the table has no such column), and
the table's printed lines; the clean set's records also give "table", "angle" and "blur". A
reader's value is right when it is the printed one for the basis it reports.

Each photo is made from its own random generator (seed + index), so --only gives the same
pictures as a whole run. Languages, layouts, fonts and values vary at random; the variants
of the first COUNT photos are taken in turn: flat, tilted (2-8 degrees with perspective, on a
package in a room), blurred, JPEG quality 60, stored sideways with EXIF orientation 6, and
4000 x 3000 with the package small in the frame.

Then, from index 100, the clean set: a clean printed table filling a photo of about
900 x 1100, in each language, photographed level and turned by 1 to 6 degrees either way,
each sharp and lightly blurred (variant "clean"). The photos of one table differ only in the
turn and the blur, so what a turned photo loses against the level one shows at once. Its first
table is a plain English one (energy 250 kcal, fat 8.0 g, carbohydrate 30.0 g, protein 12.0 g,
DejaVu Sans at 32 pixels, ruled), the others vary.
"""
import argparse
import concurrent.futures
import io
import json
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

VARIANTS = ["flat", "tilt", "blur", "jpeg60", "exif6", "big"]
LANGS = ["en", "nl", "de", "fr", "it", "es"]

FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation",
             "/usr/share/fonts/opentype/inter"]
# (regular, bold) pairs; those not installed are left out.
FONT_PAIRS = [
    ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"),
    ("DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"),
    ("LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"),
    ("LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf"),
    ("LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf"),
    ("Inter-Regular.otf", "Inter-Bold.otf"),
    ("Inter-Medium.otf", "Inter-ExtraBold.otf"),
]

# Words as printed on labels in each language.
WORDS = {
    "en": dict(title=["Nutrition information", "Nutrition facts", "Typical values"],
               per100=["per 100 g", "100 g"], portion=["per portion ({} g)", "per serving ({} g)"],
               energy=["Energy"], fat=["Fat", "Total fat"], sat=["of which saturates", "- saturates"],
               carbs=["Carbohydrate", "Carbohydrates"], sugars=["of which sugars", "- sugars"],
               fibre=["Fibre"], protein=["Protein"], salt=["Salt"], comma=False),
    "nl": dict(title=["Voedingswaarde", "Voedingswaarden", "Gemiddelde voedingswaarde"],
               per100=["per 100 g", "100 g"], portion=["per portie ({} g)", "per portie van {} g"],
               energy=["Energie"], fat=["Vetten", "Vet"], sat=["waarvan verzadigd", "waarvan verzadigde vetzuren"],
               carbs=["Koolhydraten"], sugars=["waarvan suikers"], fibre=["Voedingsvezel", "Vezels"],
               protein=["Eiwitten", "Eiwit"], salt=["Zout"], comma=True),
    "de": dict(title=["Nährwerte", "Nährwertangaben", "Durchschnittliche Nährwerte"],
               per100=["pro 100 g", "je 100 g", "100 g"], portion=["pro Portion ({} g)", "je Portion {} g"],
               energy=["Energie", "Brennwert"], fat=["Fett"], sat=["davon gesättigte Fettsäuren", "davon gesättigte"],
               carbs=["Kohlenhydrate"], sugars=["davon Zucker"], fibre=["Ballaststoffe"],
               protein=["Eiweiß", "Eiweiss"], salt=["Salz"], comma=True),
    "fr": dict(title=["Valeurs nutritionnelles", "Informations nutritionnelles", "Valeurs moyennes"],
               per100=["pour 100 g", "100 g"], portion=["par portion ({} g)", "pour {} g"],
               energy=["Énergie", "Energie"], fat=["Matières grasses", "Lipides"],
               sat=["dont acides gras saturés", "dont saturés"], carbs=["Glucides"], sugars=["dont sucres"],
               fibre=["Fibres alimentaires", "Fibres"], protein=["Protéines"], salt=["Sel"], comma=True),
    "it": dict(title=["Valori nutrizionali", "Dichiarazione nutrizionale", "Valori medi"],
               per100=["per 100 g", "100 g"], portion=["per porzione ({} g)", "porzione da {} g"],
               energy=["Energia"], fat=["Grassi"], sat=["di cui acidi grassi saturi", "di cui saturi"],
               carbs=["Carboidrati"], sugars=["di cui zuccheri"], fibre=["Fibre"], protein=["Proteine"],
               salt=["Sale"], comma=True),
    "es": dict(title=["Información nutricional", "Valores medios"],
               per100=["por 100 g", "100 g"], portion=["por ración ({} g)", "por porción ({} g)"],
               energy=["Valor energético", "Energía"], fat=["Grasas"],
               sat=["de las cuales saturadas", "de las cuales: saturadas"],
               carbs=["Hidratos de carbono"], sugars=["de los cuales azúcares", "de los cuales: azúcares"],
               fibre=["Fibra alimentaria"], protein=["Proteínas"], salt=["Sal"], comma=True),
}


def fonts():
    out = []
    for regular, bold in FONT_PAIRS:
        paths = []
        for name in (regular, bold):
            found = [os.path.join(d, name) for d in FONT_DIRS if os.path.exists(os.path.join(d, name))]
            paths.append(found[0] if found else None)
        if paths[0] and paths[1]:
            out.append((paths[0], paths[1]))
    if not out:
        sys.exit("make_labels: no fonts found (install fonts-dejavu-core, fonts-liberation or fonts-inter)")
    return out


def num(value, comma, decimals=1):
    text = f"{value:.{decimals}f}"
    return text.replace(".", ",") if comma else text


def grams(value, comma, rng):
    """A gram value as printed, and what it stands for."""
    if value < 0.5:
        return ("<0,5 g" if comma else "<0.5 g"), 0.5
    if value >= 10 and rng.random() < 0.4:
        v = round(value)
        return f"{v} g", float(v)
    v = round(value, 1)
    return f"{num(v, comma)} g", v


def values(rng):
    def pick(*ranges):  # (weight, low, high)
        r = rng.random() * sum(x[0] for x in ranges)
        for weight, low, high in ranges:
            if r < weight:
                return rng.uniform(low, high)
            r -= weight
        return rng.uniform(ranges[-1][1], ranges[-1][2])

    fat = pick((1, 0.05, 0.45), (3, 0.5, 5), (4, 5, 38))
    carbs = pick((1, 0.1, 0.45), (3, 0.5, 12), (5, 12, 80))
    protein = pick((1, 0.05, 0.45), (4, 0.5, 4), (5, 4, 30))
    total = fat + carbs + protein
    if total > 95:  # a table of more than 100 g in 100 g is no table
        k = 95 / total
        fat, carbs, protein = fat * k, carbs * k, protein * k
    return dict(fat=fat, sat=fat * rng.uniform(0.1, 0.7), carbs=carbs, sugars=carbs * rng.uniform(0.05, 0.9),
                fibre=rng.uniform(0, 8), protein=protein, salt=rng.uniform(0.01, 2.5))


def energy_rows(rng, w, kj, kcal, pj, pk, both):
    """The energy's rows in one of the forms packs print it (per 100 g, and per portion when both)."""
    rows = []
    energy = rng.choice(["slash", "two", "pair", "pair_kcal_first", "kcal_only"])
    e = rng.choice(w["energy"])
    if energy == "slash":
        rows.append((e, f"{kj} kJ / {kcal} kcal", f"{pj} kJ / {pk} kcal" if both else None))
    elif energy == "two":
        rows.append((e, f"{kj} kJ", f"{pj} kJ" if both else None))
        rows.append(("", f"{kcal} kcal", f"{pk} kcal" if both else None))
    elif energy == "pair":
        rows.append((f"{e} kJ/kcal", f"{kj}/{kcal}", f"{pj}/{pk}" if both else None))
    elif energy == "pair_kcal_first":
        rows.append((f"{e} kcal/kJ", f"{kcal}/{kj}", f"{pk}/{pj}" if both else None))
    else:
        rows.append((f"{e} (kcal)", f"{kcal}", f"{pk}" if both else None))
    return rows


def table(rng, lang):
    """The printed lines of one table: (name, per-100 g text, per-portion text or None), and the
    truth: the per-100 g values, and "portion" (the portion column's values) and "serving" (its
    grams), None when the table prints no portion column."""
    w = WORDS[lang]
    comma = w["comma"]
    v = values(rng)
    portion = rng.choice([20, 25, 30, 40, 45, 50, 60, 125, 150, 200, 250])
    both = rng.random() < 0.75  # most tables also print a portion column
    f = portion / 100

    shown = {}
    portion_shown = {}
    rows = []

    def row(key, name):
        text, truth = grams(v[key], comma, rng)
        shown[key] = truth
        text_portion = None
        if both:
            text_portion, portion_shown[key] = grams(v[key] * f, comma, rng)
        rows.append((name, text, text_portion))

    kcal = round(9 * v["fat"] + 4 * v["carbs"] + 4 * v["protein"] + 2 * v["fibre"])
    kj = round(kcal * 4.184)
    pk, pj = round(kcal * f), round(kj * f)
    rows += energy_rows(rng, w, kj, kcal, pj, pk, both)
    row("fat", rng.choice(w["fat"]))
    rows.append((rng.choice(w["sat"]), grams(v["sat"], comma, rng)[0], grams(v["sat"] * f, comma, rng)[0] if both else None))
    row("carbs", rng.choice(w["carbs"]))
    rows.append((rng.choice(w["sugars"]), grams(v["sugars"], comma, rng)[0],
                 grams(v["sugars"] * f, comma, rng)[0] if both else None))
    if rng.random() < 0.5:
        rows.append((rng.choice(w["fibre"]), grams(v["fibre"], comma, rng)[0],
                     grams(v["fibre"] * f, comma, rng)[0] if both else None))
    row("protein", rng.choice(w["protein"]))
    salt = v["salt"]
    rows.append((rng.choice(w["salt"]), f"{num(salt, comma, 2)} g", f"{num(salt * f, comma, 2)} g" if both else None))

    header = (rng.choice(w["title"]), rng.choice(w["per100"]),
              rng.choice(w["portion"]).format(portion) if both else None)
    truth = dict(kcal=float(kcal), protein=shown["protein"], carbs=shown["carbs"], fat=shown["fat"],
                 portion=dict(kcal=float(pk), protein=portion_shown["protein"], carbs=portion_shown["carbs"],
                              fat=portion_shown["fat"]) if both else None,
                 serving=float(portion) if both else None)
    return header, rows, truth


def render(rng, header, rows, font_pair):
    """The table as printed on a package: a white (or cream) card with black (or dark) text."""
    size = rng.randint(34, 46)
    pad = int(size * rng.uniform(0.5, 0.9))
    line = int(size * rng.uniform(1.35, 1.7))
    rules = rng.random() < 0.6
    ink = rng.choice([(0, 0, 0), (20, 20, 20), (40, 30, 30), (10, 30, 70)])
    paper = rng.choice([(255, 255, 255), (250, 248, 240), (245, 245, 245), (255, 252, 235)])
    return draw_card(rng, header, rows, font_pair, size, pad, line, ink, paper,
                     rules=1 if rules else 0, rule_at=0.15, head_rule=max(2, size // 10), indent=True)


def draw_card(rng, header, rows, font_pair, size, pad, line, ink, paper, rules, rule_at, head_rule, indent,
              tracking=0, indented=(), names_left=False):
    """The card: a title line over a rule, the rows (with a rule `rules` pixels thick under each
    when not 0, and "of which" rows, and those whose index is in `indented`, indented when
    `indent`), in columns left or right aligned (drawn from rng; the names always left when
    `names_left`), inside a border. The heading and every row have one text (or None) a
    column; the first column holds the names. `tracking` pixels are added between letters (less
    than 0: letters closer than the font sets them, so that they touch)."""
    regular = ImageFont.truetype(font_pair[0], size)
    bold = ImageFont.truetype(font_pair[1], size)

    def width(text, font):
        if text is None:
            return 0
        if not tracking:
            return int(font.getlength(text))
        return int(sum(font.getlength(ch) for ch in text) + tracking * (len(text) - 1))

    def write(x, y, text, font):
        if not tracking:
            d.text((x, y), text, font=font, fill=ink)
            return
        for ch in text:
            d.text((x, y), ch, font=font, fill=ink)
            x += font.getlength(ch) + tracking

    columns = []  # each column's width; 0 for one with no text at all
    for i in range(len(header)):
        if header[i] is None and all(r[i] is None for r in rows):
            columns.append(0)
        else:
            columns.append(max(width(header[i], bold), max(width(r[i], regular) for r in rows)) +
                           (3 if i == 0 else 2) * pad)
    lefts = [sum(columns[:i]) for i in range(len(columns))]
    w = sum(columns) + pad
    h = line * (len(rows) + 1) + 2 * pad
    card = Image.new("RGB", (w, h), paper)
    d = ImageDraw.Draw(card)
    right_align = rng.random() < 0.5

    def cell(x, col_width, y, text, font):
        if text is None:
            return
        if right_align and x > pad:
            x = x + col_width - pad - width(text, font)
        write(x, y, text, font)

    y = pad
    cell(pad, columns[0], y, header[0], bold)
    for i in range(1, len(columns)):
        cell(lefts[i], columns[i], y, header[i], bold)
    y += line
    d.line([(pad // 2, y - line * rule_at), (w - pad // 2, y - line * rule_at)], fill=ink, width=head_rule)
    sub = ("of which", "waarvan", "davon", "dont", "di cui", "de l", "-")
    for number, r in enumerate(rows):
        name = r[0]
        x = pad + (size if indent and (name.startswith(sub) or number in indented) else 0)
        if names_left:
            write(x, y, name, regular)
        else:
            cell(x, columns[0], y, name, regular)
        for i in range(1, len(columns)):
            cell(lefts[i], columns[i], y, r[i], regular)
        y += line
        if rules:
            d.line([(pad // 2, y - line * rule_at), (w - pad // 2, y - line * rule_at)], fill=ink, width=rules)
    d.rectangle([(1, 1), (w - 2, h - 2)], outline=ink, width=max(2, size // 12))
    return card


def solve(a, b):
    """Gaussian elimination for a small dense system."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                k = m[r][c] / m[c][c]
                m[r] = [x - k * y for x, y in zip(m[r], m[c])]
    return [m[i][n] / m[i][i] for i in range(n)]


def perspective(src, dst):
    """Pillow's coefficients that map each point of dst (output) to src (input)."""
    a, b = [], []
    for (x, y), (u, v) in zip(dst, src):
        a.append([x, y, 1, 0, 0, 0, -u * x, -u * y]); b.append(u)
        a.append([0, 0, 0, x, y, 1, -v * x, -v * y]); b.append(v)
    return solve(a, b)


def background(rng, w, h):
    """A table top or a shelf, with uneven light."""
    base = rng.choice([(120, 90, 60), (90, 100, 110), (160, 150, 140), (60, 60, 70), (180, 170, 150)])
    full = (w, h)
    w, h = w // 8, h // 8  # drawn small and enlarged: it is out of focus anyway
    img = Image.new("RGB", (w, h), base)
    d = ImageDraw.Draw(img)
    for _ in range(12):
        x, y = rng.randint(0, w), rng.randint(0, h)
        r = rng.randint(w // 20, w // 4)
        c = tuple(max(0, min(255, ch + rng.randint(-25, 25))) for ch in base)
        d.ellipse([x - r, y - r, x + r, y + r], fill=c)
    return img.filter(ImageFilter.GaussianBlur(w / 80)).resize(full, Image.BILINEAR)


def light(rng, img):
    """A soft fall-off of light across the picture."""
    w, h = img.size
    small = Image.new("L", (16, 12))
    cx, cy = rng.uniform(0, 16), rng.uniform(0, 12)
    low = rng.uniform(0.6, 0.85)
    for y in range(12):
        for x in range(16):
            dist = math.hypot(x - cx, y - cy) / 20
            small.putpixel((x, y), int(255 * max(low, 1 - dist * (1 - low) * 2)))
    mask = small.resize((w, h), Image.BILINEAR)
    return Image.composite(img, Image.new("RGB", (w, h), (0, 0, 0)), mask)


def package(rng, card, w, h, card_share, angle, keystone):
    """The card on a coloured package in a scene of w x h, turned by angle degrees with some
    perspective; card_share is the card's width as a part of the scene's."""
    scene = background(rng, w, h)
    cw = w * card_share
    ch = cw * card.height / card.width
    if ch > h * 0.9:
        ch = h * 0.9
        cw = ch * card.width / card.height
    cx = w / 2 + rng.uniform(-0.1, 0.1) * (w - cw)
    cy = h / 2 + rng.uniform(-0.1, 0.1) * (h - ch)
    t = math.radians(angle)

    def place(dx, dy):
        return (cx + dx * math.cos(t) - dy * math.sin(t), cy + dx * math.sin(t) + dy * math.cos(t))

    k = keystone * cw
    corners = [place(-cw / 2 + k, -ch / 2), place(cw / 2 - k, -ch / 2), place(cw / 2, ch / 2), place(-cw / 2, ch / 2)]
    # The package: a larger coloured box around the card.
    colour = rng.choice([(200, 40, 40), (30, 110, 60), (230, 190, 40), (40, 70, 160), (240, 240, 230)])
    box = [place(-cw * 0.75, -ch * 0.8), place(cw * 0.75, -ch * 0.8), place(cw * 0.75, ch * 0.8), place(-cw * 0.75, ch * 0.8)]
    ImageDraw.Draw(scene).polygon(box, fill=colour)
    src = [(0, 0), (card.width, 0), (card.width, card.height), (0, card.height)]
    coeffs = perspective(src, corners)
    warped = card.transform((w, h), Image.PERSPECTIVE, coeffs, Image.BICUBIC)
    mask = Image.new("L", card.size, 255).transform((w, h), Image.PERSPECTIVE, coeffs, Image.BILINEAR)
    scene.paste(warped, (0, 0), mask)
    return light(rng, scene)


def jpeg(img, quality, exif=None):
    out = io.BytesIO()
    if exif is not None:
        img.save(out, "JPEG", quality=quality, exif=exif)
    else:
        img.save(out, "JPEG", quality=quality)
    return out.getvalue()


def make(index, seed, font_list):
    rng = random.Random(seed * 1000003 + index)
    lang = LANGS[index % len(LANGS)]
    variant = VARIANTS[(index // len(LANGS)) % len(VARIANTS)]
    font_pair = rng.choice(font_list)
    header, rows, truth = table(rng, lang)
    card = render(rng, header, rows, font_pair)

    if variant == "flat":
        scene = package(rng, card, 1600, 1200, rng.uniform(0.75, 0.9), 0, 0)
        data = jpeg(scene, 92)
    elif variant == "tilt":
        angle = rng.choice([-1, 1]) * rng.uniform(2, 8)
        scene = package(rng, card, 2000, 1500, rng.uniform(0.6, 0.8), angle, rng.uniform(0.01, 0.05))
        data = jpeg(scene, 88)
    elif variant == "blur":
        scene = package(rng, card, 1600, 1200, rng.uniform(0.7, 0.85), rng.uniform(-1.5, 1.5), 0.01)
        data = jpeg(scene.filter(ImageFilter.GaussianBlur(rng.uniform(1.2, 2.2))), 90)
    elif variant == "jpeg60":
        scene = package(rng, card, 1600, 1200, rng.uniform(0.7, 0.85), rng.uniform(-2, 2), 0.01)
        data = jpeg(scene, 60)
    elif variant == "exif6":
        scene = package(rng, card, 1600, 1200, rng.uniform(0.7, 0.85), rng.uniform(-2, 2), 0.01)
        exif = Image.Exif()
        exif[0x0112] = 6  # shown after a quarter turn clockwise
        data = jpeg(scene.transpose(Image.Transpose.ROTATE_90), 88, exif.tobytes())
    else:  # big
        angle = rng.uniform(-4, 4)
        scene = package(rng, card, 4000, 3000, rng.uniform(0.3, 0.42), angle, rng.uniform(0, 0.03))
        data = jpeg(scene, 85)

    name = f"label-{index:03d}-{lang}-{variant}"
    lines = [" ".join(x for x in header if x)] + [" ".join(x for x in r if x) for r in rows]
    record = dict(file=name + ".jpg", lang=lang, variant=variant, font=os.path.basename(font_pair[0]),
                  lines=lines, **truth)
    return name, data, record


CLEAN_FIRST = 100
CLEAN_TABLES = 6
CLEAN_ANGLES = [0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6]
CLEAN_BLURS = [False, True]
CLEAN_PER_TABLE = len(CLEAN_ANGLES) * len(CLEAN_BLURS)


def clean_indices():
    return range(CLEAN_FIRST, CLEAN_FIRST + CLEAN_TABLES * CLEAN_PER_TABLE)


def plain_english():
    """The plain English table: one column per 100 g, four values."""
    header = ("Nutrition information", "per 100 g", None)
    rows = [("Energy", "250 kcal", None), ("Fat", "8.0 g", None), ("Carbohydrate", "30.0 g", None),
            ("Protein", "12.0 g", None)]
    return header, rows, dict(kcal=250.0, protein=12.0, carbs=30.0, fat=8.0)


def clean_card(rng, header, rows, font_pair, rules, size=None, spacing=None):
    """A clean printed table: black on white, with or without a rule under every line."""
    size = size or rng.randint(36, 46)
    pad = int(size * rng.uniform(0.6, 0.9))
    line = int(size * (spacing or rng.uniform(1.5, 1.9)))
    return draw_card(rng, header, rows, font_pair, size, pad, line, (0, 0, 0), (255, 255, 255),
                     rules=2 if rules else 0, rule_at=0.2, head_rule=max(2, size // 12), indent=False)


def make_clean(index, seed, font_list):
    """One photo of the clean set: table (index - CLEAN_FIRST) // CLEAN_PER_TABLE at its slot's
    turn and blur. Every photo of a table draws the same table from the table's own generator."""
    number, slot = divmod(index - CLEAN_FIRST, CLEAN_PER_TABLE)
    angle = CLEAN_ANGLES[slot // len(CLEAN_BLURS)]
    blur = CLEAN_BLURS[slot % len(CLEAN_BLURS)]
    rng = random.Random(seed * 1000003 + 7919 * (number + 1))
    lang = LANGS[number % len(LANGS)]
    if number == 0:
        dejavu = [f for f in font_list if os.path.basename(f[0]) == "DejaVuSans.ttf"]
        font_pair = dejavu[0] if dejavu else font_list[0]
        header, rows, truth = plain_english()
        rules = True
        photo = (900, 1100)
    else:
        font_pair = rng.choice(font_list)
        header, rows, truth = table(rng, lang)
        rules = rng.random() < 0.6
        photo = (rng.randint(850, 1100), rng.randint(1000, 1300))
    w, h = photo
    if number == 0:
        # Printed at the photo's scale, 32-pixel type: its letters are smaller than most.
        card = clean_card(rng, header, rows, font_pair, rules, size=32, spacing=1.6)
    else:
        # The table fills the photo with a margin, at a scale that fits it turned by the largest
        # angle, the same for every photo of the table.
        card = clean_card(rng, header, rows, font_pair, rules)
        t = math.radians(max(abs(a) for a in CLEAN_ANGLES))
        turned_w = card.width * math.cos(t) + card.height * math.sin(t)
        turned_h = card.height * math.cos(t) + card.width * math.sin(t)
        scale = min(0.94 * w / turned_w, 0.94 * h / turned_h)
        card = card.resize((max(1, round(card.width * scale)), max(1, round(card.height * scale))), Image.LANCZOS)
    scene = Image.new("RGB", (w, h), (255, 255, 255))
    scene.paste(card, ((w - card.width) // 2, round((h - card.height) * rng.uniform(0.3, 0.5))))
    if angle:
        # Pillow turns counter-clockwise for a positive angle.
        scene = scene.rotate(angle, Image.BICUBIC, expand=False, fillcolor=(255, 255, 255))
    # Light blur: the slight softness of a hand-held photo.
    blur_radius = round(rng.uniform(0.8, 1.2), 2)
    if blur:
        scene = scene.filter(ImageFilter.GaussianBlur(blur_radius))
    data = jpeg(scene, 90)

    name = f"label-{index:03d}-{lang}-clean"
    lines = [" ".join(x for x in header if x)] + [" ".join(x for x in r if x) for r in rows]
    record = dict(file=name + ".jpg", lang=lang, variant="clean", font=os.path.basename(font_pair[0]),
                  table=number, angle=angle, blur=blur, lines=lines, **truth)
    return name, data, record


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--count", type=int, default=72, help="photos before the clean set")
    ap.add_argument("--seed", type=int, default=24)
    ap.add_argument("--jobs", type=int, default=1, help="photos made at once")
    ap.add_argument("--only", nargs="*", type=int, help="indices to make")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    font_list = fonts()
    wanted = args.only if args.only else list(range(min(args.count, CLEAN_FIRST))) + list(clean_indices())
    for i in wanted:
        if i >= CLEAN_FIRST and i not in clean_indices():
            sys.exit(f"make_labels: no photo {i}")
    write_set(args.out, args.jobs, [(make_clean if i >= CLEAN_FIRST else make, i, args.seed, font_list) for i in wanted])


def face_pairs(given, tool):
    """--faces arguments (REGULAR[,BOLD] font files) as (regular, heading) pairs."""
    pairs = []
    for one in given:
        regular, _, bold = one.partition(",")
        for path in (regular, bold or regular):
            if not os.path.exists(path):
                sys.exit(f"{tool}: {path} missing")
        pairs.append((regular, bold or regular))
    return pairs


def write_set(out, jobs, calls):
    """Makes the photos, each by a call (function, arguments...) that gives (name, JPEG data,
    record), `jobs` at once, and writes them and labels.json to `out`."""
    records = []
    with concurrent.futures.ProcessPoolExecutor(max(1, jobs)) as pool:
        made = [pool.submit(*call) for call in calls]
        for job in made:
            name, data, record = job.result()
            with open(os.path.join(out, name + ".jpg"), "wb") as f:
                f.write(data)
            records.append(record)
    with open(os.path.join(out, "labels.json"), "w", encoding="utf-8") as f:
        json.dump(records, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
