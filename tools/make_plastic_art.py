#!/usr/bin/env python3
"""Draws the plastic-material level's pictures (content/art/plastic_*.svg).

Same style and rules as tools/make_art.py, whose drawing helpers it uses:
100 viewBox units = 1 world unit, one outline colour, no text.

    python3 tools/make_plastic_art.py [content_dir]   (writes content_dir/art; default: content/)
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_art as A  # noqa: E402
from make_art import OUT, W, circ, ell, g, line, lin_grad, path, poly, rect, shine, svg  # noqa: E402

# Compartment colours: bottles blue, cans yellow, paper green.
BLUE = ("#4fb0ff", "#2a84e0", "#9fd6ff")
YELLOW = ("#ffd43b", "#e8ae14", "#fff0a0")
GREEN = ("#5fd35f", "#3fae45", "#9bf08f")
WOOD = ("#d99a5e", "#b0723f", "#f0c48e")


# ---------------------------------------------------------------- the three kinds of waste

def bottle_body():
    """A chunky plastic bottle in a 90 x 130 box."""
    return (path("M8 54 Q8 38 26 32 L32 20 L58 20 L64 32 Q82 38 82 54 L82 112 Q82 124 70 124 L20 124"
                 " Q8 124 8 112Z", "#bfe6ff", 6)
            + rect(27, 4, 36, 20, 6, "#2a84e0", 5)
            + line(33, 10, 57, 10, 3, stroke="#9fd6ff")
            + rect(8, 66, 74, 30, 0, "#5fd35f", 5)
            + path("M20 80 Q32 72 44 80 Q56 88 70 80", None, 4, stroke=W)
            + path("M8 104 Q45 112 82 104", None, 4, stroke="#7fc4f0")
            + shine(22, 52, 6, 12, 0.8) + shine(22, 108, 5, 7, 0.7))


def can_body():
    """A drinks can in a 95 x 120 box."""
    return (path("M8 20 L87 20 L87 104 Q87 114 47.5 114 Q8 114 8 104Z", "#ff5d5d", 6)
            + ell(47.5, 20, 39.5, 11, "#e1e4ec", 6)
            + ell(47.5, 20, 28, 6, "#c9cdd8", 0)
            + rect(40, 8, 22, 10, 5, "#c9cdd8", 4)
            + path("M8 52 Q28 40 47.5 52 Q67 64 87 52 L87 74 Q67 86 47.5 74 Q28 62 8 74Z", W, 0)
            + path("M8 104 Q47.5 120 87 104", None, 4, stroke="#d93a3a")
            + shine(22, 62, 6, 26, 0.55))


def paper_body():
    """A cardboard box of old paper in a 115 x 100 box."""
    return (poly([(6, 30), (109, 30), (109, 94), (6, 94)], "#d99a5e", 6)
            + poly([(6, 30), (30, 8), (62, 22), (57.5, 30)], "#f0c48e", 5)
            + poly([(109, 30), (86, 8), (54, 22), (57.5, 30)], "#e8b277", 5)
            + rect(8, 16, 40, 16, 2, W, 4, extra='transform="rotate(-14 28 24)"')
            + line(14, 22, 40, 16, 3, stroke="#9aa0b4") + line(16, 27, 36, 22, 3, stroke="#9aa0b4")
            + rect(47, 30, 21, 64, 0, "#f3d28a", 0)
            + line(47, 30, 47, 94, 3, stroke="#c98a52") + line(68, 30, 68, 94, 3, stroke="#c98a52")
            + path("M20 60 L28 52 L36 60 M28 52 L28 74 M80 60 L88 52 L96 60 M88 52 L88 74", None, 4,
                   stroke="#8a5a2b")
            + poly([(6, 30), (109, 30), (109, 94), (6, 94)], None, 6))


KINDS = {  # picture, size (world units)
    "bottle": (bottle_body, 90, 130),
    "can": (can_body, 95, 120),
    "paper": (lambda: g(paper_body(), "scale(0.913 0.92)"), 105, 92),
}


def waste():
    for name, (body, w, h) in KINDS.items():
        svg(f"plastic_{name}", w, h, body())
    svg("plastic_label", 100, 100, circ(50, 50, 44, W, 6) + circ(50, 50, 36, None, 3, stroke="#e1e4ec"))


# ---------------------------------------------------------------- sorting screen

def yard():
    w, h = 1771, 1000
    sky, sky_def = A.sky(w, 620, "#7fd0ff", "#e2f6ff")
    body = sky + A.cloud(260, 90, 1.3) + A.cloud(760, 60, 1.0) + A.cloud(1380, 110, 1.4)
    body += A.sun(1620, 120, 60)
    # Trees over the wall, far away.
    for x, s in ((120, 1.1), (520, 0.9), (980, 1.2), (1200, 0.8), (1700, 1.0)):
        body += A.tree(x, 360, s, "#6fd66f")
    # A brick wall round the yard.
    body += rect(-10, 380, w + 20, 270, 0, "#e98f6a", 6)
    for j, y in enumerate(range(398, 640, 44)):
        off = 0 if j % 2 == 0 else 60
        body += "".join(line(x, y, x, y + 30, 4, stroke="#c76d4c") for x in range(off + 40, w, 120))
        body += line(0, y + 38, w, y + 38, 4, stroke="#c76d4c")
    body += rect(-10, 372, w + 20, 26, 8, "#f4b394", 6)
    # Yard floor.
    body += rect(-10, 640, w + 20, 370, 0, "#efe2c8", 6)
    for x in range(0, w, 180):
        body += line(x + 60, 660, x + 20, 1000, 4, stroke="#dccaa8")
    body += line(0, 760, w, 760, 4, stroke="#dccaa8") + line(0, 890, w, 890, 4, stroke="#dccaa8")
    # The sign over the bin: a board with the recycling mark.
    body += rect(445, 230, 16, 180, 6, WOOD[1], 5)
    body += rect(330, 140, 250, 130, 22, W, 7) + A.recycle(455, 205, 42, "#3fae45")
    svg("plastic_yard", w, h, body, sky_def)


def rack():
    """Four shelves between two posts; items stand on the planks."""
    w, h = 1050, 880
    body = rect(30, 10, w - 60, 800, 12, "#f6e7cb", 6)
    for x in range(150, w - 60, 120):
        body += line(x, 24, x, 796, 3, stroke="#ead5ae")
    for y in (160, 370, 580, 790):  # plank tops
        body += rect(18, y, w - 36, 28, 8, WOOD[0], 6) + line(30, y + 8, w - 30, y + 8, 3, stroke=WOOD[2])
        body += rect(40, y + 26, 18, 22, 4, WOOD[1], 4) + rect(w - 58, y + 26, 18, 22, 4, WOOD[1], 4)
    body += rect(0, 0, 40, 880, 10, WOOD[1], 6) + rect(w - 40, 0, 40, 880, 10, WOOD[1], 6)
    body += shine(20, 60, 6, 30, 0.4) + shine(w - 20, 60, 6, 30, 0.4)
    svg("plastic_rack", w, h, body)


def bin_parts():
    """Front and inside of the three-compartment bin, left to right: paper, cans, bottles."""
    cols = (GREEN, YELLOW, BLUE)
    w = 360
    front = ""
    for i, (base, dark, light) in enumerate(cols):
        x0 = 120 * i
        if i == 0:
            d = f"M{x0 + 4} 14 L{x0 + 120} 14 L{x0 + 120} 188 L{x0 + 30} 188 Q{x0 + 10} 188 {x0 + 8} 168Z"
        elif i == 2:
            d = f"M{x0} 14 L{x0 + 116} 14 L{x0 + 112} 168 Q{x0 + 110} 188 {x0 + 90} 188 L{x0} 188Z"
        else:
            d = f"M{x0} 14 L{x0 + 120} 14 L{x0 + 120} 188 L{x0} 188Z"
        front += path(d, base, 6)
        front += rect(x0 + 14, 150, 92, 14, 7, dark, 0, extra='opacity="0.5"')
        front += shine(x0 + 30, 40, 12, 6, 0.5)
    front += rect(0, 2, w, 26, 10, "#f6f7fb", 6)
    for x in (120, 240):
        front += line(x, 28, x, 188, 6)
    front += ell(50, 192, 26, 7, OUT, 0) + ell(310, 192, 26, 7, OUT, 0)
    svg("plastic_bin_front", w, 200, front)

    back = ""
    for i, (base, dark, light) in enumerate(cols):
        x0 = 120 * i
        back += rect(x0 + 3, 10, 114, 130, 0, dark, 6)
        back += rect(x0 + 12, 22, 96, 12, 6, base, 0, extra='opacity="0.6"')
    back += rect(0, 0, w, 20, 8, "#f6f7fb", 6)
    svg("plastic_bin_back", w, 120, back)


# ---------------------------------------------------------------- truck screen

def sky_far():
    w, h = 1771, 1000
    sky, sky_def = A.sky(w, h, "#6cc8ff", "#e6f8ff")
    body = sky + A.sun(260, 150, 70)
    for x, y, s in ((520, 80, 1.2), (980, 150, 0.9), (1380, 70, 1.5), (1650, 200, 0.8)):
        body += A.cloud(x, y, s)
    body += path("M0 470 Q300 360 620 440 Q980 330 1300 430 Q1560 380 1771 450 L1771 1000 L0 1000Z", "#a7e59a", 6)
    svg("plastic_sky", w, h, body, sky_def)


def street():
    """One tile of verge, road and pavement; the left and right edges match."""
    w, h = 1770, 600
    body = rect(-10, 0, w + 20, 150, 0, "#8be07a", 0)
    body += line(-10, 2, w + 10, 2, 6)
    rng = random.Random(3)
    for k in range(14):
        x = 70 + k * 118 + rng.uniform(-20, 20)
        body += circ(x, 60 + rng.uniform(-25, 25), 9, rng.choice(["#ffd43b", "#ff7eb6", "#ffffff"]), 3)
    body += rect(-10, 136, w + 20, 18, 0, "#c9cdd8", 0) + line(-10, 136, w + 10, 136, 5)
    body += rect(-10, 154, w + 20, 146, 0, "#5a6079", 0)
    body += "".join(rect(48 + 177 * k, 220, 80, 12, 6, "#f6f7fb", 0) for k in range(10))
    body += rect(-10, 300, w + 20, 22, 0, "#e1e4ec", 0) + line(-10, 300, w + 10, 300, 5)
    body += line(-10, 322, w + 10, 322, 4)
    body += rect(-10, 324, w + 20, 286, 0, "#d8dce6", 0)
    for k in range(15):
        body += line(59 + 118 * k, 330, 59 + 118 * k, 460, 4, stroke="#b9bfcf")
        body += line(118 * k, 468, 118 * k, 600, 4, stroke="#b9bfcf")
    body += line(-10, 464, w + 10, 464, 4, stroke="#b9bfcf")
    svg("plastic_street", w, h, body)


def props():
    def house(name, w, h, wall, roof, door):
        b = rect(14, h * 0.42, w - 28, h * 0.58 - 6, 8, wall, 6)
        b += poly([(4, h * 0.45), (w / 2, 8), (w - 4, h * 0.45)], roof, 7)
        b += rect(w / 2 - 28, h - 110, 56, 104, 10, door, 6) + circ(w / 2 + 14, h - 56, 5, OUT, 0)
        for x in (48, w - 100):
            b += rect(x, h * 0.5, 52, 52, 8, "#dff3ff", 6) + line(x + 26, h * 0.5, x + 26, h * 0.5 + 52, 4)
        svg(name, w, h, b)

    house("plastic_house_a", 260, 280, "#fff0a0", "#ff5d5d", "#4fb0ff")
    house("plastic_house_b", 300, 240, "#ffc2dc", "#7d55d9", "#5fd35f")
    svg("plastic_tree", 180, 260, A.tree(90, 150, 1.25))
    svg("plastic_lamp", 60, 300,
        rect(24, 40, 12, 256, 5, "#7c8aa5", 4) + rect(6, 8, 48, 40, 14, "#4a4660", 5)
        + ell(30, 40, 16, 8, "#fff0a0", 4) + rect(14, 286, 32, 12, 5, "#4a4660", 4))
    # The recycling plant the truck drives off to.
    b = rect(10, 150, 480, 244, 10, "#e1e4ec", 7)
    b += rect(330, 20, 60, 140, 8, "#c9cdd8", 6) + rect(330, 40, 60, 18, 0, "#ff5d5d", 0)
    b += rect(30, 240, 120, 150, 10, "#4a4660", 6) + "".join(line(30, y, 150, y, 4, stroke="#7c8aa5")
                                                           for y in range(260, 390, 22))
    b += circ(300, 270, 70, W, 7) + A.recycle(300, 270, 46, "#3fae45")
    b += rect(180, 170, 70, 50, 8, "#dff3ff", 6) + rect(400, 190, 70, 50, 8, "#dff3ff", 6)
    svg("plastic_plant", 500, 400, b)


def truck_parts():
    cab = (path("M10 210 L10 50 Q10 10 50 10 L130 10 Q160 10 175 40 L218 120 Q226 134 226 150 L226 210Z",
                "#4fb0ff", 7)
           + path("M96 28 L134 28 Q148 28 156 42 L190 110 L96 110Z", "#dff3ff", 6)
           + ell(126, 62, 8, 11, OUT, 0) + ell(158, 64, 8, 11, OUT, 0)
           + circ(129, 58, 3, W, 0) + circ(161, 60, 3, W, 0)
           + path("M124 84 Q142 98 166 86", None, 5)
           + rect(30, 40, 50, 150, 10, None, 5, stroke="#2a84e0")
           + rect(54, 120, 18, 8, 4, OUT, 0)
           + rect(200, 150, 26, 22, 6, "#ffd43b", 5)
           + shine(40, 26, 18, 7, 0.6))
    svg("plastic_truck_cab", 230, 220, cab)

    box = (rect(6, 20, 278, 164, 14, "#5fd35f", 7)
           + rect(6, 4, 278, 26, 10, "#3fae45", 6)
           + "".join(line(x, 40, x, 172, 5, stroke="#3fae45") for x in (40, 250))
           + A.recycle(145, 104, 48, W, 16)
           + shine(60, 48, 20, 6, 0.5))
    svg("plastic_truck_box", 290, 190, box)

    svg("plastic_truck_chassis", 600, 40,
        rect(4, 4, 592, 30, 12, "#9aa0b4", 6) + rect(4, 4, 40, 32, 8, "#c9cdd8", 5))

    wheel = (circ(50, 50, 45, "#4a4660", 6) + circ(50, 50, 24, "#c9cdd8", 5)
             + rect(44, 10, 12, 22, 5, "#ffd43b", 3)
             + "".join(circ(50 + 14 * dx, 50 + 14 * dy, 4, "#7c8aa5", 0)
                       for dx, dy in ((0, 1), (0.95, 0.31), (0.59, -0.81), (-0.59, -0.81), (-0.95, 0.31)))
             + circ(50, 50, 7, "#7c8aa5", 3))
    svg("plastic_wheel", 100, 100, wheel)


BUCKETS = {"red": "#ff5d5d", "blue": "#4fb0ff", "green": "#5fd35f", "yellow": "#ffd43b", "purple": "#a77bff"}


def buckets():
    for name, colour in BUCKETS.items():
        rng = random.Random(name)
        bits = ""
        for _ in range(22):
            x, y = rng.uniform(26, 94), rng.uniform(30, 46)
            bits += circ(x, y, rng.uniform(5, 8), rng.choice([colour, W, colour]), 2.5)
        b = (path("M24 20 Q60 -6 96 20", None, 6, stroke="#7c8aa5")
             + ell(60, 40, 44, 12, colour, 5) + bits
             + path("M14 40 L26 110 Q28 116 36 116 L84 116 Q92 116 94 110 L106 40 Q60 58 14 40Z", "#f6f7fb", 6)
             + path("M20 66 Q60 80 100 66", None, 8, stroke=colour)
             + shine(32, 74, 5, 18, 0.6))
        svg(f"plastic_bucket_{name}", 120, 120, b)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content"), "art")
    os.makedirs(out, exist_ok=True)
    A.FILES.clear()
    for fn in (waste, yard, rack, bin_parts, sky_far, street, props, truck_parts, buckets):
        fn()
    for name, text in sorted(A.FILES.items()):
        with open(os.path.join(out, name + ".svg"), "w") as fh:
            fh.write(text)
    print(f"{len(A.FILES)} files")


if __name__ == "__main__":
    main()
