#pragma once
#include "engine/Registry.hpp"
#include "engine/Texture.hpp"

namespace eng {

// A picture from content/art in a scene file:
// {"art": "name", "size": [width, height], "filter": "point" | "bilinear"}.
template <> struct FieldCodec<TexturePtr> {
    static void read(const Json& j, TexturePtr& out, LoadContext& ctx, const std::string& path);
};

} // namespace eng
