#!/usr/bin/env python3
"""Writes content/scenes/plastic.json, the plastic-material level, and
content/templates/PlasticWaste.json, the piece of waste it copies 31 times.

Screen 0: a rack of waste on the right, a bin with three compartments on the
left (paper, cans, bottles from left to right). Screen 1: a street that
scrolls under a parked truck, five buckets on the pavement.

    python3 tools/make_plastic_scene.py [content_dir]
"""
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from format_json import dumps  # noqa: E402  (the shared content layout)
from scene_parts import r, ref, sprite, collider  # noqa: E402

# kind (the item's name), picture, size; the collider is the picture's box.
KINDS = {"Item": ("plastic_bottle", (0.9, 1.3)),
         "Item1": ("plastic_can", (0.95, 1.2)),
         "Item2": ("plastic_paper", (1.05, 0.92))}
COUNTS = {"Item": 11, "Item1": 10, "Item2": 10}  # 31 in all

# The rack: plank tops (world y, top shelf first) and the columns' x.
PLANKS = [2.3, 0.2, -1.9, -4.0]
COLUMNS = [-1.0 + 1.2 * c for c in range(8)]
RACK_CENTRE = (3.2, -0.5)  # a 10.5 x 8.8 picture whose top plank lies at 2.3

# The bin's compartments, left to right, and its front and inside.
BIN_CENTRE_X = -4.575
LABELS = [("Item2", -5.775), ("Item1", -4.575), ("Item", -3.375)]

BUCKETS = ["red", "blue", "green", "yellow", "purple"]
BUCKET_X = [-5.17, -3.57, -1.97, -0.37, 1.23]  # bucket 0 is where the first hint points
BUCKET_Y = -2.36

TRUCK_START = (-16.0, 0.15)
TRUCK_STOP = (-1.5, 0.15)
TRUCK_ARRIVAL = 3.0
STREET_WIDTH = 17.7 * 3.1  # covers the view at both scroll limits (16.6 and -17)


def obj(name, position=None, components=None, children=None, **extra):
    o = {"name": name}
    if position is not None:
        o["position"] = [r(v) for v in position]
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


# ---------------------------------------------------------------- the piece of waste

def waste_template():
    art, size = KINDS["Item"]
    idle = {"type": "Animator", "defaultState": "Idle", "states": [
        {"name": "Idle", "loop": True, "length": 2.4, "tracks": [
            {"target": "Picture", "property": "rotation", "keys": [[0, -4], [1.2, 4], [2.4, -4]]},
            {"target": "Picture", "property": "localPosition", "keys": [[0, [0, 0]], [0.6, [0, 0.04]],
                                                                         [1.2, [0, 0]], [1.8, [0, 0.04]],
                                                                         [2.4, [0, 0]]]}]}]}
    return {"format": 1,
            "comment": "A piece of waste to sort; written by tools/make_plastic_scene.py",
            "object": obj("Item", components=[collider(size), idle],
                          children=[obj("Picture", components=[sprite(art, size, 5)])])}


def items():
    kinds = kinds_in_order()
    slots = [(x, plank) for plank in reversed(PLANKS) for x in COLUMNS]  # bottom shelf first
    speeds = random.Random(31)
    out = []
    for i, kind in enumerate(kinds):
        x, plank = slots[i]
        art, (w, h) = KINDS[kind]
        entry = {"template": "PlasticWaste", "name": kind, "position": [r(x), r(plank + h / 2 + 0.02)]}
        ov = {"Animator": {"speed": r(speeds.uniform(0.75, 1.25))}}
        if kind != "Item":
            ov["BoxCollider2D"] = {"size": [w, h]}
            ov["Picture/SpriteRenderer"] = {"sprite": art, "size": [w, h]}
        entry["override"] = ov
        # Each piece has a holder of its own at the origin: its local places are world places,
        # and the holder's name tells the pieces of one kind apart in references.
        out.append(obj(f"Spot{i:02d}", children=[entry]))
    return out


def label(kind, x):
    art, (w, h) = KINDS[kind]
    k = 0.72 / max(w, h)
    return obj(f"Label{kind}", (x, -3.0), [sprite("plastic_label", (0.95, 0.95), 9)],
               [obj("Picture", components=[sprite(art, (w * k, h * k), 10)])])


def sorting_screen():
    bin_ = obj("Bin", (BIN_CENTRE_X, -2.425), [collider((3.6, 3.05))], [
        obj("Inside", (0, 0.925), [sprite("plastic_bin_back", (3.6, 1.2), 2)]),
        obj("Front", (0, -0.525), [sprite("plastic_bin_front", (3.6, 2.0), 8)]),
    ])
    return obj("Sorting", children=[
        obj("Yard", components=[sprite("plastic_yard", (17.71, 10), -10)]),
        obj("Rack", RACK_CENTRE, [sprite("plastic_rack", (10.5, 8.8), -5)]),
        bin_,
        obj("Labels", children=[label(k, x) for k, x in LABELS]),
        obj("Waste", children=items()),
    ])


# ---------------------------------------------------------------- the truck screen

def street():
    props = [("plastic_tree", (1.8, 2.6), x) for x in (-24.0, -16.5, -6.6, 5.8, 15.2, 26.0)]
    props += [("plastic_house_a", (2.6, 2.8), x) for x in (-20.0, -3.4, 11.6)]
    props += [("plastic_house_b", (3.0, 2.4), x) for x in (-12.0, 2.3, 18.6)]
    props += [("plastic_lamp", (0.6, 3.0), x) for x in (-22.0, -9.0, -0.6, 8.6, 21.4)]
    props.sort(key=lambda p: p[2])
    scenery = [obj(f"{art.split('_', 1)[1].capitalize()}{i:02d}", (x, r(-0.35 + size[1] / 2)),
                   [sprite(art, size, -12 if art != "plastic_lamp" else -11)])
               for i, (art, size, x) in enumerate(props)]
    scenery.append(obj("Plant", (23.2, 1.65), [sprite("plastic_plant", (5.0, 4.0), -12)]))
    buckets = [obj(f"Bucket{i}", (x, BUCKET_Y),
                   [sprite(f"plastic_bucket_{c}", (1.4, 1.4), 5), collider((1.4, 1.4), enabled=False)])
               for i, (c, x) in enumerate(zip(BUCKETS, BUCKET_X))]
    return obj("Street", (0, 0, 0), children=[
        obj("Ground", (0, -2.0), [sprite("plastic_street", (STREET_WIDTH, 6.0), -15, drawMode="tiled")]),
        obj("Scenery", children=scenery),
        obj("Buckets", children=buckets),
    ])


def truck():
    spin = lambda turn: [[0, 0], [0.5, turn]]
    bounce = lambda x, y: [[0, [x, y]], [0.25, [x, y + 0.04]], [0.5, [x, y]]]
    wheels = [{"target": t, "property": "rotation", "keys": None} for t in ("WheelRear", "WheelFront")]

    def state(name, turn, extra=()):
        tracks = [dict(w, keys=spin(turn)) for w in wheels]
        tracks += [{"target": "Box", "property": "localPosition", "keys": bounce(1.55, 0.25)},
                   {"target": "Cab", "property": "localPosition", "keys": bounce(4.3, 0.4)}]
        return {"name": name, "loop": True, "length": 0.5, "tracks": tracks + list(extra)}

    blink = {"target": "Light", "property": "color", "keys": [[0, "#fff7d0"], [0.25, "#ff9f2e"], [0.5, "#fff7d0"]]}
    animator = {"type": "Animator", "defaultState": "Tires",
                "states": [state("Tires", -360), state("TruckBack", 360, [blink])]}
    body = obj("Body", components=[animator], children=[
        obj("Chassis", (2.8, -0.85), [sprite("plastic_truck_chassis", (5.7, 0.4), 11)]),
        obj("Box", (1.55, 0.25), [sprite("plastic_truck_box", (2.9, 1.9), 12)]),
        obj("Cab", (4.3, 0.4), [sprite("plastic_truck_cab", (2.3, 2.2), 12)]),
        obj("WheelRear", (1.1, -1.3), [sprite("plastic_wheel", (1.0, 1.0), 13)]),
        obj("WheelFront", (4.4, -1.3), [sprite("plastic_wheel", (1.0, 1.0), 13)]),
        obj("Light", (0.04, -0.45), [{"type": "SpriteRenderer", "size": [0.2, 0.3], "color": "#fff7d0",
                                      "drawMode": "sliced", "sortingOrder": 13}]),
    ])
    # Where a bucket is put down: over the middle of the box, which it then sinks behind.
    place = obj("LoadingPlace", (1.25, 1.7), [collider((1.4, 2.0), enabled=False, offset=(0.3, 0))])
    return obj("Truck", TRUCK_START, children=[body, place])


def scroll_button(name, x, flip):
    arrow = sprite("icon_next", (1.0, 1.0), 31)
    if flip:
        arrow["flipX"] = True
    return obj(name, (x, -3.95), [collider((1.7, 1.7))], [
        obj("Face", components=[sprite("btn_round_orange", (1.7, 1.7), 30)]),
        obj("Arrow", (0, 0.05), [arrow]),
    ])


def truck_screen():
    return obj("Road", active=False, children=[
        obj("Sky", components=[sprite("plastic_sky", (17.71, 10), -20)]),
        street(),
        truck(),
        obj("Controls", active=False, children=[scroll_button("Left", -7.55, True),
                                                scroll_button("Right", 7.55, False)]),
    ])


# ---------------------------------------------------------------- the rest

def canvases():
    nxt = obj("Canvas", components=[{"type": "Canvas", "renderMode": "camera", "worldCamera": ref("Main Camera"),
                                     "sortingLayer": "Default", "sortingOrder": 20}],
              children=[obj("Next", (-120, 120), [
                  {"type": "RectTransform", "anchor": [1, 0], "sizeDelta": [170, 170]},
                  {"type": "Image", "sprite": "btn_round_green"},
                  {"type": "Button", "onClick": [
                      {"target": ref("PlasticMaterial"), "component": "PlasticMaterial", "method": "NEXTSCREEN"}]}],
                  [obj("Icon", components=[{"type": "RectTransform", "sizeDelta": [100, 100]},
                                           {"type": "Image", "sprite": "icon_next", "raycastTarget": False}])],
                  active=False),
                  # Says the instruction once at the start and again when tapped; under the
                  # settings button, clear of the truck's caption at the top.
                  # The truck's caption is said when it shows, and is what the button says after.
                  {"template": "SayAgain", "name": "SayAgain", "position": [60, -180],
                   "override": {"LevelInstruction": {"clip": "instr_plastic", "cues": [ref("PopupCanvas/PopupText")],
                                                     "cueClips": ["plastic_truck"]}}}])
    popup = obj("PopupCanvas", components=[{"type": "Canvas", "renderMode": "camera",
                                            "worldCamera": ref("Main Camera"), "sortingLayer": "Default",
                                            "sortingOrder": 40}],
                children=[obj("PopupText", (0, -110), [
                    {"type": "RectTransform", "anchor": [0.5, 1], "sizeDelta": [820, 150]},
                    {"type": "Image", "sprite": "panel_card", "drawMode": "sliced", "border": [40, 30, 40, 30],
                     "raycastTarget": False}],
                    [obj("Words", components=[
                        {"type": "RectTransform", "sizeDelta": [760, 120]},
                        {"type": "Text", "textId": "plastic_truck", "fontSize": 46,
                         "color": "#2d2a4a", "bold": True}])],
                    active=False)])
    return [nxt, popup]


def level():
    return obj("PlasticMaterial", components=[{
        "type": "PlasticMaterial",
        "next_Btn": ref("Canvas/Next"),
        "screens": [ref("Sorting"), ref("Road")],
        "bg": ref("Road/Street"),
        "popup_Text": ref("PopupCanvas/PopupText"),
        "left": ref("Road/Controls/Left"), "right": ref("Road/Controls/Right"),
        "touch_Control": ref("Road/Controls"),
        "dust_Equip": [ref(f"Sorting/Waste/Spot{i:02d}/{kind}") for i, kind in enumerate(kinds_in_order())],
        "dust_Bucket": [ref(f"Road/Street/Buckets/Bucket{i}") for i in range(len(BUCKETS))],
        "pos": [[0, 0]] * 4 + [list(TRUCK_STOP)],
        "time": [0, 0, 0, 0, TRUCK_ARRIVAL],
        "dustbin": ref("Sorting/Bin"),
        "dustpin_Pos": ref("Road/Truck/LoadingPlace"),
        "motors_Car": [None, None, None, None, ref("Road/Truck")]}])


def kinds_in_order():
    kinds = [k for k, n in COUNTS.items() for _ in range(n)]
    random.Random(8).shuffle(kinds)
    return kinds


def scene():
    return {"format": 1,
            "comment": "Plastic material (sorting, then the truck); written by tools/make_plastic_scene.py",
            "objects": [
                obj("Main Camera", (0, 0, -10), [{"type": "Camera", "orthographicSize": 5, "background": "#bfe8ff"}]),
                sorting_screen(), truck_screen(), level(), *canvases(),
                obj("Ads", components=[{"type": "AdsScript", "is_Banner": False, "ads_ID": -1}]),
                # The hand on the first piece of waste, and on the first bucket once the truck is in,
                # when the child waits.
                obj("Hints", children=[
                    obj("Sorting", components=[{"type": "StartHint",
                                                "target": ref(f"Sorting/Waste/Spot00/{kinds_in_order()[0]}")}]),
                    obj("Truck", components=[{"type": "StartHint", "cue": ref("Road/Controls"),
                                              "target": ref("Road/Street/Buckets/Bucket0")}])]),
            ]}


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    for rel, data in (("scenes/plastic.json", scene()), ("templates/PlasticWaste.json", waste_template())):
        out = content / rel
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(dumps(data))
        print(out)


if __name__ == "__main__":
    main()
