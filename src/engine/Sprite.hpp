#pragma once
#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/RegistryFwd.hpp"

#include <string>

namespace eng {

// Sorting layers, back to front.
enum class SortingLayer { Default = 0, Mold = 1, Top = 2 };
const char* toString(SortingLayer layer);
bool parseSortingLayer(const std::string& name, SortingLayer& out);

// Widths at the four edges, in world units.
struct Edges {
    float left = 0, bottom = 0, right = 0, top = 0;
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

// Scene-file readers: "Default" / "Mold" / "Top", "simple" / "sliced" / "tiled",
// and [left, bottom, right, top].
template <> struct FieldCodec<SortingLayer> {
    static void read(const Json& j, SortingLayer& out, LoadContext& ctx, const std::string& path);
};
template <> struct FieldCodec<SpriteDrawMode> {
    static void read(const Json& j, SpriteDrawMode& out, LoadContext& ctx, const std::string& path);
};
template <> struct FieldCodec<Edges> {
    static void read(const Json& j, Edges& out, LoadContext& ctx, const std::string& path);
};
// A picture name of content/art, checked at load.
void readArtName(std::string& out, const Json& j, LoadContext& ctx, const std::string& path);
void readSortingLayer(SortingLayer& out, const Json& j, LoadContext& ctx, const std::string& path);

// Draws one picture of content/art on its object. `size` is the drawn size in
// world units before the object's scale; sliced and tiled sprites keep their
// `border` (world units at each edge: left, bottom, right, top) unstretched.
// `pivot` is the point of the picture (0..1 across its size) that sits on the
// object: the middle by default; a bar that grows to the right pivots on its left.
class SpriteRenderer : public Component {
public:
    std::string sprite; // art name without ".svg"; empty draws a plain rectangle in `color`
    Color color;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Edges border;
    bool flipX = false, flipY = false;
    SortingLayer sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;
    std::string material; // named material (particles use it); empty for the default

    // Bounds of the drawn picture on the scene plane.
    Bounds worldBounds() const;
};

} // namespace eng
