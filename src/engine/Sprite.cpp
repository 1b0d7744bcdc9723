/*
 * Computes the world boxes of sprites and box colliders, and turns scene-file JSON into the fields
 * of both components. Both bounds methods go through one helper that encloses a scaled, rotated
 * rectangle in an upright box. registerSpriteTypes ties JSON keys to members, and the codecs here
 * convert the values, reporting a bad one to the load context with its path.
 */
#include "engine/Sprite.hpp"

#include "engine/Collider2D.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

#include <filesystem>

namespace eng {

const char* toString(SortingLayer l) {
    switch (l) {
    case SortingLayer::Default: return "Default";
    case SortingLayer::Mold: return "Mold";
    case SortingLayer::Top: return "Top";
    }
    return "Default";
}

bool parseSortingLayer(const std::string& n, SortingLayer& out) {
    // Compares against toString, so each name is spelled in one place; a new layer must be added
    // to this list too. `out` is untouched when nothing matches.
    for (SortingLayer l : {SortingLayer::Default, SortingLayer::Mold, SortingLayer::Top})
        if (n == toString(l)) return out = l, true;
    return false;
}

// Box of a centred rectangle of `size` under the object's scale and z rotation.
static Bounds rotatedBox(const GameObject& o, Vec2 size, Vec2 offset) {
    // The absolute values below keep the half sizes positive when a negative scale mirrors the
    // object.
    Vec2 s = o.worldScale();
    float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
    float r = o.worldRotationZ() * kDegToRad, c = std::abs(std::cos(r)), sn = std::abs(std::sin(r));
    Vec3 centre = o.transformPoint({offset.x, offset.y, 0});
    // A 2 by 1 rectangle turned by 90 degrees has hw 1, hh 0.5, c 0 and sn 1, so ext becomes {0.5,
    // 1}: width and height swap.
    Vec2 ext{hw * c + hh * sn, hw * sn + hh * c};
    return {{centre.x - ext.x, centre.y - ext.y}, {centre.x + ext.x, centre.y + ext.y}, false};
}

Bounds SpriteRenderer::worldBounds() const {
    if (!isActiveAndEnabled()) return {};
    // The picture's middle relative to the object, for a pivot off the middle.
    return rotatedBox(*gameObject(), size, {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y});
}

Bounds BoxCollider2D::bounds() const {
    if (!isActiveAndEnabled()) return {};
    return rotatedBox(*gameObject(), size, offset);
}

void FieldCodec<SortingLayer>::read(const Json& j, SortingLayer& out, LoadContext& ctx, const std::string& path) {
    // The type test comes first because get<std::string> throws on a value that is not a string.
    if (!j.is_string() || !parseSortingLayer(j.get<std::string>(), out))
        ctx.fail(path, "expected a sorting layer: \"Default\", \"Mold\" or \"Top\"");
}

void readSortingLayer(SortingLayer& out, const Json& j, LoadContext& ctx, const std::string& path) {
    FieldCodec<SortingLayer>::read(j, out, ctx, path);
}

void FieldCodec<SpriteDrawMode>::read(const Json& j, SpriteDrawMode& out, LoadContext& ctx, const std::string& path) {
    // A value that is not a string becomes an empty one, which matches no mode and ends in the
    // same failure.
    std::string m = j.is_string() ? j.get<std::string>() : "";
    if (m == "simple") out = SpriteDrawMode::Simple;
    else if (m == "sliced") out = SpriteDrawMode::Sliced;
    else if (m == "tiled") out = SpriteDrawMode::Tiled;
    else ctx.fail(path, "expected \"simple\", \"sliced\" or \"tiled\"");
}

void FieldCodec<Edges>::read(const Json& j, Edges& out, LoadContext& ctx, const std::string& path) {
    std::vector<float> v;
    FieldCodec<std::vector<float>>::read(j, v, ctx, path);
    // The four reads below need four elements, so the count has to be checked before them.
    if (v.size() != 4) ctx.fail(path, "expected [left, bottom, right, top]");
    out = {v[0], v[1], v[2], v[3]};
}

void readArtName(std::string& out, const Json& j, LoadContext& ctx, const std::string& path) {
    FieldCodec<std::string>::read(j, out, ctx, path);
    // An empty name is valid, standing for a plain rectangle, so no file is asked for.
    if (!out.empty()) ctx.requireContentFile("art", out, ".svg", "picture", path);
}

void registerSpriteTypes(Registry& r) {
    registerType<SpriteRenderer>(
        r, "SpriteRenderer", +[](TypeBuilder<SpriteRenderer>& t) {
            // A custom reader, because the member is a plain string and its ordinary codec would
            // not look for the picture file.
            t.custom("sprite", [](SpriteRenderer& s, const Json& j, LoadContext& ctx,
                                  const std::string& p) { readArtName(s.sprite, j, ctx, p); })
                .field("color", &SpriteRenderer::color)
                .field("size", &SpriteRenderer::size)
                .field("pivot", &SpriteRenderer::pivot)
                .field("drawMode", &SpriteRenderer::drawMode)
                .field("border", &SpriteRenderer::border)
                .field("flipX", &SpriteRenderer::flipX)
                .field("flipY", &SpriteRenderer::flipY)
                .field("sortingLayer", &SpriteRenderer::sortingLayer)
                .field("sortingOrder", &SpriteRenderer::sortingOrder)
                .field("material", &SpriteRenderer::material);
        });
    registerType<BoxCollider2D>(
        r, "BoxCollider2D", +[](TypeBuilder<BoxCollider2D>& t) {
            t.field("size", &BoxCollider2D::size).field("offset", &BoxCollider2D::offset);
        });
}

} // namespace eng
