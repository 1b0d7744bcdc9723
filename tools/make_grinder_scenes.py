#!/usr/bin/env python3
"""Writes content/scenes/grinder.json (the plastic grinder, build index 3),
content/scenes/tooldrag.json (the tool-drag level, build index 4) and the
templates of their repeated pieces (content/templates/GrinderPiece.json, ...).

Fixed points of the levels (hint places, landing places, where the box of
ground plastic tips and where the lighter stops) are in the component code; the
layout below is built round them.

    python3 tools/make_grinder_scenes.py [content_dir]      (default: content)
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from format_json import dumps  # noqa: E402  (the shared content layout)
from scene_parts import r, ref, sprite, collider  # noqa: E402

def obj(name, pos=None, components=None, children=None, active=True, rotation=None, scale=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = [r(v) for v in pos]
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def copy(template, name, pos=None, override=None, active=True, rotation=None):
    """A copy of content/templates/<template>.json, its differences in `override`."""
    o = {"template": template, "name": name}
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = [r(v) for v in pos]
    if rotation is not None:
        o["rotation"] = rotation
    if override:
        o["override"] = override
    return o


def animator(states, default=None, enabled=True):
    a = {"type": "Animator", "states": states}
    if default:
        a["defaultState"] = default
    if not enabled:
        a["enabled"] = False
    return a


def spin(name="Spin", length=0.8):
    return {"name": name, "loop": True, "length": length,
            "tracks": [{"property": "rotation", "keys": [[0, 0], [length, -360]]}]}


def wobble(length, angle):
    q = r(length / 4)
    return {"name": "Wobble", "loop": True, "length": r(length),
            "tracks": [{"property": "rotation", "keys": [[0, 0], [q, angle], [r(2 * q), 0], [r(3 * q), -angle],
                                                          [r(length), 0]]}]}


def camera(background):
    return obj("Main Camera", (0, 0, -10),
               [{"type": "Camera", "orthographicSize": 5, "background": background}])


def say_again(clip, cues=()):
    """The speaker button that says the level's instruction again (and once at the start);
    `cues` are (screen, clip) of later screens, each said when its screen shows."""
    said = {"clip": clip}
    if cues:
        said.update(cues=[ref(c) for c, _ in cues], cueClips=[c for _, c in cues])
    return {"template": "SayAgain", "name": "SayAgain", "override": {"LevelInstruction": said}}


def start_hint(name, target, cue=None):
    """The hint hand on `target` when a screen starts (on `cue` showing) and the child waits."""
    hint = {"type": "StartHint", "target": ref(target)}
    if cue:
        hint["cue"] = ref(cue)
    return obj(name, components=[hint])


def next_canvas(target, component, method, instruction, cues=()):
    return obj("Canvas", components=[{"type": "Canvas", "renderMode": "camera", "worldCamera": ref("CameraRig/Main Camera")
                                      if component == "PlasticGrander" else ref("Main Camera"),
                                      "sortingLayer": "Default", "sortingOrder": 20}],
               children=[obj("Next", (-120, 120), active=False, components=[
                   {"type": "RectTransform", "anchor": [1, 0], "sizeDelta": [170, 170]},
                   {"type": "Image", "sprite": "btn_round_green"},
                   {"type": "Button", "onClick": [{"target": ref(target), "component": component, "method": method}]}],
                   children=[obj("Icon", components=[{"type": "RectTransform", "sizeDelta": [100, 100]},
                                                     {"type": "Image", "sprite": "icon_next", "raycastTarget": False}])]),
                         say_again(instruction, cues)])


# ======================================================================= the grinder

# name, art, drawn size, place on the table, its slot in the hopper (offset, turn)
PIECES = [
    ("WaterBottle", "grinder_waterbottle", (0.7, 1.4), (3.0, 0), ((-0.75, 0.15), 85)),
    ("SodaBottle", "grinder_sodabottle", (0.7, 1.4), (5.1, 0), ((0.45, 0.15), -85)),
    ("Cup", "grinder_cup", (0.9, 1.0), (7.2, 0), ((-0.35, 0.0), 10)),
    ("Tub", "grinder_tub", (1.2, 0.9), (3.0, 1), ((0.5, -0.2), -8)),
    ("Duck", "grinder_duck", (1.1, 1.0), (5.1, 1), ((0.05, 0.0), 6)),
    ("Jug", "grinder_jug", (1.0, 1.2), (7.2, 1), ((-1.05, -0.12), -15)),
    ("Bucket", "grinder_bucket", (1.1, 1.1), (3.0, 2), ((0.5, -0.1), 12)),
    ("Brick", "grinder_brick", (1.2, 0.8), (5.1, 2), ((-0.35, -0.35), 4)),
    ("ToyCar", "grinder_toycar", (1.3, 0.8), (7.2, 2), ((0.3, -0.4), -5)),
]
SHELF_TOPS = [1.9, -0.3, -2.5]  # world y of the board each row of pieces stands on
SHELVES = (5.1, -0.5)

MELT_TINT = "#b8f5f0"
HOPPER = (-3.0, 2.45)
BOX_SPACING = 4.4  # the box just filled stands clear of the machine
FULL_HEIGHTS = [1.0, 1.3, 0.9, 1.2, 1.4, 1.1, 0.8, 1.2]  # boxes[0] .. boxes[7]; [7] is filled first
BOX_FLOOR = -2.85
MACHINE = (2.7, -1.9)  # in the camera rig
BELT_SWITCH = (-2.3, 1.5)  # on the wall between the first two moulds, above the machine


def grinding_screen():
    slots, pieces = [], []
    for i, (name, art, size, (px, row), ((sx, sy), turn)) in enumerate(PIECES):
        place = (px, SHELF_TOPS[row] + size[1] / 2)
        wh = [r(size[0]), r(size[1])]
        slots.append(copy("GrinderSlot", name, (sx, sy), {"SpriteRenderer": {"sprite": art, "size": wh,
                                                                             "sortingOrder": 2 + i % 3}},
                          active=False, rotation=[0, 0, turn]))
        touch = [r(max(size[0], 1.05)), r(max(size[1], 1.05))]
        pieces.append(copy("GrinderPiece", name, place, {"SpriteRenderer": {"sprite": art, "size": wh},
                                                         "BoxCollider2D": {"size": touch},
                                                         "Animator": {"speed": r(0.8 + 0.05 * i)}}))
    hopper = obj("Hopper", HOPPER, [sprite("grinder_hopper_back", (3.4, 1.4), 1), collider((3.4, 1.8), False)],
                 [obj("Content", (0, 0.05), children=slots),
                  obj("Front", (0, 0), [sprite("grinder_hopper_front", (3.4, 1.4), 5)])])
    dust = {"type": "ParticleSystem", "looping": True, "rate": 30, "count": 8, "playOnAwake": True,
            "sprite": "confetti_particle", "direction": -40, "spread": 50, "speed": [1.5, 3], "gravity": 7,
            "lifetime": [0.4, 0.7], "size": [0.14, 0.22], "aspect": 0.7, "endSize": 0.8,
            "startColors": ["#ff5d5d", "#4fb0ff", "#ffd43b", "#5fd35f", "#ff7eb6", "#a77bff"],
            "sortingLayer": "Default", "sortingOrder": 7}
    return obj("Grinding", children=[
        obj("Machine", (-2.8, -0.6), [sprite("grinder_machine", (5.6, 5.0), 6)]),
        obj("Shelves", SHELVES, [sprite("grinder_shelves", (6.6, 4.8), 0)]),
        hopper,
        obj("Switch", (-4.0, -1.75), [sprite("grinder_switch", (0.9, 1.4), 8, pivot=[0.5, 0.07]),
                                      collider((1.2, 1.5), False, (0, 0.65))], rotation=[0, 0, -32]),
        obj("Crank", (-5.55, 0.2), [sprite("grinder_crank", (1.4, 1.4), 7),
                                    animator([spin("Turn", 1.2)], "Turn", enabled=False)]),
        obj("Heap", (1.15, -2.95), [sprite("grinder_heap", (2.6, 1.32), 4, pivot=[0.5, 0])], scale=[0.01, 0.01]),
        obj("GrindDust", (-0.1, -2.1), [dust], active=False),
        obj("Pieces", children=pieces),
    ])


def melting_screen():
    mass = obj("Mass", (0, 0.45), [sprite("grinder_mass", (1.2, 0.3), 3, pivot=[0.5, 0]),
                                   animator([{"name": "Melt", "length": 4, "tracks": [
                                       {"property": "color", "keys": [[0, "#ffffff"], [2.5, MELT_TINT],
                                                                      [3.8, MELT_TINT + "00"]]},
                                       {"property": "localPosition", "keys": [[0, [0, 0.45]], [1, [0, 0.41]],
                                                                              [2, [0, 0.45]], [3, [0, 0.4]]]}]}],
                                            "Melt", enabled=False)], scale=[0.05, 0.05])
    pool = obj("Pool", (0, 0.04), [sprite("grinder_melt_pool", (2.4, 0.6), 4),
                                   animator([{"name": "Bubble", "loop": True, "length": 0.6, "tracks": [
                                       {"property": "sprite", "keys": [[0, "grinder_melt_pool"],
                                                                       [0.3, "grinder_melt_pool2"]]}]}],
                                            "Bubble", enabled=False)], active=False)
    melted = obj("Melted", (0, 0.55), [sprite("grinder_melt_film", (2.6, 0.5), 2, color="#ffffff00"),
                                       animator([{"name": "Show", "length": 0.8, "tracks": [
                                           {"property": "color", "keys": [[0, "#ffffff00"], [0.8, "#ffffff"]]},
                                           {"target": "Pool", "property": "active", "keys": [[0, True]]}]}],
                                                "Show", enabled=False)], [pool])
    pot = obj("Pot", (1.3, -0.3), [collider((3.0, 2.4), False, (0, 0.2))], [
        mass, melted,
        obj("Back", (0, 0.55), [sprite("grinder_pot_back", (3.0, 0.8), 1)]),
        obj("Front", (0, -0.04), [sprite("grinder_pot_front", (3.0, 1.9), 5)])])
    fire = obj("Fire", (0, 0.2), [sprite("grinder_fire", (1.8, 2.1), 4, pivot=[0.5, 0]),
                                   animator([{"name": "Flicker", "loop": True, "length": 0.3, "tracks": [
                                       {"property": "sprite", "keys": [[0, "grinder_fire"], [0.15, "grinder_fire2"]]},
                                       {"property": "scale", "keys": [[0, [1, 1]], [0.15, [1.06, 0.94]],
                                                                      [0.3, [1, 1]]]}]}], "Flicker")],
               active=False)
    kachra = obj("KachraBox", (0, -0.55), [sprite("grinder_kachra_box", (1.8, 1.4), 6), collider((1.8, 1.4)),
                                           animator([wobble(1.6, 4)], "Wobble")], [
        obj("Stream", (0, 0.62), [sprite("grinder_bits_stream", (0.6, 1.8), 4, pivot=[0.5, 1])], active=False,
            rotation=[0, 0, 120]),
        obj("Bits", (0, 0.35), [sprite("grinder_kachra_bits", (1.5, 0.7), 7, pivot=[0.5, 0])])])
    lighter = obj("Lighter", (-1.68, -5.2), [sprite("grinder_lighter", (1.8, 0.8), 8), collider((1.8, 1.0), False)],
                  [obj("Flame", (0.95, 0.15), [sprite("grinder_flame_small", (0.5, 0.5), 9, pivot=[0.5, 0])],
                       active=False)])
    tank = obj("Tank", (5.9, -1.6), [sprite("grinder_tank", (2.6, 3.0), 6)], [
        obj("Liquid", (0, -1.38), [sprite("grinder_liquid", (2.3, 2.5), 5, pivot=[0.5, 0], drawMode="sliced",
                                          border=[0.16, 0.16, 0.16, 0.16])], scale=[1, 0.02])])
    pipe = obj("Pipe", (4.4, -0.3), [sprite("grinder_pipe", (3.6, 1.6), 4)], [
        obj("Flow", (1.5, -0.7), [sprite("grinder_flow", (0.4, 2.0), 4, pivot=[0.5, 1])], active=False)])
    return obj("Melting", active=False, children=[
        obj("Stand", (1.3, -2.5), [sprite("grinder_stand", (3.4, 2.8), 1)]),
        obj("Burner", (1.6, -3.45), [sprite("grinder_burner", (2.0, 0.8), 3), collider((2.0, 0.9), False)], [fire]),
        pot,
        obj("BoxDock", (-5.47, -1.56), children=[kachra]),
        obj("LighterDock", (0, -0.3), children=[lighter]),
        pipe, tank,
    ])


def box_x(k):
    # boxes[7] is under the machine at the start; the camera travels left.
    return -(7 - k) * BOX_SPACING


def filling_screens():
    moulds = []
    for k, full in enumerate(FULL_HEIGHTS):
        moulds.append(copy("GrinderMould", f"Mould{k}", (box_x(k), BOX_FLOOR), {
            "SpriteRenderer": {"size": [1.6, r(full + 0.35)]}, "Inside/SpriteRenderer": {"size": [1.04, r(full)]}}))
    left, right = box_x(0) - 9, 9
    rollers = []
    x = left + 0.6
    while x < right:
        rollers.append(copy("BeltRoller", f"Roller{len(rollers)}", (x - BELT_SWITCH[0], -3.1 - BELT_SWITCH[1])))
        x += 1.5
    belt_len = right - left
    screen2 = obj("Filling", active=False, children=[
        obj("Hall", (r((left + right) / 2), 0), [sprite("grinder_bg_belt", (r(belt_len), 10), -9, drawMode="tiled")]),
        obj("SwitchPanel", (BELT_SWITCH[0], BELT_SWITCH[1] - 0.1), [sprite("panel_card", (2.2, 2.5), 1, drawMode="sliced",
                                                                            border=[0.3, 0.3, 0.3, 0.3])]),
        obj("Belt", (r((left + right) / 2), -3.1), [sprite("grinder_belt", (r(belt_len), 0.5), 2, drawMode="tiled")]),
        obj("Buttons", BELT_SWITCH, [sprite("grinder_belt_switch", (1.4, 1.8), 5), collider((1.4, 1.8)),
                                      {"type": "ToolDrag", "id": 0, "next_Obj": ref("CameraRig/FillingRig/Machine")}],
            rollers),
        obj("Moulds", children=moulds),
    ])
    drops = {"type": "ParticleSystem", "looping": True, "rate": 18, "count": 4, "playOnAwake": True,
             "sprite": "sparkle_particle", "direction": -90, "spread": 30, "speed": [1.5, 2.5], "gravity": 5,
             "lifetime": [0.25, 0.4], "size": [0.12, 0.2], "startColors": ["#34d1c9", "#a6f3ee", "#ffffff"],
             "sortingLayer": "Default", "sortingOrder": 5}
    arm_up, arm_down = [-1.7, 1.65], [-1.7, 1.4]
    machine = obj("Machine", MACHINE, [
        sprite("grinder_filler", (2.4, 3.6), 7), collider((2.0, 2.6), False),
        {"type": "ToolDrag", "col_Obj": ref("CameraRig/FillingRig/Pour"), "plastic_Grander": ref("Controller")},
        animator([{"name": "FillingBoxes", "length": 0.9,
                   "tracks": [{"target": "Arm", "property": "localPosition", "keys": [[0, arm_up], [0.5, arm_down]]}],
                   "events": [{"time": 0.5, "component": "ToolDrag", "method": "ActiveObject"}]},
                  {"name": "PouringClose", "length": 0.5,
                   "tracks": [{"target": "Arm", "property": "localPosition", "keys": [[0, arm_down], [0.5, arm_up]]}]}],
                 enabled=False)],
        [obj("Arm", arm_up, [sprite("grinder_filler_arm", (3.0, 1.1), 8)])])
    pour = obj("Pour", (0, -0.95), [sprite("grinder_flow", (0.4, 1.75), 4, pivot=[0.5, 1])],
               [obj("Drops", (0, -0.1), [drops])], active=False)
    rig = obj("CameraRig", children=[camera("#dbe8fb"),
                                     obj("FillingRig", active=False, children=[machine, pour])])
    return screen2, rig


def grinder_scene():
    screen2, rig = filling_screens()
    level = {"type": "PlasticGrander",
             "next_Btn": ref("Canvas/Next"),
             "screens": [ref("Grinding"), ref("Melting"), ref("Filling"), ref("CameraRig/FillingRig")],
             "camera": ref("CameraRig"),
             "machine": ref("CameraRig/FillingRig/Machine"),
             "belt_Btn": ref("Filling/Buttons"),
             "button": ref("Grinding/Switch"),
             "handle": ref("Grinding/Crank"),
             "kchra": ref("Grinding/Heap"),
             "kchra_Box": ref("Melting/BoxDock/KachraBox"),
             "lighter": ref("Melting/LighterDock/Lighter"),
             "pipe": ref("Melting/Pipe"),
             "liquad_Box": ref("Melting/Tank"),
             "kch_Particles": ref("Grinding/GrindDust"),
             "pouring_Particles": ref("CameraRig/FillingRig/Pour"),
             "grander_Equip": [ref(f"Grinding/Pieces/{p[0]}") for p in PIECES],
             "boxes": [ref(f"Filling/Moulds/Mould{k}/Fill") for k in range(len(FULL_HEIGHTS))],
             "camera_Pos": [[r(-(k + 1) * BOX_SPACING), 0, 0] for k in range(len(FULL_HEIGHTS) - 1)],
             "obj_Size": FULL_HEIGHTS,
             "grander_Box": ref("Grinding/Hopper"),
             "grander_Bowl": ref("Melting/Pot"),
             "fire_Col": ref("Melting/Burner")}
    return {
        "format": 1,
        "comment": "Plastic grinder (build index 3); written by tools/make_grinder_scenes.py",
        "objects": [
            rig,
            obj("Backdrop", components=[sprite("grinder_bg", (17.71, 10), -10)]),
            grinding_screen(), melting_screen(), screen2,
            obj("Controller", components=[{"type": "AdsScript", "is_Banner": False, "ads_ID": -1}, level]),
            next_canvas("Controller", "PlasticGrander", "NEXTSCREEN", "instr_grinder",
                        [("Melting", "instr_melt"), ("Filling", "instr_fill")]),
            obj("Hints", children=[start_hint("Grinding", f"Grinding/Pieces/{PIECES[0][0]}"),
                                   start_hint("Melting", "Melting/BoxDock/KachraBox", "Melting"),
                                   start_hint("Filling", "Filling/Buttons", "Filling")]),
        ]}


# ======================================================================= the tool-drag level

BOX_HOMES = [(-7.9, -1.2), (-6.6, -1.2), (-5.3, -1.2), (-4.0, -1.2),
             (-7.9, -2.6), (-6.6, -2.6), (-5.3, -2.6), (-4.0, -2.6)]
BIN_HOMES = [(-7.9, 1.75), (-6.65, 1.75), (-5.4, 1.75), (-4.15, 1.75), (-2.9, 1.75), (-1.65, 1.75)]
BIN_COLOURS = ["green", "blue", "yellow"]
SWITCH = (4.7, -2.75)
BELT_Y = -1.35
TRUCK_ROAD = (1.5, -13.75)  # the truck's parent: its drive-off point (10, 15) is off the screen's right edge
TRUCK = (2.1, 15.0)


def tooldrag_scene():
    rollers = []
    for i, x in enumerate([-2.4 + 0.8 * k for k in range(13)]):
        rollers.append(copy("BeltRoller", f"Roller{i}", (x - SWITCH[0], BELT_Y - SWITCH[1])))
    crates = []
    for k, home in enumerate(BOX_HOMES):
        nxt = f"Crate{k + 1}/Box" if k + 1 < len(BOX_HOMES) else "Bin0/Dustbin"
        crates.append(obj(f"Crate{k}", children=[copy("ToolBox", "Box", home, {
            "SpriteRenderer": {"sprite": f"tooldrag_box_{k % 4 + 1}"},
            "ToolDrag": {"col_Obj": ref("Belt"), "belt_Btn": ref("Buttons"), "next_Obj": ref(nxt)}})]))
    bins = []
    for k, home in enumerate(BIN_HOMES):
        nxt = f"Bin{k + 1}/Dustbin" if k + 1 < len(BIN_HOMES) else "Road/Truck"
        bins.append(obj(f"Bin{k}", children=[copy("ToolBin", "Dustbin", home, {
            "SpriteRenderer": {"sprite": f"tooldrag_bin_{BIN_COLOURS[k % 3]}"},
            "ToolDrag": {"col_Obj": ref("Road/Truck/Hatch"), "target": ref("Marker"), "next_Btn": ref("Canvas/Next"),
                         "next_Obj": ref(nxt)}})]))
    marker = obj("Marker", (2.8, 4.25), [sprite("arrow_hint", (1.0, 1.0), 9),
                                         animator([{"name": "Bounce", "loop": True, "length": 0.8, "tracks": [
                                             {"property": "localPosition", "keys": [[0, [2.8, 4.25]],
                                                                                    [0.4, [2.8, 3.95]],
                                                                                    [0.8, [2.8, 4.25]]]}]}],
                                                  "Bounce")], rotation=[0, 0, -90])
    return {
        "format": 1,
        "comment": "Tool-drag level (build index 4); written by tools/make_grinder_scenes.py",
        "objects": [
            camera("#bfe8ff"),
            obj("Backdrop", components=[sprite("tooldrag_bg", (17.71, 10), -10)]),
            obj("Belt", (2.3, BELT_Y), [sprite("grinder_belt", (10.0, 0.5), 2, drawMode="tiled"),
                                        collider((10.0, 0.6), False)]),
            obj("Shed", (7.95, -0.9), [sprite("tooldrag_shed", (2.4, 3.6), 8)]),
            obj("Buttons", SWITCH, [sprite("grinder_belt_switch", (1.4, 1.8), 5), collider((1.4, 1.8)),
                                    {"type": "ToolDrag", "id": 1, "next_Obj": ref("Crate0/Box")}], rollers),
            *crates,
            obj("Road", TRUCK_ROAD, children=[obj("Truck", TRUCK, [sprite("truck_mascot", (4.6, 3.0), 6)],
                                                  [obj("Hatch", (-0.8, 1.95))])]),
            *bins,
            marker,
            obj("Controller", components=[{"type": "AdsScript", "is_Banner": False, "ads_ID": -1},
                                          {"type": "LevelExit", "scene": 2, "showAds": True}]),
            next_canvas("Controller", "LevelExit", "Leave", "instr_tooldrag"),
        ]}


# ======================================================================= templates

def templates():
    """The repeated pieces of both scenes. A tool object's template bears a name of
    its own; its copies take the role's name ("Box", "Dustbin") and their wiring."""
    t = {
        "GrinderPiece": obj("GrinderPiece", components=[
            {"type": "SpriteRenderer", "sortingOrder": 10}, collider((1.05, 1.05)),
            animator([wobble(1.6, 6)], "Wobble")]),
        "GrinderSlot": obj("GrinderSlot", components=[{"type": "SpriteRenderer", "sortingOrder": 2}]),
        "GrinderMould": obj("GrinderMould", components=[
            sprite("grinder_mould", (1.6, 1.35), 6, pivot=[0.5, 0], drawMode="sliced", border=[0.28, 0.24, 0.28, 0.1])],
            children=[
                obj("Inside", (0, 0.22), [{"type": "SpriteRenderer", "color": "#4a4660", "size": [1.04, 1.0],
                                           "pivot": [0.5, 0], "sortingOrder": 3}]),
                obj("Fill", (0, 0.22), [sprite("grinder_liquid", (1.04, 0.05), 5, pivot=[0.5, 0], drawMode="sliced",
                                               border=[0.12, 0.12, 0.12, 0.12])])]),
        "BeltRoller": obj("BeltRoller", components=[sprite("grinder_roller", (0.4, 0.4), 3),
                                                    animator([spin()], "Spin", enabled=False)]),
        "ToolBox": obj("ToolBox", components=[
            sprite("tooldrag_box_1", (1.1, 1.0), 4), collider((1.1, 1.0), False),
            {"type": "ToolDrag", "pos": [-1.8, -0.6], "pos1": [8.0, -0.6], "time": 2.8}]),
        "ToolBin": obj("ToolBin", components=[
            sprite("tooldrag_bin_green", (1.0, 1.3), 3), collider((1.1, 1.3), False), {"type": "ToolDrag"}]),
    }
    return {name: {"format": 1, "comment": "written by tools/make_grinder_scenes.py", "object": o}
            for name, o in t.items()}


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    files = [("scenes", "grinder", grinder_scene()), ("scenes", "tooldrag", tooldrag_scene())]
    files += [("templates", name, t) for name, t in templates().items()]
    for folder, name, data in files:
        (content / folder).mkdir(parents=True, exist_ok=True)
        out = content / folder / f"{name}.json"
        out.write_text(dumps(data))
        print(out)


if __name__ == "__main__":
    main()
