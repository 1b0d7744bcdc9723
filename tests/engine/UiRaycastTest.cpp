// The pointer's raycast looks only at objects that carry an Image or a Text;
// these tests hold it to a walk of every object (what it did before), hit for
// hit and in the same order, over a grid of points.
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Ui.hpp"
#include "support/GameHarness.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using testing_support::GameHarness;

namespace {

// Every object the runtime walks, each tested as a control; topmost first.
std::vector<eng::GameObject*> walkEveryObject(eng::Runtime& runtime, eng::Vec2 screen) {
    // One control under the point, with what is needed to sort it.
    struct Hit {
        const eng::Canvas* canvas;
        std::size_t order;
        eng::GameObject* object;
    };
    std::vector<Hit> hits;
    std::size_t order = 0;
    runtime.forEachObject([&](eng::GameObject& o) {
        // Counted before any test, so an object's number is its place in the whole walk, whatever
        // is switched off.
        ++order;
        if (!o.activeInHierarchy()) return;
        bool catches = false;
        if (auto* img = o.getComponent<eng::Image>()) catches = img->enabled() && img->raycastTarget;
        // Either component is enough: "Both" has an image that does not catch and a text that
        // does, and it is still hit.
        if (auto* txt = o.getComponent<eng::Text>()) catches = catches || (txt->enabled() && txt->raycastTarget);
        if (!catches) return;
        eng::Canvas* c = eng::canvasOf(o);
        // The canvas must be live as well, so switching one off takes out its controls although
        // they stay active themselves.
        if (!c || !c->isActiveAndEnabled()) return;
        auto* rt = o.getComponent<eng::RectTransform>();
        // Without a RectTransform there is no area to hit, which is why "Loose" is never found in
        // spite of its image.
        if (rt && rt->screenRect().contains(screen)) hits.push_back({c, order, &o});
    });
    // Compared from left to right: an overlay beats a camera canvas, then come the sorting layer,
    // the sorting order and the place in the walk. So "Front" with order 2 lies over "Seen" with
    // order 9, because "Seen" is a camera canvas.
    auto key = [](const Hit& h) {
        return std::tuple(h.canvas->renderMode == eng::Canvas::RenderMode::ScreenSpaceOverlay,
                          static_cast<int>(h.canvas->sortingLayer), h.canvas->sortingOrder, h.order);
    };
    // The arguments are swapped to put the largest key first. No two hits share a walk number, so
    // there are no ties and the result is the same on every run.
    std::sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) { return key(b) < key(a); });
    std::vector<eng::GameObject*> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(h.object);
    return out;
}

// Paths instead of pointers, so that a failed comparison can be read.
std::vector<std::string> names(const std::vector<eng::GameObject*>& objects) {
    std::vector<std::string> out;
    out.reserve(objects.size());
    for (auto* o : objects) out.push_back(o->path());
    return out;
}

// Compares the two over the whole screen; the number of points where
// controls overlap (so that their order counts).
int expectSameHits(eng::Runtime& runtime, const std::string& label) {
    int points = 0;
    // 43 rows of 68 points, 2924 in all.
    for (float y = 1; y < 723; y += 17)
        for (float x = 1; x < 1280; x += 19) {
            const std::vector<eng::GameObject*> walked = walkEveryObject(runtime, {x, y});
            const std::vector<eng::GameObject*> cast = runtime.ui().raycastAll(runtime, {x, y});
            EXPECT_EQ(names(cast), names(walked)) << label << " at " << x << ", " << y;
            // The single raycast must agree with the front of the list, and give null where
            // nothing is hit.
            EXPECT_EQ(runtime.ui().raycast(runtime, {x, y}), walked.empty() ? nullptr : walked.front()) << label;
            // The caller expects a count above 0, so -1 fails there too and shows which case it
            // was.
            if (names(cast) != names(walked)) return -1; // one report per case is enough
            // Adds 1 where two or more controls lie under the point. With one or none the order
            // could not be wrong.
            points += walked.size() > 1;
        }
    return points;
}

// Three canvases over one another: a camera canvas, an overlay at order 0 and
// one at order 2 (later in the file, lower in order), each with controls that
// overlap their neighbours and each other.
constexpr const char* kLayered = R"({"format": 1, "objects": [
  {"name": "Main Camera", "components": [{"type": "Camera"}]},
  {"name": "Seen", "components": [{"type": "Canvas", "renderMode": "camera", "sortingOrder": 9}], "children": [
    {"name": "Wide", "components": [{"type": "RectTransform", "sizeDelta": [1200, 600]}, {"type": "Image"}]},
    {"name": "Label", "position": [300, 0], "components": [
      {"type": "RectTransform", "sizeDelta": [300, 200]}, {"type": "Text", "text": "a", "raycastTarget": true}]}]},
  {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 2}], "children": [
    {"name": "Card", "position": [-200, 0], "components": [
      {"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "Image"}], "children": [
      {"name": "Ok", "position": [0, -50], "components": [
        {"type": "RectTransform", "sizeDelta": [160, 100]}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "Caption", "position": [0, 100], "components": [
        {"type": "RectTransform", "sizeDelta": [300, 60]}, {"type": "Text", "text": "b"}]}]}]},
  {"name": "Back", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "position": [-100, 0], "components": [
      {"type": "RectTransform", "sizeDelta": [500, 400]}, {"type": "Image"}]},
    {"name": "Both", "position": [100, 100], "components": [
      {"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image", "raycastTarget": false},
      {"type": "Text", "text": "c", "raycastTarget": true}]},
    {"name": "Off", "active": false, "position": [400, 0], "components": [
      {"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"}]},
    {"name": "Quiet", "position": [400, -200], "components": [
      {"type": "RectTransform", "sizeDelta": [300, 200]}, {"type": "Image", "enabled": false}]},
    {"name": "Loose", "position": [-400, 200], "components": [{"type": "Image"}]},
    {"name": "Top", "components": [{"type": "Canvas", "sortingLayer": "Top"}], "children": [
      {"name": "Badge", "position": [-500, -250], "components": [
        {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}]}]}]}]})";

} // namespace

TEST(UiRaycast, HitsAndTheirOrderAreThoseOfAWalkOfEveryObject) {
    GameHarness g;
    g.startAt(0);
    eng::Runtime& rt = g.rt();
    // Read now and held back until a later case moves its root among the kept objects. Its canvas
    // has the same order as "Front".
    auto kept = eng::SceneLoader::parseScene(rt, R"({"format": 1, "objects": [
      {"name": "Kept", "components": [{"type": "Canvas", "sortingOrder": 2}], "children": [
        {"name": "Corner", "position": [-200, 0], "components": [
          {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}]}]}]})",
                                             "scenes/kept.json", "kept", 0);
    ASSERT_TRUE(kept);
    rt.scenes().enter(eng::SceneLoader::parseScene(rt, kLayered, "scenes/layered.json", "layered", 0));
    ASSERT_TRUE(rt.scenes().activeScene());
    eng::Scene& scene = *rt.scenes().activeScene();
    // Read but never entered: its controls are not in the walk.
    auto unseen = eng::SceneLoader::parseScene(rt, kLayered, "scenes/layered.json", "unseen", 0);
    ASSERT_TRUE(unseen);
    g.frame();
    // Looks the object up at each call because the cases move, add and destroy objects. A path
    // follows the parent: once "Back/Panel" has moved, the next case has to ask for "Front/Panel".
    auto at = [&](const std::string& path) { return scene.findPath(path); };

    // Each case changes the scene, then both are asked over the whole screen.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"as loaded", [] {}},
        {"a control switched off, and one on",
         [&] { at("Front/Card")->setActive(false), at("Back/Off")->setActive(true); }},
        {"a canvas switched off", [&] { at("Back")->getComponent<eng::Canvas>()->setEnabled(false); }},
        {"an image disabled, one enabled",
         [&] {
             // Undoes the case before, so that the controls under "Back" can be hit again.
             at("Back")->getComponent<eng::Canvas>()->setEnabled(true);
             at("Seen/Wide")->getComponent<eng::Image>()->setEnabled(false);
             at("Back/Quiet")->getComponent<eng::Image>()->setEnabled(true);
         }},
        {"a text stops catching", [&] { at("Back/Both")->getComponent<eng::Text>()->raycastTarget = false; }},
        {"the overlays' orders swapped",
         [&] {
             // The card was switched off in the second case and has to be back for the order to
             // show. At -1 its canvas now lies under "Back", which has order 0.
             at("Front/Card")->setActive(true);
             at("Front")->getComponent<eng::Canvas>()->sortingOrder = -1;
         }},
        {"a control moved under another canvas", [&] { at("Back/Panel")->setParent(at("Front")); }},
        {"a control made this frame",
         [&] {
             // Gets all its components before it joins the tree. It has no Image, so only the Text
             // makes it a target; the Button does not count.
             auto o = std::make_unique<eng::GameObject>(rt, "Fresh");
             o->addComponent<eng::RectTransform>()->sizeDelta = {600, 500};
             o->addComponent<eng::Button>();
             o->addComponent<eng::Text>()->raycastTarget = true;
             eng::TreeAccess::adopt(*at("Back"), std::move(o));
         }},
        {"a text added to a control with an image", [&] { at("Front/Panel")->addComponent<eng::Text>(); }},
        {"a canvas made this frame, with a control added to a plain object",
         [&] {
             // The other way round from "Fresh": the object is in the tree first and gets its
             // Image afterwards. Both orders must make it a target.
             eng::GameObject* root = scene.adoptRoot(std::make_unique<eng::GameObject>(rt, "Late"));
             root->addComponent<eng::Canvas>()->sortingOrder = 2;
             auto o = std::make_unique<eng::GameObject>(rt, "Plain");
             o->addComponent<eng::RectTransform>()->sizeDelta = {250, 250};
             eng::TreeAccess::adopt(*root, std::move(o));
             root->child(0)->addComponent<eng::Image>();
         }},
        {"the kept scene's controls under the active scene's",
         [&] { rt.scenes().keepAlive().adoptRoot(kept->releaseRoot(kept->roots()[0].get())); }},
        {"a control and a canvas destroyed",
         [&] {
             rt.destroy(at("Back/Both"));
             rt.destroy(at("Late"));
             g.frame();
         }},
        {"a control moved out to the roots", [&] { at("Front/Card/Ok")->setParent(nullptr); }},
    };
    // Spelt out once: the front overlay's button over its card, over the back
    // overlay's panel, over the camera canvas.
    const eng::Vec2 ok = g.screenOf("Front/Card/Ok");
    EXPECT_EQ(names(rt.ui().raycastAll(rt, ok)),
              (std::vector<std::string>{"Front/Card/Ok", "Front/Card", "Back/Panel", "Seen/Wide"}));
    // The changes add up: each case starts from what the ones before it left, so their order
    // matters. Apart from the case that destroys objects, no frame runs between a change and the
    // comparison, so the raycast has to see it at once.
    for (const auto& [label, change] : cases) {
        change();
        // Above 0 means that every point agreed and that controls overlapped somewhere, so the
        // case did test their order.
        EXPECT_GT(expectSameHits(rt, label), 0) << label;
    }
}
