// The debug overlay: collider outlines, the frame time and the object under the pointer.
#include "backends/render/FrameRendererDetail.hpp"

#include "engine/Camera.hpp"
#include "engine/Collider2D.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Runtime.hpp"
#include "engine/Sprite.hpp"
#include "engine/Ui.hpp"

#include <cstdio>
#include <string>

namespace render {

// Looks in three places and stops at the first hit: the UI, then the entries of drawnWorld_ from
// last to first, so that of overlapping ones the later entry wins, then the box colliders. Without
// a main camera only the UI can answer, because the pointer has no world position.
eng::GameObject* FrameRenderer::objectAt(eng::Runtime& rt, eng::Vec2 screen) {
    if (eng::GameObject* ui = rt.ui().raycast(rt, screen)) return ui;
    eng::Camera* cam = rt.mainCamera();
    if (!cam) return nullptr;
    eng::Vec2 w = cam->screenToWorld(screen).xy();
    for (auto it = drawnWorld_.rbegin(); it != drawnWorld_.rend(); ++it) {
        // Entries are looked up afresh, since one may no longer resolve to an object; such an
        // entry is skipped.
        eng::GameObject* o = rt.findObject(*it);
        if (!o) continue;
        if (auto* s = o->getComponent<eng::SpriteRenderer>(); s && s->worldBounds().contains(w)) return o;
        if (auto* m = o->getComponent<eng::MeshRenderer>(); m && m->worldBounds().contains(w)) return o;
    }
    // Reached only when no drawn bounds contain the point. Each match overwrites the last, so the
    // collider visited last is returned.
    eng::GameObject* hit = nullptr;
    rt.forEachObject([&](eng::GameObject& o) {
        if (auto* c = o.getComponent<eng::BoxCollider2D>(); c && c->bounds().contains(w)) hit = &o;
    });
    return hit;
}

void FrameRenderer::drawDebugOverlay(eng::Runtime& rt, float frameSeconds) {
    // A null rectangle turns clipping off, so a clip set earlier cannot cut the overlay.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (eng::Camera* cam = rt.mainCamera()) {
        SDL_SetRenderDrawColor(renderer_, 40, 255, 90, 255);
        rt.forEachObject([&](eng::GameObject& o) {
            // Goes through the whole component list, so an object with several box colliders gets
            // an outline for each.
            for (auto& c : o.components()) {
                auto* box = dynamic_cast<eng::BoxCollider2D*>(c.get());
                if (!box) continue;
                eng::Bounds b = box->bounds();
                if (b.empty) continue;
                SDL_FPoint p[5] = {target_.map(cam->worldToScreen({b.min.x, b.min.y, 0})),
                                   target_.map(cam->worldToScreen({b.max.x, b.min.y, 0})),
                                   target_.map(cam->worldToScreen({b.max.x, b.max.y, 0})),
                                   target_.map(cam->worldToScreen({b.min.x, b.max.y, 0})),
                                   {}};
                // Repeating the first corner closes the outline: four corners need five points.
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
    e.texture = text_.textureFor(e); // a changing line: SDL copies it
    if (!e.texture) return;
    // The panel leaves 8 pixels beside the text and 6 above and below: a 100x40 text gets a 116x52
    // panel.
    SDL_FRect box{8, 8, static_cast<float>(e.width + 16), static_cast<float>(e.height + 12)};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 170);
    SDL_RenderFillRectF(renderer_, &box);
    SDL_FRect dst{16, 14, static_cast<float>(e.width), static_cast<float>(e.height)};
    // Colour and alpha mods stay with a texture between draws, so both are reset before the copy.
    SDL_SetTextureColorMod(e.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e.texture, 255);
    SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
}

} // namespace render
