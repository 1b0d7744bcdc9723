#pragma once
// The drawing both backends share: one frame of a Runtime through an
// SDL_Renderer (a window's or a software one on a surface).
#include "backends/render/ArtRaster.hpp"
#include "backends/render/RasterAhead.hpp"
#include "backends/render/SdlHandles.hpp"
#include "backends/render/SoftwareBlit.hpp"
#include "backends/render/TextCache.hpp"
#include "engine/Camera.hpp"
#include "engine/FrameCapture.hpp"
#include "engine/Math.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace eng {
struct ParticleSprite;
class Canvas;
class Component;
class GameObject;
class Runtime;
class Scene;
class Texture;
struct Edges;
} // namespace eng

namespace render {

class FrameRenderer {
public:
    FrameRenderer(SDL_Renderer* renderer, std::filesystem::path contentDir);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Clears the target and draws the frame: black bars, the camera's
    // picture, then overlay canvases. Does not present. While the loading
    // screen shows, the pictures of the scene after it are made meanwhile
    // (RasterAhead), and its frames take them.
    void draw(eng::Runtime& runtime);
    // The pictures a scene not yet entered would draw at this target's size
    // that the art cache lacks (its scripts have not run: a guess that is
    // nearly always right for what the scene file sets up).
    // A null scene: the runtime's own frame. With `hidden`, also those of the
    // objects, controls and renderers switched off, as drawn if switched on
    // (see-through or out of view as they stand).
    std::vector<RasterJob> artOf(eng::Runtime& runtime, eng::Scene* scene, bool hidden = false);
    // Draws (or lists) for a target of this size instead of the renderer's own.
    void setOutputSize(int width, int height) { outputSize_ = {width, height}; }
    // How the next scene's pictures are made (tests choose slices).
    void setAheadMode(RasterAhead::Mode mode) { aheadMode_ = mode; }
    // Off: SDL copies every picture, even on a software target (tests
    // compare the two).
    void setOwnBlits(bool on) { ownBlits_ = on; }
    // Pictures the last frame copied itself.
    std::size_t ownBlitCount() const { return ownBlitCount_; }
    // The keyboard's focus ring over everything (FocusRingDraw.cpp); part of draw().
    void drawFocusRing(eng::Runtime& runtime);
    // Collider outlines, the frame time and the object under the pointer (DebugOverlay.cpp).
    void drawDebugOverlay(eng::Runtime& runtime, float frameSeconds);
    // The topmost drawn object at a screen point (controls first), or null.
    eng::GameObject* objectAt(eng::Runtime& runtime, eng::Vec2 screen);

    SDL_Renderer* sdl() const { return renderer_; }
    ArtCache& art() { return art_; }
    TextCache& text() { return text_; }

private:
    // Maps engine screen pixels (origin bottom left, y up) to the target's.
    struct Target {
        float w = 0, h = 0, sx = 1, sy = 1;
        SDL_FPoint map(eng::Vec2 p) const { return {p.x * sx, h - p.y * sy}; }
    };
    struct Quad {
        SDL_FPoint p[4];      // bottom left, bottom right, top right, top left
        float u0, v0, u1, v1; // texture coordinates at the bottom left and the top right
    };
    struct WorldItem;

    // WorldDraw.cpp
    void drawWorldItem(eng::Runtime& rt, eng::Camera& cam, const WorldItem& item);
    void drawSprite(const eng::Component& sprite); // seen through view_
    void drawMesh(eng::Camera& cam, const eng::Component& mesh);
    void drawLine(eng::Camera& cam, const eng::Component& line);
    SDL_Texture* meshTexture(const std::shared_ptr<eng::Texture>& texture);
    void drawParticle(eng::Camera& cam, const eng::ParticleSprite& particle); // ParticleDraw.cpp
    // UiDraw.cpp
    void drawCanvas(eng::Runtime& rt, const eng::Canvas& canvas, const std::vector<eng::GameObject*>& objects);
    void drawControl(const eng::Canvas& canvas, eng::GameObject& o);

    // FrameRenderer.cpp: a textured (or, with no texture, filled) quad in one
    // colour; a picture of the art cache is copied by the game itself where
    // it can (blitOwn).
    void drawQuad(SDL_Texture* texture, const Quad& q, SDL_Color color, const ArtCache::Entry* art = nullptr);
    void drawQuad(const ArtCache::Entry& art, const Quad& q, SDL_Color color) { drawQuad(art.texture, q, color, &art); }
    // Nine pieces on a grid: xs/ys are 4 local points each (left to right,
    // bottom to top), us/vs the texture coordinates there; `at` maps local to target
    // (FrameRendererDetail.hpp).
    template <class Picture, class Map>
    void drawGrid(const Picture& picture, const float* xs, const float* ys, const float* us, const float* vs,
                  SDL_Color color, Map at);
    // An unflipped copy of a picture straight into a software target's
    // pixels, as SDL would copy it (stretched a row at a time when scaled);
    // false where SDL must draw it.
    bool blitOwn(const ArtCache::Entry& art, SDL_Rect src, SDL_Rect dst, SDL_Color color);
    BlitTarget softwareTarget() const;
    // The texture for an entry that has only its packed copy; `art` then points at `textured`.
    SDL_Texture* withTexture(const ArtCache::Entry*& art, ArtCache::Entry& textured);
    SDL_Texture* roundedCorner();
    // An opaque fill straight into a software target's pixels (no viewport,
    // no scale); false when the target is not one (SDL fills it then).
    bool fillFast(SDL_Rect dst, SDL_Color c);
    // A see-through fill straight into a software target's pixels; false when
    // the target is not one (SDL draws it then).
    bool dimFast(SDL_Rect dst, SDL_Color color);
    void warnOnce(eng::Runtime& rt, const std::string& text);
    void drawObjects(eng::Runtime& rt, eng::Scene* only);
    // Sorts the world list as a stable sort by key does.
    void sortWorld(std::vector<WorldItem>& world);
    enum class Drawn { Nothing, Sprite, Mesh, Line, Canvas, Control };
    Drawn kindOf(const eng::Component& component);
    std::vector<std::pair<const std::type_info*, Drawn>> kinds_;
    // What the last walk of every object found to draw, in the walk's order,
    // at the runtime's tree version foundVersion_ (0: none kept).
    struct Found {
        eng::Component* component;
        eng::GameObject* object;
        std::size_t seq; // the object's place in the walk, from 1
        Drawn kind;
        const eng::Canvas* canvas; // a control's
    };
    std::vector<Found> found_;
    std::uint64_t foundVersion_ = 0;
    std::size_t foundSeq_ = 0; // how many objects that walk met
    // The last frame's lists, kept for their room.
    std::vector<WorldItem> worldPool_, overlayPool_, sortedPool_;
    // The last frame's world list as sorted: for each place, the item's place before sorting.
    std::vector<std::size_t> sortedFrom_;
    // Before a frame: takes what was made for a scene that has come; after
    // it: starts or goes on making the expected scene's pictures.
    void takeAhead(eng::Runtime& rt);
    void workAhead(eng::Runtime& rt);

    SDL_Renderer* renderer_;
    std::filesystem::path contentDir_;
    ArtCache art_;
    TextCache text_;
    Target target_;
    eng::Camera::ScreenMap view_; // the frame's camera
    // This frame's software target (no pixels: not one, or SDL maps it).
    BlitTarget soft_;
    SDL_Surface* softSurface_ = nullptr; // its surface
    bool ownBlits_ = true;
    std::size_t ownBlitCount_ = 0;
    // Where this frame's and the last frame's own copies landed, in turn: a
    // copy asks for the target rows of the copy a few after it in the last
    // frame, which is mostly where this frame's will land (only a hint).
    std::vector<SDL_Rect> blitTrail_, lastBlitTrail_;
    TexturePtr rounded_;
    struct MeshSlot {
        std::weak_ptr<eng::Texture> source;
        TexturePtr texture;
        uint64_t version = ~uint64_t(0);
        int w = 0, h = 0, format = -1;
    };
    std::map<const eng::Texture*, MeshSlot> meshTextures_;
    std::set<std::string> warned_;
    eng::Runtime* current_ = nullptr;
    // Objects drawn in the world in the last frame, back to front.
    std::vector<uint64_t> drawnWorld_;
    bool listing_ = false;       // artOf: nothing drawn, pictures only listed
    bool listingHidden_ = false; // artOf: what is switched off too
    // The pictures of the scene expected next, for this target size: its
    // first frame's, then those it shows later (a step's machine, a popup);
    // kept while that scene lasts.
    struct Ahead {
        int scene = -1, width = 0, height = 0;
        std::unique_ptr<RasterAhead> work;
    } ahead_;
    RasterAhead::Mode aheadMode_ = RasterAhead::kDefault;
    int drawnScene_ = -2, framesInScene_ = 0;
    std::optional<std::pair<int, int>> outputSize_;
    std::pair<int, int> outputSize() const;
};

// Frame capture over a renderer: draws at once and reads the target back.
class RendererCapture : public eng::FrameCapture {
public:
    explicit RendererCapture(FrameRenderer& renderer) : renderer_(renderer) {}
    void renderNow(eng::Runtime& runtime) override { renderer_.draw(runtime); }
    std::vector<uint8_t> readScreen(int x, int y, int width, int height) override;

private:
    FrameRenderer& renderer_;
};

// Reads the whole target as an RGBA32 surface (for screenshots).
SurfacePtr readTarget(SDL_Renderer* renderer);

} // namespace render
