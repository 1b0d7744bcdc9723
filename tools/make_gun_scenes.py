#!/usr/bin/env python3
"""Writes content/scenes/gun1.json and gun2.json, the two gun workshops.

Both scenes share one layout; they differ in the gun (parts, colours) and in
the water tanks (the first gun fills upwards, the second sideways). Part
positions come from the art catalogue's centre offsets, so the slots rebuild
the whole gun picture exactly.

    python3 tools/make_gun_scenes.py [content_dir]      (default: content)
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from format_json import dumps  # noqa: E402  (the shared content layout)
from scene_parts import r, ref, sprite  # noqa: E402

GUN_CENTRE = (1.6, 1.3)

# name, centre offset, size, colour (hex), loose position on the table
GUNS = {
    "gun1": [
        ("body", (-0.12, 0.12), (3.08, 1.28), "#4fb0ff", (-5.4, -3.0)),
        ("barrel", (1.90, 0.17), (1.41, 0.92), "#ffd43b", (-2.3, -3.1)),
        ("tank", (-0.10, 1.08), (2.02, 1.05), "#ff5d5d", (0.3, -3.0)),
        ("handle", (-0.83, -0.94), (1.38, 1.30), "#ffd43b", (2.9, -3.0)),
        ("trigger", (0.18, -0.68), (0.48, 0.78), "#ff5d5d", (4.9, -3.1)),
    ],
    "gun2": [
        ("body", (-0.25, 0.20), (3.22, 1.02), "#ffa531", (-5.4, -3.0)),
        ("barrel", (1.90, 0.20), (1.52, 0.66), "#5fd35f", (-2.3, -3.1)),
        ("tank", (-1.00, 0.95), (1.36, 1.36), "#ff7eb6", (0.2, -2.9)),
        ("handle", (-1.21, -0.82), (1.14, 1.46), "#5fd35f", (2.6, -2.9)),
        ("pump", (0.85, -0.38), (1.22, 0.58), "#ff7eb6", (4.8, -3.1)),
    ],
}

PAINT_NAMES = {"#4fb0ff": "PaintBlue", "#ffd43b": "PaintYellow", "#ff5d5d": "PaintRed",
               "#ffa531": "PaintOrange", "#5fd35f": "PaintGreen", "#ff7eb6": "PaintPink"}

HANDLES = [(-4.2, 2.29), (2.52, 2.29)]  # where the hint hand points on screen 1


def collider(size, enabled, offset=None):
    c = {"type": "BoxCollider2D", "size": [r(size[0]), r(size[1])]}
    if offset:
        c["offset"] = list(offset)
    if not enabled:
        c["enabled"] = False
    return c


# A small part is picked up by a box at least this big (world units; 72 px
# each at 1280x720), so a small finger finds it.
FINGER = 1.0


def finger_box(size):
    return (max(size[0], FINGER), max(size[1], FINGER))


def table_size(size):
    """A thin part lies on the table drawn larger (its short side at least 0.9,
    at most half as large again), and shrinks into its slot when it lands."""
    k = min(max(1.0, 0.9 / min(size)), 1.6)
    return (size[0] * k, size[1] * k)


def order_of(part, base):
    # The body is drawn above the other parts, as in the whole picture.
    return base + 1 if part == "body" else base


def build(gun, tall):
    parts = GUNS[gun]
    gx, gy = GUN_CENTRE
    slots, colours, loose = [], [], []
    for i, (name, (ox, oy), size, colour, (lx, ly)) in enumerate(parts):
        title = name.capitalize()
        slots.append({
            "name": title, "position": [r(ox), r(oy)],
            "components": [sprite(f"{gun}_{name}_paintable", size, order_of(name, 2), enabled=False),
                           collider(size, False)]})
        colours.append({
            "name": title, "position": [r(ox), r(oy)],
            "components": [collider(size, False)],
            "children": [{"name": "Colour",
                          "components": [sprite(f"{gun}_{name}", size, order_of(name, 4), color="#ffffff00")]}]})
        shown = table_size(size)
        loose.append({
            "name": title, "position": [lx, ly],
            "components": [sprite(f"{gun}_{name}_paintable", shown, order_of(name, 6)),
                           collider(finger_box(shown), i == 0)]})

    first_colour = parts[0][3]
    mats = [{"name": PAINT_NAMES[c], "color": c} for (_, _, _, c, _) in parts]

    # The finger holds the pipe at its nozzle end: the picture hangs to the left
    # of the pipe's position, so the spray, which stays on as the pipe flies
    # off to the left when the gun is done, leaves the screen with it.
    pipe = {
        "name": "Pipe", "position": [-12.0, 0.41],
        "components": [sprite("spray_pipe", (3.2, 1.1), 10, pivot=[1, 0.5]),
                       collider((2.8, 1.1), False, (-1.2, 0))],
        "children": [
            {"name": "Spray", "position": [0.75, 0], "active": False,
             "components": [
                 sprite("spray_mist", (2.0, 1.4), 9, color=first_colour + "d0"),
                 {"type": "ParticleSystem", "looping": True, "rate": 30, "count": 6, "playOnAwake": True,
                  "sprite": "sparkle_particle", "direction": 0, "spread": 40, "speed": [1.5, 2.2],
                  "lifetime": [0.3, 0.5], "size": [0.15, 0.3], "material": {"name": PAINT_NAMES[first_colour],
                                                                             "color": first_colour},
                  "sortingLayer": "Mold", "sortingOrder": 12}]},
            {"name": "Nozzle", "position": [-0.05, 0],
             "components": [sprite("spray_nozzle", (0.9, 0.9), 11), collider((1.1, 1.1), False, (0.45, 0))]},
        ]}

    paints = []
    for k, (art, x) in enumerate([("paint_red", 6.2), ("paint_yellow", 7.7), ("paint_blue", 6.95)]):
        paints.append({"name": f"Pot{k}", "position": [x, -1.35 - (0.25 if k == 2 else 0)],
                       "components": [sprite(art, (1.4, 1.5), 1 + k)]})

    screen0 = {
        "name": "Building",
        "children": [
            # A board behind the outline keeps the busy wall out of the shape to build.
            {"name": "Board", "position": [gx, gy],
             "components": [sprite("panel_card", (6.4, 4.2), 0, drawMode="sliced", border=[0.6, 0.5, 0.6, 0.5],
                                   color="#fff8e8")]},
            {"name": "Outline", "position": [gx, gy],
             "components": [sprite(f"{gun}_outline", (5.4, 3.3), 1)]},
            {"name": "Slots", "position": [gx, gy], "children": slots},
            {"name": "Colours", "position": [gx, gy], "children": colours},
            {"name": "Parts", "children": loose},
            pipe,
        ]}

    # Testing screen: a handle above each tank turns a tap that fills it.
    tanks = []
    for k, (hx, hy) in enumerate(HANDLES, start=1):
        ty = -1.0
        if tall:
            tank = sprite("water_tank", (3.2, 1.8), 3)
            water_pos = [hx, r(ty - 0.75)]
            water = sprite("water_layer", (2.87, 0.1), 2, drawMode="sliced", border=[0.16, 0.16, 0.16, 0.16],
                           pivot=[0.5, 0])
        else:
            tank = sprite("water_tank_wide", (4.2, 1.4), 3)
            water_pos = [r(hx - 1.95), ty]
            water = sprite("water_layer", (0.1, 0.98), 2, drawMode="sliced", border=[0.16, 0.16, 0.16, 0.16],
                           pivot=[0, 0.5])
        tanks += [
            {"name": f"Hose{k}", "position": [hx, r((hy + ty) / 2)],
             "components": [{"type": "SpriteRenderer", "color": "#7c8aa5", "size": [0.22, r(hy - ty - 0.6)],
                             "sortingOrder": 1}]},
            {"name": f"Tank{k}", "position": [hx, ty], "components": [tank]},
            {"name": f"Water{k}", "position": water_pos, "components": [water]},
            {"name": f"Handle{k}", "position": [hx, hy],
             "components": [sprite("lever_handle", (2, 2), 5), collider((2, 2), False)]},
        ]
    screen1 = {
        "name": "Testing", "active": False,
        "children": [{"name": "Board", "position": [-0.84, 0.55],
                      "components": [sprite("panel_card", (14.4, 7.6), 0, drawMode="sliced",
                                            border=[1.2, 0.8, 1.2, 0.8], color="#ffffff")]},
                     {"name": "Gun", "position": [-0.84, 2.45],
                      "components": [sprite(f"{gun}_full", (3.24, 1.98), 4)]}] + tanks}

    robot = {
        "name": "Robot", "position": [7.0, 1.0],
        "components": [
            sprite("robot", (2.4, 3.0), 8),
            collider((2.0, 2.8), True),
            {"type": "GunMaking"},
            {"type": "Animator", "defaultState": "Robot", "states": [
                {"name": "Robot", "loop": True, "length": 1.6, "tracks": [
                    {"property": "sprite", "keys": [[0, "robot"]]},
                    {"property": "scale", "keys": [[0, [1, 1]], [0.8, [1.03, 0.97]], [1.6, [1, 1]]]}]},
                {"name": "RobotJump", "length": 0.9, "tracks": [
                    {"property": "sprite", "keys": [[0, "robot_frame2"], [0.7, "robot"]]},
                    {"property": "scale", "keys": [[0, [1, 1]]]},
                    {"property": "localPosition", "keys": [[0, [7.0, 1.0]], [0.35, [7.0, 1.9]], [0.7, [7.0, 1.0]]]}],
                 "events": [{"time": 0.9, "component": "GunMaking", "method": "Robot"}]}]}]}

    level = {
        "name": "GunMaking",
        "components": [
            collider((0.1, 0.1), False),
            {"type": "GunMaking",
             "next_Btn": ref("Canvas/Next"),
             "screens": [ref("Building"), ref("Testing")],
             "pipe": ref("Building/Pipe"),
             "handle1": ref("Testing/Handle1"), "handle2": ref("Testing/Handle2"),
             "waterLayer1": ref("Testing/Water1"), "waterLayer2": ref("Testing/Water2"),
             "gun_Equip": [ref(f"Building/Parts/{p[0].capitalize()}") for p in parts],
             "gun_Col": ref("Building/Slots"),
             "coloring_Parts": [ref(f"Building/Colours/{p[0].capitalize()}") for p in parts],
             "colors_Mats": mats,
             "counter": len(parts) - 1}]}

    canvas = {
        "name": "Canvas",
        "components": [{"type": "Canvas", "renderMode": "camera", "worldCamera": {"ref": "Main Camera"},
                        "sortingLayer": "Default", "sortingOrder": 20}],
        "children": [
            {"name": "Next", "active": False, "position": [-120, 120],
             "components": [
                 {"type": "RectTransform", "anchor": [1, 0], "sizeDelta": [170, 170]},
                 {"type": "Image", "sprite": "btn_round_green"},
                 {"type": "Button", "onClick": [
                     {"target": ref("GunMaking"), "component": "GunMaking", "method": "NEXTSCREEN"}]}],
             "children": [{"name": "Icon", "components": [
                 {"type": "RectTransform", "sizeDelta": [100, 100]},
                 {"type": "Image", "sprite": "icon_next", "raycastTarget": False}]}]},
            # Says the instruction once at the start and again when tapped.
            {"template": "SayAgain", "name": "SayAgain", "override": {"LevelInstruction": {"clip": "instr_gun"}}}]}

    return {
        "format": 1,
        "comment": f"Gun workshop ({gun}); written by tools/make_gun_scenes.py",
        "objects": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5, "background": "#fdf3dc"}]},
            {"name": "Background", "components": [sprite("bg_workshop", (17.71, 10), -10)]},
            screen0, screen1, *paints_under(paints), robot, level, canvas,
            {"name": "Ads", "components": [{"type": "AdsScript", "is_Banner": False,
                                             "ads_ID": 5 if gun == "gun1" else -1}]},
        ]}


def paints_under(paints):
    return [{"name": "Paints", "children": paints}]


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    (content / "scenes").mkdir(parents=True, exist_ok=True)
    for gun, tall in (("gun1", True), ("gun2", False)):
        out = content / "scenes" / f"{gun}.json"
        out.write_text(dumps(build(gun, tall)))
        print(out)


if __name__ == "__main__":
    main()
