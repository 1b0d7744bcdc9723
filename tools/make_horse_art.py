#!/usr/bin/env python3
"""Draws the horse-house farm's pictures (content/art/horse_*.svg).

Same style and helpers as tools/make_art.py: 100 viewBox units = 1 world
unit, the box tight to the drawing. Animals stand on the bottom edge of their
box and face right, so the scene can pivot them on their feet.

    python3 tools/make_horse_art.py [content_dir]      (writes content_dir/art; default: content)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_art as A  # noqa: E402
from make_art import OUT, W, circ, ell, g, line, path, poly, rect, shine, svg  # noqa: E402

BROWN, BROWN_D, BROWN_L = "#c98a52", "#7a4d22", "#f2d2a9"
PINK, PINK_D = "#ffb3c8", "#ff7eb6"
CHEEK = "#ff9db8"


def eye(x, y, r=8, happy=False):
    if happy:
        return path(f"M{x - r} {y + 2}Q{x} {y - r - 2} {x + r} {y + 2}", None, 5)
    return ell(x, y, r * 0.8, r, OUT, 0) + circ(x + r * 0.3, y - r * 0.4, r * 0.32, W, 0)


def pony(happy=False):
    legs = "".join(
        rect(x, 168, 26, 78, 10, BROWN, 6) + rect(x - 2, 236, 30, 22, 8, "#5a3b1e", 6)
        for x in (70, 104, 186, 218))
    tail = (path("M62 118Q20 112 16 160Q14 196 34 214Q40 180 56 160Q60 190 78 196Q70 160 80 130Z", BROWN_D, 6))
    body = ell(150, 150, 98, 56, BROWN, 7) + ell(128, 138, 44, 20, "#dba06a", 0)
    blanket = path("M112 102Q150 94 188 104Q192 130 184 150Q150 162 116 150Q108 128 112 102Z", "#ff5d5d", 6) \
        + path("M118 140Q150 150 182 140", None, 5, stroke="#ffd43b")
    neck = path("M188 126Q196 74 226 44L262 66Q238 104 236 150Z", BROWN, 7)
    mane = path("M186 118Q186 72 214 38Q226 26 238 32Q218 52 214 72Q206 96 206 122Z", BROWN_D, 6)
    ear = poly([(226, 30), (232, 2), (248, 28)], BROWN, 6) + poly([(231, 24), (234, 10), (242, 26)], CHEEK, 0)
    head = g(ell(0, 0, 46, 30, BROWN, 7), "translate(250 58) rotate(24)")
    muzzle = ell(274, 80, 24, 19, BROWN_L, 6) + ell(284, 74, 3.5, 4.5, OUT, 0)
    blaze = path("M238 40Q250 48 262 66Q256 70 248 62Q240 52 238 40Z", W, 0)
    face = eye(244, 50, 9, happy) + ell(258, 66, 8, 5, CHEEK, 0)
    mouth = (path("M262 90Q272 104 286 92Z", "#ff5d5d", 4) if happy else path("M264 90Q274 96 284 90", None, 4))
    fore = path("M216 34Q236 30 248 42Q232 40 222 48Z", BROWN_D, 4)
    return legs + tail + body + blanket + neck + mane + ear + head + muzzle + blaze + face + mouth + fore \
        + shine(160, 118, 30, 9, 0.35)


def chicken():
    legs = "".join(path(f"M{x} 100L{x} 124M{x - 8} 126L{x + 8} 126", None, 6, stroke="#ff9f2e") for x in (52, 72))
    tail = path("M20 56Q4 34 14 18Q26 28 30 44Q30 24 42 16Q46 36 40 56Z", "#f4f4f7", 6)
    body = path("M22 66Q22 36 56 34Q72 8 92 16Q108 24 104 46Q116 50 112 60Q100 62 98 66Q96 106 60 106Q22 106 22 66Z",
                "#ffffff", 7)
    comb = path("M80 18Q78 2 88 4Q92 -2 98 6Q108 4 104 18Z", "#ff5d5d", 5)
    beak = poly([(104, 40), (124, 48), (104, 56)], "#ffb52e", 5)
    wattle = ell(102, 62, 5, 7, "#ff5d5d", 4)
    wing = path("M44 62Q60 50 82 62Q76 86 52 84Q42 74 44 62Z", "#e9ebf2", 5)
    return legs + tail + body + comb + beak + wattle + wing + eye(88, 36, 6) + ell(84, 50, 6, 4, CHEEK, 0)


def pig():
    legs = "".join(rect(x, 110, 22, 34, 8, PINK, 6) + rect(x, 134, 22, 10, 4, "#e2879f", 0) for x in (36, 62, 126, 150))
    tail = path("M22 70Q6 66 10 56Q14 48 20 56Q24 64 12 66", None, 5)
    body = ell(96, 84, 82, 46, PINK, 7)
    ears = poly([(128, 44), (140, 16), (156, 48)], PINK_D, 6) + poly([(152, 46), (176, 26), (176, 58)], PINK_D, 6)
    head = circ(160, 74, 32, PINK, 7)
    snout = ell(184, 82, 15, 12, PINK_D, 6) + ell(180, 82, 3, 4, OUT, 0) + ell(189, 82, 3, 4, OUT, 0)
    face = eye(158, 64, 6) + ell(154, 88, 8, 5, CHEEK, 0) + path("M164 98Q172 104 180 98", None, 4)
    return legs + tail + body + shine(80, 58, 28, 9, 0.45) + ears + head + snout + face


def sheep():
    legs = "".join(rect(x, 104, 16, 42, 7, "#4a4660", 6) for x in (46, 70, 118, 140))
    wool = ""
    for (x, y, r) in ((44, 76, 26), (64, 54, 28), (94, 46, 30), (124, 56, 28), (140, 80, 24),
                      (118, 104, 24), (84, 108, 26), (52, 100, 24), (92, 80, 36)):
        wool += circ(x, y, r, "#ffffff", 6)
    fill = circ(92, 80, 44, "#ffffff", 0)
    head = ell(160, 74, 24, 30, "#4a4660", 6)
    ears = ell(142, 58, 14, 7, "#4a4660", 5) + ell(178, 58, 14, 7, "#4a4660", 5)
    tuft = circ(152, 44, 11, "#ffffff", 5) + circ(166, 42, 11, "#ffffff", 5)
    face = ell(152, 72, 5, 6, W, 0) + ell(168, 72, 5, 6, W, 0) + circ(153, 73, 2.5, OUT, 0) \
        + circ(169, 73, 2.5, OUT, 0) + path("M154 90Q160 95 166 90", None, 3.5, stroke=W)
    return legs + wool + fill + shine(80, 52, 22, 8, 0.6) + head + ears + tuft + face


def duck():
    feet = path("M48 112L62 112L56 104Z", "#ff9f2e", 4) + path("M70 112L84 112L78 104Z", "#ff9f2e", 4)
    body = path("M12 70Q8 48 30 48Q50 50 64 58Q70 18 94 16Q118 16 118 42Q118 60 100 68Q110 80 104 92"
                "Q94 108 60 108Q20 108 12 70Z", "#ffd43b", 7)
    bill = path("M112 34Q130 32 130 42Q126 50 110 48Z", "#ff9f2e", 5)
    wing = path("M34 74Q50 60 74 70Q70 92 46 92Q34 86 34 74Z", "#f0bf22", 5)
    return feet + body + bill + wing + eye(96, 32, 6) + ell(98, 48, 6, 4, CHEEK, 0) + shine(84, 24, 10, 5, 0.5)


def hay():
    bale = rect(6, 10, 168, 112, 26, "#f4c84a", 7)
    straw = "".join(path(f"M{x} {y}l{dx} 8", None, 4, stroke="#d9a42a")
                    for (x, y, dx) in ((30, 30, 6), (60, 44, -6), (96, 28, 5), (132, 42, -5), (150, 70, 6),
                                       (40, 80, 5), (80, 96, -5), (116, 88, 6), (28, 104, -4), (146, 100, 4)))
    twine = rect(50, 8, 14, 116, 5, "#ff5d5d", 5) + rect(116, 8, 14, 116, 5, "#ff5d5d", 5)
    tufts = (path("M14 24Q4 14 10 6Q20 14 22 20", "#f4c84a", 4)
             + path("M166 22Q178 12 174 4Q162 12 160 20", "#f4c84a", 4))
    return bale + shine(90, 26, 60, 8, 0.45) + straw + twine + tufts


def puddle():
    water = path("M20 50Q10 22 50 20Q80 6 120 16Q170 8 196 30Q214 48 196 68Q180 90 130 86Q90 96 50 84Q16 78 20 50Z",
                 "#6cc4ff", 6)
    light = path("M54 36Q80 26 110 32", None, 6, stroke="#d8f3ff") + path("M136 36Q152 34 164 42", None, 6,
                                                                        stroke="#d8f3ff")
    ripple = ell(112, 60, 40, 10, None, 4, stroke="#a6dcff")
    return water + ripple + light


def drops():
    d = ""
    for (x, y, s) in ((24, 40, 1.0), (70, 20, 1.2), (116, 40, 1.0)):
        d += g(path("M0 -18Q12 -2 12 6Q12 18 0 18Q-12 18 -12 6Q-12 -2 0 -18Z", "#6cc4ff", 4)
               + ell(-4, 4, 3, 5, W, 0), f"translate({x} {y + 20}) scale({s})")
    return d


def tree():
    trunk = path("M120 340L126 220Q118 196 96 186L108 178Q124 188 134 204Q146 180 166 172L176 182Q152 196 150 222"
                 "L156 340Z", "#b0723f", 6)
    crown = ""
    for (x, y, r) in ((140, 90, 80), (76, 130, 60), (204, 130, 60), (110, 60, 50), (176, 60, 50), (140, 150, 60)):
        crown += circ(x, y, r, "#4cc65a", 7)
    crown += circ(140, 110, 78, "#4cc65a", 0) + circ(100, 130, 50, "#4cc65a", 0) + circ(180, 130, 50, "#4cc65a", 0)
    crown += shine(110, 42, 26, 12, 0.35) + shine(200, 100, 14, 8, 0.3)
    grass = ell(138, 336, 60, 8, "#5fcf62", 0)
    return grass + trunk + crown


def apple():
    return (circ(20, 26, 16, "#ff5d5d", 5) + path("M20 12Q20 4 24 2", None, 4, stroke="#7a4d22")
            + path("M22 8Q32 2 36 8Q30 14 22 8Z", "#5fd35f", 3) + shine(14, 20, 4, 3, 0.7))


def butterfly():
    wings = (path("M60 50Q40 10 16 14Q2 20 10 40Q18 54 60 54Z", "#ff7eb6", 6)
             + path("M60 54Q30 60 22 78Q22 94 40 92Q56 86 60 58Z", "#a77bff", 6)
             + path("M60 50Q80 10 104 14Q118 20 110 40Q102 54 60 54Z", "#ff7eb6", 6)
             + path("M60 54Q90 60 98 78Q98 94 80 92Q64 86 60 58Z", "#a77bff", 6))
    spots = (circ(30, 32, 7, "#ffd43b", 0) + circ(90, 32, 7, "#ffd43b", 0)
             + circ(38, 78, 5, W, 0) + circ(82, 78, 5, W, 0))
    body = ell(60, 56, 7, 26, OUT, 0) + path("M56 32Q50 16 42 10M64 32Q70 16 78 10", None, 3.5)
    return wings + spots + body


def barn():
    wall = rect(60, 150, 380, 300, 14, "#ff5d5d", 8)
    gable = poly([(70, 160), (250, 60), (430, 160)], "#ff5d5d", 0)
    roof_top = path("M30 170L250 40L470 170", None, 28, stroke=OUT) + path("M30 170L250 40L470 170", None, 18,
                                                                             stroke="#b0723f")
    loft = rect(205, 110, 90, 80, 10, "#fff6dc", 7) + rect(215, 120, 70, 60, 6, "#f4c84a", 5) \
        + "".join(path(f"M{x} 176l6 -18", None, 4, stroke="#d9a42a") for x in (224, 244, 264))
    doors = rect(150, 250, 200, 200, 10, "#fff6dc", 8) + line(250, 250, 250, 450, 7) \
        + path("M150 250L250 450M250 250L150 450M250 250L350 450M350 250L250 450", None, 6)
    windows = "".join(rect(x, 220, 60, 60, 10, "#9fd6ff", 7) + line(x + 30, 220, x + 30, 280, 5)
                      + line(x, 250, x + 60, 250, 5) for x in (75, 365))
    shoe = path("M238 214Q226 196 236 190Q250 184 264 190Q274 196 262 214", None, 12, stroke=OUT) \
        + path("M238 214Q226 196 236 190Q250 184 264 190Q274 196 262 214", None, 6, stroke="#ffd43b")
    ground = rect(40, 440, 420, 18, 9, "#b0723f", 6)
    return gable + wall + shine(110, 170, 30, 8, 0.3) + roof_top + loft + doors + windows + shoe + ground


def draw():
    svg("horse_pony", 300, 262, pony())
    svg("horse_pony_happy", 300, 262, pony(happy=True))
    svg("horse_chicken", 128, 130, chicken())
    svg("horse_pig", 200, 148, pig())
    svg("horse_sheep", 190, 150, sheep())
    svg("horse_duck", 134, 116, duck())
    svg("horse_hay", 180, 130, hay())
    svg("horse_puddle", 220, 100, puddle())
    svg("horse_drops", 140, 80, drops())
    svg("horse_tree", 280, 346, tree())
    svg("horse_apple", 40, 44, apple())
    svg("horse_butterfly", 120, 100, butterfly())
    svg("horse_barn", 500, 460, barn())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content"), "art")
    os.makedirs(out, exist_ok=True)
    A.FILES.clear()
    draw()
    for name, text in sorted(A.FILES.items()):
        with open(os.path.join(out, name + ".svg"), "w") as fh:
            fh.write(text)
    print(f"{len(A.FILES)} files")


if __name__ == "__main__":
    main()
