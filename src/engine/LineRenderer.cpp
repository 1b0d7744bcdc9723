/*
 * Describes to the type registry how a LineRenderer is read from JSON. Plain members are bound by
 * pointer, while the positions and the sorting layer go through their own readers.
 */
#include "engine/LineRenderer.hpp"

#include "engine/Registry.hpp"

namespace eng {

// Declared by hand, so the signature must stay the same as the definition's or the link fails.
void readSortingLayer(SortingLayer& out, const Json& j, LoadContext& ctx, const std::string& path);

void registerLineRendererType(Registry& r) {
    registerType<LineRenderer>(
        r, "LineRenderer", +[](TypeBuilder<LineRenderer>& t) {
            t.custom("positions",
                     [](LineRenderer& l, const Json& j, LoadContext& ctx, const std::string& p) {
                         std::vector<Vec3> v;
                         FieldCodec<std::vector<Vec3>>::read(j, v, ctx, p);
                         // The fixed pair is indexed just below, so any other count must stop
                         // here; fail does not return.
                         if (v.size() != 2) ctx.fail(p, "expected two points");
                         l.positions = {v[0], v[1]};
                     })
                .field("startWidth", &LineRenderer::startWidth)
                .field("endWidth", &LineRenderer::endWidth)
                .field("startColor", &LineRenderer::startColor)
                .field("endColor", &LineRenderer::endColor)
                .custom("sortingLayer", [](LineRenderer& l, const Json& j, LoadContext& ctx,
                                           const std::string& p) { readSortingLayer(l.sortingLayer, j, ctx, p); })
                .field("sortingOrder", &LineRenderer::sortingOrder);
        });
}

} // namespace eng
