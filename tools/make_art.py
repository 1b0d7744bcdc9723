#!/usr/bin/env python3
"""Draws the game's pictures as small SVG files.

Only what the game's SVG loader understands is used: path, rect, circle,
ellipse, line, polygon, fills, strokes, opacity, gradients and transforms;
no text, <use>, clipping, masks, filters or style sheets.

Sizes: width/height are the intended size at 100 px per world unit, and the
viewBox is the same box, so 100 viewBox units = 1 world unit.

    python3 tools/make_art.py [content_dir]      (writes content_dir/art; default: content)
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


def lin_grad(gid, c1, c2, vertical=True, user_h=None):
    """user_h: span the gradient over 0..user_h in user space (large
    backgrounds; the loader's bounding-box mode goes wrong on them)."""
    if user_h:
        return (f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{user_h}">'
                f'<stop offset="0" stop-color="{c1}"/><stop offset="1" stop-color="{c2}"/></linearGradient>')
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
    # "Say it again": the speaker with bold white waves, outlined so they read on any button.
    say_waves = "M62 38 Q68 50 62 62 M72 28 Q84 50 72 72 M82 18 Q100 50 82 82"
    icon("icon_say", spk + path(say_waves, None, 14) + path(say_waves, None, 6, stroke=W))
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


# ======================================================================= scenery helpers

def recycle(cx, cy, r, colour="#3fae45", sw=None):
    """Three chasing arrows round a circle."""
    sw = sw or r * 0.34
    out = ""
    for k in range(3):
        a0, a1 = -80 + k * 120, -80 + k * 120 + 82
        p0, p1 = arc_pt(cx, cy, r, a0), arc_pt(cx, cy, r, a1)
        d = f"M{f(p0[0])} {f(p0[1])}A{f(r)} {f(r)} 0 0 1 {f(p1[0])} {f(p1[1])}"
        out += path(d, None, sw + min(10, sw * 0.5 + 3)) + path(d, None, sw, stroke=colour)
        th = math.radians(a1)
        t = (-math.sin(th), math.cos(th))
        n = (math.cos(th), math.sin(th))
        hw, hl = sw * 1.05, sw * 1.1
        head = [(p1[0] + hl * t[0], p1[1] + hl * t[1]),
                (p1[0] + hw * n[0] - 2 * t[0], p1[1] + hw * n[1] - 2 * t[1]),
                (p1[0] - hw * n[0] - 2 * t[0], p1[1] - hw * n[1] - 2 * t[1])]
        out += poly(head, colour, min(5, sw * 0.3 + 1.5))
    return out


def cloud(x, y, s=1.0):
    return g(path("M20 60 Q0 60 4 44 Q8 30 26 32 Q30 10 54 12 Q74 12 80 30 Q100 24 108 40 Q120 60 96 60Z",
                  "#ffffff", 5), f"translate({f(x)} {f(y)}) scale({s})")


def sun(x, y, r):
    rays = "".join(line(*arc_pt(x, y, r + 14, a), *arc_pt(x, y, r + 34, a), 10, stroke="#ffd43b")
                   for a in range(0, 360, 30))
    return rays + circ(x, y, r, "#ffd43b", 7) + shine(x - r * 0.3, y - r * 0.35, r * 0.35, r * 0.2, 0.5)


def tree(x, y, s=1.0, leaf="#5fd35f"):
    return g(rect(-12, -10, 24, 70, 8, "#b0723f", 5)
             + circ(0, -40, 46, leaf, 6) + circ(-30, -14, 30, leaf, 6) + circ(30, -14, 30, leaf, 6)
             + circ(0, -24, 36, leaf, 0) + shine(-14, -62, 16, 9, 0.35),
             f"translate({f(x)} {f(y)}) scale({s})")


def bush(x, y, s=1.0, c="#4cc65a"):
    return g(path("M-60 0 Q-64 -34 -30 -36 Q-20 -64 8 -56 Q30 -70 46 -42 Q70 -36 62 0Z", c, 6),
             f"translate({f(x)} {f(y)}) scale({s})")


def bin_(x, y, colour, s=1.0):
    base, dark, light = PAL[colour]
    return g(path("M-40 -50 L40 -50 L32 40 Q31 48 22 48 L-22 48 Q-31 48 -32 40Z", base, 6)
             + rect(-48, -66, 96, 20, 8, dark, 6) + rect(-12, -76, 24, 12, 5, dark, 5)
             + recycle(0, 0, 16, "#ffffff", 6), f"translate({f(x)} {f(y)}) scale({s})")


def sky(w, h, top="#6cc8ff", bottom="#d8f3ff", gid="sky"):
    return rect(0, 0, w, h, 0, f"url(#{gid})", 0), lin_grad(gid, top, bottom, user_h=h)


def hills(w, y, c1="#8be07a", c2="#5fcf62"):
    return (path(f"M0 {y}Q{w * 0.2} {y - 160} {w * 0.45} {y - 40}Q{w * 0.7} {y - 190} {w} {y - 60}"
                 f"L{w} 1000L0 1000Z", c1, 6)
            + path(f"M0 {y + 90}Q{w * 0.3} {y - 30} {w * 0.6} {y + 70}Q{w * 0.85} {y + 10} {w} {y + 60}"
                   f"L{w} 1000L0 1000Z", c2, 6))


def truck(x, y, s=1.0, face=True):
    """Recycling truck facing right, drawn round (0, 0) = middle of its 400x260 box."""
    b = (rect(-190, -110, 250, 160, 24, "#5fd35f", 7)                 # container
         + rect(-174, -94, 218, 20, 10, "#9bf08f", 0)
         + recycle(-65, -25, 42, "#ffffff", 16)
         + path("M60 -70 L130 -70 Q150 -70 160 -50 L188 10 Q192 20 192 30 L192 56 L60 56Z", "#4fb0ff", 7)
         + path("M80 -52 L128 -52 Q138 -52 144 -42 L164 0 L80 0Z", "#dff3ff", 6)
         + rect(-196, 40, 392, 26, 12, "#c9cdd8", 7)
         + circ(-110, 72, 36, "#4a4660", 7) + circ(-110, 72, 14, "#c9cdd8", 5)
         + circ(120, 72, 36, "#4a4660", 7) + circ(120, 72, 14, "#c9cdd8", 5)
         + rect(176, 18, 20, 16, 6, "#ffd43b", 5))
    if face:
        b += (ell(104, -28, 8, 11, OUT, 0) + ell(136, -28, 8, 11, OUT, 0)
              + circ(107, -32, 3, W, 0) + circ(139, -32, 3, W, 0)
              + path("M102 -12 Q120 2 140 -12", None, 5) + ell(96, -10, 7, 4, "#ff9db8", 0))
    return g(b, f"translate({f(x)} {f(y)}) scale({s})")


def bear(x, y, wave=False, s=1.0):
    """Waving bear mascot round (0, 0); 260x300 box."""
    arm_r = ("M70 10 Q108 -30 112 -86 Q114 -104 98 -104 Q84 -104 82 -88 Q76 -44 52 -14Z" if wave
             else "M70 10 Q104 40 100 80 Q98 96 84 94 Q70 92 70 78 Q70 52 52 34Z")
    body = (ell(0, 80, 74, 68, "#c98a52", 7) + ell(0, 88, 44, 42, "#f2d2a9", 0)
            + ell(-40, 140, 30, 18, "#c98a52", 7) + ell(40, 140, 30, 18, "#c98a52", 7)
            + path("M-70 10 Q-104 40 -100 80 Q-98 96 -84 94 Q-70 92 -70 78 Q-70 52 -52 34Z", "#c98a52", 7)
            + path(arm_r, "#c98a52", 7)
            + circ(-60, -100, 26, "#c98a52", 7) + circ(60, -100, 26, "#c98a52", 7)
            + circ(-60, -100, 12, "#f2b8a0", 0) + circ(60, -100, 12, "#f2b8a0", 0)
            + circ(0, -50, 72, "#c98a52", 7) + ell(0, -26, 32, 24, "#f2d2a9", 5)
            + ell(0, -38, 12, 8, OUT, 0) + path("M-12 -20 Q0 -10 12 -20", None, 4)
            + ell(-26, -66, 8, 11, OUT, 0) + ell(26, -66, 8, 11, OUT, 0)
            + circ(-23, -70, 3, W, 0) + circ(29, -70, 3, W, 0)
            + ell(-46, -34, 10, 6, "#ff9db8", 0) + ell(46, -34, 10, 6, "#ff9db8", 0)
            + path("M-30 30 L30 30 L22 52 L-22 52Z", "#ff5d5d", 5))     # bow tie-ish scarf
    return g(body, f"translate({f(x)} {f(y)}) scale({s})")


# ======================================================================= shell scenes

def shell():
    w, h = 1770, 1000
    sk, d = sky(w, h)
    svg("bg_loading", w, h,
        sk + sun(1560, 150, 70) + cloud(180, 120, 1.6) + cloud(1150, 200, 1.2) + cloud(620, 80, 0.9)
        + hills(w, 700) + circ(885, 380, 190, "#ffffff", 0, extra='opacity="0.55"')
        + recycle(885, 380, 140, "#3fae45")
        + tree(120, 760, 1.1) + tree(1650, 770, 1.2, "#4cc65a") + bush(330, 880, 1.2) + bush(1450, 900, 1.0),
        d)
    svg("recycle_symbol", 300, 300, recycle(150, 150, 100, "#3fae45"))
    svg("truck_mascot", 400, 260, truck(200, 130))

    sk, d = sky(w, h, "#7fd3ff", "#e6f8ff")
    workshop = (rect(40, 330, 420, 420, 20, "#ffb25c", 7)
                + poly([(10, 350), (250, 170), (490, 350)], "#ff5d5d", 7)
                + rect(110, 480, 180, 270, 14, "#b0723f", 7) + line(200, 480, 200, 750, 5)
                + rect(320, 430, 110, 100, 12, "#dff3ff", 7) + line(375, 430, 375, 530, 5)
                + circ(250, 290, 52, "#ffffff", 6) + recycle(250, 290, 34, "#3fae45", 14))
    svg("bg_menu", w, h,
        sk + cloud(700, 90, 1.3) + cloud(1300, 160, 1.0) + sun(1640, 120, 60)
        + hills(w, 760, "#9be88a", "#6fd66f") + workshop
        + tree(1560, 800, 1.3) + tree(1700, 830, 0.9, "#4cc65a")
        + bin_(1250, 860, "blue") + bin_(1370, 870, "green") + bin_(1130, 870, "yellow")
        + bush(560, 930, 1.3) + rect(0, 950, w, 50, 0, "#4cc65a", 0),
        d)

    # Title badge: the cream banner in the middle is left empty for the engine's title text.
    stars = "".join(path(rounded_star_path(x, y, r, r * 0.45), "#ffd43b", 5) for x, y, r in
                    ((110, 70, 30), (790, 70, 30), (60, 200, 20), (840, 200, 20)))
    svg("title_logo", 900, 360,
        path("M40 150 L140 150 L120 210 L140 270 L20 270 L50 210Z", "#2a84e0", 7)
        + path("M860 150 L760 150 L780 210 L760 270 L880 270 L850 210Z", "#2a84e0", 7)
        + rect(110, 40, 680, 260, 70, "#5fd35f", 8) + rect(130, 60, 640, 220, 54, "#9bf08f", 0)
        + rect(150, 100, 600, 150, 40, "#fff6dc", 7)
        + circ(450, 48, 44, "#ffffff", 7) + recycle(450, 48, 26, "#3fae45", 11) + stars)

    sk, d = sky(w, h, "#ffe38a", "#fff6dc")
    rays = "".join(poly([(885, 420), arc_pt(885, 420, 1400, a), arc_pt(885, 420, 1400, a + 12)],
                        "#ffffff", 0, extra='opacity="0.35"') for a in range(0, 360, 24))
    svg("bg_selection", w, h,
        sk + rays + cloud(120, 90, 1.2) + cloud(1450, 120, 1.1)
        + path("M0 860 Q440 790 885 850 Q1330 910 1770 840 L1770 1000 L0 1000Z", "#6fd66f", 7)
        + bush(120, 930, 1.2) + bush(1650, 940, 1.1, "#5fd35f"),
        d)
    svg("level_card", 300, 320,
        rect(6, 6, 288, 308, 40, "#ffffff", 10) + rect(26, 26, 248, 188, 22, "#dff3ff", 5)
        + rect(12, 218, 276, 86, 40, "#ffd43b", 6))  # the label's strip: two lines of a long name at 20 px
    # Laid over a locked level card: the card's shape, darkened.
    svg("rewarded_cover", 300, 320, rect(6, 6, 288, 308, 40, OUT, 0, extra='fill-opacity="0.55"'))
    svg("rewarded_cover_round", 160, 160, circ(80, 80, 76, OUT, 0, extra='fill-opacity="0.55"'))
    # The same yellow strip on its own, under the menu's captions.
    svg("label_pill", 210, 50, rect(4, 4, 202, 42, 21, "#ffd43b", 6))
    svg("character_bear", 260, 300, bear(130, 140))
    svg("character_bear_wave", 260, 300, bear(130, 140, wave=True))


def thumb(name, body, bgc="#dff3ff"):
    svg(name, 240, 180, rect(4, 4, 232, 172, 22, bgc, 7) + body)


def thumbs():
    thumb("thumb_grinder",
          rect(60, 70, 120, 90, 12, "#ff5d5d", 6) + poly([(50, 70), (190, 70), (160, 30), (80, 30)], "#c9cdd8", 6)
          + circ(120, 115, 26, "#ffd43b", 6) + path("M120 95 L120 135 M100 115 L140 115", None, 6)
          + rect(30, 36, 18, 40, 8, "#4fb0ff", 5, extra='transform="rotate(-20 39 56)"')
          + rect(196, 40, 18, 40, 8, "#5fd35f", 5, extra='transform="rotate(25 205 60)"'))
    thumb("thumb_tooldrag", truck(120, 100, 0.5) + bin_(200, 130, "blue", 0.5), "#e6f8ff")
    gun = lambda c: (rect(60, 70, 130, 46, 20, c, 6) + rect(180, 80, 40, 24, 10, c, 6)
                     + path("M70 110 L110 110 L98 160 L66 160Z", c, 6) + ell(110, 58, 36, 18, "#9fd6ff", 6))
    thumb("thumb_gun1", gun("#4fb0ff"), "#fff0a0")
    thumb("thumb_gun2", gun("#ffa531") + circ(50, 70, 26, "#ff7eb6", 6), "#d4c0ff")
    thumb("thumb_horse",
          rect(110, 60, 110, 100, 8, "#ff5d5d", 6) + poly([(100, 66), (165, 24), (230, 66)], "#b0723f", 6)
          + rect(145, 104, 40, 56, 6, "#fff6dc", 5)
          + ell(66, 112, 40, 26, "#c98a52", 6) + rect(40, 124, 12, 36, 5, "#c98a52", 5)
          + rect(80, 124, 12, 36, 5, "#c98a52", 5) + ell(38, 82, 16, 24, "#c98a52", 6)
          + circ(34, 76, 4, OUT, 0), "#e6f8ff")
    thumb("thumb_plastic",
          path("M60 90 L180 90 L166 160 L74 160Z", "#c9cdd8", 6) + ell(120, 90, 60, 14, "#ff7eb6", 6)
          + path("M100 70 Q110 40 100 20 M130 70 Q140 44 130 26", None, 6, stroke="#ff9f2e")
          + poly([(96, 150), (120, 112), (144, 150)], "#ffa531", 5), "#fff6dc")
    thumb("thumb_scrub",
          path("M40 120 Q44 84 80 80 L110 56 L160 56 L190 82 Q208 86 208 120Z", "#ff5d5d", 6)
          + circ(80, 126, 18, "#4a4660", 6) + circ(172, 126, 18, "#4a4660", 6)
          + path("M118 62 L150 62 L172 82 L118 82Z", "#dff3ff", 5)
          + ell(70, 96, 16, 10, "#8a5a2b", 0, extra='opacity="0.8"')
          + circ(190, 46, 14, "#ffffff", 4, extra='fill-opacity="0.7"') + circ(214, 70, 9, "#ffffff", 4)
          + circ(40, 50, 11, "#ffffff", 4), "#bfe3ff")


# ======================================================================= gun-making

def svg_box(name, box, body, defs=""):
    """SVG whose viewBox is a window (x, y, w, h) onto a shared drawing space."""
    x, y, w, h = box
    d = f"<defs>{defs}</defs>" if defs else ""
    FILES[name] = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                   f'viewBox="{x} {y} {w} {h}">{d}{body}</svg>\n')


# Each gun lives in a 540x330 drawing space (5.4 x 3.3 world units); every part
# is cut out of it with its own viewBox, so parts drop into place exactly.
GUN_W, GUN_H = 540, 330
GUNS = {
    "gun1": [
        # name, box, main colour, drawing(fill, detail)
        ("body", (104, 89, 308, 128), "blue", lambda c, d: (
            path("M110 110Q110 95 125 95L390 95Q405 95 405 110L405 195Q405 210 390 210L170 210"
                 "Q150 210 140 200L118 178Q110 170 110 158Z", c, 7)
            + rect(140, 116, 240, 18, 9, d, 0) + circ(370, 180, 8, d, 4) + circ(340, 180, 8, d, 4))),
        ("barrel", (389, 102, 141, 92), "yellow", lambda c, d: (
            rect(395, 120, 110, 56, 18, c, 7) + rect(490, 108, 34, 80, 14, c, 7)
            + rect(410, 130, 70, 10, 5, d, 0))),
        ("tank", (159, 4, 202, 105), "red", lambda c, d: (
            rect(240, 10, 40, 26, 8, c, 6) + rect(165, 28, 190, 75, 37, c, 7)
            + rect(190, 46, 140, 22, 11, d, 0))),
        ("handle", (118, 194, 138, 130), "yellow", lambda c, d: (
            path("M150 200L250 200L228 305Q225 318 210 318L138 318Q120 318 124 300Z", c, 7)
            + path("M150 240L226 240M146 262L222 262M142 284L218 284", None, 6, stroke=d))),
        ("trigger", (264, 194, 48, 78), "red", lambda c, d: (
            path("M270 200L300 200Q306 240 286 262Q278 270 272 262Q284 236 270 200Z", c, 6))),
    ],
    "gun2": [
        ("body", (84, 94, 322, 102), "orange", lambda c, d: (
            path("M90 120Q90 100 110 100L380 100Q400 100 400 120L400 170Q400 190 380 190L110 190"
                 "Q90 190 90 170Z", c, 7)
            + rect(240, 118, 140, 14, 7, d, 0) + circ(120, 145, 10, d, 4))),
        ("barrel", (384, 112, 152, 66), "green", lambda c, d: (
            rect(460, 130, 70, 30, 12, c, 6) + rect(390, 118, 80, 54, 16, c, 7)
            + rect(402, 128, 50, 9, 4, d, 0))),
        ("tank", (102, 2, 136, 136), "pink", lambda c, d: (
            circ(170, 70, 62, c, 7) + circ(170, 70, 36, d, 0) + shine(150, 48, 16, 10, 0.6))),
        ("handle", (92, 174, 114, 146), "green", lambda c, d: (
            path("M110 180L200 180L190 300Q188 314 174 314L112 314Q96 314 98 298Z", c, 7)
            + path("M120 220L190 220M118 250L188 250M116 280L186 280", None, 6, stroke=d))),
        ("pump", (294, 174, 122, 58), "pink", lambda c, d: (
            rect(300, 180, 110, 46, 20, c, 7)
            + path("M326 190L326 216M346 190L346 216M366 190L366 216M386 190L386 216", None, 5, stroke=d))),
    ],
}


def part_offsets():
    """Centre of each part relative to the whole gun's centre, in world units (y up)."""
    rows = []
    for gun, parts in GUNS.items():
        for name, (x, y, w, h), *_ in parts:
            cx, cy = x + w / 2, y + h / 2
            rows.append((f"{gun}_{name}", (cx - GUN_W / 2) / 100, -(cy - GUN_H / 2) / 100, w / 100, h / 100))
    return rows


def gun_art():
    for gun, parts in GUNS.items():
        whole, ghost, plain = "", "", ""
        for name, box, colour, draw in parts:
            base, dark, light = PAL[colour]
            art = draw(base, light)
            svg_box(f"{gun}_{name}", box, art)
            # Before it is sprayed a part is a pale tint of its colour with the
            # dark outline, so the parts on the table tell apart at a glance.
            svg_box(f"{gun}_{name}_paintable", box, draw(light, "#ffffff"))
            slot = draw("#d9dde6", "#d9dde6").replace(f'stroke="{OUT}"', 'stroke="#a3aabb"')
            svg_box(f"{gun}_{name}_slot", box, g(slot, opacity="0.75"))
            whole = (whole + art) if name != "body" else whole
            # The outline to build on: a white shape with a strong slate edge,
            # plain enough to read over the workshop wall.
            ghost += draw("#ffffff", "#eef0f6").replace(f'stroke="{OUT}"', 'stroke="#66708c"')
            plain += draw("#ffffff", "#e3e6ee")
        body = [draw(PAL[c][0], PAL[c][2]) for n, _, c, draw in parts if n == "body"][0]
        svg(f"{gun}_full", GUN_W, GUN_H, whole + body)
        svg(f"{gun}_outline", GUN_W, GUN_H, ghost)

    for colour in ("red", "yellow", "blue", "green"):
        base, dark, light = PAL[colour]
        svg(f"paint_{colour}", 140, 150,
            path("M20 50L120 50L112 132Q110 144 98 144L42 144Q30 144 28 132Z", "#c9cdd8", 7)
            + rect(34, 76, 72, 40, 10, "#ffffff", 4)
            + circ(70, 96, 12, base, 4)
            + ell(70, 50, 54, 18, base, 7)
            + path("M40 56Q38 74 46 74Q54 74 52 58Z", base, 4)
            + path("M96 58Q96 84 104 84Q112 84 110 58Z", base, 4)
            + shine(56, 46, 18, 5, 0.6))

    svg("spray_pipe", 320, 110,
        path("M20 60Q20 40 40 40L60 40", None, 24) + path("M20 60Q20 40 40 40L60 40", None, 12, stroke="#5fd35f")
        + rect(52, 24, 150, 54, 22, "#4fb0ff", 7) + rect(68, 34, 110, 12, 6, "#9fd6ff", 0)
        + rect(196, 36, 74, 30, 10, "#c9cdd8", 6) + rect(264, 26, 44, 50, 14, "#ffd43b", 7)
        + rect(92, 70, 40, 34, 10, "#2a84e0", 6))
    svg("spray_nozzle", 90, 90,
        rect(8, 24, 44, 42, 12, "#ffd43b", 6) + path("M48 30L82 16L82 74L48 60Z", "#ffa531", 6)
        + circ(30, 45, 7, "#e8ae14", 0))
    puffs = "".join(circ(x, y, r, "#ffffff", 0, extra=f'opacity="{o}"') for x, y, r, o in
                    ((40, 70, 30, 0.5), (90, 50, 36, 0.5), (95, 95, 30, 0.45), (145, 70, 40, 0.45),
                     (170, 40, 22, 0.35), (175, 105, 22, 0.35), (60, 40, 14, 0.4), (120, 120, 14, 0.4)))
    svg("spray_mist", 200, 140, puffs)
    # Lever turned about its middle: hub in the centre of the box.
    svg("lever_handle", 200, 200,
        rect(30, 84, 150, 32, 16, "#c9cdd8", 7) + circ(172, 100, 26, "#ff5d5d", 7) + shine(164, 90, 10, 6, 0.6)
        + circ(100, 100, 34, "#ffd43b", 7) + circ(100, 100, 12, "#e8ae14", 5))
    for name, (w, h) in (("water_tank", (320, 180)), ("water_tank_wide", (420, 140))):
        svg(name, w, h,
            rect(6, 6, w - 12, h - 12, 26, "#bfe3ff", 8, extra='fill-opacity="0.35"')
            + rect(22, 18, 18, h - 50, 9, "#ffffff", 0, extra='opacity="0.6"')
            + rect(w / 2 - 30, 0, 60, 14, 6, "#c9cdd8", 5))
    svg("water_layer", 100, 100,
        rect(2, 2, 96, 96, 16, "#3aa6f2", 0, extra='opacity="0.75"')
        + rect(14, 10, 72, 10, 5, "#bfe6ff", 0, extra='opacity="0.8"'))

    def robot(jump):
        arm = (("M46 150Q20 120 26 90", "M194 150Q220 120 214 90") if jump
               else ("M46 150Q22 170 28 204", "M194 150Q218 170 212 204"))
        hand = ((26, 86), (214, 86)) if jump else ((28, 208), (212, 208))
        body = (line(120, 26, 120, 6, 6) + circ(120, 10, 10, "#ff5d5d", 5)
                + path(arm[0], None, 22) + path(arm[0], None, 10, stroke="#c9cdd8")
                + path(arm[1], None, 22) + path(arm[1], None, 10, stroke="#c9cdd8")
                + circ(*hand[0], 14, "#ffd43b", 6) + circ(*hand[1], 14, "#ffd43b", 6)
                + rect(70, 220, 30, 50, 10, "#c9cdd8", 6) + rect(140, 220, 30, 50, 10, "#c9cdd8", 6)
                + rect(60, 262, 48, 24, 10, "#4fb0ff", 6) + rect(132, 262, 48, 24, 10, "#4fb0ff", 6)
                + rect(46, 130, 148, 100, 28, "#4fb0ff", 7) + rect(86, 150, 68, 50, 12, "#dff3ff", 5)
                + circ(104, 175, 8, "#ff5d5d", 0) + circ(136, 175, 8, "#5fd35f", 0)
                + rect(40, 26, 160, 108, 36, "#c9cdd8", 7) + rect(58, 44, 124, 72, 26, "#2d2a4a", 0)
                + circ(32, 80, 12, "#ffd43b", 6) + circ(208, 80, 12, "#ffd43b", 6)
                + ell(94, 74, 14, 17 if not jump else 12, "#7fe0ff", 0)
                + ell(146, 74, 14, 17 if not jump else 12, "#7fe0ff", 0)
                + (path("M100 96Q120 114 140 96Z", "#ff7eb6", 4, stroke="#7fe0ff") if jump
                   else path("M100 98Q120 110 140 98", None, 5, stroke="#7fe0ff")))
        return g(body, "translate(0 -8)" if jump else "")
    svg("robot", 240, 300, robot(False))
    svg("robot_frame2", 240, 300, robot(True))

    w, h = 1770, 1000
    tools_ = (g(path("M0 0L18 0L18 60Q34 70 30 92L18 86L0 86L-12 92Q-16 70 0 60Z", "#c9cdd8", 6),
                "translate(420 200)")
              + g(rect(-10, 0, 20, 110, 8, "#b0723f", 6) + rect(-40, -20, 80, 34, 10, "#a3aabb", 6),
                  "translate(560 200)")
              + g(path("M0 0L70 0Q90 0 90 20L90 30L0 30Z", "#ff5d5d", 6) + rect(76, 30, 14, 70, 6, "#2d2a4a", 0),
                  "translate(660 200)"))
    peg = "".join(circ(360 + 40 * i, 150 + 40 * j, 4, "#c48a52", 0) for i in range(11) for j in range(6))
    svg("bg_workshop", w, h,
        rect(0, 0, w, h, 0, "#ffe7b8", 0) + rect(0, 0, w, 40, 0, "#ffd08a", 0)
        + rect(330, 120, 450, 260, 18, "#e0a868", 7) + peg + tools_
        + rect(1080, 110, 380, 260, 24, "#9fd6ff", 8) + line(1270, 110, 1270, 370, 7) + line(1080, 240, 1460, 240, 7)
        + cloud(1120, 140, 0.8)
        + rect(1520, 240, 220, 24, 8, "#b0723f", 6)
        + rect(1540, 180, 50, 60, 10, "#ff5d5d", 5) + rect(1610, 170, 50, 70, 10, "#4fb0ff", 5)
        + rect(1680, 190, 44, 50, 10, "#ffd43b", 5)
        + rect(-10, 560, w + 20, 60, 12, "#c98a52", 8) + rect(-10, 610, w + 20, 400, 0, "#e0a868", 8)
        + path("M0 700Q400 690 800 712T1770 700M0 820Q500 806 1000 830T1770 812M0 930Q600 920 1200 940T1770 925",
               None, 5, stroke="#c98a52"))


# ======================================================================= scrub

def scrub():
    w, h = 600, 400
    car = (rect(0, 0, w, h, 40, "#bfe3ff", 0)
           + "".join(rect(20 + 80 * i, 20 + 80 * j, 72, 72, 12, "#d9f0ff", 0) for i in range(7) for j in range(2))
           + path("M30 300Q40 300 60 260L80 220L520 220L540 260Q560 300 570 300L570 390L30 390Z", "#ffffff", 8)
           + path("M50 260Q40 330 120 340L480 340Q560 330 550 260Z", "#9fd6ff", 6)
           + path("M110 250Q116 190 170 184L230 130Q244 118 262 118L372 118Q392 118 406 132L460 186"
                  "Q512 194 514 250L514 270Q514 286 498 286L126 286Q110 286 110 270Z", "#ff5d5d", 8)
           + path("M246 140L300 140L300 190L200 190Z", "#dff3ff", 6)
           + path("M322 140L376 140L426 190L322 190Z", "#dff3ff", 6)
           + circ(190, 290, 40, "#4a4660", 8) + circ(190, 290, 16, "#c9cdd8", 5)
           + circ(430, 290, 40, "#4a4660", 8) + circ(430, 290, 16, "#c9cdd8", 5)
           + rect(490, 224, 26, 18, 8, "#ffd43b", 5) + rect(108, 226, 20, 16, 6, "#ff9f2e", 5)
           + shine(240, 206, 70, 8, 0.6) + shine(270, 152, 12, 6, 0.8) + shine(350, 152, 12, 6, 0.8)
           + "".join(circ(x, y, r, "#ffffff", 4, extra='fill-opacity="0.8"') for x, y, r in
                     ((80, 240, 20), (110, 210, 12), (530, 230, 18), (505, 200, 10), (300, 340, 16),
                      (350, 352, 10), (470, 60, 24), (110, 80, 16), (520, 120, 12)))
           + shine(462, 52, 8, 5, 0.9))
    svg("scrub_clean", w, h, car)
    rng = __import__("random").Random(9)
    blobs = ""
    # A loose grid of blotches, jittered, so mud covers nearly everything.
    for j in range(5):
        for i in range(7):
            x, y = 50 + i * 84 + rng.uniform(-20, 20), 45 + j * 78 + rng.uniform(-18, 18)
            r = rng.uniform(48, 66)
            pts = [arc_pt(x, y, r * rng.uniform(0.75, 1.15), k * 36) for k in range(10)]
            d = f"M{f((pts[0][0] + pts[1][0]) / 2)} {f((pts[0][1] + pts[1][1]) / 2)}"
            for k in range(1, 11):
                p0, p1 = pts[k % 10], pts[(k + 1) % 10]
                d += f"Q{f(p0[0])} {f(p0[1])} {f((p0[0] + p1[0]) / 2)} {f((p0[1] + p1[1]) / 2)}"
            blobs += path(d + "Z", rng.choice(["#8a5a2b", "#7a4d22", "#9c6a36"]), 0)
    specks = "".join(circ(rng.uniform(20, 580), rng.uniform(20, 380), rng.uniform(4, 10), "#5c3a18", 0)
                     for _ in range(30))
    svg("scrub_dirt", w, h, blobs + specks)
    svg("sponge", 160, 120,
        rect(8, 34, 144, 78, 22, "#ffd43b", 7) + rect(8, 14, 144, 36, 16, "#5fd35f", 7)
        + "".join(ell(x, y, rx, ry, "#e8ae14", 0) for x, y, rx, ry in
                  ((40, 74, 10, 7), (78, 92, 8, 6), (112, 70, 11, 8), (130, 96, 6, 5), (60, 60, 5, 4)))
        + shine(56, 26, 30, 5, 0.5))


# ======================================================================= horse house, adverts

def horse_body(x, y, s=1.0):
    b = (path("M-60 40L-64 110Q-64 118 -56 118L-42 118Q-36 118 -36 110L-34 50", "#c98a52", 6)
         + path("M40 40L42 110Q42 118 50 118L64 118Q70 118 70 110L68 40", "#c98a52", 6)
         + path("M-96 -20Q-130 -10 -126 40Q-110 20 -92 14Z", "#7a4d22", 6)
         + path("M50 -10L84 -92L124 -80L96 10Z", "#c98a52", 7)
         + ell(0, 10, 100, 56, "#c98a52", 7)
         + path("M104 -112L108 -142L124 -110Z", "#c98a52", 6)
         + g(ell(0, 0, 44, 26, "#c98a52", 7) + ell(30, 4, 20, 18, "#f2d2a9", 6)
             + ell(36, 0, 3, 4, OUT, 0), "translate(126 -86) rotate(28)")
         + path("M50 -14Q60 -70 84 -100Q96 -110 110 -108Q86 -80 76 -20Z", "#7a4d22", 5)
         + ell(116, -98, 7, 9, OUT, 0) + circ(118, -101, 2.5, W, 0)
         + ell(-20, 0, 30, 18, "#e0a868", 0))
    return g(b, f"translate({f(x)} {f(y)}) scale({s})")


def house_body(x, y, s=1.0):
    b = (rect(-170, -100, 340, 240, 12, "#ff5d5d", 8)
         + poly([(-200, -90), (0, -220), (200, -90)], "#b0723f", 8)
         + rect(-70, -10, 140, 150, 10, "#fff6dc", 7)
         + path("M-70 -10L70 140M70 -10L-70 140", None, 7)
         + circ(0, -120, 30, "#fff6dc", 7) + rect(-150, -70, 60, 50, 8, "#9fd6ff", 6)
         + rect(90, -70, 60, 50, 8, "#9fd6ff", 6))
    return g(b, f"translate({f(x)} {f(y)}) scale({s})")


def horse_and_ads():
    svg("horse", 320, 290, horse_body(140, 160))
    svg("house", 420, 380, house_body(210, 230))
    w, h = 3540, 1000          # twice the screen width: the camera pans across it
    sk, d = sky(w, h, "#8fd8ff", "#e6f8ff")
    fence = "".join(rect(x, 700, 22, 110, 6, "#ffffff", 5) for x in range(60, w, 120))
    svg("bg_horse", w, h,
        sk + sun(3300, 140, 70) + cloud(300, 120, 1.5) + cloud(1300, 90, 1.1) + cloud(2300, 150, 1.4)
        + cloud(2900, 80, 0.9)
        + path("M0 620Q500 480 1000 600Q1500 700 2000 580Q2600 460 3540 610L3540 1000L0 1000Z", "#9be88a", 7)
        + rect(0, 730, w, 20, 6, "#ffffff", 5) + fence
        + path("M0 820Q900 780 1770 830Q2700 870 3540 810L3540 1000L0 1000Z", "#6fd66f", 7)
        + tree(200, 690, 1.2) + tree(1600, 660, 1.0, "#4cc65a") + tree(3380, 690, 1.3)
        + bush(900, 900, 1.3) + bush(2500, 910, 1.2, "#5fd35f")
        + "".join(circ(x, 920 + (x % 3) * 12, 9, "#ffd43b", 4) + circ(x, 920 + (x % 3) * 12, 3, "#ff9f2e", 0)
                  for x in range(120, w, 340)),
        d)

    mini = lambda x, y, c, inner: (rect(x, y, 110, 110, 24, c, 6) + inner)
    svg("ad_banner", 800, 100,
        rect(4, 4, 792, 92, 30, "#a77bff", 7) + rect(16, 14, 768, 18, 9, "#d4c0ff", 0)
        + mini(24, -5, "#5fd35f", recycle(79, 50, 26, "#ffffff", 10))
        .replace('y="-5"', 'y="12" height="76"').replace('height="110"', "")
        + "".join(rect(170 + 52 * i, 40, 40, 20, 10, "#ffffff", 0, extra='opacity="0.85"') for i in range(6))
        + "".join(path(rounded_star_path(520 + 40 * i, 50, 16, 7), "#ffd43b", 4) for i in range(4))
        + bin_(728, 56, "green", 0.62))
    svg("ad_card", 700, 500,
        rect(6, 6, 688, 488, 50, "#ffffff", 12)
        + rect(34, 34, 632, 270, 32, "#bfe3ff", 6)
        + truck(250, 180, 0.8) + bear(520, 170, True, 0.62)
        + "".join(path(rounded_star_path(110 + 60 * i, 360, 24, 11), "#ffd43b", 5) for i in range(5))
        + bin_(480, 368, "yellow", 0.56) + bin_(546, 368, "blue", 0.56) + bin_(612, 368, "green", 0.56)
        + rect(60, 420, 580, 30, 15, "#e3e6ee", 0))
    svg("ad_video", 900, 520,
        rect(6, 6, 888, 508, 40, "#2d2a4a", 0) + rect(26, 26, 848, 410, 24, "#4fb0ff", 0)
        + g(hills(848, 380).replace("L848 1000L0 1000Z", "L848 436L0 436Z"), "translate(26 0)")
        + sun(780, 110, 40) + cloud(120, 70, 1.2) + cloud(480, 110, 0.9)
        + rect(40, 462, 820, 24, 12, "#5a6079", 0))
    # The video's actors, moved by the clip's animation.
    svg("ad_clip_bottle", 80, 160,
        rect(30, 6, 20, 18, 5, "#ff5d5d", 5)
        + path("M28 24 L52 24 L52 40 Q70 52 70 74 L70 142 Q70 154 58 154 L22 154 Q10 154 10 142 L10 74 "
               "Q10 52 28 40Z", "#9fd6ff", 6)
        + rect(10, 86, 60, 34, 0, "#5fd35f", 5) + shine(22, 60, 10, 18, 0.6))
    svg("ad_clip_can", 80, 110,
        rect(8, 10, 64, 92, 12, "#ff5d5d", 6) + rect(14, 4, 52, 12, 6, "#c9cdd8", 5)
        + rect(8, 40, 64, 30, 0, "#ffffff", 5) + circ(40, 55, 8, "#ff5d5d", 0) + shine(20, 22, 8, 12, 0.5))
    svg("ad_clip_bin", 160, 200, bin_(80, 121, "green", 1.5))
    # A stopwatch face for the countdown: flat, so it does not look like a button.
    ticks = "".join(line(*arc_pt(60, 66, 40, a), *arc_pt(60, 66, 46, a), 4) for a in range(0, 360, 30))
    svg("ad_timer", 120, 120,
        rect(50, 2, 20, 14, 4, "#c9cdd8", 5) + circ(60, 66, 50, "#ffffff", 7) + ticks)


# ======================================================================= main

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content"), "art")
    os.makedirs(out, exist_ok=True)
    for fn in (ui,) + EXTRA:
        fn()
    for name, text in sorted(FILES.items()):
        with open(os.path.join(out, name + ".svg"), "w") as fh:
            fh.write(text)
    print(f"{len(FILES)} files")


EXTRA = (shell, thumbs, gun_art, scrub, horse_and_ads)

if __name__ == "__main__":
    main()
