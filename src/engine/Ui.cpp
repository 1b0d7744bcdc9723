/*
 * Places canvas objects on the screen, finds those under a pointer, turns press and release into
 * button clicks, and describes the UI components to the scene loader. Rectangles are worked out
 * from the parents on each call and not cached. Raycasts search the ids collected by
 * noteComponent(), so an object never noted there cannot be hit. process() refreshes the hover
 * state first, then handles a press, then a release. Pressed and selected objects are held as ids
 * and looked up on use, so they may be destroyed in between.
 */
#include "engine/Ui.hpp"

#include "engine/Input.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "engine/Strings.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace eng {

// The canvas's own camera comes first, then the runtime's main one; the result can be null, and
// callers handle that.
static Camera* cameraFor(const Canvas& c) { return c.worldCamera ? c.worldCamera : c.runtime().mainCamera(); }

ScreenRect Canvas::screenRect() const {
    if (Camera* cam = cameraFor(*this)) return cam->viewport();
    Vec2 s = runtime().screenSize();
    // With no camera to give a viewport, the rectangle is derived from the screen size and an
    // 85:48 shape.
    return fitAspect(s.x, s.y, 85.0f / 48.0f);
}

// Only the height counts: a rectangle 1080 pixels high with a reference height of 540 gives 2
// pixels per unit. A reference height of zero or less gives 1 instead of a division.
float Canvas::scaleFactor() const { return referenceResolution.y > 0 ? screenRect().h / referenceResolution.y : 1; }

// The search starts at the object itself, so the nearest canvas wins and an object carrying one
// finds its own.
Canvas* canvasOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>()) return c;
    return nullptr;
}

namespace {
struct Layout {
    ScreenRect rect;
    float unit; // pixels per canvas unit here, after the parents' scales
};

// Recurses upwards until an object with a canvas supplies the first rectangle and unit; each level
// on the way back down places itself inside its parent's result. A canvas ends the climb even when
// it has parents of its own. If there is no canvas, the chain starts from a default rectangle with
// one pixel per unit.
Layout layoutOf(const GameObject& o) {
    if (auto* c = o.getComponent<Canvas>()) return {c->screenRect(), c->scaleFactor()};
    Layout parent = o.parent() ? layoutOf(*o.parent()) : Layout{{}, 1};
    auto* rt = o.getComponent<RectTransform>();
    if (!rt) {
        // A plain object inside a canvas: a point at its local position.
        Vec2 mid = parent.rect.center();
        Vec2 p{mid.x + o.localPosition.x * parent.unit, mid.y + o.localPosition.y * parent.unit};
        // The rectangle has no size, so the anchors of any child all fall on this one point.
        return {{p.x, p.y, 0, 0}, parent.unit * o.localScale.x};
    }
    const ScreenRect& P = parent.rect;
    // Anchors are shares of the parent's rectangle. With a parent at x 100, 400 wide, anchors 0.25
    // and 0.75 give 200 and 400. A sizeDelta of 20 at 2 pixels per unit and scale 1 makes the
    // width 200 + 40 = 240, and a pivot of 0.5 with no local offset puts the left edge at 300 -
    // 120 = 180.
    Vec2 aMin{P.x + rt->anchorMin.x * P.w, P.y + rt->anchorMin.y * P.h};
    Vec2 aMax{P.x + rt->anchorMax.x * P.w, P.y + rt->anchorMax.y * P.h};
    Vec2 pivotAt{lerp(aMin.x, aMax.x, rt->pivot.x) + o.localPosition.x * parent.unit,
                 lerp(aMin.y, aMax.y, rt->pivot.y) + o.localPosition.y * parent.unit};
    float sx = o.localScale.x, sy = o.localScale.y;
    // When both anchors coincide their span is 0 and sizeDelta is the whole size; otherwise it is
    // added to the stretched span, and a negative value leaves a margin. The scale applies to the
    // sum, and the rectangle is then laid around the pivot, which therefore stays put when the
    // scale changes.
    float w = ((aMax.x - aMin.x) + rt->sizeDelta.x * parent.unit) * sx;
    float h = ((aMax.y - aMin.y) + rt->sizeDelta.y * parent.unit) * sy;
    return {{pivotAt.x - w * rt->pivot.x, pivotAt.y - h * rt->pivot.y, w, h}, parent.unit * sx};
}
} // namespace

ScreenRect RectTransform::screenRect() const { return layoutOf(*gameObject()).rect; }

// For canvas objects the pivot is found in pixels first and then taken into the world through the
// canvas's camera. An object without a RectTransform has an empty rectangle, so the default pivot
// of one half makes no difference. With no camera the pixel position itself is returned.
Vec3 worldPositionOf(const GameObject& o) {
    Canvas* canvas = canvasOf(o);
    if (!canvas) return o.position();
    Camera* cam = cameraFor(*canvas);
    Layout l = layoutOf(o);
    Vec2 pivot{0.5f, 0.5f};
    if (auto* rt = o.getComponent<RectTransform>()) pivot = rt->pivot;
    Vec2 p{l.rect.x + l.rect.w * pivot.x, l.rect.y + l.rect.h * pivot.y};
    Vec3 w = cam ? cam->screenToWorld(p) : Vec3{p.x, p.y, 0};
    w.z = 0;
    return w;
}

// Null until process() has run once, since that is where runtime_ is set.
GameObject* UiEvents::selectedObject() const { return runtime_ ? runtime_->findObject(selected_) : nullptr; }

void UiEvents::setSelected(GameObject* o) { selected_ = o ? o->id() : 0; }

// A negative id asks about the mouse; any other is looked up among the fingers found over the UI
// by the last process() call.
bool UiEvents::isPointerOverUi(int fingerId) const {
    if (fingerId < 0) return mouseOverUi_;
    return std::find(fingersOverUi_.begin(), fingersOverUi_.end(), fingerId) != fingersOverUi_.end();
}

// An Image and a Text noted one after the other on the same object are stored once. The check sees
// only the last entry, so an id can still be stored twice; raycastAll() folds such repeats.
void UiEvents::noteComponent(const GameObject& o, const Component& c) {
    auto* p = const_cast<Component*>(&c);
    if (!componentAs<Image>(p) && !componentAs<Text>(p)) return;
    if (controls_.empty() || controls_.back() != o.id()) controls_.push_back(o.id());
}

namespace {
// Where an object comes in the runtime's walk of every object (the kept-alive
// scene, then the active one, each depth first in child order): the indices
// down to it, compared as words. Empty when the walk does not reach it (an
// object of a scene still loading, or moved out of its scene).
std::vector<std::size_t> walkPlace(Runtime& runtime, const GameObject& o) {
    // Filled from the object upwards, then reversed. The child with index 2, under child 1 of root
    // 4 in the active scene, collects 2, 1, 4, 1 and becomes {1, 4, 1, 2}. Its parent's place {1,
    // 4, 1} is a prefix and compares as less, so children rank above their parents.
    std::vector<std::size_t> place;
    const GameObject* top = &o;
    for (; top->parent(); top = top->parent()) place.push_back(top->siblingIndex());
    Scene* scenes[] = {&runtime.scenes().keepAlive(), runtime.scenes().activeScene()};
    for (std::size_t s = 0; s < 2; ++s) {
        if (!scenes[s] || top->scene() != scenes[s]) continue;
        const auto& roots = scenes[s]->roots();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == top) {
                place.push_back(i);
                place.push_back(s);
                std::reverse(place.begin(), place.end());
                return place;
            }
    }
    return {};
}
} // namespace

std::vector<GameObject*> UiEvents::raycastAll(Runtime& runtime, Vec2 screen) const {
    struct Hit {
        const Canvas* canvas;
        std::vector<std::size_t> place;
        GameObject* object;
    };
    std::vector<Hit> hits;
    // Either an enabled Image or an enabled Text that is a raycast target is enough to catch the
    // point. The canvas must be active too, and the costlier walk for the place is left until the
    // rectangle is known to contain the point.
    auto test = [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        bool catches = false;
        if (auto* img = o.getComponent<Image>()) catches = img->enabled() && img->raycastTarget;
        if (auto* txt = o.getComponent<Text>()) catches = catches || (txt->enabled() && txt->raycastTarget);
        if (!catches) return;
        Canvas* c = canvasOf(o);
        if (!c || !c->isActiveAndEnabled()) return;
        auto* rt = o.getComponent<RectTransform>();
        if (!rt || !rt->screenRect().contains(screen)) return;
        if (auto place = walkPlace(runtime, o); !place.empty()) hits.push_back({c, std::move(place), &o});
    };
    // The list is packed while it is walked: ids still found slide down over the lost ones, so {5,
    // 7, 9} with 7 destroyed ends as {5, 9}.
    std::size_t kept = 0;
    for (ObjectId id : controls_) {
        GameObject* o = runtime.findObject(id); // destroyed objects never come back
        if (!o) continue;
        controls_[kept++] = id;
        test(*o);
    }
    controls_.resize(kept);
    // As drawn: overlay canvases lie over every canvas seen through a camera,
    // and within a canvas's layer and order what the walk meets later is on top.
    auto key = [](const Hit& h) {
        // The tuple type is spelled out so that place is held by reference; make_tuple would copy
        // the vector at every comparison.
        return std::tuple<bool, int, int, const std::vector<std::size_t>&>(
            h.canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay, static_cast<int>(h.canvas->sortingLayer),
            h.canvas->sortingOrder, h.place);
    };
    // The operands are swapped to sort downwards, which puts the topmost object first, where
    // raycast() takes it.
    std::sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) { return key(b) < key(a); });
    std::vector<GameObject*> out;
    // Repeats of one object have equal keys and so end up side by side; comparing with the last
    // one added is enough.
    for (const Hit& h : hits)
        if (out.empty() || out.back() != h.object) out.push_back(h.object); // noted twice: one hit
    return out;
}

GameObject* UiEvents::raycast(Runtime& runtime, Vec2 screen) const {
    std::vector<GameObject*> hits = raycastAll(runtime, screen);
    return hits.empty() ? nullptr : hits.front();
}

// Once the id is cleared, a later release finds no pressed button and clicks nothing. The button
// is looked up again because it may have been destroyed during the press.
void UiEvents::cancelPress() {
    GameObject* o = runtime_ ? runtime_->findObject(pressed_) : nullptr;
    if (Button* b = o ? o->getComponent<Button>() : nullptr) b->pressed_ = false;
    pressed_ = 0;
}

// The topmost hit is often a label or picture inside a button, so the search climbs from it. It
// stops at the nearest button even if that one is not interactable.
static Button* buttonAt(GameObject* o) {
    for (GameObject* p = o; p; p = p->parent())
        if (auto* b = p->getComponent<Button>()) return b;
    return nullptr;
}

void UiEvents::process(Runtime& runtime) {
    runtime_ = &runtime;
    const Input& in = runtime.input();
    // Refreshed before any click handler runs, so a handler that calls isPointerOverUi() gets this
    // round's answer.
    mouseOverUi_ = raycast(runtime, in.mousePosition()) != nullptr;
    fingersOverUi_.clear();
    for (const Touch& t : in.touches())
        if (raycast(runtime, t.position)) fingersOverUi_.push_back(t.fingerId);

    if (in.pointerPressed()) {
        Button* b = buttonAt(raycast(runtime, in.pointerPosition()));
        // A press beside every button, or on one that cannot be used, stores 0, and the release
        // then does nothing.
        pressed_ = b && b->interactable && b->isActiveAndEnabled() ? b->gameObject()->id() : 0;
        if (pressed_) b->pressed_ = true;
    }
    // Comes after the press block, so a tap that starts and ends within one call still clicks.
    if (in.pointerReleased()) {
        GameObject* pressedObj = runtime.findObject(pressed_);
        Button* down = pressedObj ? pressedObj->getComponent<Button>() : nullptr;
        if (down) down->pressed_ = false;
        // The release must land on the button that took the press, so sliding off before letting
        // go cancels the click. Whether it can be used is tested again below, since that may have
        // changed while it was held.
        Button* up = buttonAt(raycast(runtime, in.pointerPosition()));
        pressed_ = 0;
        if (down && up == down && down->interactable && down->isActiveAndEnabled()) {
            // Selected before the handlers run, so they can learn from selectedObject() which
            // button was clicked.
            setSelected(down->gameObject());
            // Copy: a handler may load a scene or change the list.
            auto bindings = down->onClick;
            for (auto& b : bindings) b.invoke();
        }
    }
}

void Text::setTextId(std::string id, std::map<std::string, std::string> args) {
    textId = std::move(id);
    textArgs = std::move(args);
    relabel();
}

void Text::relabel() {
    // Without a text id the literal text stays as it is.
    if (!textId.empty()) text = runtime().strings().text(textId, textArgs);
}

// A string id of the tables, checked at load so a typo refuses the scene.
static void readStringId(std::string& out, const Json& j, LoadContext& ctx, const std::string& path) {
    FieldCodec<std::string>::read(j, out, ctx, path);
    Strings& strings = ctx.runtime().strings();
    // Tested before has(), so that broken tables are reported as such and not as a missing id.
    if (!strings.problem().empty()) ctx.fail(path, "the string tables cannot be used: " + strings.problem());
    if (!strings.has(out))
        ctx.fail(path, "no text '" + out + "' in strings/" + std::string(Strings::kFallback) + ".json");
}

void MethodBinding::invoke() const {
    if (target && method) method->call(*target, arg);
}

// Reads a binding in two stages. The component type, method and argument are checked at once
// against the registry, while finding the target object is deferred. The lines after a failed
// check use its result without testing again, so they count on ctx.fail() not returning.
void FieldCodec<MethodBinding>::read(const Json& j, MethodBinding& out, LoadContext& ctx, const std::string& path) {
    if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("method"))
        ctx.fail(path, "expected {\"target\": {\"ref\": ...}, \"component\": ..., \"method\": ..., \"arg\": ...}");
    std::string ref = detail::refPath(j["target"], ctx, path + "/target");
    std::string type, method;
    FieldCodec<std::string>::read(j["component"], type, ctx, path + "/component");
    FieldCodec<std::string>::read(j["method"], method, ctx, path + "/method");
    const TypeInfo* info = Registry::instance().find(type);
    if (!info) ctx.fail(path + "/component", "unknown component type '" + type + "'");
    auto m = info->methods.find(method);
    if (m == info->methods.end()) ctx.fail(path + "/method", "'" + type + "' has no method '" + method + "'");
    // Points into the registry's own entry, which must stay in place for as long as the binding is
    // used.
    out.method = &m->second;
    out.arg = 0;
    bool hasArg = j.contains("arg");
    // The method's declared kind decides: an argument is an error where none is taken, and a
    // missing one is an error where a boolean or integer is expected.
    switch (m->second.arg) {
    case ArgKind::None:
        if (hasArg) ctx.fail(path + "/arg", "'" + method + "' takes no argument");
        break;
    case ArgKind::Bool: {
        if (!hasArg || !j["arg"].is_boolean()) ctx.fail(path + "/arg", "'" + method + "' takes a boolean");
        out.arg = j["arg"].get<bool>();
        break;
    }
    case ArgKind::Int:
        if (!hasArg || !j["arg"].is_number_integer()) ctx.fail(path + "/arg", "'" + method + "' takes an integer");
        out.arg = j["arg"].get<int>();
        break;
    }
    // out and ctx are captured by reference, so both must still exist at the same address when the
    // deferred step runs; a list holding the binding must not be reallocated before then. The
    // strings are copied because they are locals of this call.
    ctx.defer([&out, &ctx, ref, path, info, type] {
        GameObject* o = ctx.resolve(ref, path + "/target");
        out.target = nullptr;
        // There is no early exit, so if several components fit the type the last one becomes the
        // target.
        for (auto& c : o->components())
            if (info->isInstance(*c)) out.target = c.get();
        if (!out.target) ctx.fail(path + "/target", "object '" + ref + "' has no " + type);
    });
}

// Far beyond any screen, and safe to turn into pixels.
constexpr float kMaxUiSize = 100000;

// Ties the names used in scene files to the members they fill. Plain fields are read by the codec
// of their type; custom ones add a check, a conversion or a follow-up step. It has to run before
// scenes are read, because a binding naming an unregistered component type is refused.
void registerUiTypes(Registry& r) {
    registerType<Canvas>(
        r, "Canvas", +[](TypeBuilder<Canvas>& t) {
            t.custom("renderMode",
                     [](Canvas& c, const Json& j, LoadContext& ctx, const std::string& p) {
                         std::string m = j.is_string() ? j.get<std::string>() : "";
                         if (m == "overlay") c.renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
                         else if (m == "camera") c.renderMode = Canvas::RenderMode::ScreenSpaceCamera;
                         else ctx.fail(p, "expected \"overlay\" or \"camera\"");
                     })
                .field("worldCamera", &Canvas::worldCamera)
                .field("sortingLayer", &Canvas::sortingLayer)
                .field("sortingOrder", &Canvas::sortingOrder)
                .field("referenceResolution", &Canvas::referenceResolution);
        });
    registerType<RectTransform>(
        r, "RectTransform", +[](TypeBuilder<RectTransform>& t) {
            t.field("anchorMin", &RectTransform::anchorMin)
                .field("anchorMax", &RectTransform::anchorMax)
                .custom("sizeDelta",
                        [](RectTransform& rt, const Json& j, LoadContext& ctx, const std::string& p) {
                            FieldCodec<Vec2>::read(j, rt.sizeDelta, ctx, p);
                            // Written as a negated "within" test so that NaN, for which each
                            // comparison is false, is refused as well. Negative sizes pass, as
                            // stretched rectangles use them for margins.
                            if (!(std::abs(rt.sizeDelta.x) <= kMaxUiSize && std::abs(rt.sizeDelta.y) <= kMaxUiSize))
                                ctx.fail(p, "expected sizes within " + std::to_string(static_cast<int>(kMaxUiSize)));
                        })
                .field("pivot", &RectTransform::pivot)
                .custom("anchor", [](RectTransform& rt, const Json& j, LoadContext& ctx, const std::string& p) {
                    Vec2 a;
                    FieldCodec<Vec2>::read(j, a, ctx, p);
                    // Shorthand for both anchors on one point, which makes sizeDelta the full
                    // size.
                    rt.anchorMin = rt.anchorMax = a;
                });
        });
    registerType<Image>(
        r, "Image", +[](TypeBuilder<Image>& t) {
            t.custom("sprite", [](Image& i, const Json& j, LoadContext& ctx,
                                  const std::string& p) { readArtName(i.sprite, j, ctx, p); })
                .field("color", &Image::color)
                .field("raycastTarget", &Image::raycastTarget)
                .field("drawMode", &Image::drawMode)
                .field("border", &Image::border);
        });
    registerType<Text>(
        r, "Text", +[](TypeBuilder<Text>& t) {
            t.custom("text",
                     [](Text& x, const Json& j, LoadContext& ctx, const std::string& p) {
                         FieldCodec<std::string>::read(j, x.text, ctx, p);
                         // The limit counts bytes, not characters, so text with multi-byte
                         // characters reaches it sooner.
                         if (x.text.size() > Strings::kMaxTextBytes)
                             ctx.fail(p,
                                      "the text is longer than " + std::to_string(Strings::kMaxTextBytes) + " bytes");
                     })
                .custom("textId",
                        [](Text& x, const Json& j, LoadContext& ctx, const std::string& p) {
                            readStringId(x.textId, j, ctx, p);
                            // Both textId and textArgs relabel after reading, so the final text
                            // has both whichever is read first.
                            x.relabel();
                        })
                .custom("textArgs",
                        [](Text& x, const Json& j, LoadContext& ctx, const std::string& p) {
                            if (!j.is_object()) ctx.fail(p, "expected {\"name\": \"string id\"}");
                            x.textArgs.clear();
                            // Argument values are string ids themselves, checked against the
                            // tables just like textId.
                            for (auto& [name, id] : j.items()) readStringId(x.textArgs[name], id, ctx, p + "/" + name);
                            x.relabel();
                        })
                .field("fontSize", &Text::fontSize)
                .custom("minFontScale",
                        [](Text& x, const Json& j, LoadContext& ctx, const std::string& p) {
                            FieldCodec<float>::read(j, x.minFontScale, ctx, p);
                            // Accepts 0.5 and 1 but refuses 0, 1.2 and, through the negation, NaN.
                            if (!(x.minFontScale > 0 && x.minFontScale <= 1))
                                ctx.fail(p, "expected a share above 0, at most 1");
                        })
                .field("color", &Text::color)
                .field("bold", &Text::bold)
                .field("raycastTarget", &Text::raycastTarget)
                .custom("align", [](Text& x, const Json& j, LoadContext& ctx, const std::string& p) {
                    std::string m = j.is_string() ? j.get<std::string>() : "";
                    if (m == "left") x.align = Text::Align::Left;
                    else if (m == "center") x.align = Text::Align::Center;
                    else if (m == "right") x.align = Text::Align::Right;
                    else ctx.fail(p, "expected \"left\", \"center\" or \"right\"");
                });
        });
    registerType<Button>(
        r, "Button", +[](TypeBuilder<Button>& t) {
            t.field("interactable", &Button::interactable)
                .field("back", &Button::back)
                .field("onClick", &Button::onClick);
        });
}

} // namespace eng
