#!/usr/bin/env python3
"""Draws the game's pictures as small SVG files.

Only what the game's SVG loader understands is used: path, rect, circle,
ellipse, line, polygon, fills, strokes, opacity, gradients and transforms;
no text, <use>, clipping, masks, filters or style sheets.

Sizes: width/height are the intended size at 100 px per world unit, and the
viewBox is the same box, so 100 viewBox units = 1 world unit.

    python3 tools/make_art.py [out_dir]      (default: content/art)
"""
import math
import os
import sys

OUT = "#2d2a4a"   # the one outline colour
W = "#ffffff"
PAL = {
    "green": ("#5fd35f", "#3fae45", "#9bf08f"),
    "blue": ("#4fb0ff", "#2a84e0", "#9fd6ff"),
    "orange": ("#ffa531", "#e57f12", "#ffd08a"),
    "red": ("#ff5d5d", "#d93a3a", "#ffa3a3"),
    "yellow": ("#ffd43b", "#e8ae14", "#fff0a0"),
    "purple": ("#a77bff", "#7d55d9", "#d4c0ff"),
    "pink": ("#ff7eb6", "#e0508f", "#ffc2dc"),
    "grey": ("#eef0f5", "#c9cdd8", "#ffffff"),
}

FILES = {}


def f(v):
    """Short number formatting keeps the files small."""
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def svg(name, w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    FILES[name] = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                   f'viewBox="0 0 {w} {h}">{d}{body}</svg>\n')


def st(fill, sw=6, stroke=OUT, extra=""):
    if fill is None:
        fill = "none"
    s = f'fill="{fill}"'
    if sw:
        s += f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    return s + (" " + extra if extra else "")


def rect(x, y, w, h, rx, fill, sw=6, **kw):
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(rx)}" {st(fill, sw, **kw)}/>'


def circ(cx, cy, r, fill, sw=6, **kw):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {st(fill, sw, **kw)}/>'


def ell(cx, cy, rx, ry, fill, sw=6, **kw):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {st(fill, sw, **kw)}/>'


def path(d, fill, sw=6, **kw):
    return f'<path d="{d}" {st(fill, sw, **kw)}/>'


def poly(pts, fill, sw=6, **kw):
    p = " ".join(f"{f(x)},{f(y)}" for x, y in pts)
    return f'<polygon points="{p}" {st(fill, sw, **kw)}/>'


def line(x1, y1, x2, y2, sw=6, stroke=OUT, extra=""):
    return (f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{stroke}" '
            f'stroke-width="{f(sw)}" stroke-linecap="round" {extra}/>')


def g(body, transform="", opacity=None):
    a = f' transform="{transform}"' if transform else ""
    if opacity is not None:
        a += f' opacity="{opacity}"'
    return f"<g{a}>{body}</g>"


def lin_grad(gid, c1, c2, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{c1}"/><stop offset="1" stop-color="{c2}"/></linearGradient>')


def star_pts(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star_path(cx, cy, r1, r2, n=5, rot=-90):
    """Star with softened points (quadratic corners)."""
    pts = star_pts(cx, cy, r1, r2, n, rot)
    d = ""
    m = len(pts)
    for i in range(m):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % m]
        a = (p1[0] + (p0[0] - p1[0]) * 0.15, p1[1] + (p0[1] - p1[1]) * 0.15)
        b = (p1[0] + (p2[0] - p1[0]) * 0.15, p1[1] + (p2[1] - p1[1]) * 0.15)
        d += ("M" if i == 0 else "L") + f"{f(a[0])} {f(a[1])}Q{f(p1[0])} {f(p1[1])} {f(b[0])} {f(b[1])}"
    return d + "Z"


def arc_pt(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def shine(x, y, w, h, op=0.55):
    """A soft white highlight lozenge."""
    return f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(w)}" ry="{f(h)}" fill="#fff" opacity="{op}"/>'


# ======================================================================= UI

def ui():
    for colour in ("green", "blue", "orange"):
        base, dark, light = PAL[colour]
        gid = "g" + colour[0]
        svg(f"btn_round_{colour}", 160, 160,
            circ(80, 80, 74, OUT, 0)
            + circ(80, 76, 66, f"url(#{gid})", 0)
            + path("M26 86 A56 56 0 0 0 134 86 A58 50 0 0 1 26 86Z", dark, 0, extra='opacity="0.6"')
            + shine(62, 42, 30, 14, 0.6),
            lin_grad(gid, light, base))

    def icon(name, body):
        svg(name, 100, 100, body)

    icon("icon_play", path("M34 20 Q26 16 26 26 L26 74 Q26 84 34 80 L80 56 Q88 50 80 44Z", W, 8))
    icon("icon_star", path(rounded_star_path(50, 53, 44, 20), "#ffd43b", 7))
    globe = (circ(50, 50, 40, "#5ab8ff", 7)
             + path("M22 34 Q34 28 40 38 Q46 48 36 54 Q28 60 22 52Z", "#6fd66f", 0)
             + path("M58 58 Q70 52 78 60 Q74 74 62 80 Q54 70 58 58Z", "#6fd66f", 0)
             + path("M56 18 Q66 22 70 30 Q62 32 56 26Z", "#6fd66f", 0)
             + ell(50, 50, 17, 40, None, 4) + line(10, 50, 90, 50, 4)
             + path("M16 32 Q50 40 84 32 M16 68 Q50 60 84 68", None, 4)
             + circ(50, 50, 40, None, 7))
    icon("icon_globe", globe)
    icon("icon_shield", path("M50 10 L84 22 Q86 62 50 90 Q14 62 16 22Z", "#5fd35f", 7)
         + path("M34 50 L46 62 L68 38", None, 8, stroke=W))
    icon("icon_exit", rect(22, 12, 46, 78, 6, "#b0723f", 6)
         + rect(30, 20, 30, 62, 4, "#d99a5e", 4) + circ(52, 54, 4, OUT, 0)
         + path("M66 50 L90 50 M80 40 L90 50 L80 60", None, 8, stroke="#ff5d5d")
         )
    icon("icon_gift", rect(16, 44, 68, 46, 6, "#ff5d5d", 6) + rect(10, 30, 80, 18, 6, "#ff7eb6", 6)
         + rect(44, 30, 12, 60, 0, "#ffd43b", 4)
         + path("M50 30 Q30 8 24 20 Q22 30 50 30 Q78 30 76 20 Q70 8 50 30Z", "#ffd43b", 5))
    teeth = []
    for i in range(8):
        a = i * 45
        for da, r in ((-11, 30), (-8, 44), (8, 44), (11, 30)):
            teeth.append(arc_pt(50, 50, r, a + da))
    gear = poly(teeth, "#c9cdd8", 6) + circ(50, 50, 30, "#c9cdd8", 0) + circ(50, 50, 13, "#5a6079", 6)
    icon("icon_settings", gear)
    icon("icon_home", path("M50 12 L88 46 L78 46 L78 86 L22 86 L22 46 L12 46Z", "#ffa531", 7)
         + rect(42, 58, 16, 28, 3, "#b0723f", 5))
    # Circular arrow running anticlockwise, head at the top right.
    p1, p2 = arc_pt(50, 54, 30, 200), arc_pt(50, 54, 30, -50)
    arc = f"M{f(p1[0])} {f(p1[1])} A30 30 0 1 0 {f(p2[0])} {f(p2[1])}"
    t = (-math.sin(math.radians(50)), -math.cos(math.radians(50)))   # travel direction at the head
    n = (-t[1], t[0])
    head = [(p2[0] + 16 * t[0], p2[1] + 16 * t[1]), (p2[0] + 17 * n[0] - 4 * t[0], p2[1] + 17 * n[1] - 4 * t[1]),
            (p2[0] - 17 * n[0] - 4 * t[0], p2[1] - 17 * n[1] - 4 * t[1])]
    icon("icon_replay", path(arc, None, 22) + path(arc, None, 9, stroke=W) + poly(head, W, 6))
    note = (path("M38 70 L38 24 L78 14 L78 60", None, 16) + path("M38 70 L38 24 L78 14 L78 60", None, 6, stroke=W)
            + ell(30, 72, 13, 10, W, 6) + ell(70, 62, 13, 10, W, 6) + path("M38 30 L78 20", None, 8))
    slash = line(16, 16, 84, 84, 18) + line(16, 16, 84, 84, 9, stroke="#ff5d5d")
    icon("icon_music_on", note)
    icon("icon_music_off", note + slash)
    spk = path("M14 38 L30 38 L52 18 L52 82 L30 62 L14 62Z", W, 7)
    waves = path("M64 36 Q72 50 64 64 M74 26 Q88 50 74 74", None, 7, stroke=OUT)
    icon("icon_sound_on", spk + waves)
    icon("icon_sound_off", spk + path("M64 38 L86 62 M86 38 L64 62", None, 17)
         + path("M64 38 L86 62 M86 38 L64 62", None, 8, stroke="#ff5d5d"))
    icon("icon_next", path("M12 38 L50 38 L50 16 L90 50 L50 84 L50 62 L12 62Z", W, 8))
    icon("icon_close", path("M24 24 L76 76 M76 24 L24 76", None, 26)
         + path("M24 24 L76 76 M76 24 L24 76", None, 13, stroke=W))
    icon("icon_check", path("M18 52 L40 74 L84 26", None, 26)
         + path("M18 52 L40 74 L84 26", None, 13, stroke=W))
    icon("icon_lock", path("M32 46 L32 32 Q32 14 50 14 Q68 14 68 32 L68 46", None, 12)
         + path("M32 46 L32 32 Q32 14 50 14 Q68 14 68 32 L68 46", None, 4, stroke="#c9cdd8")
         + rect(20, 44, 60, 44, 10, "#ffd43b", 7) + circ(50, 62, 6, OUT, 0) + rect(47, 62, 6, 14, 2, OUT, 0))
    icon("icon_video", rect(10, 22, 80, 56, 12, "#ff5d5d", 7) + poly([(42, 36), (42, 64), (64, 50)], W, 5))

    # Pill buttons for wide menu items (play, level choices).
    for colour in ("green", "orange"):
        base, dark, light = PAL[colour]
        gid = "p" + colour[0]
        svg(f"btn_pill_{colour}", 360, 150,
            rect(4, 4, 352, 142, 71, OUT, 0) + rect(12, 10, 336, 124, 62, f"url(#{gid})", 0)
            + path("M40 110 Q180 140 320 110 L320 118 Q180 148 40 118Z", dark, 0, extra='opacity="0.5"')
            + shine(130, 40, 80, 14, 0.55),
            lin_grad(gid, light, base))

    # Nine-slice card: straight edges in the middle, all detail in the outer 20%.
    svg("panel_card", 600, 400,
        rect(6, 6, 588, 388, 60, "#ffffff", 12)
        + rect(24, 24, 552, 352, 44, None, 5, stroke="#bfe3ff"))
    svg("bar_frame", 500, 70, rect(5, 5, 490, 60, 30, "#fff6dc", 10)
        + rect(14, 14, 472, 42, 21, "#e8dcc0", 0))
    svg("bar_fill", 480, 42, rect(3, 3, 474, 36, 18, "#5fd35f", 6, stroke="#3fae45")
        + rect(18, 9, 444, 8, 4, "#b8f5a8", 0))

    # Hand pointing up-left; drawn upright then turned so the fingertip sits at (18, 18).
    hand = (rect(62, 118, 50, 34, 10, "#4fb0ff", 6)
            + path("M60 122 L60 80 Q60 70 70 70 Q80 70 80 80 L80 72 Q80 62 90 62 Q100 62 100 72 "
                   "L100 76 Q100 68 108 68 Q118 68 118 78 L118 110 Q118 124 106 124 L66 124Z", "#ffd9b3", 6)
            + path("M60 96 L60 26 Q60 14 70 14 Q80 14 80 26 L80 80", "#ffd9b3", 6)
            + path("M60 100 Q46 90 40 96 Q34 104 48 114 L62 124", "#ffd9b3", 6)
            + path("M66 24 Q70 20 74 24", None, 3, stroke="#e6a77a"))
    svg("hand_hint", 160, 160, g(hand, "rotate(-40 70 80) translate(-6 8)"))
    svg("arrow_hint", 120, 120,
        path("M10 44 L62 44 L62 16 L110 60 L62 104 L62 76 L10 76Z", "#ffd43b", 8)
        + path("M22 52 L70 52 L70 36", None, 5, stroke="#fff0a0"))
    # Dotted net. Dashes are drawn as dots: the loader's dash support leaves stray strokes.
    dash = "".join(f"M{33 + 25 * i + 6 * k} {30 + 25 * j}h2M{30 + 25 * j} {33 + 25 * i + 6 * k}v2"
                   for i in range(4) for j in range(5) for k in range(3))
    net = path(dash, None, 3.5, stroke="#ffffff")
    dots = "".join(circ(30 + 25 * i, 30 + 25 * j, 5, "#ffffff", 2.5) for i in range(5) for j in range(5))
    svg("jali_hint", 160, 160,
        rect(8, 8, 144, 144, 24, "#4fb0ff", 6, extra='fill-opacity="0.3"') + net + dots)
    svg("star_particle", 64, 64, path(rounded_star_path(32, 34, 29, 13), "#ffd43b", 4)
        + shine(26, 24, 6, 4, 0.7))
    svg("confetti_particle", 40, 24, rect(3, 3, 34, 18, 5, "#ffffff", 3, stroke="#c9cdd8"))
    svg("sparkle_particle", 64, 64,
        path("M32 2 Q36 28 62 32 Q36 36 32 62 Q28 36 2 32 Q28 28 32 2Z", "#ffffff", 0)
        + circ(32, 32, 6, "#fffbe0", 0))


# ======================================================================= main

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "art")
    os.makedirs(out, exist_ok=True)
    for fn in (ui,) + EXTRA:
        fn()
    for name, text in sorted(FILES.items()):
        with open(os.path.join(out, name + ".svg"), "w") as fh:
            fh.write(text)
    print(f"{len(FILES)} files")


EXTRA = ()

if __name__ == "__main__":
    main()
