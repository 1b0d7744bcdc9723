#!/usr/bin/env python3
"""Draws the pictures of the plastic grinder (grinder_*) and the tool-drag
level (tooldrag_*), in the style and with the helpers of tools/make_art.py.

    python3 tools/make_grinder_art.py [content_dir]      (writes content_dir/art; default: content)
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_art as A  # noqa: E402
from make_art import OUT, W, PAL, f, rect, circ, ell, path, poly, line, g, lin_grad, shine  # noqa: E402

FILES = {}

# Melted plastic: one bright colour from the bowl to the boxes.
MELT = ("#34d1c9", "#1fa8a1", "#a6f3ee")
BITS = ["#ff5d5d", "#4fb0ff", "#ffd43b", "#5fd35f", "#ff7eb6", "#a77bff", "#ffa531", "#ffffff"]
STEEL = ("#c9cdd8", "#9aa1b5", "#eef0f5")


def svg(name, w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    FILES[name] = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                   f'viewBox="0 0 {w} {h}">{d}{body}</svg>\n')


def bits(rng, x0, y0, x1, y1, n, rmin=6, rmax=11, sw=3):
    """Scattered chips of ground plastic."""
    out = ""
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        r = rng.uniform(rmin, rmax)
        a = rng.uniform(0, 180)
        out += g(rect(-r, -r * 0.6, 2 * r, 1.2 * r, r * 0.35, rng.choice(BITS), sw),
                 f"translate({f(x)} {f(y)}) rotate({f(a)})")
    return out


def bolt(x, y, r=7):
    return circ(x, y, r, STEEL[1], 3) + line(x - r * 0.5, y, x + r * 0.5, y, 2.5)


# ======================================================================= backgrounds

def factory_wall(w, h, floor_y, windows):
    sk, d = A.sky(w, h, "#e8f1ff", "#d3e2f7", gid="wall")
    body = sk
    # Big windows with sky, clouds and a sun.
    for i, x in enumerate(windows):
        body += rect(x, 90, 300, 240, 24, "#9fd6ff", 8)
        body += A.cloud(x + 90, 170, 0.7) + (A.sun(x + 230, 150, 30) if i % 2 == 0 else A.cloud(x + 220, 250, 0.5))
        body += line(x + 150, 90, x + 150, 330, 8) + line(x, 210, x + 300, 210, 8)
    # Pipes along the top, a stripe along the wall.
    body += rect(0, 30, w, 26, 13, "#ffa531", 6) + rect(0, 380, w, 30, 0, "#bcd0ee", 0)
    for x in range(160, w, 420):
        body += rect(x, 20, 40, 46, 8, "#e57f12", 5)
    for x in range(100, w, 700):
        body += g(circ(0, 0, 40, "#ffffff", 6) + A.recycle(0, 0, 26, "#3fae45", 10), f"translate({x + 250} 470)")
    # Floor: warm tiles with a skirting line.
    body += rect(0, floor_y, w, h - floor_y, 0, "#f2d49b", 0) + rect(0, floor_y - 8, w, 22, 6, "#c98a52", 6)
    for x in range(0, w, 160):
        body += line(x, floor_y + 14, x - 60, h, 4, "#e0b879")
    return body, d


def backgrounds():
    body, d = factory_wall(1770, 1000, 780, [120, 700, 1300])
    svg("grinder_bg", 1770, 1000, body, d)
    # One bay of the filling hall, tiled along the belt: it repeats without a seam.
    w = 600
    sk, d2 = A.sky(w, 1000, "#e8f1ff", "#d3e2f7", gid="bay")
    body = (sk + rect(150, 90, 300, 240, 24, "#9fd6ff", 8) + A.cloud(240, 170, 0.7) + A.cloud(370, 250, 0.5)
            + line(300, 90, 300, 330, 8) + line(150, 210, 450, 210, 8)
            + rect(-20, 30, w + 40, 26, 13, "#ffa531", 6) + rect(60, 20, 40, 46, 8, "#e57f12", 5)
            + rect(0, 380, w, 30, 0, "#bcd0ee", 0)
            + g(circ(0, 0, 40, "#ffffff", 6) + A.recycle(0, 0, 26, "#3fae45", 10), "translate(300 480)")
            + rect(0, 780, w, 220, 0, "#f2d49b", 0) + rect(-20, 772, w + 40, 22, 6, "#c98a52", 6)
            + "".join(line(x, 794, x - 60, 1000, 4, "#e0b879") for x in range(0, w + 150, 150))
            + rect(-20, 862, w + 40, 18, 9, "#9aa1b5", 5)  # the machine's floor track
            + "".join(rect(x, 859, 14, 24, 4, "#6b7184", 0) for x in range(40, w, 120)))
    svg("grinder_bg_belt", w, 1000, body, d2)

    # Tool-drag yard: sky, a road for the truck, a paved yard for the belt.
    tw, th = 1770, 1000
    sk, d = A.sky(tw, th, "#7fd3ff", "#e6f8ff")
    body = (sk + A.cloud(260, 110, 1.2) + A.cloud(1000, 70, 0.9) + A.sun(1600, 110, 60)
            + A.hills(tw, 330, "#9be88a", "#6fd66f").replace("L1770 1000L0 1000Z", "L1770 600L0 600Z")
            + A.tree(80, 330, 0.9) + A.tree(1200, 300, 0.8, "#4cc65a") + A.bush(700, 390, 1.0))
    # Road with the kerb for the bins at y 3.9 units from the top (world y about 0.4 .. 1.0).
    body += rect(0, 395, tw, 120, 0, "#7a8096", 6) + rect(0, 390, tw, 18, 6, "#e3e6ee", 5)
    body += "".join(rect(x, 450, 70, 12, 6, "#ffffff", 0) for x in range(40, tw, 160))
    # Paved yard.
    body += rect(0, 515, tw, 485, 0, "#e9d8b8", 6)
    for y in range(590, 1000, 90):
        body += line(0, y, tw, y, 3, "#d6c096")
    for j, y in enumerate(range(515, 1000, 90)):
        for x in range(60 + (j % 2) * 80, tw, 160):
            body += line(x, y, x, y + 90, 3, "#d6c096")
    svg("tooldrag_bg", tw, th, body, d)


# ======================================================================= grinding screen

def grinder():
    # Grinder body: 5.6 x 5.0; its top edge is the picture's (the hopper sits on it), the
    # outlet chute sticks out low on the right.
    b = (rect(10, 10, 510, 460, 40, "#5fb8ff", 9)
         + rect(30, 28, 470, 40, 20, "#9fd6ff", 0)
         + path("M510 330 L548 330 Q554 330 554 338 L554 420 Q554 430 544 430 L510 430Z", "#2a84e0", 8)
         + rect(70, 130, 200, 230, 24, "#2a84e0", 7)          # panel behind the switch
         + rect(90, 150, 160, 60, 14, "#dff3ff", 5)
         + circ(120, 180, 14, "#5fd35f", 4) + circ(170, 180, 14, "#ffd43b", 4) + circ(220, 180, 14, "#ff5d5d", 4)
         + g(circ(0, 0, 62, "#ffffff", 7) + A.recycle(0, 0, 40, "#3fae45", 13), "translate(400 230)")
         + rect(60, 466, 100, 24, 8, "#4a4660", 5) + rect(370, 466, 100, 24, 8, "#4a4660", 5)
         + "".join(bolt(x, y) for x, y in ((40, 40), (490, 40), (40, 440), (490, 440))))
    svg("grinder_machine", 560, 500, b)

    # Hopper: an open bin. The back is its inside; the front is its lower wall and rim,
    # drawn over the pile so only the top of the pile shows.
    svg("grinder_hopper_back", 340, 140,
        rect(10, 8, 320, 128, 18, "#4a6a98", 7) + rect(10, 8, 320, 20, 10, "#7f9cc4", 6)
        + rect(24, 30, 292, 14, 7, "#33507a", 0))
    svg("grinder_hopper_front", 340, 140,
        rect(6, 100, 328, 36, 12, "#ffa531", 8) + rect(0, 92, 340, 22, 11, "#ffd08a", 7)
        + "".join(bolt(x, 124, 5) for x in (60, 170, 280)))

    svg("grinder_switch", 90, 140,
        rect(32, 30, 26, 100, 13, STEEL[1], 6) + circ(45, 26, 24, "#ff5d5d", 6) + shine(38, 18, 9, 5, 0.7)
        + ell(45, 130, 40, 10, "#4a4660", 5))
    svg("grinder_crank", 140, 140,
        circ(70, 70, 56, "#ffd43b", 8) + circ(70, 70, 20, "#e8ae14", 6)
        + "".join(line(70, 70, *A.arc_pt(70, 70, 52, a), 7) for a in (0, 120, 240))
        + rect(106, 54, 26, 32, 10, "#ff5d5d", 6))

    rng = random.Random(11)
    heap = path("M10 128 Q40 40 130 24 Q220 40 250 128Z", "#c9cdd8", 7) + bits(rng, 40, 40, 220, 120, 70, 7, 12)
    svg("grinder_heap", 260, 132, heap)

    # Shelves for the waste pieces: boards 220 px apart, the lowest on the floor line.
    board = lambda y: rect(0, y, 660, 18, 8, "#c98a52", 6) + rect(10, y + 2, 640, 5, 2, "#e0a868", 0)
    svg("grinder_shelves", 660, 480,
        rect(14, 0, 22, 480, 8, "#b0723f", 6) + rect(624, 0, 22, 480, 8, "#b0723f", 6)
        + board(4) + board(224) + board(444))

    # The waste pieces.
    pieces = {
        "grinder_waterbottle": (70, 140,
            rect(26, 4, 18, 16, 5, "#2a84e0", 5) + path("M22 20 L48 20 L48 34 Q62 44 62 64 L62 126 Q62 136 52 136 "
                                                          "L18 136 Q8 136 8 126 L8 64 Q8 44 22 34Z",
                                                          "#9fd6ff", 6)
            + rect(8, 72, 54, 30, 0, "#4fb0ff", 5) + shine(22, 112, 5, 14, 0.8)),
        "grinder_sodabottle": (70, 140,
            rect(25, 4, 20, 16, 5, "#ff5d5d", 5) + path("M23 20 L47 20 L47 32 Q64 46 64 70 L64 126 Q64 136 54 136 "
                                                          "L16 136 Q6 136 6 126 L6 70 Q6 46 23 32Z",
                                                          "#5fd35f", 6)
            + rect(6, 78, 58, 28, 0, "#ffd43b", 5) + path("M6 92 Q35 82 64 92", None, 4, stroke="#ff5d5d")
            + shine(20, 116, 5, 12, 0.7)),
        "grinder_cup": (90, 100,
            line(58, 4, 48, 30, 6, "#ff7eb6") + path("M10 22 L80 22 L70 96 L20 96Z", "#ffffff", 6)
            + path("M14 44 L76 44 L74 58 L16 58Z", "#ff5d5d", 0) + path("M18 72 L72 72 L70 84 L20 84Z", "#ff5d5d", 0)
            + rect(4, 16, 82, 12, 6, "#ff5d5d", 6)),
        "grinder_tub": (120, 90,
            path("M12 30 L108 30 L98 86 L22 86Z", "#fff6dc", 6) + rect(6, 16, 108, 20, 9, "#ff7eb6", 6)
            + ell(60, 58, 22, 14, "#ff7eb6", 4) + shine(36, 66, 5, 10, 0.6)),
        "grinder_duck": (110, 100,
            path("M10 62 Q10 94 56 94 Q100 94 100 62 Q100 44 80 44 L60 50 Q30 40 10 62Z", "#ffd43b", 6)
            + circ(38, 32, 26, "#ffd43b", 6) + path("M12 30 Q0 36 12 42 L22 38Z", "#ffa531", 5)
            + circ(34, 26, 5, OUT, 0) + circ(35, 24, 2, W, 0) + path("M56 64 Q70 76 84 60", None, 5)),
        "grinder_jug": (100, 120,
            rect(30, 4, 30, 16, 6, "#4fb0ff", 5)
            + path("M26 20 L64 20 L64 30 Q90 40 90 66 L90 108 Q90 116 82 116 L18 116 Q10 116 10 108 L10 60 "
                   "Q10 36 26 30Z", "#ffffff", 6)
            + path("M68 40 Q92 44 88 78", None, 8, stroke="#e3e6ee") + rect(22, 64, 48, 26, 8, "#4fb0ff", 4)
            + shine(24, 46, 6, 10, 0.8)),
        "grinder_bucket": (110, 110,
            path("M14 20 Q55 -14 96 20", None, 6) + path("M10 34 L100 34 L88 104 L22 104Z", "#ffa531", 6)
            + rect(6, 28, 98, 14, 7, "#e57f12", 6) + circ(55, 70, 14, "#ffd43b", 4)),
        "grinder_brick": (120, 80,
            rect(20, 4, 26, 18, 6, "#ff5d5d", 5) + rect(74, 4, 26, 18, 6, "#ff5d5d", 5)
            + rect(6, 18, 108, 58, 10, "#ff5d5d", 7) + rect(14, 26, 92, 10, 5, "#ffa3a3", 0)),
        "grinder_toycar": (130, 80,
            path("M10 56 Q10 36 30 34 L44 14 L88 14 L104 34 Q122 36 122 56 L122 62 L10 62Z", "#4fb0ff", 6)
            + path("M50 20 L84 20 L96 34 L40 34Z", "#dff3ff", 5)
            + circ(36, 62, 14, "#4a4660", 6) + circ(98, 62, 14, "#4a4660", 6)
            + circ(36, 62, 5, "#c9cdd8", 0) + circ(98, 62, 5, "#c9cdd8", 0)),
    }
    for name, (w, h, body) in pieces.items():
        svg(name, w, h, body)


# ======================================================================= melting screen

def melting():
    rng = random.Random(5)
    # The box of ground plastic: an open crate (its bits are a child, drawn behind the front lip).
    svg("grinder_kachra_box", 180, 140,
        rect(8, 20, 164, 114, 16, "#b0723f", 8) + rect(20, 30, 140, 20, 8, "#8a5a2b", 0)
        + line(8, 84, 172, 84, 5) + rect(4, 12, 172, 18, 9, "#c98a52", 7)
        + g(circ(0, 0, 22, "#ffffff", 5) + A.recycle(0, 0, 14, "#3fae45", 6), "translate(90 104)"))
    svg("grinder_kachra_bits", 150, 70,
        path("M4 66 Q20 14 75 8 Q130 14 146 66Z", "#e3e6ee", 5) + bits(rng, 20, 16, 130, 60, 40, 6, 10))
    svg("grinder_bits_stream", 60, 180,
        path("M18 0 L42 0 L50 180 L10 180Z", "#e3e6ee", 0, extra='opacity="0.6"')
        + bits(rng, 12, 4, 48, 176, 26, 5, 8))

    # The pot: its opening (with the inside) and its front, stand and burner.
    svg("grinder_pot_back", 300, 80, ell(150, 40, 146, 34, "#6b7184", 7) + ell(150, 46, 130, 24, "#4a4660", 0))
    svg("grinder_pot_front", 300, 190,
        path("M6 36 Q150 82 294 36 L270 160 Q262 186 236 186 L64 186 Q38 186 30 160Z", "#ff7eb6", 8)
        + path("M6 36 Q150 82 294 36", None, 8) + rect(0, 26, 28, 26, 10, "#e0508f", 6)
        + rect(272, 26, 28, 26, 10, "#e0508f", 6) + shine(90, 100, 26, 10, 0.45)
        + g(circ(0, 0, 28, "#ffffff", 6) + A.recycle(0, 0, 18, "#3fae45", 7), "translate(150 128)"))
    svg("grinder_stand", 340, 280,
        path("M40 20 L16 270 M300 20 L324 270", None, 14) + path("M40 20 L16 270 M300 20 L324 270", None, 8,
                                                                 stroke=STEEL[0])
        + rect(20, 6, 50, 22, 10, STEEL[1], 6) + rect(270, 6, 50, 22, 10, STEEL[1], 6)
        + rect(0, 258, 60, 20, 8, "#4a4660", 5) + rect(280, 258, 60, 20, 8, "#4a4660", 5))
    svg("grinder_burner", 200, 80,
        rect(10, 30, 180, 46, 16, "#4a4660", 7) + ell(100, 30, 84, 16, STEEL[0], 7)
        + "".join(circ(x, 30, 5, "#2d2a4a", 0) for x in range(40, 170, 22)) + circ(170, 56, 10, "#ff5d5d", 4))

    def flames(shift):
        out = ""
        for i, (x, hgt, c) in enumerate(((50, 110, "#ff5d5d"), (80, 150, "#ffa531"), (110, 126, "#ff5d5d"),
                                         (80, 90, "#ffd43b"))):
            hh = hgt + (shift if i % 2 == 0 else -shift)
            out += path(f"M{x - 34} 158 Q{x - 40} {158 - hh * 0.5} {x + shift * 0.3} {158 - hh} "
                        f"Q{x + 40} {158 - hh * 0.5} {x + 34} 158Z", c, 6)
        return out
    svg("grinder_fire", 160, 160, flames(10))
    svg("grinder_fire2", 160, 160, flames(-10))

    svg("grinder_lighter", 180, 80,
        rect(6, 22, 96, 44, 18, "#a77bff", 7) + rect(96, 34, 78, 20, 8, STEEL[0], 6)
        + rect(40, 58, 30, 18, 8, "#ffd43b", 5) + shine(40, 34, 22, 5, 0.6))
    svg("grinder_flame_small", 60, 60,
        path("M10 54 Q2 30 30 4 Q58 30 50 54Z", "#ffa531", 5) + path("M20 52 Q16 36 30 22 Q44 36 40 52Z",
                                                                        "#ffd43b", 0))

    # Melted plastic: the mound of bits, the wet film, the pool with bubbles.
    svg("grinder_mass", 240, 90, path("M4 88 Q30 10 120 6 Q210 10 236 88Z", "#e3e6ee", 6)
        + bits(rng, 34, 20, 206, 80, 60, 7, 11))
    svg("grinder_melt_film", 260, 50,
        path("M8 22 Q130 52 252 22", None, 9, stroke=MELT[0]) + circ(70, 36, 5, MELT[0], 3) + circ(190, 36, 4, MELT[0], 3))

    def pool(seed):
        r = random.Random(seed)
        out = ell(120, 30, 116, 24, MELT[0], 6) + shine(80, 22, 36, 6, 0.5)
        for _ in range(5):
            x, y, rr = r.uniform(40, 200), r.uniform(22, 40), r.uniform(5, 10)
            out += circ(x, y, rr, MELT[2], 3)
        return out
    svg("grinder_melt_pool", 240, 60, pool(1))
    svg("grinder_melt_pool2", 240, 60, pool(2))

    # Pipe from the pot to the tank, its flow, the tank and the liquid.
    svg("grinder_pipe", 360, 160,
        path("M10 40 L300 40 Q330 40 330 70 L330 150", None, 40) + path("M10 40 L300 40 Q330 40 330 70 L330 150",
                                                                          None, 26, stroke=STEEL[0])
        + rect(2, 18, 22, 44, 8, STEEL[1], 6) + rect(308, 132, 44, 22, 8, STEEL[1], 6))
    svg("grinder_flow", 40, 300, rect(8, 0, 24, 300, 12, MELT[0], 5) + rect(14, 10, 6, 280, 3, MELT[2], 0))
    svg("grinder_tank", 260, 300,
        rect(8, 20, 244, 272, 30, "#dff3ff", 8, extra='fill-opacity="0.35"')
        + rect(0, 8, 260, 26, 12, STEEL[1], 7) + shine(44, 150, 10, 90, 0.5)
        + "".join(line(210, y, 236, y, 4) for y in (80, 140, 200, 260)))
    svg("grinder_liquid", 100, 100, rect(4, 4, 92, 92, 16, MELT[0], 5) + rect(14, 12, 72, 10, 5, MELT[2], 0))


# ======================================================================= filling screen

def filling():
    svg("grinder_belt", 120, 50, rect(0, 6, 120, 38, 0, "#4a4660", 0) + rect(0, 6, 120, 8, 0, "#6b7184", 0)
        + line(0, 6, 120, 6, 6) + line(0, 44, 120, 44, 6) + line(60, 14, 60, 40, 4, "#6b7184"))
    svg("grinder_roller", 40, 40, circ(20, 20, 16, STEEL[0], 5) + line(20, 8, 20, 32, 4) + line(8, 20, 32, 20, 4))
    svg("grinder_belt_switch", 140, 180,
        rect(10, 50, 120, 120, 20, "#ffd43b", 8) + rect(28, 68, 84, 84, 14, "#e8ae14", 0)
        + rect(60, 14, 20, 80, 10, STEEL[1], 6) + circ(70, 16, 16, "#5fd35f", 6)
        + circ(70, 110, 22, "#4a4660", 6) + "".join(bolt(x, y, 6) for x, y in ((28, 68), (112, 68), (28, 152),
                                                                                 (112, 152))))
    # The filling machine on wheels, its touch panel low, and its arm over the box.
    svg("grinder_filler", 240, 360,
        rect(20, 20, 200, 300, 30, "#ff7eb6", 9) + rect(40, 40, 160, 30, 14, "#ffc2dc", 0)
        + rect(44, 150, 152, 130, 20, "#ffffff", 7) + circ(120, 215, 40, "#5fd35f", 7)
        + poly([(108, 195), (108, 235), (140, 215)], W, 5)
        + circ(70, 340, 18, "#4a4660", 6) + circ(170, 340, 18, "#4a4660", 6)
        + "".join(bolt(x, y) for x, y in ((40, 40), (200, 40), (40, 300), (200, 300))))
    svg("grinder_filler_arm", 300, 110,
        rect(40, 10, 260, 40, 20, "#e0508f", 8) + path("M20 40 L80 40 L70 100 L30 100Z", "#ffc2dc", 7)
        + rect(10, 30, 80, 22, 10, "#e0508f", 7))
    # A mould on the belt: walls and floor; the inside is left open for the fill behind.
    svg("grinder_mould", 160, 160,
        path("M6 10 L28 10 L28 132 L132 132 L132 10 L154 10 L154 154 L6 154Z", "#a77bff", 8)
        + rect(0, 4, 34, 14, 7, "#d4c0ff", 6) + rect(126, 4, 34, 14, 7, "#d4c0ff", 6))


# ======================================================================= tool-drag level

def tooldrag():
    for i, (c, band) in enumerate((("#c98a52", "#ff5d5d"), ("#e0a868", "#4fb0ff"), ("#c98a52", "#5fd35f"),
                                   ("#e0a868", "#a77bff"))):
        svg(f"tooldrag_box_{i + 1}", 110, 100,
            rect(6, 18, 98, 76, 10, c, 7) + path("M6 18 L26 4 L84 4 L104 18Z", "#f2d2a9", 6)
            + rect(46, 18, 18, 76, 0, band, 0) + line(6, 18, 104, 18, 6)
            + g(A.recycle(0, 0, 12, "#ffffff", 5), "translate(30 60)"))
    for colour in ("green", "blue", "yellow"):
        svg(f"tooldrag_bin_{colour}", 100, 130, A.bin_(50, 80, colour, 1.0))
    svg("tooldrag_shed", 240, 360,
        poly([(0, 70), (120, 4), (240, 70)], "#ff5d5d", 8) + rect(10, 66, 220, 290, 10, "#ffb25c", 8)
        + rect(40, 150, 160, 206, 10, "#4a4660", 7)
        + "".join(line(40, y, 200, y, 5, "#6b7184") for y in range(180, 356, 30))
        + circ(120, 100, 24, "#ffffff", 5) + A.recycle(120, 100, 15, "#3fae45", 6))


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                 "content")
    out = os.path.join(content, "art")
    os.makedirs(out, exist_ok=True)
    for fn in (backgrounds, grinder, melting, filling, tooldrag):
        fn()
    for name, text in sorted(FILES.items()):
        with open(os.path.join(out, name + ".svg"), "w") as fh:
            fh.write(text)
    print(f"{len(FILES)} files")


if __name__ == "__main__":
    main()
