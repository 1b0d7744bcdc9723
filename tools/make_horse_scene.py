#!/usr/bin/env python3
"""Writes the horse-house farm (content/scenes/horsehouse.json), the kinds of
body on it (content/templates/HorsePony.json, HorseChicken.json, ...) and the
scheduled rate-us prompt that other scenes copy
(content/templates/RateUsPrompt.json).

The farm is wider than the screen: the camera pans across it, carrying the
arrows and the progress bar as its children. Every animal or thing on the farm
is a body to touch: a parent that owns the animations (an idle loop and the
touch state) and, as child 0, the touchable "Body". The touch state ends by
waking the body again (AnimationScript), so a child can always fill the bar.

    python3 tools/make_horse_scene.py [content_dir]
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from format_json import dumps  # noqa: E402  (the shared content layout)
from scene_parts import r, ref, sprite  # noqa: E402

BAR = "Main Camera/BarFrame/Bar"
BAR_START = 2.2  # drawn width of the fill at the start (full is 4.8)


def state(name, length, tracks, loop=False, events=()):
    s = {"name": name}
    if loop:
        s["loop"] = True
    s["length"] = length
    s["tracks"] = tracks
    if events:
        s["events"] = list(events)
    return s


def track(prop, keys, target="Art"):
    t = {"target": target} if target else {}
    t["property"] = prop
    t["keys"] = [[r(k), v] for k, v in keys]
    return t


def wake(length):
    # The touch state hands the body back: collider on, idle again.
    return {"time": length, "component": "AnimationScript", "method": "CharacterActive"}


def hop(t0, t1, height, rest=(0, 0)):
    x, y = rest
    mid = (t0 + t1) / 2
    return [(t0, [x, y]), (mid, [x, r(y + height)]), (t1, [x, y])]


# ---- the kinds of body --------------------------------------------------------
# Each: art, drawn size, sprite pivot, collider size and centre (from the
# parent's position, which is the feet for animals), idle state, touch state.

def pony():
    idle = state("PonyIdle", 2.4, [track("scale", [(0, [1, 1]), (1.2, [1.02, 0.98]), (2.4, [1, 1])])], loop=True)
    jump = state("PonyJump", 1.2, [
        track("sprite", [(0, "horse_pony_happy"), (1.1, "horse_pony")]),
        track("localPosition", [(0, [0, 0]), (0.15, [0, 0]), (0.45, [0, 1.1]), (0.75, [0, 0]), (0.9, [0, 0.3]),
                                (1.05, [0, 0])]),
        track("scale", [(0, [1, 1]), (0.15, [1.1, 0.88]), (0.3, [0.94, 1.08]), (0.45, [1, 1]), (0.75, [1.08, 0.92]),
                        (0.95, [1, 1])]),
        track("rotation", [(0, 0), (0.45, 8), (0.75, 0)])], events=[wake(1.2)])
    return dict(art="horse_pony", size=(3.0, 2.62), box=(2.5, 2.3), centre=(0.1, 1.2), states=[idle, jump])


def chicken():
    idle = state("ChickenPeck", 2.0, [track("rotation", [(0, 0), (1.2, 0), (1.35, -18), (1.5, 0), (1.65, -18),
                                                          (1.8, 0), (2.0, 0)])], loop=True)
    flap = state("ChickenFlap", 1.2, [
        track("localPosition", hop(0, 0.4, 0.6) + hop(0.5, 0.9, 0.4)[1:]),
        track("rotation", [(0, [0, 0, 0]), (0.45, [0, 180, 0]), (0.9, [0, 0, 0]), (1.2, [0, 0, 0])]),
        track("scale", [(0, [1, 1]), (0.1, [1.15, 0.85]), (0.2, [0.9, 1.12]), (0.4, [1, 1]), (0.9, [1.12, 0.88]),
                        (1.05, [1, 1])])], events=[wake(1.2)])
    return dict(art="horse_chicken", size=(1.28, 1.3), box=(1.3, 1.3), centre=(0, 0.65), states=[idle, flap])


def pig():
    idle = state("PigBob", 1.6, [track("scale", [(0, [1, 1]), (0.8, [1.02, 0.97]), (1.6, [1, 1])])], loop=True)
    flip = state("PigFlip", 1.3, [
        track("localPosition", [(0, [0, 0]), (0.1, [0, 0]), (0.5, [0, 1.7]), (0.95, [0, 0]), (1.3, [0, 0])]),
        track("rotation", [(0, 0), (0.1, 0), (0.9, -360), (1.3, -360)]),
        track("scale", [(0, [1, 1]), (0.1, [1.12, 0.86]), (0.25, [1, 1]), (0.95, [1.12, 0.86]), (1.1, [1, 1])])],
        events=[wake(1.3)])
    return dict(art="horse_pig", size=(2.0, 1.48), box=(2.0, 1.5), centre=(0, 0.75), states=[idle, flip])


def sheep():
    idle = state("SheepChew", 2.0, [track("rotation", [(0, 0), (1.0, 2), (2.0, 0)])], loop=True)
    bounce = state("SheepBounce", 1.2, [
        track("localPosition", hop(0.05, 0.55, 0.9) + hop(0.6, 1.0, 0.45)[1:]),
        track("scale", [(0, [1, 1]), (0.05, [1.2, 0.82]), (0.2, [0.9, 1.12]), (0.55, [1.18, 0.84]),
                        (0.7, [0.95, 1.06]), (1.0, [1.1, 0.9]), (1.15, [1, 1])])], events=[wake(1.2)])
    return dict(art="horse_sheep", size=(1.9, 1.5), box=(1.9, 1.5), centre=(0, 0.75), states=[idle, bounce])


def duck():
    idle = state("DuckBob", 1.4, [track("rotation", [(0, 0), (0.7, -6), (1.4, 0)])], loop=True)
    spin = state("DuckSpin", 1.0, [
        track("localPosition", hop(0, 0.8, 0.5)),
        track("rotation", [(0, [0, 0, 0]), (0.4, [0, 180, 0]), (0.8, [0, 360, 0]), (1.0, [0, 360, 0])])],
        events=[wake(1.0)])
    return dict(art="horse_duck", size=(1.34, 1.16), box=(1.34, 1.2), centre=(0, 0.6), states=[idle, spin])


def hay():
    rest = state("HayRest", 1.0, [track("scale", [(0, [1, 1])])], loop=True)
    bounce = state("HayBounce", 1.0, [
        track("localPosition", [(0, [0, 0]), (0.15, [0, 0]), (0.35, [0, 0.45]), (0.55, [0, 0])]),
        track("scale", [(0, [1, 1]), (0.15, [1.25, 0.72]), (0.35, [0.86, 1.22]), (0.55, [1.12, 0.9]),
                        (0.75, [1, 1])])], events=[wake(1.0)])
    return dict(art="horse_hay", size=(1.8, 1.3), box=(1.8, 1.3), centre=(0, 0.65), states=[rest, bounce])


def puddle():
    shine = state("PuddleShine", 2.0, [track("scale", [(0, [1, 1]), (1.0, [1.04, 0.97]), (2.0, [1, 1])])],
                  loop=True)
    splash = state("PuddleSplash", 1.2, [
        track("scale", [(0, [1, 1]), (0.15, [1.18, 0.78]), (0.4, [0.96, 1.05]), (0.6, [1, 1])]),
        track("active", [(0, True), (1.0, False)], target="Drops"),
        track("localPosition", [(0, [0, 0.5]), (0.45, [0, 1.4]), (1.0, [0, 0.8])], target="Drops"),
        track("scale", [(0, [0.5, 0.5]), (0.35, [1.2, 1.2]), (1.0, [1, 1])], target="Drops"),
        track("color", [(0, "#ffffffff"), (0.55, "#ffffffff"), (1.0, "#ffffff00")], target="Drops")],
        events=[wake(1.2)])
    drops = {"name": "Drops", "active": False, "position": [0, 0.5],
             "components": [sprite("horse_drops", (1.4, 0.8), 26)]}
    return dict(art="horse_puddle", size=(2.2, 1.0), box=(2.2, 1.1), centre=(0, 0.5), states=[shine, splash],
                extra=[drops])


APPLES = [(-0.7, 2.3), (0.5, 2.75), (0.75, 1.85)]


def tree():
    sway = state("TreeSway", 3.0, [track("rotation", [(0, 0), (0.75, 1.5), (2.25, -1.5), (3.0, 0)])], loop=True)
    tracks = [track("rotation", [(0, 0), (0.1, 5), (0.25, -5), (0.4, 4), (0.55, -3), (0.7, 0)])]
    for i, (ax, ay) in enumerate(APPLES):
        t0 = 0.2 + 0.15 * i
        tracks += [
            track("localPosition", [(0, [ax, ay]), (t0, [ax, ay]), (t0 + 0.35, [ax, 0.2]), (t0 + 0.5, [ax, 0.5]),
                                    (t0 + 0.65, [ax, 0.2]), (1.6, [ax, 0.2]), (1.61, [ax, ay])],
                  target=f"Apple{i + 1}"),
            track("color", [(0, "#ffffffff"), (1.2, "#ffffffff"), (1.55, "#ffffff00"), (1.61, "#ffffffff")],
                  target=f"Apple{i + 1}")]
    shake = state("TreeShake", 1.7, tracks, events=[wake(1.7)])
    apples = [{"name": f"Apple{i + 1}", "position": [ax, ay], "components": [sprite("horse_apple", (0.4, 0.44), 14)]}
              for i, (ax, ay) in enumerate(APPLES)]
    return dict(art="horse_tree", size=(2.8, 3.46), box=(2.6, 2.4), centre=(0, 2.3), states=[sway, shake],
                extra=apples, order=9)


def butterfly():
    flit = state("ButterflyFlit", 2.0, [
        track("scale", [(t * 0.25, [1, 1] if t % 2 == 0 else [0.55, 1]) for t in range(9)]),
        track("localPosition", [(0, [0, 0]), (1.0, [0, 0.2]), (2.0, [0, 0])])], loop=True)
    loop = state("ButterflyLoop", 2.0, [
        track("scale", [(t * 0.125, [1, 1] if t % 2 == 0 else [0.5, 1]) for t in range(17)]),
        track("localPosition", [(0, [0, 0]), (0.4, [1.1, 0.8]), (0.8, [0, 1.6]), (1.2, [-1.1, 0.8]), (1.6, [0, 0]),
                                (2.0, [0, 0])]),
        track("rotation", [(0, 0), (0.4, 20), (0.8, 0), (1.2, -20), (1.6, 0)])], events=[wake(2.0)])
    return dict(art="horse_butterfly", size=(1.2, 1.0), box=(1.3, 1.2), centre=(0, 0), states=[flit, loop],
                pivot=None, order=30)


KINDS = {"pony": pony, "chicken": chicken, "pig": pig, "sheep": sheep, "duck": duck, "hay": hay,
         "puddle": puddle, "tree": tree, "butterfly": butterfly}

# Name, kind, position (the feet, for everything that stands), drawing order.
# Back row stands at the fence, front row nearer the camera.
FARM = [
    ("Chicken3", "chicken", (-14.3, -4.6), 22),
    ("Tree1", "tree", (-12.7, -3.1), 9),
    ("Sheep1", "sheep", (-10.4, -4.5), 21),
    ("Pig1", "pig", (-8.2, -3.35), 11),
    ("Puddle1", "puddle", (-6.6, -4.75), 19),
    ("Duck1", "duck", (-4.6, -3.55), 12),
    ("Chicken1", "chicken", (-3.3, -4.55), 22),
    ("Hay1", "hay", (-2.3, -3.3), 13),
    ("Pony", "pony", (1.4, -4.55), 24),
    ("Chicken2", "chicken", (4.1, -4.6), 22),
    ("Hay2", "hay", (5.3, -3.35), 11),
    ("Sheep2", "sheep", (7.1, -4.5), 21),
    ("Duck2", "duck", (8.7, -3.45), 12),
    ("Puddle2", "puddle", (10.4, -4.75), 19),
    ("Tree2", "tree", (12.6, -3.1), 9),
    ("Pig2", "pig", (14.2, -4.45), 21),
    ("Butterfly1", "butterfly", (-6.2, 1.3), 30),
    ("Butterfly2", "butterfly", (6.4, 1.9), 30),
]


def template_name(kind):
    return "Horse" + kind.capitalize()


def kind_template(kind):
    """One kind of body as a template; the scene places the copies and wires them."""
    k = KINDS[kind]()
    idle, touch = k["states"][0]["name"], k["states"][1]["name"]
    cx, cy = k["centre"]
    art = sprite(k["art"], k["size"], k.get("order", 20))
    if k.get("pivot", "feet") == "feet":
        art["pivot"] = [0.5, 0]
    return {"format": 1,
            "comment": f"A {kind} on the horse-house farm; written by tools/make_horse_scene.py",
            "object": {
                "name": template_name(kind),
                "components": [
                    {"type": "Animator", "defaultState": idle, "states": k["states"]},
                    {"type": "AnimationScript", "ch_Anim": idle}],
                "children": [
                    {"name": "Body", "position": [r(cx), r(cy)],
                     "components": [{"type": "BoxCollider2D", "size": [r(k["box"][0]), r(k["box"][1])]},
                                    {"type": "ToolDrag", "death_Anim": touch}]},
                    {"name": "Art", "components": [art]},
                    *k.get("extra", [])]}}


def body(name, kind, pos, order):
    return {"template": template_name(kind), "name": name, "position": [r(pos[0]), r(pos[1])],
            "override": {
                "Art/SpriteRenderer": {"sortingOrder": order},
                "Body/ToolDrag": {"horse_House": ref("HorseHouse"), "fill_Bar": ref(BAR), "target": ref("Effect"),
                                  "col_Obj": ref("TapHint"), "next_Obj": ref(BAR)}}}


# ---- the rate-us prompt ---------------------------------------------------------

def text(name, pos, size, text_id, font, colour="#33334d", **extra):
    """A text by its id in content/strings."""
    t = {"type": "Text", "textId": text_id, "fontSize": font, "color": colour}
    t.update(extra)
    return {"name": name, "position": list(pos), "components": [{"type": "RectTransform", "sizeDelta": list(size)}, t]}


def image(name, pos, size, art=None, **extra):
    i = {"type": "Image"}
    if art:
        i["sprite"] = art
    i.update(extra)
    return {"name": name, "position": list(pos), "components": [{"type": "RectTransform", "sizeDelta": list(size)}, i]}


def prompt(root, shown, scheduled):
    """The prompt's canvas. `root` is the path prefix for references ("" inside a
    template); `shown` builds it already open (dimmed, window visible), for a
    scene that opens with it while time stands still."""
    at = (lambda p: p) if root == "" else (lambda p: f"{root}/{p}" if p else root)
    method = lambda m: {"target": ref(at("")), "component": "RateUsScript", "method": m}  # noqa: E731
    stars = [image(f"Star{i + 1}", (-160 + 80 * i, 150), (72, 72), "icon_star", raycastTarget=False) for i in range(5)]
    rate = image("Rate", (-160, -128), (290, 116), "btn_pill_green")
    rate["components"].append({"type": "Button", "onClick": [method("rateUsButton")]})
    rate["children"] = [image("Icon", (-98, 2), (64, 64), "icon_star", raycastTarget=False),
                        text("Label", (36, 3), (200, 70), "rate_yes", 46, "#ffffff")]
    later = image("Later", (160, -128), (290, 116), "btn_pill_orange")
    later["components"].append({"type": "Button", "back": True, "onClick": [method("WillRateUsLaterButton")]})
    later["children"] = [text("Label", (0, 3), (220, 70), "rate_later", 46, "#ffffff")]
    card = image("Card", (0, 0), (820, 460), "panel_card", drawMode="sliced", border=[80, 60, 80, 60])
    card["children"] = stars + [
        text("Title", (0, 64), (760, 64), "rate_title", 40),
        text("Body", (0, 2), (620, 50), "rate_body", 29, bold=False),
        rate, later]
    popup = {"name": "PopUp", "components": [{"type": "RectTransform", "sizeDelta": [1280, 723]}], "children": [card]}
    if not shown:
        popup["active"] = False
    dim = image("Dim", (0, 0), (2600, 1500), color="#00000080" if shown else "#00000000", raycastTarget=shown)
    script = {"type": "RateUsScript", "blackTexture": ref(at("Dim")), "rateUsCanvas": ref(at("")),
              "rateUsPopUp": ref(at("PopUp"))}
    if scheduled:
        script["isCounterBased"] = True
    return {"name": "RateUs", "components": [
        {"type": "Canvas", "renderMode": "overlay", "sortingLayer": "Top", "sortingOrder": 50}, script],
        "children": [dim, popup]}


# ---- the scene ------------------------------------------------------------------

def arrow(name, x):
    return {"name": name, "position": [x, -0.6, 10],
            "components": [sprite("btn_round_orange", (1.5, 1.5), 45), {"type": "BoxCollider2D", "size": [1.6, 1.6]}],
            "children": [{"name": "Icon", "components": [sprite("icon_next", (0.95, 0.95), 46, flipX=name == "Left")]}]}


def round_button(name, x, face, icon, is_true):
    b = image(name, (x, -40), (200, 200), face)
    b["active"] = False
    b["components"].append({"type": "Button", "onClick": [
        {"target": ref("HorseHouse"), "component": "HorseHouse", "method": "SceneLoad", "arg": is_true}]})
    b["children"] = [image("Icon", (0, 4), (120, 120), icon, raycastTarget=False)]
    return b


def scene():
    camera = {
        "name": "Main Camera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "orthographicSize": 5, "background": "#8fd8ff"}],
        "children": [
            arrow("Left", -7.75), arrow("Right", 7.75),
            {"name": "BarFrame", "position": [0.3, 4.25, 10],
             "components": [sprite("bar_frame", (5.2, 0.72), 40, drawMode="sliced", border=[0.36, 0, 0.36, 0])],
             "children": [
                 {"name": "Bar", "position": [-2.395, 0],
                  "components": [sprite("bar_fill", (BAR_START, 0.42), 41, pivot=[0, 0.5], drawMode="sliced",
                                        border=[0.21, 0, 0.21, 0])]},
                 {"name": "Goal", "position": [2.75, 0.02], "components": [sprite("icon_star", (0.9, 0.9), 42)]}]}]}
    hint_at = (1.6 + 0.54, -3.35 - 0.42)  # the fingertip on the pony
    tap = lambda t: [(t, [1, 1]), (t + 0.2, [0.82, 0.82]), (t + 0.4, [1, 1])]  # noqa: E731
    hint = {"name": "TapHint", "position": [r(hint_at[0]), r(hint_at[1])],
            "components": [sprite("hand_hint", (1.6, 1.6), 60),
                           {"type": "Animator", "defaultState": "Tap", "states": [state("Tap", 4.0, [
                               track("scale", tap(0.3) + tap(1.3)[1:] + tap(2.3)[1:], target=""),
                               track("color", [(0, "#ffffffff"), (3.2, "#ffffffff"), (3.8, "#ffffff00")], target=""),
                               track("active", [(0, True), (4.0, False)], target="")])]}]}
    effect = {"name": "Effect", "children": [{"name": "Burst", "components": [{
        "type": "ParticleSystem", "count": 14, "lifetime": [0.5, 0.9], "speed": [2.5, 4.5], "gravity": 3,
        "size": [0.3, 0.5], "spread": 360, "sprite": "star_particle",
        "startColors": ["#ffe14d", "#ff7eb6", "#4db8ff", "#5ad65a", "#ffffff"], "sortingOrder": 60}]}]}
    canvas = {"name": "Canvas", "components": [
        {"type": "Canvas", "renderMode": "camera", "worldCamera": ref("Main Camera"), "sortingOrder": 20}],
        "children": [round_button("Home", -130, "btn_round_orange", "icon_home", True),
                     round_button("Replay", 130, "btn_round_green", "icon_replay", False),
                     # Says the instruction once the prompt is answered, and again when tapped.
                     {"template": "SayAgain", "name": "SayAgain",
                      "override": {"LevelInstruction": {"clip": "instr_horse"}}}]}
    level = {"name": "HorseHouse", "components": [{
        "type": "HorseHouse", "left": ref("Main Camera/Left"), "right": ref("Main Camera/Right"),
        "rate_Us": ref("RateUs"), "home_Btn": ref("Canvas/Home"), "reply_Btn": ref("Canvas/Replay")}]}
    rate_us = prompt("RateUs", shown=True, scheduled=False)
    rate_us["active"] = False  # the level shows it as the scene starts
    return {
        "format": 1,
        "comment": "Horse house: the closing farm; written by tools/make_horse_scene.py",
        "objects": [
            camera,
            level,  # before the bodies: a press on an arrow is not also a touch on what lies behind it
            {"name": "Meadow", "components": [sprite("bg_horse", (35.4, 10), -10)]},
            {"name": "Barn", "position": [-0.2, -3.0],
             "components": [sprite("horse_barn", (5.0, 4.6), 5, pivot=[0.5, 0.04])]},
            {"name": "Farm", "children": [body(n, k, p, o) for (n, k, p, o) in FARM]},
            effect, hint, canvas, rate_us,
            {"name": "Ads", "components": [{"type": "AdsScript", "is_Banner": False, "ads_ID": -1}]},
        ]}


def template():
    return {"format": 1,
            "comment": "The rate-us prompt on its schedule; written by tools/make_horse_scene.py",
            "object": prompt("", shown=False, scheduled=True)}


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    files = [("scenes", "horsehouse", scene()), ("templates", "RateUsPrompt", template())]
    files += [("templates", template_name(kind), kind_template(kind)) for kind in KINDS]
    for folder, name, data in files:
        (content / folder).mkdir(parents=True, exist_ok=True)
        out = content / folder / f"{name}.json"
        out.write_text(dumps(data))
        print(out)


if __name__ == "__main__":
    main()
