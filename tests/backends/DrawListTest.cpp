// A drawing kept from frame to frame keeps what its walk of every object
// found while the tree is unchanged; what it draws must stay what a fresh
// drawing, which walks, draws, through every kind of change.
#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"
#include "engine/Sprite.hpp"
#include "engine/Ui.hpp"
#include "support/GameHarness.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

// The copy spans pitch times height bytes, so row padding is included, and two copies can match
// only when both targets have the same size and pitch.
std::vector<Uint8> bytesOf(const render::SoftwareTarget& target) {
    auto* p = static_cast<const Uint8*>(target.surface()->pixels);
    return {p, p + target.surface()->pitch * target.surface()->h};
}

// Sprites that overlap at every order, a camera canvas and an overlay with controls.
constexpr const char* kScene = R"({"format": 1, "objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "background": "#336699"}]},
  {"name": "Low", "position": [-1, 0], "components": [
    {"type": "SpriteRenderer", "sprite": "icon_star", "size": [4, 4], "sortingOrder": -1}]},
  {"name": "Mid", "position": [0, 0], "components": [
    {"type": "SpriteRenderer", "sprite": "icon_star", "size": [4, 4], "color": [1, 0.5, 0.2, 1]}],
   "children": [
    {"name": "Small", "position": [0.5, 0.5], "components": [
      {"type": "SpriteRenderer", "sprite": "icon_star", "size": [1, 1], "color": [0.2, 0.8, 1, 1]}]}]},
  {"name": "High", "position": [1, 0], "components": [
    {"type": "SpriteRenderer", "sprite": "icon_star", "size": [4, 4], "sortingOrder": 1, "color": [1, 1, 1, 0.5]}]},
  {"name": "Seen", "components": [{"type": "Canvas", "renderMode": "camera"}], "children": [
    {"name": "Bar", "position": [0, -250], "components": [
      {"type": "RectTransform", "sizeDelta": [900, 120]}, {"type": "Image", "color": [0.9, 0.2, 0.3, 1]}]}]},
  {"name": "Over", "components": [{"type": "Canvas"}], "children": [
    {"name": "Card", "position": [-400, 200], "components": [
      {"type": "RectTransform", "sizeDelta": [300, 200]}, {"type": "Image", "color": [0.2, 0.9, 0.3, 1]}]},
    {"name": "Label", "position": [-400, 200], "components": [
      {"type": "RectTransform", "sizeDelta": [300, 100]}, {"type": "Text", "text": "Hello"}]}]}]})";

} // namespace

// One kept drawing lives through every case, while a new one is made for each comparison. Anything
// the kept one fails to notice about a change therefore shows up as a difference in bytes.
TEST(DrawList, AKeptDrawingDrawsWhatAFreshOneDrawsThroughEveryChange) {
    GameHarness g;
    TempDir dir;
    std::filesystem::path file = dir.file("layers");
    std::ofstream(file.string() + ".json") << kScene;
    g.rt().scenes().setBuildList({file.string()});
    g.startAt(0);
    g.frame();
    // Both targets take the size the game's screen has here. No case below resizes the screen, so
    // reading it once is enough.
    const int w = static_cast<int>(g.rt().screenSize().x), h = static_cast<int>(g.rt().screenSize().y);
    render::SoftwareTarget keptTarget(w, h);
    render::FrameRenderer kept(keptTarget.renderer(), RW_CONTENT_DIR);
    // Looks the object up by path at each call, so no case holds a component pointer across a case
    // that moves or destroys objects.
    auto sprite = [&](const std::string& path) { return g.find(path)->getComponent<eng::SpriteRenderer>(); };

    // The cases run in order on one scene and build on each other: "Late" must be added before it
    // is moved under "High", and "Mid" is destroyed only after the cases that use it or its child
    // "Small". A new case must look up only objects that are still there at its place in the list.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"as loaded", [] {}},
        {"an order changed (no change to the tree)", [&] { sprite("Low")->sortingOrder = 5; }},
        {"a layer changed", [&] { sprite("High")->sortingLayer = eng::SortingLayer::Top; }},
        {"an object switched off", [&] { g.find("Mid")->setActive(false); }},
        {"and on", [&] { g.find("Mid")->setActive(true); }},
        {"a renderer disabled", [&] { sprite("Mid/Small")->setEnabled(false); }},
        {"and enabled", [&] { sprite("Mid/Small")->setEnabled(true); }},
        {"an object added",
         [&] {
             eng::GameObject* o = g.spawn("Late");
             o->localPosition = {-0.5f, -0.5f, 0};
             auto* s = o->addComponent<eng::SpriteRenderer>();
             s->sprite = "icon_star", s->size = {3, 3};
         }},
        {"an object moved under another", [&] { g.find("Late")->setParent(g.find("High")); }},
        {"an object destroyed", [&] { g.rt().destroy(g.find("Mid")); }},
        {"a control switched off", [&] { g.find("Over/Card")->getComponent<eng::Image>()->setEnabled(false); }},
        {"a canvas made a camera canvas",
         [&] { g.find("Over")->getComponent<eng::Canvas>()->renderMode = eng::Canvas::RenderMode::ScreenSpaceCamera; }},
        {"a control added",
         [&] {
             // The badge gets its components while it is still outside the tree and is then handed
             // over whole, so the tree gains a finished control in a single step.
             auto o = std::make_unique<eng::GameObject>(g.rt(), "Badge");
             o->addComponent<eng::RectTransform>()->sizeDelta = {200, 200};
             o->addComponent<eng::Image>()->color = {1, 1, 0, 1};
             eng::TreeAccess::adopt(*g.find("Seen"), std::move(o));
         }},
        {"moved to the kept set", [&] { g.rt().scenes().keepAcrossScenes(g.find("Low")); }},
    };
    for (const auto& [label, change] : cases) {
        change();
        // The first frame meets the change; the second follows with nothing further changed, which
        // is when the kept drawing can reuse what it found. A list rebuilt wrongly and a list
        // reused wrongly are both caught.
        for (int frame = 0; frame < 2; ++frame) {
            // The game steps once, before either drawing. Both then draw the same state, so a
            // difference can come only from the drawing.
            g.frame();
            kept.draw(g.rt());
            // SDL may queue render commands. They must be flushed before the surface's pixels are
            // read directly, or the comparison would see an unfinished picture.
            SDL_RenderFlush(keptTarget.renderer());
            render::SoftwareTarget freshTarget(w, h);
            render::FrameRenderer fresh(freshTarget.renderer(), RW_CONTENT_DIR);
            fresh.draw(g.rt());
            SDL_RenderFlush(freshTarget.renderer());
            // The vectors are compared inside EXPECT_TRUE, so a failure prints the case and frame
            // instead of two whole pictures as bytes.
            EXPECT_TRUE(bytesOf(keptTarget) == bytesOf(freshTarget)) << label << ", frame " << frame;
        }
    }
}
