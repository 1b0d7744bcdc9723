"""Small builders the scene generators (tools/make_*_scene*.py) share: numbers
rounded as the content writes them, references, sprites and box colliders."""


def r(v):
    return round(v, 3)


def ref(path):
    return {"ref": path}


def sprite(art, size, order, **extra):
    s = {"type": "SpriteRenderer", "sprite": art, "size": [r(size[0]), r(size[1])], "sortingOrder": order}
    s.update(extra)
    return s


def collider(size, enabled=True, offset=None):
    c = {"type": "BoxCollider2D", "size": [r(size[0]), r(size[1])]}
    if offset:
        c["offset"] = [r(offset[0]), r(offset[1])]
    if not enabled:
        c["enabled"] = False
    return c
