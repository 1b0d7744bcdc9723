// Particles: each live particle is its effect's picture, tinted and turned,
// drawn in the effect's sorting slot among the world's renderers.
#include "backends/render/FrameRenderer.hpp"

#include "engine/Camera.hpp"
#include "engine/Particles.hpp"

#include <algorithm>
#include <cmath>

namespace render {

void FrameRenderer::drawParticle(eng::Camera& cam, const eng::ParticleSprite& p) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    SDL_Color color{byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a)};
    if (color.a == 0 || p.size.x <= 0 || p.size.y <= 0 || p.sprite.empty()) return;
    const std::string_view name = p.sprite;
    auto [nw, nh] = art_.naturalSize(name);
    if (nw <= 0 || nh <= 0) return;
    // Output pixels per world unit: the view's height over the world height it shows, which is
    // twice orthographicSize. A view 720 high with size 5 and sy 1 gives 72.
    float ppu = cam.orthographicSize > 0 ? cam.viewport().h / (cam.orthographicSize * 2) * target_.sy : 0;
    // The larger of the two ratios, so a stretched particle has enough detail along its longer
    // side.
    ArtCache::Entry e = art_.get(name, std::max(p.size.x * ppu / nw, p.size.y * ppu / nh));
    SDL_Texture* texture = art_.textureFor(e); // SDL turns it
    if (!texture) return;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const float r = p.rotation * eng::kDegToRad, c = std::cos(r), s = std::sin(r);
    // Turns a corner about the particle's centre, moves it into the world, then maps it through
    // the camera to the target.
    auto at = [&](float lx, float ly) {
        eng::Vec3 w{p.position.x + lx * c - ly * s, p.position.y + lx * s + ly * c, 0};
        return target_.map(cam.worldToScreen(w));
    };
    const float hw = p.size.x / 2, hh = p.size.y / 2;
    // The corners start at the low-y edge. World y points up while picture rows run down, so v
    // goes from 1 to 0.
    drawQuad(texture, {{at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)}, 0, 1, 1, 0}, color);
}

} // namespace render
