#!/usr/bin/env python3
"""Barcode photos for the scanner's tests and benchmark, made without the app's reading code.

Each photo is a 4000 x 3000 JPEG (quality 60) of a package lying on a table, with a code
encoded by zint printed small on it: tilted, in perspective, blurred, and some stored sideways
with an EXIF orientation of 6. The retail codes (EAN-13, EAN-8, UPC-A, UPC-E) are to be read;
the others (Code 128, QR, ITF-14) are to be ignored.

    make_barcodes.py OUTDIR [--count N] [--seed S] [--kinds ean13,qr,...] [--jobs J]

Writes OUTDIR/truth.tsv, one line per photo: file, kind, and the digits the app should give
(empty for a code to ignore). UPC-A is given as its 13-digit EAN form and UPC-E as its 8
digits, as the phone's reader gives them. The digits are drawn from the seed, so a run with
the same arguments makes the same photos.
"""
import argparse
import concurrent.futures
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 4000, 3000
JPEG_QUALITY = 60
# zint draws a module as 2 x scale pixels; drawn large, the resampling below gives soft edges.
ZINT_SCALE = 5

RETAIL = ("ean13", "ean8", "upca", "upce")
IGNORED = ("code128", "qr", "itf14")
# How often each kind comes up: mostly EAN-13, as on shop shelves.
WEIGHTS = {"ean13": 8, "ean8": 2, "upca": 2, "upce": 2, "code128": 1, "qr": 1, "itf14": 1}


def check_digit(digits):
    """The EAN/UPC check digit of the digits before it (weights 3, 1, ... from the right)."""
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(digits)))
    return str((10 - total % 10) % 10)


def upce_to_upca(ns_and_six):
    """The 11 digits of UPC-A (without check) that a UPC-E number system and 6 digits stand for."""
    ns, d = ns_and_six[0], ns_and_six[1:]
    last = d[5]
    if last in "012":
        body = d[0:2] + last + "0000" + d[2:5]
    elif last == "3":
        body = d[0:3] + "00000" + d[3:5]
    elif last == "4":
        body = d[0:4] + "00000" + d[4]
    else:
        body = d[0:5] + "0000" + last
    return ns + body


def upce_is_canonical(d):
    """Whether the 6 digits are the one UPC-E form of their UPC-A (encoders refuse the others)."""
    last = d[5]
    if last == "3":
        return d[2] >= "3"
    if last == "4":
        return d[3] != "0"
    if last >= "5":
        return d[4] != "0"
    return True


def digits(rng, n):
    return "".join(rng.choice("0123456789") for _ in range(n))


def make_code(rng, kind):
    """(zint symbology, data given to zint, expected payload or '')."""
    if kind == "ean13":
        body = rng.choice("123456789") + digits(rng, 11)  # a leading 0 would be a UPC-A
        return "EANX", body, body + check_digit(body)
    if kind == "ean8":
        body = digits(rng, 7)
        return "EANX", body, body + check_digit(body)
    if kind == "upca":
        body = rng.choice("0123456789") + digits(rng, 10)
        return "UPCA", body, "0" + body + check_digit(body)
    if kind == "upce":
        six = digits(rng, 6)
        while not upce_is_canonical(six):
            six = digits(rng, 6)
        ns = rng.choice("01")
        return "UPCE", ns + six, ns + six + check_digit(upce_to_upca(ns + six))
    if kind == "code128":
        return "CODE128", digits(rng, rng.choice((8, 12, 13))), ""
    if kind == "qr":
        body = rng.choice("123456789") + digits(rng, 11)
        return "QRCODE", body + check_digit(body), ""
    if kind == "itf14":
        body = digits(rng, 13)
        return "ITF14", body, ""
    raise ValueError(kind)


def exif_orientation_segment(orientation):
    """An APP1 segment holding a little-endian TIFF with one tag: Orientation."""
    tiff = b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", 1)
    tiff += struct.pack("<HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack("<I", 0)
    payload = b"Exif\x00\x00" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def with_orientation(jpeg, orientation):
    assert jpeg[:2] == b"\xff\xd8"
    return jpeg[:2] + exif_orientation_segment(orientation) + jpeg[2:]


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def rotate(point, centre, degrees):
    a = math.radians(degrees)
    x, y = point[0] - centre[0], point[1] - centre[1]
    return (centre[0] + x * math.cos(a) - y * math.sin(a), centre[1] + x * math.sin(a) + y * math.cos(a))


def make_photo(index, kind, seed, outdir):
    rng = random.Random(f"{seed}:{index}")
    symbology, data, expected = make_code(rng, kind)
    name = f"bc-{index:03d}-{kind}.jpg"
    with tempfile.TemporaryDirectory() as tmp:
        code_png = os.path.join(tmp, "code.png")
        zint = ["zint", "-b", symbology, "-d", data, "--scale", str(ZINT_SCALE), "-o", code_png]
        if symbology in ("EANX", "UPCA", "UPCE"):
            zint.append("--quietzones")
        run(zint)
        code_w, code_h = (int(v) for v in subprocess.run(
            ["identify", "-format", "%w %h", code_png], check=True, capture_output=True, text=True).stdout.split())

        # The printed size: a module of 3.2 to 5.5 pixels in the 4000-pixel photo, the code
        # about a tenth of the frame's width; a QR code's module is larger.
        modules = code_w / (2 * ZINT_SCALE)
        module_px = rng.uniform(3.2, 5.5) * (2.5 if symbology == "QRCODE" else 1)
        code_px_w = modules * module_px
        code_px_h = code_px_w * code_h / code_w
        # The package, a box several times the code's size, in a colour of its own.
        pkg_w = int(code_px_w * rng.uniform(2.2, 3.2))
        pkg_h = int(pkg_w * rng.uniform(0.6, 0.9))
        hue = rng.randrange(360)
        colour = f"hsl({hue},{rng.randrange(40, 90)}%,{rng.randrange(30, 60)}%)"
        stripe = f"hsl({(hue + 150) % 360},70%,{rng.randrange(20, 75)}%)"
        label_x = int(rng.uniform(0.05, 0.95) * (pkg_w - code_px_w - 40)) + 20
        label_y = int(rng.uniform(0.35, 0.95) * (pkg_h - code_px_h - 40)) + 20
        pkg_png = os.path.join(tmp, "pkg.png")
        run(["convert", "-size", f"{pkg_w}x{pkg_h}", f"xc:{colour}",
             "-fill", stripe, "-draw", f"rectangle 0,{int(pkg_h * 0.1)} {pkg_w},{int(pkg_h * 0.22)}",
             "-fill", "white", "-font", "DejaVu-Sans-Bold", "-pointsize", str(int(pkg_h * 0.09)),
             "-annotate", f"+{int(pkg_w * 0.06)}+{int(pkg_h * 0.08)}", rng.choice(
                 ("CRUNCHY OATS", "Tomato Soup", "Dark Chocolate", "Muesli", "Pasta Fusilli", "Peanut Butter")),
             "(", code_png, "-resize", f"{int(code_px_w)}x{int(code_px_h)}!", ")",
             "-geometry", f"+{label_x}+{label_y}", "-composite", pkg_png])

        # Where the package lies: turned (mostly upright), tilted a few degrees, and seen at a
        # slant, each corner moved on its own.
        turn = rng.choices((0, 90, 180, 270), weights=(6, 2, 1, 1))[0]
        tilt = rng.uniform(-8, 8)
        angle = turn + tilt
        span_w, span_h = (pkg_w, pkg_h) if turn in (0, 180) else (pkg_h, pkg_w)
        cx = rng.uniform(span_w / 2 + 150, WIDTH - span_w / 2 - 150)
        cy = rng.uniform(span_h / 2 + 150, HEIGHT - span_h / 2 - 150)
        corners = [(0, 0), (pkg_w, 0), (pkg_w, pkg_h), (0, pkg_h)]
        jitter = 0.06 * min(pkg_w, pkg_h)
        moved = []
        for x, y in corners:
            px, py = rotate((x - pkg_w / 2 + cx, y - pkg_h / 2 + cy), (cx, cy), angle)
            moved.append((px + rng.uniform(-jitter, jitter), py + rng.uniform(-jitter, jitter)))
        pairs = " ".join(f"{x},{y} {mx:.1f},{my:.1f}" for (x, y), (mx, my) in zip(corners, moved))

        # The table: a gradient with a few shapes, and the sensor's noise over everything.
        table = [f"hsl({rng.randrange(360)},{rng.randrange(5, 30)}%,{rng.randrange(25, 70)}%)" for _ in range(2)]
        shapes = []
        for _ in range(6):
            x, y = rng.randrange(WIDTH), rng.randrange(HEIGHT)
            r = rng.randrange(100, 500)
            shapes += ["-fill", f"hsl({rng.randrange(360)},30%,{rng.randrange(20, 80)}%)",
                       "-draw", f"ellipse {x},{y} {r},{int(r * 0.7)} 0,360"]
        blur = rng.uniform(0.6, 1.8)
        upright_jpg = os.path.join(tmp, "photo.jpg")
        # The grain from the seed too (ImageMagick seeds its noise from the clock otherwise), on
        # one thread, so a seed always makes the same photo.
        run(["convert", "-limit", "thread", "1", "-seed", str(rng.randrange(1, 2**31)),
             "-size", f"{WIDTH}x{HEIGHT}", f"gradient:{table[0]}-{table[1]}", *shapes,
             # Only the package is blurred and grained: the table is smooth, and the whole frame
             # would cost ten times as long.
             "(", pkg_png, "-alpha", "set", "-virtual-pixel", "transparent", "+distort", "Perspective", pairs,
             "-blur", f"0x{blur:.2f}", "-channel", "RGB", "-attenuate", "0.4", "+noise", "Gaussian", "+channel", ")",
             "-background", "none", "-layers", "flatten",
             "-strip", "-quality", str(JPEG_QUALITY), "-sampling-factor", "2x2",
             *(["-rotate", "-90"] if index % 3 == 2 else []), upright_jpg])
        with open(upright_jpg, "rb") as f:
            jpeg = f.read()
    # Every third photo is stored sideways; its EXIF tag says to turn it back.
    if index % 3 == 2:
        jpeg = with_orientation(jpeg, 6)
    with open(os.path.join(outdir, name), "wb") as f:
        f.write(jpeg)
    return name, kind, expected


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("outdir")
    parser.add_argument("--count", type=int, default=60)
    parser.add_argument("--seed", type=int, default=24)
    parser.add_argument("--kinds", default="", help="comma-separated kinds, in turn (default: a weighted mix)")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)

    rng = random.Random(args.seed)
    if args.kinds:
        chosen = args.kinds.split(",")
        unknown = [k for k in chosen if k not in WEIGHTS]
        if unknown:
            parser.error("unknown kinds: " + ", ".join(unknown))
        kinds = [chosen[i % len(chosen)] for i in range(args.count)]
    else:
        names = list(WEIGHTS)
        kinds = rng.choices(names, weights=[WEIGHTS[n] for n in names], k=args.count)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        rows = list(pool.map(lambda ik: make_photo(ik[0], ik[1], args.seed, args.outdir), enumerate(kinds)))
    with open(os.path.join(args.outdir, "truth.tsv"), "w") as f:
        for row in rows:
            f.write("\t".join(row) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
