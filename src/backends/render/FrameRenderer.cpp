#include "backends/render/FrameRenderer.hpp"

#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/MeshFilter.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Particles.hpp"
#include "engine/Runtime.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "engine/Ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace render {

namespace {

constexpr float kArtPixelsPerUnit = 100; // art is drawn at 100 px per world unit
constexpr int kCornerRadius = 32;        // of the rounded-rectangle mask, in pixels
constexpr float kExactArea = 512 * 512;  // pictures this big are rasterised at their drawn size

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
SDL_Color sdlColor(eng::Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }

bool near(float a, float b) { return std::abs(a - b) < 0.01f; }

// Orthographic view of turns about x and y: a turn of 180 is a flip.
eng::Vec2 turnFactors(const eng::GameObject& o) {
    float ax = 0, ay = 0;
    for (const eng::GameObject* p = &o; p; p = p->parent()) ax += p->localEulerAngles.x, ay += p->localEulerAngles.y;
    return {std::cos(ay * eng::kDegToRad), std::cos(ax * eng::kDegToRad)};
}

float pixelsPerUnit(const eng::Camera& cam, float targetScale) {
    return cam.orthographicSize > 0 ? cam.viewport().h / (cam.orthographicSize * 2) * targetScale : 0;
}

// Borders squeezed to fit when the drawn size is smaller than both together.
void fitBorders(float size, float& a, float& b) {
    a = std::max(a, 0.0f), b = std::max(b, 0.0f);
    if (a + b > size && a + b > 0) {
        float k = size / (a + b);
        a *= k, b *= k;
    }
}

eng::Button* pressedButtonOf(eng::GameObject& o) {
    for (eng::GameObject* p = &o; p; p = p->parent()) {
        if (auto* b = p->getComponent<eng::Button>(); b && b->pressed() && b->isActiveAndEnabled()) return b;
        if (p->getComponent<eng::Canvas>()) break;
    }
    return nullptr;
}

// Pictures with no see-through pixel, drawn untinted by alpha, skip blending
// (a full-screen backdrop costs a copy instead of a blend).
SDL_Texture* prepared(const ArtCache::Entry& e, SDL_Color c) {
    if (e.texture) SDL_SetTextureBlendMode(e.texture, e.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return e.texture;
}

} // namespace

struct FrameRenderer::WorldItem {
    int layer, group, order, tie;
    std::size_t seq;
    enum Kind { Sprite, Mesh, Line, CameraCanvas, Particle } kind;
    eng::Component* component;
    std::size_t particle = 0; // into the frame's particle list
    auto key() const { return std::tie(layer, group, order, tie, seq); }
};

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::filesystem::path contentDir)
    : renderer_(renderer), contentDir_(std::move(contentDir)), art_(renderer, contentDir_ / "art"), text_(renderer) {}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::warnOnce(eng::Runtime& rt, const std::string& text) {
    if (warned_.insert(text).second) rt.log().warning(text);
}

void FrameRenderer::drawQuad(SDL_Texture* tex, const Quad& q, SDL_Color c) {
    if (c.a == 0) return;
    const SDL_FPoint* p = q.p;
    bool aligned = near(p[0].y, p[1].y) && near(p[2].y, p[3].y) && near(p[0].x, p[3].x) && near(p[1].x, p[2].x);
    if (aligned) {
        // Edges on whole pixels, so pieces that share an edge leave no seam.
        auto px = [](float v) { return static_cast<int>(std::lround(v)); };
        SDL_Rect dst{px(std::min(p[0].x, p[1].x)), px(std::min(p[0].y, p[3].y)), 0, 0};
        dst.w = px(std::max(p[0].x, p[1].x)) - dst.x;
        dst.h = px(std::max(p[0].y, p[3].y)) - dst.y;
        if (dst.w <= 0 || dst.h <= 0) return;
        if (!tex) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer_, &dst);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        float ua = std::min(q.u0, q.u1), ub = std::max(q.u0, q.u1);
        float va = std::min(q.v0, q.v1), vb = std::max(q.v0, q.v1);
        SDL_Rect src{static_cast<int>(std::lround(ua * tw)), static_cast<int>(std::lround(va * th)), 0, 0};
        src.w = static_cast<int>(std::lround(ub * tw)) - src.x;
        src.h = static_cast<int>(std::lround(vb * th)) - src.y;
        if (src.w <= 0 || src.h <= 0) return;
        // Within a pixel of the picture's own size: copied, not stretched.
        if (std::abs(dst.w - src.w) <= 1 && std::abs(dst.h - src.h) <= 1) dst.w = src.w, dst.h = src.h;
        int flip = SDL_FLIP_NONE;
        if ((p[1].x < p[0].x) != (q.u1 < q.u0)) flip |= SDL_FLIP_HORIZONTAL;
        // Unflipped, the bottom edge (larger y on the target) takes the larger v.
        if ((p[0].y > p[3].y) != (q.v0 > q.v1)) flip |= SDL_FLIP_VERTICAL;
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        // The plain copy where it will do: software targets turn and flip slowly.
        if (flip == SDL_FLIP_NONE) SDL_RenderCopy(renderer_, tex, &src, &dst);
        else SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    SDL_Vertex v[4] = {
        {p[0], c, {q.u0, q.v0}}, {p[1], c, {q.u1, q.v0}}, {p[2], c, {q.u1, q.v1}}, {p[3], c, {q.u0, q.v1}}};
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    // Turned a quarter, the quad is still an axis-aligned rectangle, and the
    // software renderer copies such a pair of triangles as a plain rectangle,
    // losing the turn. Four triangles round the middle are drawn as triangles.
    bool quarter = near(p[0].x, p[1].x) && near(p[2].x, p[3].x) && near(p[0].y, p[3].y) && near(p[1].y, p[2].y);
    if (quarter) {
        SDL_Vertex fan[5] = {v[0], v[1], v[2], v[3],
                             {{(p[0].x + p[2].x) / 2, (p[0].y + p[2].y) / 2}, c, {(q.u0 + q.u1) / 2, (q.v0 + q.v1) / 2}}};
        const int idx[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        SDL_RenderGeometry(renderer_, tex, fan, 5, idx, 12);
        return;
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

template <class Map>
void FrameRenderer::drawGrid(SDL_Texture* tex, const float* xs, const float* ys, const float* us, const float* vs,
                             SDL_Color c, Map at) {
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (near(xs[i], xs[i + 1]) || near(ys[j], ys[j + 1])) continue;
            Quad q{{at(xs[i], ys[j]), at(xs[i + 1], ys[j]), at(xs[i + 1], ys[j + 1]), at(xs[i], ys[j + 1])},
                   us[i], vs[j], us[i + 1], vs[j + 1]};
            drawQuad(tex, q, c);
        }
}

SDL_Texture* FrameRenderer::roundedCorner() {
    if (rounded_) return rounded_.get();
    // A white disc of the corner radius; drawn nine-sliced it is a rounded box.
    const int d = kCornerRadius * 2;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, d, d, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    SDL_LockSurface(s.get());
    for (int y = 0; y < d; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < d; ++x) {
            // Coverage of the pixel by the disc, from its centre's distance to the edge.
            float dx = x + 0.5f - kCornerRadius, dy = y + 0.5f - kCornerRadius;
            float cover = std::clamp(kCornerRadius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            row[x] = SDL_MapRGBA(s->format, 255, 255, 255, byte(cover));
        }
    }
    SDL_UnlockSurface(s.get());
    rounded_.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (rounded_) {
        SDL_SetTextureBlendMode(rounded_.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(rounded_.get(), SDL_ScaleModeLinear);
    }
    return rounded_.get();
}

void FrameRenderer::draw(eng::Runtime& rt) {
    current_ = &rt;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    eng::Vec2 screen = rt.screenSize();
    target_.w = static_cast<float>(ow), target_.h = static_cast<float>(oh);
    target_.sx = screen.x > 0 ? ow / screen.x : 1;
    target_.sy = screen.y > 0 ? oh / screen.y : 1;

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    eng::Camera* cam = rt.mainCamera();
    std::vector<WorldItem> world;
    std::vector<WorldItem> overlays;
    std::map<const eng::Canvas*, std::vector<eng::GameObject*>> controls;
    std::size_t seq = 0;
    rt.forEachObject([&](eng::GameObject& o) {
        ++seq;
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            if (!c->enabled()) continue;
            eng::Component* comp = c.get();
            if (auto* s = dynamic_cast<eng::SpriteRenderer*>(comp))
                world.push_back({static_cast<int>(s->sortingLayer), 0, s->sortingOrder, 0, seq, WorldItem::Sprite, comp});
            else if (auto* m = dynamic_cast<eng::MeshRenderer*>(comp))
                world.push_back({static_cast<int>(m->sortingLayer), 0, m->sortingOrder, 0, seq, WorldItem::Mesh, comp});
            else if (auto* l = dynamic_cast<eng::LineRenderer*>(comp))
                // Lines lie over the sprites of their layer.
                world.push_back({static_cast<int>(l->sortingLayer), 1, l->sortingOrder, 0, seq, WorldItem::Line, comp});
            else if (auto* cv = dynamic_cast<eng::Canvas*>(comp)) {
                // A control canvas sits over renderers of the same layer and order.
                WorldItem item{static_cast<int>(cv->sortingLayer), 0, cv->sortingOrder, 1, seq,
                               WorldItem::CameraCanvas, comp};
                if (cv->renderMode == eng::Canvas::RenderMode::ScreenSpaceCamera && cam) world.push_back(item);
                else overlays.push_back(item);
            } else if (dynamic_cast<eng::Image*>(comp) || dynamic_cast<eng::Text*>(comp)) {
                if (const eng::Canvas* cv = eng::canvasOf(o)) {
                    auto& list = controls[cv];
                    if (list.empty() || list.back() != &o) list.push_back(&o);
                }
            }
        }
    });
    // Particles lie over the renderers of their layer and order.
    std::vector<eng::ParticleSprite> particles = eng::collectParticleSprites(rt);
    for (std::size_t i = 0; i < particles.size(); ++i)
        world.push_back({static_cast<int>(particles[i].sortingLayer), 0, particles[i].sortingOrder, 0, ++seq,
                         WorldItem::Particle, nullptr, i});
    auto byKey = [](const WorldItem& a, const WorldItem& b) { return a.key() < b.key(); };
    std::stable_sort(world.begin(), world.end(), byKey);
    std::stable_sort(overlays.begin(), overlays.end(), byKey);

    drawnWorld_.clear();
    if (cam) {
        eng::ScreenRect v = cam->viewport();
        SDL_FPoint a = target_.map({v.x, v.y + v.h}), b = target_.map({v.x + v.w, v.y});
        SDL_Rect clip{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                      static_cast<int>(std::lround(b.x - a.x)), static_cast<int>(std::lround(b.y - a.y))};
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_Color bg = sdlColor(cam->background);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(renderer_, &clip);
        for (const WorldItem& item : world) {
            if (item.kind == WorldItem::CameraCanvas) {
                auto* cv = static_cast<eng::Canvas*>(item.component);
                drawCanvas(rt, *cv, controls[cv]);
            } else if (item.kind == WorldItem::Particle) {
                drawParticle(*cam, particles[item.particle]);
            } else {
                drawWorldItem(rt, *cam, item);
                drawnWorld_.push_back(item.component->gameObject()->id());
            }
        }
    }
    for (const WorldItem& item : overlays) {
        auto* cv = static_cast<eng::Canvas*>(item.component);
        drawCanvas(rt, *cv, controls[cv]);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);

    art_.endFrame();
    text_.endFrame();
    for (auto it = meshTextures_.begin(); it != meshTextures_.end();)
        it = it->second.source.expired() ? meshTextures_.erase(it) : std::next(it);
}

void FrameRenderer::drawWorldItem(eng::Runtime&, eng::Camera& cam, const WorldItem& item) {
    switch (item.kind) {
    case WorldItem::Sprite: drawSprite(cam, *item.component); break;
    case WorldItem::Mesh: drawMesh(cam, *item.component); break;
    case WorldItem::Line: drawLine(cam, *item.component); break;
    case WorldItem::CameraCanvas:
    case WorldItem::Particle: break;
    }
}

void FrameRenderer::drawSprite(eng::Camera& cam, const eng::Component& comp) {
    const auto& s = static_cast<const eng::SpriteRenderer&>(comp);
    const eng::GameObject& o = *s.gameObject();
    SDL_Color color = sdlColor(s.color);
    if (color.a == 0 || s.size.x <= 0 || s.size.y <= 0) return;
    eng::Vec2 turn = turnFactors(o);
    const float w = s.size.x, h = s.size.y;
    const float x0 = -s.pivot.x * w, y0 = -s.pivot.y * h, x1 = x0 + w, y1 = y0 + h;
    const float fx = s.flipX ? -1.0f : 1.0f, fy = s.flipY ? -1.0f : 1.0f;
    auto at = [&](float lx, float ly) {
        eng::Vec3 world = o.transformPoint({lx * fx * turn.x, ly * fy * turn.y, 0});
        return target_.map(cam.worldToScreen(world));
    };
    // Target pixels per local unit along each side.
    float ppu = pixelsPerUnit(cam, target_.sy);
    eng::Vec2 ls = o.worldScale();
    float pxX = ppu * std::abs(ls.x * turn.x), pxY = ppu * std::abs(ls.y * turn.y);

    if (s.sprite.empty()) {
        if (s.drawMode == eng::SpriteDrawMode::Sliced) {
            // A placeholder with round corners: the border, or a pill.
            float l = s.border.left, r = s.border.right, b = s.border.bottom, t = s.border.top;
            if (l + r + b + t <= 0) l = r = b = t = std::min(w, h) / 2;
            fitBorders(w, l, r), fitBorders(h, b, t);
            float xs[4] = {x0, x0 + l, x1 - r, x1}, ys[4] = {y0, y0 + b, y1 - t, y1};
            float us[4] = {0, 0.45f, 0.55f, 1}, vs[4] = {1, 0.55f, 0.45f, 0};
            drawGrid(roundedCorner(), xs, ys, us, vs, color, at);
        } else {
            drawQuad(nullptr, {{at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)}, 0, 1, 1, 0}, color);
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
        bool unturned = std::fmod(std::abs(o.worldRotationZ()), 360.0f) < 0.01f;
        ArtCache::Entry e = unturned && dw * dh >= kExactArea ? art_.forSize(s.sprite, dw, dh)
                                                              : art_.get(s.sprite, std::max(dw / nw, dh / nh));
        if (!e.texture) break;
        drawQuad(prepared(e, color), {{at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)}, 0, 1, 1, 0}, color);
        break;
    }
    case eng::SpriteDrawMode::Sliced: {
        // Corners keep their art pixels per world unit; only the middle stretches.
        float need = std::max(pxX, pxY) / kArtPixelsPerUnit;
        ArtCache::Entry e = art_.get(s.sprite, need);
        if (!e.texture) break;
        float l = s.border.left, r = s.border.right, b = s.border.bottom, t = s.border.top;
        float su = kArtPixelsPerUnit / nw, sv = kArtPixelsPerUnit / nh; // texture coordinate per world unit
        float ul = std::min(l * su, 1.0f), ur = std::min(r * su, 1.0f), vb = std::min(b * sv, 1.0f),
              vt = std::min(t * sv, 1.0f);
        fitBorders(w, l, r), fitBorders(h, b, t);
        float xs[4] = {x0, x0 + l, x1 - r, x1}, ys[4] = {y0, y0 + b, y1 - t, y1};
        float us[4] = {0, ul, 1 - ur, 1}, vs[4] = {1, 1 - vb, vt, 0};
        drawGrid(prepared(e, color), xs, ys, us, vs, color, at);
        break;
    }
    case eng::SpriteDrawMode::Tiled: {
        float need = std::max(pxX, pxY) / kArtPixelsPerUnit;
        ArtCache::Entry e = art_.get(s.sprite, need);
        if (!e.texture) break;
        const float tw = nw / kArtPixelsPerUnit, th = nh / kArtPixelsPerUnit;
        if (w / tw * (h / th) > 4096) break; // a mistake in the content, not a picture
        for (float ty = y0; ty < y1 - 1e-4f; ty += th)
            for (float tx = x0; tx < x1 - 1e-4f; tx += tw) {
                float ex = std::min(tx + tw, x1), ey = std::min(ty + th, y1);
                float u1 = (ex - tx) / tw, vTop = 1 - (ey - ty) / th;
                drawQuad(prepared(e, color), {{at(tx, ty), at(ex, ty), at(ex, ey), at(tx, ey)}, 0, 1, u1, vTop}, color);
            }
        break;
    }
    }
}

SDL_Texture* FrameRenderer::meshTexture(const std::shared_ptr<eng::Texture>& tex) {
    if (!tex || tex->destroyed() || tex->width() < 1 || tex->height() < 1) return nullptr;
    MeshSlot& slot = meshTextures_[tex.get()];
    if (slot.source.lock() != tex) slot = MeshSlot{};
    slot.source = tex;
    const Uint32 format =
        tex->format() == eng::TextureFormat::ARGB32 ? SDL_PIXELFORMAT_ARGB32 : SDL_PIXELFORMAT_RGBA32;
    if (!slot.texture || slot.w != tex->width() || slot.h != tex->height() || slot.format != static_cast<int>(format)) {
        slot.texture.reset(
            SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, tex->width(), tex->height()));
        if (!slot.texture) return nullptr;
        SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
        slot.w = tex->width(), slot.h = tex->height(), slot.format = static_cast<int>(format);
        slot.version = ~uint64_t(0);
    }
    SDL_SetTextureScaleMode(slot.texture.get(),
                            tex->filterMode == eng::FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (slot.version != tex->version()) {
        // Row 0 of a texture is its bottom (v = 0); uploaded as it is, the
        // target's texture coordinate t equals v.
        const auto& data = tex->rawTextureData();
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
    if (len <= 1e-6f) return;
    eng::Vec2 n{-dy / len, dx / len};
    auto at = [&](eng::Vec3 p, float side) {
        return target_.map(cam.worldToScreen({p.x + n.x * side, p.y + n.y * side, 0}));
    };
    SDL_Color c0 = sdlColor(l.startColor), c1 = sdlColor(l.endColor);
    float h0 = l.startWidth / 2, h1 = l.endWidth / 2;
    SDL_Vertex v[4] = {{at(a, -h0), c0, {0, 0}}, {at(b, -h1), c1, {0, 0}}, {at(b, h1), c1, {0, 0}},
                       {at(a, h0), c0, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void FrameRenderer::drawCanvas(eng::Runtime&, const eng::Canvas& canvas, const std::vector<eng::GameObject*>& objects) {
    if (!canvas.isActiveAndEnabled()) return;
    eng::ScreenRect r = canvas.screenRect();
    SDL_FPoint a = target_.map({r.x, r.y + r.h}), b = target_.map({r.x + r.w, r.y});
    SDL_Rect clip{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                  static_cast<int>(std::lround(b.x - a.x)), static_cast<int>(std::lround(b.y - a.y))};
    SDL_RenderSetClipRect(renderer_, &clip);
    for (eng::GameObject* o : objects) drawControl(canvas, *o);
}

void FrameRenderer::drawControl(const eng::Canvas& canvas, eng::GameObject& o) {
    auto* rt = o.getComponent<eng::RectTransform>();
    if (!rt) return;
    eng::ScreenRect rect = rt->screenRect();
    // Pixels per canvas unit here, with the scales of the object and its parents.
    float unit = canvas.scaleFactor();
    float turnZ = 0;
    for (const eng::GameObject* p = &o; p && !p->getComponent<eng::Canvas>(); p = p->parent())
        unit *= std::abs(p->localScale.x), turnZ += p->localEulerAngles.z;
    float shade = 1;
    if (eng::Button* pressed = pressedButtonOf(o)) {
        // Pressed: a little smaller about the button's middle, and darker.
        constexpr float k = 0.94f;
        eng::Vec2 mid = pressed->gameObject()->getComponent<eng::RectTransform>()
                            ? pressed->gameObject()->getComponent<eng::RectTransform>()->screenRect().center()
                            : rect.center();
        rect = {mid.x + (rect.x - mid.x) * k, mid.y + (rect.y - mid.y) * k, rect.w * k, rect.h * k};
        unit *= k;
        shade = 0.82f;
    }
    auto* button = o.getComponent<eng::Button>();
    bool dimmed = button && !button->interactable;

    eng::Vec2 pivot{rect.x + rect.w * rt->pivot.x, rect.y + rect.h * rt->pivot.y};
    float rad = turnZ * eng::kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
    // Local pixels around the pivot, turned with the control.
    auto at = [&](float lx, float ly) {
        return target_.map({pivot.x + lx * cs - ly * sn, pivot.y + lx * sn + ly * cs});
    };
    const float x0 = rect.x - pivot.x, y0 = rect.y - pivot.y, x1 = x0 + rect.w, y1 = y0 + rect.h;

    if (auto* img = o.getComponent<eng::Image>(); img && img->enabled() && rect.w > 0 && rect.h > 0) {
        eng::Color c = img->color;
        c.r *= shade, c.g *= shade, c.b *= shade;
        if (dimmed) c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.6f};
        SDL_Color color = sdlColor(c);
        auto [nw, nh] = img->sprite.empty() ? std::pair{0, 0} : art_.naturalSize(img->sprite);
        if (img->sprite.empty() || nw <= 0 || nh <= 0) {
            drawQuad(nullptr, {{at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)}, 0, 1, 1, 0}, color);
        } else if (img->drawMode == eng::SpriteDrawMode::Sliced) {
            // Borders in canvas units; one art pixel is one canvas unit.
            ArtCache::Entry e = art_.get(img->sprite, unit * target_.sy);
            if (e.texture) {
                float l = img->border.left * unit, r = img->border.right * unit, b = img->border.bottom * unit,
                      t = img->border.top * unit;
                float ul = std::min(img->border.left / nw, 1.0f), ur = std::min(img->border.right / nw, 1.0f);
                float vb = std::min(img->border.bottom / nh, 1.0f), vt = std::min(img->border.top / nh, 1.0f);
                fitBorders(rect.w, l, r), fitBorders(rect.h, b, t);
                float xs[4] = {x0, x0 + l, x1 - r, x1}, ys[4] = {y0, y0 + b, y1 - t, y1};
                float us[4] = {0, ul, 1 - ur, 1}, vs[4] = {1, 1 - vb, vt, 0};
                drawGrid(prepared(e, color), xs, ys, us, vs, color, at);
            }
        } else {
            float dw = rect.w * target_.sx, dh = rect.h * target_.sy;
            ArtCache::Entry e = turnZ == 0 && dw * dh >= kExactArea ? art_.forSize(img->sprite, dw, dh)
                                                                    : art_.get(img->sprite, std::max(dw / nw, dh / nh));
            if (e.texture) drawQuad(prepared(e, color), {{at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)}, 0, 1, 1, 0}, color);
        }
    }

    if (auto* txt = o.getComponent<eng::Text>(); txt && txt->enabled() && !txt->text.empty()) {
        int px = static_cast<int>(std::lround(txt->fontSize * unit * target_.sy));
        auto align = txt->align == eng::Text::Align::Left    ? TextCache::Align::Left
                     : txt->align == eng::Text::Align::Right ? TextCache::Align::Right
                                                             : TextCache::Align::Center;
        int wrap = std::max(1, static_cast<int>(rect.w * target_.sx));
        TextCache::Entry e = text_.get(txt->text, px, txt->bold, wrap, align);
        if (!text_.problem().empty() && current_) warnOnce(*current_, text_.problem());
        if (e.texture) {
            float w = e.width / target_.sx, h = e.height / target_.sy;
            float tx = txt->align == eng::Text::Align::Left    ? x0
                       : txt->align == eng::Text::Align::Right ? x1 - w
                                                               : (x0 + x1 - w) / 2;
            float ty = (y0 + y1 - h) / 2;
            eng::Color c = txt->color;
            c.r *= shade, c.g *= shade, c.b *= shade;
            drawQuad(e.texture, {{at(tx, ty), at(tx + w, ty), at(tx + w, ty + h), at(tx, ty + h)}, 0, 1, 1, 0},
                     sdlColor(c));
        }
    }
}

eng::GameObject* FrameRenderer::objectAt(eng::Runtime& rt, eng::Vec2 screen) {
    if (eng::GameObject* ui = rt.ui().raycast(rt, screen)) return ui;
    eng::Camera* cam = rt.mainCamera();
    if (!cam) return nullptr;
    eng::Vec2 w = cam->screenToWorld(screen).xy();
    for (auto it = drawnWorld_.rbegin(); it != drawnWorld_.rend(); ++it) {
        eng::GameObject* o = rt.findObject(*it);
        if (!o) continue;
        if (auto* s = o->getComponent<eng::SpriteRenderer>(); s && s->worldBounds().contains(w)) return o;
        if (auto* m = o->getComponent<eng::MeshRenderer>(); m && m->worldBounds().contains(w)) return o;
    }
    eng::GameObject* hit = nullptr;
    rt.forEachObject([&](eng::GameObject& o) {
        if (auto* c = o.getComponent<eng::BoxCollider2D>(); c && c->bounds().contains(w)) hit = &o;
    });
    return hit;
}

void FrameRenderer::drawDebugOverlay(eng::Runtime& rt, float frameSeconds) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (eng::Camera* cam = rt.mainCamera()) {
        SDL_SetRenderDrawColor(renderer_, 40, 255, 90, 255);
        rt.forEachObject([&](eng::GameObject& o) {
            for (auto& c : o.components()) {
                auto* box = dynamic_cast<eng::BoxCollider2D*>(c.get());
                if (!box) continue;
                eng::Bounds b = box->bounds();
                if (b.empty) continue;
                SDL_FPoint p[5] = {target_.map(cam->worldToScreen({b.min.x, b.min.y, 0})),
                                   target_.map(cam->worldToScreen({b.max.x, b.min.y, 0})),
                                   target_.map(cam->worldToScreen({b.max.x, b.max.y, 0})),
                                   target_.map(cam->worldToScreen({b.min.x, b.max.y, 0})), {}};
                p[4] = p[0];
                SDL_RenderDrawLinesF(renderer_, p, 5);
            }
        });
    }
    char line[64];
    std::snprintf(line, sizeof line, "frame %.1f ms", frameSeconds * 1000.0f);
    eng::GameObject* under = objectAt(rt, rt.input().pointerPosition());
    std::string text = std::string(line) + "\nunder pointer: " + (under ? under->path() : std::string("-"));
    TextCache::Entry e = text_.get(text, 18, true, 0, TextCache::Align::Left);
    if (!e.texture) return;
    SDL_FRect box{8, 8, static_cast<float>(e.width + 16), static_cast<float>(e.height + 12)};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 170);
    SDL_RenderFillRectF(renderer_, &box);
    SDL_FRect dst{16, 14, static_cast<float>(e.width), static_cast<float>(e.height)};
    SDL_SetTextureColorMod(e.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e.texture, 255);
    SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
}

std::vector<uint8_t> RendererCapture::readScreen(int x, int y, int width, int height) {
    std::vector<uint8_t> out(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height) * 4, 0);
    if (width <= 0 || height <= 0) return out;
    SDL_Renderer* r = renderer_.sdl();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    // The part of the rectangle on the target, in the target's rows (top first).
    int cx0 = std::max(x, 0), cx1 = std::min(x + width, ow);
    int cy0 = std::max(y, 0), cy1 = std::min(y + height, oh);
    if (cx0 >= cx1 || cy0 >= cy1) return out;
    SDL_Rect src{cx0, oh - cy1, cx1 - cx0, cy1 - cy0};
    std::vector<uint8_t> rows(static_cast<std::size_t>(src.w) * src.h * 4);
    SDL_RenderSetClipRect(r, nullptr);
    if (SDL_RenderReadPixels(r, &src, SDL_PIXELFORMAT_RGBA32, rows.data(), src.w * 4) != 0) return out;
    for (int row = 0; row < src.h; ++row) {
        int screenY = oh - 1 - (src.y + row); // bottom-up pixel row
        int outRow = screenY - y;
        std::copy_n(&rows[static_cast<std::size_t>(row) * src.w * 4], static_cast<std::size_t>(src.w) * 4,
                    &out[(static_cast<std::size_t>(outRow) * width + (cx0 - x)) * 4]);
    }
    return out;
}

SurfacePtr readTarget(SDL_Renderer* r) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    SDL_RenderSetClipRect(r, nullptr);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) return nullptr;
    return s;
}

} // namespace render
