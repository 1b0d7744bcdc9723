// The shared drawing, checked on the offscreen software renderer: what
// matters on screen (order, bars, growth, text), not pixel for pixel.
#include "backends/render/Offscreen.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/MeshFilter.hpp"
#include "engine/MeshRenderer.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "support/GameHarness.hpp"

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

using testing_support::GameHarness;
using testing_support::TempDir;
using eng::GameObject;

namespace {

// Rows are packed without padding, w * 4 bytes each, so a pixel's place follows from w alone.
struct Shot {
    std::vector<uint8_t> px; // RGBA, bottom row first
    int w = 0, h = 0;
    // In a shot 1280 wide, pixel (10, 2) starts at byte (2 * 1280 + 10) * 4 = 10280. Nothing
    // checks the range: x must lie in 0 to w - 1 and y in 0 to h - 1.
    eng::Color32 at(int x, int y) const {
        const uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Screen points count y upwards from the bottom, as the rows here do, so they need no flip;
    // fractions are cut off.
    eng::Color32 at(eng::Vec2 s) const { return at(static_cast<int>(s.x), static_cast<int>(s.y)); }
    // Counts the pixels for which f holds. x1 and y1 are excluded, and the rectangle must lie
    // inside the shot because it is not clamped.
    template <class F> int count(int x0, int y0, int x1, int y1, F f) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += f(at(x, y)) ? 1 : 0;
        return n;
    }
};

// Holds the game by reference, so the game must outlive it. One renderer serves all its shots, so
// what it keeps between pictures is exercised too.
class Drawn {
public:
    explicit Drawn(GameHarness& g) : g_(g), r_(RW_CONTENT_DIR) {}
    // Draws the game as it stands without stepping it. A field set on a component shows in the
    // next shot, while input needs a game frame first.
    Shot shot() {
        r_.renderNow(g_.rt());
        Shot s;
        // The size is read for each shot, so a test may change the screen size between shots.
        s.w = static_cast<int>(g_.rt().screenSize().x), s.h = static_cast<int>(g_.rt().screenSize().y);
        s.px = r_.readScreen(0, 0, s.w, s.h);
        return s;
    }
    render::OffscreenRenderer& renderer() { return r_; }

private:
    GameHarness& g_;
    render::OffscreenRenderer r_;
};

// Green must lead both other channels by more than 40, which keeps out greys and whites: (128,
// 128, 128) fails, (60, 180, 50) passes.
bool green(eng::Color32 c) { return c.g > c.r + 40 && c.g > c.b + 40; }
bool dark(eng::Color32 c) { return c.r < 90 && c.g < 90 && c.b < 110; }
// Alpha is not compared. Each colour channel may differ by tol on its own: (250, 5, 0) still
// counts as (255, 0, 0).
bool same(eng::Color32 a, eng::Color32 b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
// kBack is the camera background #808080 that startScene writes, so a test finds it wherever
// nothing was drawn over the picture.
constexpr eng::Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBack{128, 128, 128, 255};

// A scene of plain shapes in a temporary file, loaded as build index 0.
void startScene(GameHarness& g, const TempDir& dir, const std::string& objects) {
    // The build list takes the path without its extension; only the write adds ".json". The
    // objects text follows the camera and a comma, so it must hold at least one object and end
    // without a comma. The stream is a temporary, closed at the end of its statement and so before
    // the scene is loaded.
    std::filesystem::path file = dir.file("shapes");
    std::ofstream(file.string() + ".json") << R"({"format": 1, "objects": [
        {"name": "Main Camera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "background": "#808080"}]}, )"
                                           << objects << "]}";
    g.rt().scenes().setBuildList({file.string()});
    g.startAt(0);
    g.frame();
}

} // namespace

TEST(Render, LoadingBarGrowsFromAFixedLeftEdgeUnderItsCaption) {
    GameHarness g;
    g.launch();
    Drawn d(g);
    g.frames(5);
    Shot early = d.shot();
    g.frames(115);
    Shot later = d.shot();

    // Green of the fill inside the frame, along the bar's middle row.
    eng::Vec2 left = g.screenOf(eng::Vec3{-2.3f, -2.5f}), right = g.screenOf(eng::Vec3{2.3f, -2.5f});
    // Both ends were given the same world height, so one row serves for the whole bar.
    int row = static_cast<int>(left.y);
    // Returns how many pixels of the row are green and puts the leftmost one's x in first, or -1
    // when there is none. The count says how long the fill is, the position whether its left edge
    // moved.
    auto fillRun = [&](const Shot& s, int& first) {
        first = -1;
        int n = 0;
        for (int x = static_cast<int>(left.x); x < static_cast<int>(right.x); ++x)
            if (green(s.at(x, row))) n++, first = first < 0 ? x : first;
        return n;
    };
    int firstEarly = 0, firstLater = 0;
    int a = fillRun(early, firstEarly), b = fillRun(later, firstLater);
    EXPECT_GT(a, 2);
    EXPECT_GT(b, a + 100) << "the bar grows";
    EXPECT_NEAR(firstEarly, firstLater, 2) << "its left edge stays put";
    // Past the fill the frame is still empty (not green).
    EXPECT_FALSE(green(later.at(g.screenOf(eng::Vec3{2.0f, -2.5f}))));

    // The caption: dark letters over the hills, gone when the text is hidden.
    eng::GameObject* caption = g.find("Canvas/NumText");
    eng::ScreenRect r = caption->getComponent<eng::RectTransform>()->screenRect();
    auto letters = [&](const Shot& s) {
        return s.count(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.w),
                       static_cast<int>(r.y + r.h), dark);
    };
    // The hills behind may hold dark pixels of their own. No game frame runs between the two
    // shots, so subtracting the count without the caption leaves the letters.
    int withText = letters(later);
    caption->setActive(false);
    int without = letters(d.shot());
    EXPECT_GT(withText - without, 2000);
}

TEST(Render, MenuShowsArtAndText) {
    GameHarness g;
    g.startAt(1);
    g.frames(120);
    Drawn d(g);
    Shot s = d.shot();
    std::set<uint32_t> colours;
    // Looks at every 97th pixel, four bytes each, and packs red, green and blue into one number so
    // that the set counts distinct colours.
    for (std::size_t i = 0; i + 3 < s.px.size(); i += 4 * 97)
        colours.insert(s.px[i] | s.px[i + 1] << 8 | s.px[i + 2] << 16);
    EXPECT_GT(colours.size(), 40u) << "a picture, not a flat screen";

    int changed = 0;
    // Only the text components are switched off and no frame is run, so pixels that differ from
    // the first shot are those the captions had changed.
    g.rt().forEachObject([](eng::GameObject& o) {
        if (auto* t = o.getComponent<eng::Text>()) t->setEnabled(false);
    });
    Shot plain = d.shot();
    for (std::size_t i = 0; i < s.px.size(); i += 4)
        changed += s.px[i] != plain.px[i] || s.px[i + 1] != plain.px[i + 1];
    EXPECT_GT(changed, 3000) << "captions are drawn";
}

// Three squares of one size share one spot, and taking the top one away uncovers the next. Green
// names no order yet covers two squares of order 5, because its layer is compared first.
TEST(Render, LayersThenOrderThenSceneOrderDecideWhatIsOnTop) {
    GameHarness g;
    TempDir dir;
    startScene(g, dir, R"(
        {"name": "Red", "components": [{"type": "SpriteRenderer", "color": "#ff0000", "size": [2, 2], "sortingOrder": 5}]},
        {"name": "Green", "components": [{"type": "SpriteRenderer", "color": "#00ff00", "size": [2, 2], "sortingLayer": "Mold"}]},
        {"name": "Blue", "components": [{"type": "SpriteRenderer", "color": "#0000ff", "size": [2, 2], "sortingOrder": 5}]})");
    Drawn d(g);
    eng::Vec2 mid = g.screenOf(eng::Vec3{0, 0});
    EXPECT_TRUE(same(d.shot().at(mid), kGreen)) << "Mold over Default whatever the order";
    g.component<eng::SpriteRenderer>("Green")->setEnabled(false);
    EXPECT_TRUE(same(d.shot().at(mid), kBlue)) << "same layer and order: the later object";
    g.find("Blue")->setActive(false);
    EXPECT_TRUE(same(d.shot().at(mid), kRed));
}

TEST(Render, PictureIsLetterboxedAndPivotAndFlipPlaceTheSprite) {
    GameHarness g;
    TempDir dir;
    startScene(g, dir, R"(
        {"name": "Bar", "position": [1, 0],
         "components": [{"type": "SpriteRenderer", "color": "#ff0000", "size": [2, 1], "pivot": [0, 0.5]}]})");
    // The shot and screenOf both use the size set here, so world points still land on the right
    // pixels although the picture no longer fills the screen.
    g.rt().setScreenSize({1600, 723}); // wider than the picture: bars left and right
    Drawn d(g);
    Shot s = d.shot();
    // Five pixels from the left edge lies in the black bar, which differs from the camera's grey.
    EXPECT_TRUE(same(s.at(5, 360), {0, 0, 0, 255}));
    EXPECT_TRUE(same(s.at(g.screenOf(eng::Vec3{2.5f, 0})), kRed)) << "right of a left pivot";
    EXPECT_TRUE(same(s.at(g.screenOf(eng::Vec3{0.5f, 0})), kBack));
    // With its pivot at the left end the bar covers x from 1 to 3. Flipped about that pivot it
    // covers -1 to 1, so the two probes at 2.5 and 0.5 swap colours.
    g.component<eng::SpriteRenderer>("Bar")->flipX = true;
    s = d.shot();
    EXPECT_TRUE(same(s.at(g.screenOf(eng::Vec3{0.5f, 0})), kRed)) << "flipped about its pivot";
    EXPECT_TRUE(same(s.at(g.screenOf(eng::Vec3{2.5f, 0})), kBack));
}

TEST(Render, MeshFollowsItsTextureAndLinesLieOnTop) {
    GameHarness g;
    TempDir dir;
    startScene(g, dir, R"(
        {"name": "Quad", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]},
        {"name": "Line", "components": [{"type": "LineRenderer"}]})");
    eng::GameObject* quad = g.find("Quad");
    quad->getComponent<eng::MeshFilter>()->mesh = std::make_shared<eng::Mesh>(eng::Mesh::quad(4, 4));
    auto tex = eng::makeTexture(2, 2);
    tex->setPixels32(std::vector<eng::Color32>(4, kRed));
    tex->apply();
    quad->getComponent<eng::MeshRenderer>()->material->setTexture("_MainTex", tex);
    auto* line = g.component<eng::LineRenderer>("Line");
    line->setPosition(0, {-3, 1.5f, 0});
    line->setPosition(1, {3, 1.5f, 0});
    // At 0.4 wide around y = 1.5 the line covers 1.3 to 1.7. It crosses the mesh there but leaves
    // the middle, where the texture is probed, free.
    line->startWidth = line->endWidth = 0.4f;
    line->startColor = line->endColor = {0, 0, 1, 1};

    Drawn d(g);
    EXPECT_TRUE(same(d.shot().at(g.screenOf(eng::Vec3{0, 0})), kRed));
    EXPECT_TRUE(same(d.shot().at(g.screenOf(eng::Vec3{0, 1.5f})), kBlue)) << "the line over the mesh";
    // New pixels alone do not reach the screen; the drawing shows them only after apply(). The
    // shots on either side of that call hold both halves of the rule.
    tex->setPixels32(std::vector<eng::Color32>(4, kGreen));
    EXPECT_TRUE(same(d.shot().at(g.screenOf(eng::Vec3{0, 0})), kRed)) << "not uploaded yet";
    tex->apply();
    EXPECT_TRUE(same(d.shot().at(g.screenOf(eng::Vec3{0, 0})), kGreen));
    // Once its texture is destroyed the mesh no longer covers the middle, and the background shows
    // through.
    tex->destroy();
    EXPECT_TRUE(same(d.shot().at(g.screenOf(eng::Vec3{0, 0})), kBack));
}

TEST(Render, PressedButtonLooksPressedAndCaptureReadsBottomRowsFirst) {
    GameHarness g;
    TempDir dir;
    startScene(g, dir, R"(
        {"name": "Corner", "position": [-8.4, -4.6],
         "components": [{"type": "SpriteRenderer", "color": "#0000ff", "size": [1, 1]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Go", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
                                        {"type": "Image", "color": "#ffcc00"}, {"type": "Button"}]}]})");
    Drawn d(g);
    eng::Vec2 mid = g.screenOf("Canvas/Go");
    // The colour at rest has to be taken before the mouse goes down, as it is what the pressed
    // colour is measured against.
    eng::Color32 up = d.shot().at(mid);
    g.rt().input().mouseDown(mid);
    // The press is only queued as input until the game steps; the shot must come after this frame
    // to show the pressed look.
    g.frame();
    Shot pressed = d.shot();
    eng::Color32 down = pressed.at(mid);
    // The button's #ffcc00 has no blue, so its brightness is judged by red plus green, 255 + 204 =
    // 459 for the plain colour.
    EXPECT_LT(down.r + down.g, up.r + up.g - 40) << "darker";
    EXPECT_TRUE(same(pressed.at(static_cast<int>(mid.x) + 97, static_cast<int>(mid.y)), kBack))
        << "and a little smaller";

    // The blue square spans -8.9 to -7.9 across and -5.1 to -4.1 up, which covers the picture's
    // bottom left corner. The first pixel read is that corner, and byte 2 is its blue.
    auto corner = d.renderer().readScreen(0, 0, 2, 2);
    EXPECT_EQ(corner[2], 255) << "blue at the bottom left";
    // The rectangle starts two pixels left of and below the screen, so its first two rows and
    // columns are outside and keep alpha 0. Screen pixel (0, 0) lands in column 2 of row 2, at
    // byte (2 * 4 + 2) * 4 = 40, with its blue at 42.
    auto part = d.renderer().readScreen(-2, -2, 4, 4);
    ASSERT_EQ(part.size(), 64u);
    EXPECT_EQ(part[3], 0) << "off the screen reads as nothing";
    EXPECT_EQ(part[(2 * 4 + 2) * 4 + 2], 255) << "the screen's corner lands inside the rectangle";
}

TEST(Render, HeadlessRunWritesScreenshotsOnlyWhenAsked) {
    TempDir dir;
    headless::Options o;
    o.contentDir = RW_CONTENT_DIR;
    o.frames = 30;
    o.settingsFile = dir.file("s.json");
    o.online = false;
    std::ostringstream report;
    ASSERT_EQ(headless::run(o, report), 0);
    for (auto& e : std::filesystem::recursive_directory_iterator(dir.path))
        EXPECT_NE(e.path().extension(), ".png") << "no pictures unless asked for";

    o.screenshotDir = dir.file("shots");
    o.screenshotEvery = 10;
    o.frames = 25;
    ASSERT_EQ(headless::run(o, report), 0);
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(o.screenshotDir)) names.insert(e.path().filename().string());
    // Frames 10 and 20 come from the interval; frame 25 is not a multiple of 10 and is written
    // because it is the last.
    EXPECT_EQ(names, (std::set<std::string>{"frame-000010.png", "frame-000020.png", "frame-000025.png"}));
    EXPECT_GT(std::filesystem::file_size(o.screenshotDir / "frame-000025.png"), 20000u);
}

TEST(Render, DebugOverlayNamesTheObjectUnderThePointer) {
    GameHarness g;
    TempDir dir;
    startScene(g, dir, R"(
        {"name": "Box", "position": [3, 0], "components": [
          {"type": "SpriteRenderer", "color": "#ff0000", "size": [2, 2]}, {"type": "BoxCollider2D", "size": [2, 2]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Go", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
                                        {"type": "Image", "color": "#ffcc00"}, {"type": "Button"}]}]})");
    // The target must have the size of the game's screen, since the points from screenOf are used
    // on it as they are.
    render::SoftwareTarget target(1280, 723);
    ASSERT_TRUE(target.ok());
    render::FrameRenderer drawing(target.renderer(), RW_CONTENT_DIR);
    drawing.draw(g.rt());
    EXPECT_EQ(drawing.objectAt(g.rt(), g.screenOf("Canvas/Go")), g.find("Canvas/Go"));
    EXPECT_EQ(drawing.objectAt(g.rt(), g.screenOf(eng::Vec3{3, 0})), g.find("Box"));
    EXPECT_EQ(drawing.objectAt(g.rt(), g.screenOf(eng::Vec3{-6, 3})), nullptr);

    g.rt().input().mouseMove(g.screenOf(eng::Vec3{3, 0}));
    g.frame();
    drawing.draw(g.rt());
    // The overlay goes on after the frame's own drawing; in the other order the picture would
    // cover it.
    drawing.drawDebugOverlay(g.rt(), 1.0f / 60);
    render::SurfacePtr shot = render::readTarget(target.renderer());
    ASSERT_TRUE(shot);
    // Unlike readScreen, this surface has its top row first, and its rows are pitch bytes apart,
    // which may be more than the width needs.
    auto pixel = [&](int x, int y) { return static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4; };
    EXPECT_LT(pixel(10, 10)[0], 80) << "the overlay's dark box at the top left";
    eng::Vec2 edge = g.screenOf(eng::Vec3{2, 0}); // the collider's left edge, outlined in green
    // The game counts y from the bottom and the surface from the top, hence the height minus y.
    const uint8_t* p = pixel(static_cast<int>(edge.x), 723 - static_cast<int>(edge.y));
    EXPECT_GT(p[1], 200);
    EXPECT_LT(p[0], 100);
}

TEST(Render, PictureWiderThanTheLargestTextureIsStillDrawn) {
    GameHarness g;
    TempDir dir;
    // 60 world units at 72.3 px each: over 4096 px wide, as a backdrop on a big screen.
    startScene(g, dir, R"(
        {"name": "Back", "components": [{"type": "SpriteRenderer", "sprite": "bg_menu", "size": [60, 12]}]})");
    Drawn d(g);
    Shot s = d.shot();
    // Any pixel that is not the camera's grey counts as backdrop. In a 1280 by 723 shot more than
    // 462720 of them are needed, so a picture that was skipped or mostly cut away fails.
    int notBack = s.count(0, 0, s.w, s.h, [](eng::Color32 c) { return !same(c, kBack); });
    EXPECT_GT(notBack, s.w * s.h / 2) << "the backdrop covers the picture";
}

// A picture turned a quarter is still an axis-aligned rectangle on the screen;
// it must be drawn turned, at every quarter (the hint hand stands at 90).
TEST(Render, APictureTurnedAQuarterIsDrawnTurned) {
    GameHarness g;
    TempDir dir;
    startScene(g, dir, R"(
        {"name": "Arrow", "components": [{"type": "SpriteRenderer", "sprite": "arrow_hint", "size": [3, 3]}]})");
    Drawn d(g);
    GameObject* arrow = g.find("Arrow");
    auto yellow = [](eng::Color32 c) { return c.r > 200 && c.g > 150 && c.b < 120; };
    // Yellow on each side of the middle: the arrow's head (right, unturned) holds the most.
    auto sides = [&](float turn) {
        arrow->localEulerAngles = {0, 0, turn};
        Shot s = d.shot();
        eng::Vec2 c = g.screenOf(eng::Vec3{0, 0});
        // Three units at 72.3 pixels make the arrow about 217 pixels wide, so a reach of 110 from
        // the middle takes in each half. A band of ten pixels around the middle line is left out
        // of both halves, as the shaft there says nothing about direction.
        int x = static_cast<int>(c.x), y = static_cast<int>(c.y), r = 110;
        struct {
            int right, left, up, down;
        } n{s.count(x + 5, y - r, x + r, y + r, yellow), s.count(x - r, y - r, x - 5, y + r, yellow),
            s.count(x - r, y + 5, x + r, y + r, yellow), s.count(x - r, y - r, x + r, y - 5, yellow)};
        return n;
    };
    auto flat = sides(0);
    // The turned cases mean something only if the unturned head really is on the right, so this
    // stops the test when it is not.
    ASSERT_GT(flat.right, flat.left + 500);
    // Both angles are the same pose: a positive turn runs anticlockwise and brings the head from
    // right to up. The negative spelling checks that angles below zero find the same quarter.
    for (float turn : {90.0f, -270.0f}) {
        auto n = sides(turn);
        EXPECT_GT(n.up, n.down + 500) << turn; // screen rows count upwards here
    }
    for (float turn : {-90.0f, 270.0f}) {
        auto n = sides(turn);
        EXPECT_GT(n.down, n.up + 500) << turn;
    }
    auto half = sides(180);
    EXPECT_GT(half.left, half.right + 500);
}

// A modal's dim is blended straight into a software target's pixels, as SDL
// would blend the fill (within two levels), and nothing outside it.
TEST(Render, ADimBlendsAsTheRenderersFillWould) {
    // One ordinary dim, one almost clear and one almost solid: rounding errors show most near the
    // ends of the alpha range.
    for (SDL_Color c : {SDL_Color{29, 36, 64, 176}, SDL_Color{255, 255, 255, 1}, SDL_Color{0, 0, 0, 254}}) {
        render::SoftwareTarget sdlFill(97, 61);
        ASSERT_TRUE(sdlFill.ok());
        SDL_Surface* s = sdlFill.surface();
        // Gives neighbouring bytes different values, so the blend meets many background levels and
        // a write in the wrong place is noticed.
        for (int i = 0; i < s->pitch * s->h; ++i)
            static_cast<Uint8*>(s->pixels)[i] = static_cast<Uint8>(i * 37 + i / 7);
        // The copy is taken before SDL fills, so both blends start from the same bytes.
        std::vector<Uint8> ours(static_cast<Uint8*>(s->pixels), static_cast<Uint8*>(s->pixels) + s->pitch * s->h);
        SDL_Rect r{5, 7, 80, 50};
        // A renderer's fills replace pixels by default; without this mode the alpha would not
        // blend at all.
        SDL_SetRenderDrawBlendMode(sdlFill.renderer(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdlFill.renderer(), c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(sdlFill.renderer(), &r);
        SDL_RenderFlush(sdlFill.renderer());
        // blendSolid gets a pointer to the rectangle's first pixel, not the surface and an offset.
        // With a pitch of 388 that is 7 * 388 + 5 * 4 = 2736 bytes in.
        render::blendSolid(ours.data() + r.y * s->pitch + r.x * 4, s->pitch, r.w, r.h, c);
        int worst = 0;
        for (int i = 0; i < s->pitch * s->h; ++i) {
            const int x = (i % s->pitch) / 4, y = i / s->pitch, channel = i % 4;
            if (channel == 3) continue; // SDL leaves a target's alpha as it is
            worst = std::max(worst, std::abs(ours[i] - static_cast<Uint8*>(s->pixels)[i]));
            // Inside the rectangle a difference of two levels is allowed; outside it the bytes
            // must be identical, so a blend that runs over an edge fails at once.
            if (x < r.x || x >= r.x + r.w || y < r.y || y >= r.y + r.h) {
                ASSERT_EQ(ours[i], static_cast<Uint8*>(s->pixels)[i]);
            }
        }
        EXPECT_LE(worst, 2) << int(c.a); // SDL rounds down twice; this rounds once
    }
}

// The drawing's own rounding gives std::lround's answer for every float: a
// sweep of the whole range, and each float next to a half near zero.
TEST(Render, RoundingIsTheLibrarysForEveryFloat) {
    auto check = [](float v) {
        // Beyond about 9.22e18 the result does not fit a 64-bit long, and for NaN there is no
        // result to expect, so std::lround gives nothing to compare with.
        if (std::isnan(v) || std::abs(v) >= 9.2e18f) return; // the library's own answer, not compared
        ASSERT_EQ(eng::roundHalfAway(v), std::lround(v)) << v;
    };
    // Steps through bit patterns, not values, so each sign and exponent is visited, with about 4.3
    // million patterns in all. The counter has 64 bits because a 32-bit one would wrap around and
    // never reach the end.
    for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 997) {
        float v;
        const auto word = static_cast<std::uint32_t>(bits);
        std::memcpy(&v, &word, sizeof v);
        check(v);
    }
    for (float half = -4096.5f; half <= 4096.5f; half += 1) {
        float v = half;
        // Goes three floats below the half; the next loop then checks seven in a row: three below,
        // the half itself and three above.
        for (int i = 0; i < 3; ++i) v = std::nextafter(v, -1e9f);
        for (int i = 0; i < 7; ++i, v = std::nextafter(v, 1e9f)) check(v);
    }
    // 0.49999997 is the float just under a half: adding 0.5 in float gives 1, though the answer is
    // 0. From 8388608 on every float is whole, so 8388607.5 is the last half there is.
    for (float v : {0.0f, -0.0f, 0.49999997f, -0.49999997f, 8388607.5f, 8388608.0f, -8388607.5f, 1e30f}) check(v);
}

// A text far longer than any table may hold, set while the game runs, is drawn
// cut to the longest a table holds, not into a stack overflow.
TEST(Render, ATextTooLongForATableIsStillDrawn) {
    GameHarness g;
    g.startAt(1);
    g.frames(120);
    Drawn d(g);
    eng::Text* text = nullptr;
    g.rt().forEachObject([&](eng::GameObject& o) {
        // Keeps the first text met on an active object, since one on an inactive object would
        // leave nothing to compare.
        if (auto* t = o.getComponent<eng::Text>(); t && !text && o.activeInHierarchy()) text = t;
    });
    ASSERT_NE(text, nullptr);
    std::string huge;
    while (huge.size() < (10u << 20)) huge += "Tap the big green button! ";
    // Sets the field directly on the live component, with a little over ten million bytes of text.
    text->text = huge;
    Shot s = d.shot();
    // Only this text is switched off between the two shots, so the differing pixels are its
    // letters. Red and green alone are compared, which is enough to count them.
    text->setEnabled(false);
    Shot blank = d.shot();
    int changed = 0;
    for (std::size_t i = 0; i < s.px.size(); i += 4)
        changed += s.px[i] != blank.px[i] || s.px[i + 1] != blank.px[i + 1];
    EXPECT_GT(changed, 2000) << "its letters are drawn";
}
