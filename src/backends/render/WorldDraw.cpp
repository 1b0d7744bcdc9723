// World renderers: sprites (simple, sliced, tiled), meshes with their
// textures, and lines, each seen through the main camera.
#include "backends/render/FrameRendererDetail.hpp"

#include "engine/Camera.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/MeshFilter.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Runtime.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr float kArtPixelsPerUnit = 100; // art is drawn at 100 px per world unit

// Orthographic view of turns about x and y: a turn of 180 is a flip.
eng::Vec2 turnFactors(const eng::GameObject& o) {
    // Angles are summed up the whole parent chain before the cosine is taken, so a child turned
    // 180 about y under a parent turned 180 sums to 360 and its x factor is 1 again. A turn of 90
    // gives a factor of about 0: the sprite is seen edge on.
    float ax = 0, ay = 0;
    for (const eng::GameObject* p = &o; p; p = p->parent()) ax += p->localEulerAngles.x, ay += p->localEulerAngles.y;
    auto cosine = [](float degrees) { return degrees == 0 ? 1.0f : std::cos(degrees * eng::kDegToRad); };
    return {cosine(ay), cosine(ax)};
}

} // namespace

void FrameRenderer::drawWorldItem(eng::Runtime&, eng::Camera& cam, const WorldItem& item) {
    switch (item.kind) {
    case WorldItem::Sprite: drawSprite(*item.component); break;
    case WorldItem::Mesh: drawMesh(cam, *item.component); break;
    case WorldItem::Line: drawLine(cam, *item.component); break;
    case WorldItem::CameraCanvas:
    case WorldItem::Particle: break;
    }
}

void FrameRenderer::drawSprite(const eng::Component& comp) {
    const auto& s = static_cast<const eng::SpriteRenderer&>(comp);
    const eng::GameObject& o = *s.gameObject();
    SDL_Color color = sdlColor(s.color);
    if ((color.a == 0 && !listingHidden_) || s.size.x <= 0 || s.size.y <= 0) return;
    eng::Vec2 turn = turnFactors(o);
    const float w = s.size.x, h = s.size.y;
    // The pivot is a fraction of the size and lies at the local origin: width 2 with pivot.x 0.5
    // spans -1 to 1. The flips and turn factors below multiply these coordinates, so they mirror
    // the sprite about its pivot.
    const float x0 = -s.pivot.x * w, y0 = -s.pivot.y * h, x1 = x0 + w, y1 = y0 + h;
    const float fx = s.flipX ? -1.0f : 1.0f, fy = s.flipY ? -1.0f : 1.0f;
    auto at = [&](float lx, float ly) {
        eng::Vec3 world = o.transformPoint({lx * fx * turn.x, ly * fy * turn.y, 0});
        return target_.map(view_(world));
    };
    // Target pixels per local unit along each side.
    float ppu = view_.pixelsPerUnit * target_.sy;
    eng::Vec2 ls = o.worldScale();
    // Absolute values, since a negative scale or turn factor mirrors the sprite but does not
    // change how many pixels it covers. These densities only choose the resolution of the art; the
    // positions come from at().
    float pxX = ppu * std::abs(ls.x * turn.x), pxY = ppu * std::abs(ls.y * turn.y);

    // Off the target altogether: nothing to draw (a big level's pieces out of view).
    const SDL_FPoint corners[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const SDL_FPoint& p : corners)
        left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y),
        bottom = std::max(bottom, p.y);
    // The box is taken over all four corners because a flip or rotation can put any of them
    // leftmost or topmost. A rotated sprite whose box overlaps the target is still drawn, even if
    // its own area misses it.
    if ((right < 0 || bottom < 0 || left > target_.w || top > target_.h) && !listingHidden_) return;

    if (s.sprite.empty()) {
        if (s.drawMode == eng::SpriteDrawMode::Sliced) {
            // A placeholder with round corners: the border, or a pill.
            float l = s.border.left, r = s.border.right, b = s.border.bottom, t = s.border.top;
            // With no border given, a 2 by 1 sprite gets 0.5 on every side: the ends become half
            // circles and the shape a pill.
            if (l + r + b + t <= 0) l = r = b = t = std::min(w, h) / 2;
            fitBorders(w, l, r), fitBorders(h, b, t);
            float xs[4] = {x0, x0 + l, x1 - r, x1}, ys[4] = {y0, y0 + b, y1 - t, y1};
            float us[4] = {0, 0.45f, 0.55f, 1}, vs[4] = {1, 0.55f, 0.45f, 0};
            drawGrid(roundedCorner(), xs, ys, us, vs, color, at);
        } else {
            drawQuad(nullptr, {{corners[0], corners[1], corners[2], corners[3]}, 0, 1, 1, 0}, color);
        }
        return;
    }

    auto [nw, nh] = art_.naturalSize(s.sprite);
    if (nw <= 0 || nh <= 0) {
        if (current_) warnOnce(*current_, "art/" + s.sprite + ".svg could not be read; not drawn");
        return;
    }
    switch (s.drawMode) {
    case eng::SpriteDrawMode::Simple: {
        float dw = w * pxX, dh = h * pxY;
        // Whole turns count as unturned, since 360 leaves a remainder of 0.
        bool unturned = std::fmod(std::abs(o.worldRotationZ()), 360.0f) < 0.01f;
        // Otherwise one scale serves both axes, and the larger ratio is taken so that neither is
        // short of pixels: 100 by 50 art shown at 200 by 200 asks for max(2, 4) = 4.
        ArtCache::Entry e = unturned && dw * dh >= kExactArea ? art_.forSize(s.sprite, dw, dh)
                                                              : art_.get(s.sprite, std::max(dw / nw, dh / nh));
        if (!e.drawable()) break;
        drawQuad(e, {{corners[0], corners[1], corners[2], corners[3]}, 0, 1, 1, 0}, color);
        break;
    }
    case eng::SpriteDrawMode::Sliced: {
        // Corners keep their art pixels per world unit; only the middle stretches.
        float need = std::max(pxX, pxY) / kArtPixelsPerUnit;
        ArtCache::Entry e = art_.get(s.sprite, need);
        if (!e.drawable()) break;
        float l = s.border.left, r = s.border.right, b = s.border.bottom, t = s.border.top;
        float su = kArtPixelsPerUnit / nw, sv = kArtPixelsPerUnit / nh; // texture coordinate per world unit
        // The texture coordinates are taken from the borders as given, before fitBorders adjusts
        // them to the sprite's size, so a corner that has to shrink still shows its whole piece of
        // art. With art 200 px wide, su is 0.5 and a border of 0.2 units ends at u = 0.1.
        float ul = std::min(l * su, 1.0f), ur = std::min(r * su, 1.0f), vb = std::min(b * sv, 1.0f),
              vt = std::min(t * sv, 1.0f);
        fitBorders(w, l, r), fitBorders(h, b, t);
        float xs[4] = {x0, x0 + l, x1 - r, x1}, ys[4] = {y0, y0 + b, y1 - t, y1};
        // v runs from 1 at the bottom to 0 at the top, against the direction of ys.
        float us[4] = {0, ul, 1 - ur, 1}, vs[4] = {1, 1 - vb, vt, 0};
        drawGrid(e, xs, ys, us, vs, color, at);
        break;
    }
    case eng::SpriteDrawMode::Tiled: {
        float need = std::max(pxX, pxY) / kArtPixelsPerUnit;
        ArtCache::Entry e = art_.get(s.sprite, need);
        if (!e.drawable()) break;
        const float tw = nw / kArtPixelsPerUnit, th = nh / kArtPixelsPerUnit;
        // The limit is on the number of tiles, whatever their size: 50 px art makes tiles of 0.5
        // units, so a 40 by 40 sprite would need 6400 and is left out entirely.
        if (w / tw * (h / th) > 4096) break; // a mistake in the content, not a picture
        // Tiling starts at the lower left corner. The small margin keeps rounding in the running
        // sum from adding a sliver of a tile at the far edge.
        for (float ty = y0; ty < y1 - 1e-4f; ty += th)
            for (float tx = x0; tx < x1 - 1e-4f; tx += tw) {
                float ex = std::min(tx + tw, x1), ey = std::min(ty + th, y1);
                // The last tile of a row or column is cut, not squeezed: with tiles 1 wide and a
                // sprite 2.5 wide, the third covers 0.5 and stops at u = 0.5. Rows are cut from
                // the art's top, as v = 1 is the bottom.
                float u1 = (ex - tx) / tw, vTop = 1 - (ey - ty) / th;
                drawQuad(e, {{at(tx, ty), at(ex, ty), at(ex, ey), at(tx, ey)}, 0, 1, u1, vTop}, color);
            }
        break;
    }
    }
}

SDL_Texture* FrameRenderer::meshTexture(const std::shared_ptr<eng::Texture>& tex) {
    if (!tex || tex->destroyed() || tex->width() < 1 || tex->height() < 1) return nullptr;
    MeshSlot& slot = meshTextures_[tex.get()];
    // The map is keyed by address, and a new texture may be given the address of one that is gone.
    // The weak reference tells them apart, so the newcomer does not inherit the old pixels and
    // version.
    if (slot.source.lock() != tex) slot = MeshSlot{};
    slot.source = tex;
    const Uint32 format = tex->format() == eng::TextureFormat::ARGB32 ? SDL_PIXELFORMAT_ARGB32 : SDL_PIXELFORMAT_RGBA32;
    if (!slot.texture || slot.w != tex->width() || slot.h != tex->height() || slot.format != static_cast<int>(format)) {
        slot.texture.reset(
            SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, tex->width(), tex->height()));
        if (!slot.texture) return nullptr;
        SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
        slot.w = tex->width(), slot.h = tex->height(), slot.format = static_cast<int>(format);
        // A newly created SDL texture has no defined contents, so the version is set to one that
        // should match none, which forces the upload below.
        slot.version = ~uint64_t(0);
    }
    SDL_SetTextureScaleMode(slot.texture.get(),
                            tex->filterMode == eng::FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (slot.version != tex->version()) {
        // Row 0 of a texture is its bottom (v = 0); uploaded as it is, the
        // target's texture coordinate t equals v.
        const auto& data = tex->rawTextureData();
        // SDL would read past the end of a short buffer. The version is not recorded here, so the
        // next call tries again.
        if (data.size() < static_cast<std::size_t>(tex->width()) * tex->height() * 4) return nullptr;
        SDL_UpdateTexture(slot.texture.get(), nullptr, data.data(), tex->width() * 4);
        slot.version = tex->version();
    }
    return slot.texture.get();
}

void FrameRenderer::drawMesh(eng::Camera& cam, const eng::Component& comp) {
    const auto& r = static_cast<const eng::MeshRenderer&>(comp);
    const eng::GameObject& o = *r.gameObject();
    auto* filter = o.getComponent<eng::MeshFilter>();
    if (!filter || !filter->mesh) return;
    const eng::Mesh& mesh = *filter->mesh;
    if (std::string why = mesh.problem(); !why.empty()) {
        if (current_) warnOnce(*current_, "mesh of " + o.path() + " is not drawn: " + why);
        return;
    }
    // Without a live texture there is nothing to show (a destroyed one is skipped).
    SDL_Texture* tex = r.material ? meshTexture(r.material->mainTexture()) : nullptr;
    if (!tex) return;
    SDL_Color c = sdlColor(r.material->color);
    if (c.a == 0) return;
    std::vector<SDL_Vertex> v(mesh.vertices.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i].position = target_.map(cam.worldToScreen(o.transformPoint(mesh.vertices[i])));
        v[i].color = c;
        // A mesh may have fewer texture coordinates than vertices; the rest take the default one.
        eng::Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : eng::Vec2{};
        v[i].tex_coord = {uv.x, uv.y};
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), mesh.triangles.data(),
                       static_cast<int>(mesh.triangles.size()));
}

void FrameRenderer::drawLine(eng::Camera& cam, const eng::Component& comp) {
    const auto& l = static_cast<const eng::LineRenderer&>(comp);
    eng::Vec3 a = l.getPosition(0), b = l.getPosition(1);
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // Without a length there is no direction to take a normal from, and the division below would
    // be by zero. Only x and y count.
    if (len <= 1e-6f) return;
    // The unit normal, to the left of the direction from a to b: a step of (3, 4) has length 5 and
    // gives (-0.8, 0.6).
    eng::Vec2 n{-dy / len, dx / len};
    auto at = [&](eng::Vec3 p, float side) {
        return target_.map(cam.worldToScreen({p.x + n.x * side, p.y + n.y * side, 0}));
    };
    SDL_Color c0 = sdlColor(l.startColor), c1 = sdlColor(l.endColor);
    // Half the width goes to each side of the line. Each end has its own width and colour, so the
    // strip can taper and blend between them.
    float h0 = l.startWidth / 2, h1 = l.endWidth / 2;
    SDL_Vertex v[4] = {
        {at(a, -h0), c0, {0, 0}}, {at(b, -h1), c1, {0, 0}}, {at(b, h1), c1, {0, 0}}, {at(a, h0), c0, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

} // namespace render
