/*
 * Computes a mesh's box in the scene and loads renderer materials from scene JSON. A material is
 * read key by key, and each entry under "textures" goes through the texture codec. The codec
 * checks the picture file and the size, takes the pixels from the installed decoder or makes a
 * blank, sets the filter mode and only then applies the texture. The finished material replaces
 * the renderer's previous one in a single step.
 */
#include "engine/MeshRenderer.hpp"

#include "engine/ArtImages.hpp"
#include "engine/MeshFilter.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/TextureField.hpp"

#include <algorithm>
#include <filesystem>

namespace eng {

void readSortingLayer(SortingLayer& out, const Json& j, LoadContext& ctx, const std::string& path);

Bounds MeshRenderer::worldBounds() const {
    if (!isActiveAndEnabled()) return {};
    auto* filter = gameObject()->getComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->vertices.empty()) return {};
    Bounds b;
    b.empty = false;
    bool first = true;
    // Each vertex is transformed, not just the corners of a local box, so the result stays tight
    // when the object is rotated.
    for (Vec3 v : filter->mesh->vertices) {
        Vec3 w = gameObject()->transformPoint(v);
        // The box starts at the first vertex. Starting from the default (0, 0) would stretch it to
        // the origin: vertices at x 5 and 7 would give 0..7 instead of 5..7.
        if (first) {
            b.min = b.max = w.xy();
            first = false;
        }
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
    }
    return b;
}

void FieldCodec<TexturePtr>::read(const Json& j, TexturePtr& out, LoadContext& ctx, const std::string& path) {
    if (!j.is_object() || !j.contains("art") || !j["art"].is_string())
        ctx.fail(path, "expected {\"art\": name, \"size\": [width, height]}");
    const std::string art = j["art"].get<std::string>();
    ctx.requireContentFile("art", art, ".svg", "picture", path + "/art");
    // The size used when the scene gives none.
    Vec2 size{256, 256};
    if (j.contains("size")) FieldCodec<Vec2>::read(j["size"], size, ctx, path + "/size");
    // Range first: a float past int's range has no int to become.
    if (!(size.x >= 1 && size.y >= 1 && size.x < 4097 && size.y < 4097))
        ctx.fail(path + "/size", "expected a size from 1 to 4096 pixels");
    // Drops the fraction: 4096.9 passes the check above and becomes 4096.
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    TexturePtr tex;
    // The decoder is an optional service. Its absence only logs a warning, while a picture it
    // cannot load is a load error.
    if (const ArtImages* images = ctx.runtime().service<ArtImages>()) {
        std::string error;
        tex = images->load(ctx.runtime().contentDir(), art, w, h, error);
        if (!tex) ctx.fail(path + "/art", error);
    } else {
        // Without a decoder (bare unit tests) the picture is blank but has its size.
        tex = makeTexture(w, h);
        ctx.runtime().log().warning("no picture decoder installed, art/" + art + ".svg is blank");
    }
    tex->name = art;
    if (j.contains("filter")) {
        const std::string f = j["filter"].is_string() ? j["filter"].get<std::string>() : "";
        if (f == "point") tex->filterMode = FilterMode::Point;
        else if (f == "bilinear") tex->filterMode = FilterMode::Bilinear;
        else ctx.fail(path + "/filter", "expected \"point\" or \"bilinear\"");
    }
    tex->apply();
    out = std::move(tex);
}

namespace {

void readMaterial(MeshRenderer& r, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) detail::typeMismatch(ctx, path, "a material object", j);
    // Starts from a fresh material, not the renderer's current one, so keys left out take the
    // class defaults, such as the shader "transparent".
    auto m = std::make_shared<Material>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string p = path + "/" + key;
        if (key == "name") FieldCodec<std::string>::read(*it, m->name, ctx, p);
        else if (key == "shader") FieldCodec<std::string>::read(*it, m->shader, ctx, p);
        else if (key == "textureProperties")
            FieldCodec<std::vector<std::string>>::read(*it, m->textureProperties, ctx, p);
        else if (key == "color") FieldCodec<Color>::read(*it, m->color, ctx, p);
        else if (key == "textures") {
            if (!it->is_object()) detail::typeMismatch(ctx, p, "an object of property names", *it);
            // Property names are stored as they come, without a look at textureProperties.
            for (auto t = it->begin(); t != it->end(); ++t) {
                TexturePtr tex;
                FieldCodec<TexturePtr>::read(*t, tex, ctx, p + "/" + t.key());
                m->setTexture(t.key(), std::move(tex));
            }
        } else ctx.fail(p, "unknown material key");
    }
    // The pointer is replaced and the old material left untouched, so other holders of the old
    // pointer do not see the new values.
    r.material = std::move(m);
}

} // namespace

void registerMeshRendererType(Registry& r) {
    registerType<MeshRenderer>(
        r, "MeshRenderer", +[](TypeBuilder<MeshRenderer>& t) {
            t.custom("material", readMaterial)
                .custom("sortingLayer", [](MeshRenderer& m, const Json& j, LoadContext& ctx,
                                           const std::string& p) { readSortingLayer(m.sortingLayer, j, ctx, p); })
                .field("sortingOrder", &MeshRenderer::sortingOrder);
        });
}

} // namespace eng
