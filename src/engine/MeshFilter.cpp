/*
 * Reads the "mesh" key of a scene file into a new mesh, either a generated rectangle or explicit
 * arrays, and hands it to the filter once it is complete.
 */
#include "engine/MeshFilter.hpp"

#include "engine/Registry.hpp"

namespace eng {

namespace {
void readMesh(MeshFilter& f, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) detail::typeMismatch(ctx, path, "an object with \"quad\" or \"vertices\"", j);
    auto mesh = std::make_shared<Mesh>();
    // "quad" wins: vertex arrays given beside it are ignored.
    if (j.contains("quad")) {
        Vec2 size;
        FieldCodec<Vec2>::read(j["quad"], size, ctx, path + "/quad");
        *mesh = Mesh::quad(size.x, size.y);
    } else {
        if (!j.contains("vertices") || !j.contains("uv") || !j.contains("triangles"))
            ctx.fail(path, "expected \"quad\", or \"vertices\", \"uv\" and \"triangles\"");
        FieldCodec<std::vector<Vec3>>::read(j["vertices"], mesh->vertices, ctx, path + "/vertices");
        FieldCodec<std::vector<Vec2>>::read(j["uv"], mesh->uv, ctx, path + "/uv");
        FieldCodec<std::vector<int>>::read(j["triangles"], mesh->triangles, ctx, path + "/triangles");
        // Reports arrays that contradict each other at load, under their scene path. A quad needs
        // no such check, as its arrays match by construction.
        if (std::string p = mesh->problem(); !p.empty()) ctx.fail(path, "the mesh " + p);
    }
    f.mesh = std::move(mesh);
}
} // namespace

void registerMeshFilterType(Registry& r) {
    registerType<MeshFilter>(
        r, "MeshFilter", +[](TypeBuilder<MeshFilter>& t) { t.custom("mesh", readMesh); });
}

} // namespace eng
