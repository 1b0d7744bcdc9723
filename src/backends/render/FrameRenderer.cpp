#include "backends/render/FrameRenderer.hpp"

#include "backends/render/FrameRendererDetail.hpp"
#include "backends/render/Offscreen.hpp"

#include "engine/Camera.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Particles.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/Ui.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

namespace render {

namespace {

constexpr int kCornerRadius = 32; // of the rounded-rectangle mask, in pixels
// A see-through fill at least this big (a modal's dim) is blended here on a
// software target: SDL's fill blends a pixel at a time (2.6 ms a screen).
constexpr int kFastDimPixels = 64 * 64;
// How many copies on the target rows of a copy are asked for (blitOwn).
constexpr std::size_t kBlitsAhead = 6;

// An object's fields a frame reads lie in its first two cache lines.
void prefetchTwoLines(const void* p) {
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
}

// Every cache line of the bytes from `first` to the end of `last`.
template <class T> void prefetchFields(const void* first, const T* last) {
    const char* line = static_cast<const char*>(first);
    line -= reinterpret_cast<std::uintptr_t>(line) % 64;
    for (const char* end = reinterpret_cast<const char*>(last + 1); line < end; line += 64) __builtin_prefetch(line);
}

// What a sprite's drawing reads of it and of its object.
void prefetchSprite(const eng::Component* c) {
    const auto* s = static_cast<const eng::SpriteRenderer*>(c);
    prefetchFields(s, &s->flipY);
}
// From its place to its end: the turn, the scale and the parent.
void prefetchPlace(const eng::GameObject* o) { prefetchFields(&o->localPosition, o); }

// A fill of `r` writes every pixel of the output: no viewport or scale moves it.
bool coversOutput(SDL_Renderer* renderer, const SDL_Rect& r) {
    SDL_Rect view;
    float sx = 0, sy = 0;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_RenderGetViewport(renderer, &view);
    SDL_RenderGetScale(renderer, &sx, &sy);
    return view.x == 0 && view.y == 0 && view.w == ow && view.h == oh && sx == 1 && sy == 1 && r.x <= 0 && r.y <= 0 &&
           r.x + r.w >= ow && r.y + r.h >= oh;
}

} // namespace

BlitTarget FrameRenderer::softwareTarget() const {
    // Only a target SDL draws on as it stands: the whole surface, unscaled.
    SDL_Surface* s = softwareSurfaceOf(renderer_);
    if (!s || SDL_MUSTLOCK(s)) return {};
    const Uint32 format = s->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return {};
    SDL_Rect view;
    float sx = 0, sy = 0;
    SDL_RenderGetViewport(renderer_, &view);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (view.x != 0 || view.y != 0 || view.w != s->w || view.h != s->h || sx != 1 || sy != 1) return {};
    return {static_cast<Uint8*>(s->pixels), s->pitch, format == SDL_PIXELFORMAT_ARGB8888, {0, 0, s->w, s->h}};
}

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::filesystem::path contentDir)
    : renderer_(renderer), contentDir_(std::move(contentDir)), art_(renderer, contentDir_ / "art"), text_(renderer) {}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::warnOnce(eng::Runtime& rt, const std::string& text) {
    if (warned_.insert(text).second) rt.log().warning(text);
}

void FrameRenderer::drawQuad(SDL_Texture* tex, const Quad& q, SDL_Color c, const ArtCache::Entry* art) {
    if (c.a == 0 || listing_) return;
    const SDL_FPoint* p = q.p;
    bool aligned = near(p[0].y, p[1].y) && near(p[2].y, p[3].y) && near(p[0].x, p[3].x) && near(p[1].x, p[2].x);
    if (aligned) {
        // Edges on whole pixels, so pieces that share an edge leave no seam.
        auto px = [](float v) { return static_cast<int>(eng::roundHalfAway(v)); };
        SDL_Rect dst{px(std::min(p[0].x, p[1].x)), px(std::min(p[0].y, p[3].y)), 0, 0};
        dst.w = px(std::max(p[0].x, p[1].x)) - dst.x;
        dst.h = px(std::max(p[0].y, p[3].y)) - dst.y;
        if (dst.w <= 0 || dst.h <= 0) return;
        if (!tex && !(art && art->drawable())) {
            if (c.a < 255 && dst.w * dst.h >= kFastDimPixels && dimFast(dst, c)) return;
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer_, &dst);
            return;
        }
        int tw = art ? art->width : 0, th = art ? art->height : 0;
        if (!art) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        float ua = std::min(q.u0, q.u1), ub = std::max(q.u0, q.u1);
        float va = std::min(q.v0, q.v1), vb = std::max(q.v0, q.v1);
        SDL_Rect src{static_cast<int>(eng::roundHalfAway(ua * tw)), static_cast<int>(eng::roundHalfAway(va * th)), 0,
                     0};
        src.w = static_cast<int>(eng::roundHalfAway(ub * tw)) - src.x;
        src.h = static_cast<int>(eng::roundHalfAway(vb * th)) - src.y;
        if (src.w <= 0 || src.h <= 0) return;
        // Within a pixel of the picture's own size: copied, not stretched.
        if (std::abs(dst.w - src.w) <= 1 && std::abs(dst.h - src.h) <= 1) dst.w = src.w, dst.h = src.h;
        int flip = SDL_FLIP_NONE;
        if ((p[1].x < p[0].x) != (q.u1 < q.u0)) flip |= SDL_FLIP_HORIZONTAL;
        // Unflipped, the bottom edge (larger y on the target) takes the larger v.
        if ((p[0].y > p[3].y) != (q.v0 > q.v1)) flip |= SDL_FLIP_VERTICAL;
        if (art && flip == SDL_FLIP_NONE && src.x >= 0 && src.y >= 0 && src.x + src.w <= tw && src.y + src.h <= th &&
            blitOwn(*art, src, dst, c))
            return;
        ArtCache::Entry textured;
        if (!tex && !(tex = withTexture(art, textured))) return;
        if (art) prepared(*art, c);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        // The plain copy where it will do: software targets turn and flip slowly.
        if (flip == SDL_FLIP_NONE) SDL_RenderCopy(renderer_, tex, &src, &dst);
        else SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    ArtCache::Entry textured;
    if (!tex && art && art->drawable() && !(tex = withTexture(art, textured))) return;
    SDL_Vertex v[4] = {
        {p[0], c, {q.u0, q.v0}}, {p[1], c, {q.u1, q.v0}}, {p[2], c, {q.u1, q.v1}}, {p[3], c, {q.u0, q.v1}}};
    if (art) prepared(*art, c);
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    // Turned a quarter, the quad is still an axis-aligned rectangle, and the
    // software renderer copies such a pair of triangles as a plain rectangle,
    // losing the turn. Four triangles round the middle are drawn as triangles.
    bool quarter = near(p[0].x, p[1].x) && near(p[2].x, p[3].x) && near(p[0].y, p[3].y) && near(p[1].y, p[2].y);
    if (quarter) {
        SDL_Vertex fan[5] = {
            v[0],
            v[1],
            v[2],
            v[3],
            {{(p[0].x + p[2].x) / 2, (p[0].y + p[2].y) / 2}, c, {(q.u0 + q.u1) / 2, (q.v0 + q.v1) / 2}}};
        const int idx[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        SDL_RenderGeometry(renderer_, tex, fan, 5, idx, 12);
        return;
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

SDL_Texture* FrameRenderer::withTexture(const ArtCache::Entry*& art, ArtCache::Entry& textured) {
    // Only its packed copy so far, and SDL is to copy it: its texture is made.
    textured = *art;
    TextCache::Entry text;
    text.texture = nullptr, text.coverage = art->coverage;
    textured.texture = art->coverage ? text_.textureFor(text) : art_.textureFor(*art);
    art = &textured;
    return textured.texture;
}

bool FrameRenderer::blitOwn(const ArtCache::Entry& art, SDL_Rect src, SDL_Rect dst, SDL_Color c) {
    if (!soft_.pixels || !(art.pixels || art.packed || art.coverage)) return false;
    BlitTarget target = soft_;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect set;
        SDL_RenderGetClipRect(renderer_, &set);
        if (!SDL_IntersectRect(&target.clip, &set, &target.clip)) return true;
    }
    const bool blend = !(art.opaque && c.a == 255);
    if (dst.w != src.w || dst.h != src.h) {
        // Scaled: stretched as SDL would, from the pixels or the packed copy.
        if (!(art.pixels || art.packed) || !softSurface_) return false;
        SDL_RenderFlush(renderer_);
        const bool done = art.pixels
                              ? stretchPicture(softSurface_, target.clip,
                                               {art.pixels, art.pitch, art.width, art.height}, src, dst, c, blend)
                              : stretchPacked(softSurface_, target.clip, *art.packed, src, dst, c, blend);
        if (!done) return false;
        ++ownBlitCount_;
        return true;
    }
    SDL_RenderFlush(renderer_); // what SDL has yet to draw lies under the copy (nothing, mostly)
    ++ownBlitCount_;
    // Sorted by order, a scene's pieces scatter their copies over the target,
    // whose rows then come from memory one copy at a time.
    if (std::size_t next = blitTrail_.size() + kBlitsAhead; next < lastBlitTrail_.size()) {
        SDL_Rect r = lastBlitTrail_[next];
        if (SDL_IntersectRect(&r, &target.clip, &r))
            for (int row = r.y; row < r.y + r.h; ++row) {
                const Uint8* line = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch;
                __builtin_prefetch(line + r.x * 4, 1);
                __builtin_prefetch(line + (r.x + r.w) * 4 - 1, 1);
            }
    }
    blitTrail_.push_back(dst);
    if (art.coverage) return blitCoverage(target, {art.coverage, art.width, art.width, art.height}, src, dst, c);
    if (!art.pixels) return blitPacked(target, *art.packed, src, dst, c, blend);
    return blitPicture(target, {art.pixels, art.pitch, art.width, art.height}, src, dst, c, blend);
}

bool FrameRenderer::fillFast(SDL_Rect dst, SDL_Color c) {
    // SDL's fill streams past the cache, and the frame's copies then read
    // every row back from memory; ordinary stores leave the rows at hand.
    SDL_Rect r;
    if (!softSurface_ || !SDL_IntersectRect(&dst, &soft_.clip, &r)) return false;
    SDL_RenderFlush(renderer_);
    const Uint32 word = SDL_MapRGBA(softSurface_->format, c.r, c.g, c.b, c.a);
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(soft_.pixels + static_cast<std::ptrdiff_t>(y) * soft_.pitch) + r.x;
        std::fill(row, row + r.w, word);
    }
    return true;
}

bool FrameRenderer::dimFast(SDL_Rect dst, SDL_Color c) {
    SDL_Surface* s = softwareSurfaceOf(renderer_);
    if (!s || (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888))
        return false;
    SDL_Rect clip{0, 0, s->w, s->h}, r;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect set;
        SDL_RenderGetClipRect(renderer_, &set);
        if (!SDL_IntersectRect(&clip, &set, &clip)) return true;
    }
    if (!SDL_IntersectRect(&dst, &clip, &r)) return true;
    SDL_RenderFlush(renderer_); // what was drawn before lies under the dim
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    blendSolid(static_cast<Uint8*>(s->pixels) + r.y * s->pitch + r.x * 4, s->pitch, r.w, r.h, c);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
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

namespace {
// The loading screen's own first frames come first.
constexpr int kAheadAfterFrames = 2;
} // namespace

void FrameRenderer::draw(eng::Runtime& rt) {
    takeAhead(rt);
    drawObjects(rt, nullptr);
    drawFocusRing(rt);
    art_.endFrame();
    text_.endFrame();
    for (auto it = meshTextures_.begin(); it != meshTextures_.end();)
        it = it->second.source.expired() ? meshTextures_.erase(it) : std::next(it);
    workAhead(rt);
}

std::pair<int, int> FrameRenderer::outputSize() const {
    if (outputSize_) return *outputSize_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

std::vector<RasterJob> FrameRenderer::artOf(eng::Runtime& rt, eng::Scene* scene, bool hidden) {
    std::vector<RasterJob> jobs;
    listing_ = true, listingHidden_ = hidden;
    art_.listInto(&jobs);
    drawObjects(rt, scene);
    art_.listInto(nullptr);
    listing_ = false, listingHidden_ = false;
    return jobs;
}

void FrameRenderer::takeAhead(eng::Runtime& rt) {
    const int active = rt.scenes().activeBuildIndex();
    if (active != drawnScene_) {
        if (ahead_.work && ahead_.scene == drawnScene_) art_.useStore(nullptr), ahead_ = {}; // what it never showed
        drawnScene_ = active, framesInScene_ = 0;
    }
    ++framesInScene_;
    if (!ahead_.work || ahead_.scene != active) return;
    const auto [ow, oh] = outputSize();
    if (ow != ahead_.width || oh != ahead_.height) {
        art_.useStore(nullptr);
        ahead_ = {};
        return;
    }
    if (framesInScene_ == 1) ahead_.work->finish(); // what the first frame draws: nearly always long done
    art_.useStore(&ahead_.work->store());
}

void FrameRenderer::workAhead(eng::Runtime& rt) {
    const std::optional<int> next = rt.scenes().expectedNext();
    const int active = rt.scenes().activeBuildIndex();
    if (!next || *next == active) {
        // A scene that came is still taking its pictures; any other work is of no use now.
        if (ahead_.work && ahead_.scene != active) art_.useStore(nullptr), ahead_ = {};
        if (ahead_.work) ahead_.work->slice(); // what the scene shows later
        return;
    }
    const auto [ow, oh] = outputSize();
    if (ahead_.work && ahead_.scene == *next && ahead_.width == ow && ahead_.height == oh) {
        ahead_.work->slice();
        return;
    }
    if (framesInScene_ <= kAheadAfterFrames) return;
    art_.useStore(nullptr);
    ahead_ = {};
    std::vector<RasterJob> jobs;
    std::size_t first = 0;
    if (std::unique_ptr<eng::Scene> scene = rt.scenes().read(*next)) {
        jobs = artOf(rt, scene.get());
        first = jobs.size();
        // Then what it switches on later, which would otherwise be rasterised in the frame it appears in.
        for (RasterJob& job : artOf(rt, scene.get(), true))
            if (std::find(jobs.begin(), jobs.end(), job) == jobs.end()) jobs.push_back(std::move(job));
    }
    ahead_.scene = *next, ahead_.width = ow, ahead_.height = oh;
    ahead_.work = std::make_unique<RasterAhead>(contentDir_ / "art", std::move(jobs), aheadMode_, first);
}

FrameRenderer::Drawn FrameRenderer::kindOf(const eng::Component& c) {
    // A type is asked about once; a scene has a few dozen component types.
    const std::type_info* type = &typeid(c);
    // By address only: comparing type_infos compares names for every other
    // type; a type seen under a second address just gets a second entry.
    for (const auto& [known, kind] : kinds_)
        if (known == type) return kind;
    eng::Component* p = const_cast<eng::Component*>(&c);
    Drawn kind = dynamic_cast<eng::SpriteRenderer*>(p)                         ? Drawn::Sprite
                 : dynamic_cast<eng::MeshRenderer*>(p)                         ? Drawn::Mesh
                 : dynamic_cast<eng::LineRenderer*>(p)                         ? Drawn::Line
                 : dynamic_cast<eng::Canvas*>(p)                               ? Drawn::Canvas
                 : dynamic_cast<eng::Image*>(p) || dynamic_cast<eng::Text*>(p) ? Drawn::Control
                                                                               : Drawn::Nothing;
    kinds_.emplace_back(type, kind);
    return kind;
}

void FrameRenderer::sortWorld(std::vector<WorldItem>& world) {
    for (std::size_t k = 0; k < world.size(); ++k) world[k].at = k;
    // Orders seldom change from frame to frame: the last frame's order is
    // kept where it still sorts this frame's items, which is then the one
    // order a stable sort gives (no two items share a place).
    bool kept = sortedFrom_.size() == world.size();
    for (std::size_t k = 1; kept && k < world.size(); ++k)
        kept = world[sortedFrom_[k - 1]].place() < world[sortedFrom_[k]].place();
    if (kept) {
        sortedPool_.clear();
        for (std::size_t from : sortedFrom_) sortedPool_.push_back(world[from]);
        std::swap(world, sortedPool_);
        return;
    }
    std::stable_sort(world.begin(), world.end(),
                     [](const WorldItem& a, const WorldItem& b) { return a.key() < b.key(); });
    sortedFrom_.clear();
    for (const WorldItem& item : world) sortedFrom_.push_back(item.at);
}

void FrameRenderer::drawObjects(eng::Runtime& rt, eng::Scene* only) {
    current_ = &rt;
    const auto [ow, oh] = outputSize();
    eng::Vec2 screen = rt.screenSize();
    target_.w = static_cast<float>(ow), target_.h = static_cast<float>(oh);
    target_.sx = screen.x > 0 ? ow / screen.x : 1;
    target_.sy = screen.y > 0 ? oh / screen.y : 1;

    SDL_RenderSetClipRect(renderer_, nullptr);
    soft_ = {};
    if (!listing_) {
        if (ownBlits_) soft_ = softwareTarget();
        softSurface_ = soft_.pixels ? softwareSurfaceOf(renderer_) : nullptr;
        ownBlitCount_ = 0;
        std::swap(blitTrail_, lastBlitTrail_);
        blitTrail_.clear();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    }
    // Black round the camera's picture; not needed where its background covers all.
    bool mustClear = !listing_;
    auto clear = [&] {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        mustClear = false;
    };

    eng::Camera* cam = only ? nullptr : rt.mainCamera();
    if (only)
        only->visit([&](eng::GameObject& o) {
            if (cam || !o.activeInHierarchy()) return;
            if (auto* c = o.getComponent<eng::Camera>(); c && c->enabled() && c->isMain) cam = c;
        });
    auto each = [&](const std::function<void(eng::GameObject&)>& f) {
        if (!only) return rt.forEachObject(f);
        only->visit([&](eng::GameObject& o) {
            if (!o.destroyed()) f(o);
        });
    };
    // What the walk finds to draw is kept while the runtime's tree stays as
    // it was; the orders are read afresh every frame.
    const bool keep = !only && !listing_ && !listingHidden_;
    std::vector<Found> scratch;
    std::vector<Found>& found = keep ? found_ : scratch;
    std::size_t seq = foundSeq_;
    if (!keep || rt.treeVersion() != foundVersion_) {
        found.clear();
        std::size_t walked = 0;
        each([&](eng::GameObject& o) {
            ++walked;
            if (!o.activeInHierarchy() && !listingHidden_) return;
            for (auto& c : o.components()) {
                if (!c->enabled() && !listingHidden_) continue;
                const Drawn kind = kindOf(*c);
                if (kind == Drawn::Nothing) continue;
                found.push_back({c.get(), &o, walked, kind, kind == Drawn::Control ? eng::canvasOf(o) : nullptr});
            }
        });
        seq = walked;
        if (keep) foundSeq_ = walked, foundVersion_ = rt.treeVersion();
    }
    std::vector<WorldItem> world = std::move(worldPool_), overlays = std::move(overlayPool_);
    world.clear(), overlays.clear();
    std::map<const eng::Canvas*, std::vector<eng::GameObject*>> controls;
    for (std::size_t k = 0; k < found.size(); ++k) {
        const Found& f = found[k];
        if (k + 8 < found.size()) {
            // Sorting fields lie past a sprite's first lines.
            const Found& ahead = found[k + 8];
            if (ahead.kind == Drawn::Sprite)
                __builtin_prefetch(&static_cast<const eng::SpriteRenderer*>(ahead.component)->sortingOrder);
            else __builtin_prefetch(ahead.component);
        }
        eng::Component* comp = f.component;
        switch (f.kind) {
        case Drawn::Sprite: {
            auto* s = static_cast<eng::SpriteRenderer*>(comp);
            world.push_back({static_cast<int>(s->sortingLayer), 0, s->sortingOrder, 0, f.seq, WorldItem::Sprite, comp});
            break;
        }
        case Drawn::Mesh: {
            auto* m = static_cast<eng::MeshRenderer*>(comp);
            world.push_back({static_cast<int>(m->sortingLayer), 0, m->sortingOrder, 0, f.seq, WorldItem::Mesh, comp});
            break;
        }
        case Drawn::Line: {
            // Lines lie over the sprites of their layer.
            auto* l = static_cast<eng::LineRenderer*>(comp);
            world.push_back({static_cast<int>(l->sortingLayer), 1, l->sortingOrder, 0, f.seq, WorldItem::Line, comp});
            break;
        }
        case Drawn::Canvas: {
            // A control canvas sits over renderers of the same layer and order.
            auto* cv = static_cast<eng::Canvas*>(comp);
            WorldItem item{
                static_cast<int>(cv->sortingLayer), 0, cv->sortingOrder, 1, f.seq, WorldItem::CameraCanvas, comp};
            if (cv->renderMode == eng::Canvas::RenderMode::ScreenSpaceCamera && cam) world.push_back(item);
            else overlays.push_back(item);
            break;
        }
        case Drawn::Control:
            if (f.canvas) {
                auto& list = controls[f.canvas];
                if (list.empty() || list.back() != f.object) list.push_back(f.object);
            }
            break;
        case Drawn::Nothing: break;
        }
    }
    // Particles lie over the renderers of their layer and order.
    std::vector<eng::ParticleSprite> particles;
    if (!listing_) particles = eng::collectParticleSprites(rt);
    for (std::size_t i = 0; i < particles.size(); ++i)
        world.push_back({static_cast<int>(particles[i].sortingLayer), 0, particles[i].sortingOrder, 0, ++seq,
                         WorldItem::Particle, nullptr, i});
    auto byKey = [](const WorldItem& a, const WorldItem& b) { return a.key() < b.key(); };
    sortWorld(world);
    std::stable_sort(overlays.begin(), overlays.end(), byKey);

    if (!listing_) drawnWorld_.clear();
    if (cam) {
        view_ = cam->screenMap();
        eng::ScreenRect v = cam->viewport();
        SDL_FPoint a = target_.map({v.x, v.y + v.h}), b = target_.map({v.x + v.w, v.y});
        SDL_Rect clip{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                      static_cast<int>(std::lround(b.x - a.x)), static_cast<int>(std::lround(b.y - a.y))};
        if (mustClear && !coversOutput(renderer_, clip)) clear();
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_Color bg = sdlColor(cam->background);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        if (!listing_ && !fillFast(clip, {bg.r, bg.g, bg.b, 255})) SDL_RenderFillRect(renderer_, &clip);
        for (std::size_t k = 0; k < world.size(); ++k) {
            const WorldItem& item = world[k];
            // Sorted by order, the items jump about in memory: what the item
            // a few on needs is fetched meanwhile (its component, then its
            // object), every line of the fields its drawing reads.
            if (k + 8 < world.size() && world[k + 8].component) {
                if (world[k + 8].kind == WorldItem::Sprite) prefetchSprite(world[k + 8].component);
                else prefetchTwoLines(world[k + 8].component);
            }
            if (k + 4 < world.size() && world[k + 4].component) prefetchPlace(world[k + 4].component->gameObject());
            if (item.kind == WorldItem::CameraCanvas) {
                auto* cv = static_cast<eng::Canvas*>(item.component);
                drawCanvas(rt, *cv, controls[cv]);
            } else if (item.kind == WorldItem::Particle) {
                drawParticle(*cam, particles[item.particle]);
            } else if (listing_) {
                if (item.kind == WorldItem::Sprite) drawSprite(*item.component);
            } else {
                drawWorldItem(rt, *cam, item);
                drawnWorld_.push_back(item.component->gameObject()->id());
            }
        }
    }
    if (mustClear && !cam) clear();
    for (const WorldItem& item : overlays) {
        auto* cv = static_cast<eng::Canvas*>(item.component);
        drawCanvas(rt, *cv, controls[cv]);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    worldPool_ = std::move(world), overlayPool_ = std::move(overlays);
}

} // namespace render
