#include "engine/Focus.hpp"

#include "engine/Collider2D.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

using Kind = FocusTarget::Kind;

constexpr int kCarryFrames = 12;    // frames the finger takes to carry a thing to its place
constexpr int kSettleFrames = 3;    // frames it rests there before letting go
constexpr int kLiftWait = 12;       // frames a lift may take to show its places
constexpr float kRowTolerance = 60; // pixels: centres closer than this in height share a row
constexpr float kRingMargin = 10;

Button* buttonOf(GameObject* o) {
    for (GameObject* p = o; p; p = p->parent())
        if (auto* b = p->getComponent<Button>()) return b;
    return nullptr;
}

// Points inside a rectangle a finger may use: the middle first.
std::vector<Vec2> probePoints(const ScreenRect& r) {
    Vec2 c = r.center();
    return {c, {r.x + r.w * 0.3f, c.y}, {r.x + r.w * 0.7f, c.y}, {c.x, r.y + r.h * 0.3f}, {c.x, r.y + r.h * 0.7f}};
}

Vec2 mix(Vec2 a, Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }
float gap(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

ScreenRect inflate(const ScreenRect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

} // namespace

int scanIntervalMs(int stored) {
    for (int v : kScanIntervals)
        if (v == stored) return v;
    return kDefaultScanInterval;
}

FocusTarget worldFocusTarget(Runtime& rt, GameObject* o, Kind kind) {
    FocusTarget t;
    t.object = o;
    t.kind = kind;
    Camera* cam = rt.mainCamera();
    if (!cam || !o) return t;
    Bounds b;
    if (auto* c = o->getComponent<BoxCollider2D>(); c && c->enabled()) b = c->bounds();
    if (!b.empty) {
        Vec2 lo = cam->worldToScreen({b.min.x, b.min.y, 0}), hi = cam->worldToScreen({b.max.x, b.max.y, 0});
        t.rect = {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
    } else {
        Vec2 p = cam->worldToScreen(o->position());
        t.rect = {p.x - 40, p.y - 40, 80, 80};
    }
    t.point = t.rect.center();
    return t;
}

GameObject* FocusNavigator::focused(Runtime& rt) const { return focus_ >= 0 ? rt.findObject(focusId_) : nullptr; }

void FocusNavigator::collect(Runtime& rt) {
    targets_.clear();
    std::vector<FocusTarget> world, buttons;
    rt.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* source = dynamic_cast<FocusSource*>(c.get()); source && c->isActiveAndEnabled())
                source->focusTargets(world);
        auto* b = o.getComponent<Button>();
        auto* rect = o.getComponent<RectTransform>();
        if (!b || !rect || !b->interactable || !b->isActiveAndEnabled()) return;
        Canvas* canvas = canvasOf(o);
        if (!canvas || !canvas->isActiveAndEnabled()) return;
        // Only a button a finger could reach: the topmost control at one of its points.
        ScreenRect r = rect->screenRect(), area = canvas->screenRect();
        for (Vec2 p : probePoints(r))
            if (area.contains(p) && buttonOf(rt.ui().raycast(rt, p)) == b) {
                buttons.push_back({&o, Kind::Press, p, r});
                break;
            }
    });
    Camera* cam = rt.mainCamera();
    ScreenRect view = cam ? cam->viewport() : ScreenRect{0, 0, rt.screenSize().x, rt.screenSize().y};
    placing_ = std::any_of(world.begin(), world.end(), [](const FocusTarget& t) { return t.kind == Kind::Place; });
    for (FocusTarget& t : world) {
        if (!t.object || placing_ != (t.kind == Kind::Place)) continue;
        if (t.kind == Kind::Place) {
            // A carried thing goes under controls as well: the drag ignores them.
            if (view.contains(t.point)) targets_.push_back(t);
            continue;
        }
        // A world thing behind a control (a popup, a button) cannot be touched.
        for (Vec2 p : t.kind == Kind::Rub ? std::vector<Vec2>{t.point} : probePoints(t.rect))
            if (view.contains(p) && !rt.ui().raycast(rt, p)) {
                t.point = p;
                targets_.push_back(t);
                break;
            }
    }
    if (!placing_) targets_.insert(targets_.begin(), buttons.begin(), buttons.end());

    // Screen order: rows from the top, left to right within a row.
    std::stable_sort(targets_.begin(), targets_.end(),
                     [](const FocusTarget& a, const FocusTarget& b) { return a.rect.center().y > b.rect.center().y; });
    std::vector<int> row(targets_.size(), 0);
    for (std::size_t i = 1, start = 0; i < targets_.size(); ++i) {
        row[i] = row[i - 1];
        if (targets_[start].rect.center().y - targets_[i].rect.center().y > kRowTolerance) ++row[i], start = i;
    }
    std::vector<std::size_t> order(targets_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (row[a] != row[b]) return row[a] < row[b];
        return targets_[a].rect.center().x < targets_[b].rect.center().x;
    });
    std::vector<FocusTarget> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(targets_[i]);
    targets_ = std::move(sorted);
}

void FocusNavigator::keepFocus() {
    focus_ = -1;
    if (targets_.empty()) return;
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].object->id() == focusId_ && targets_[i].kind == focusKind_) focus_ = static_cast<int>(i);
    if (focus_ >= 0 || !focusId_) return;
    // The focused thing went (used up, hidden): the nearest one to where it was.
    float best = 1e30f;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        float d = gap(targets_[i].rect.center(), lastPoint_);
        if (d < best) best = d, focus_ = static_cast<int>(i);
    }
    setFocus(focus_);
}

void FocusNavigator::setFocus(int index) {
    focus_ = index;
    if (index < 0 || targets_.empty()) {
        focusId_ = 0;
        return;
    }
    const FocusTarget& t = targets_[static_cast<std::size_t>(index)];
    focusId_ = t.object->id();
    focusKind_ = t.kind;
    lastPoint_ = t.rect.center();
}

void FocusNavigator::stepFocus(int by) {
    int n = static_cast<int>(targets_.size());
    if (n == 0) return;
    setFocus(focus_ < 0 ? (by > 0 ? 0 : n - 1) : ((focus_ + by) % n + n) % n);
}

void FocusNavigator::moveFocus(Runtime& rt) {
    const Input& in = rt.input();
    if (in.keyPressed(Key::Next)) stepFocus(1);
    if (in.keyPressed(Key::Previous)) stepFocus(-1);
    const struct {
        Key key;
        Vec2 dir;
        int fallback;
    } arrows[] = {{Key::Right, {1, 0}, 1}, {Key::Left, {-1, 0}, -1}, {Key::Up, {0, 1}, -1}, {Key::Down, {0, -1}, 1}};
    for (const auto& a : arrows) {
        if (!in.keyPressed(a.key)) continue;
        if (focus_ < 0) {
            stepFocus(a.fallback);
            continue;
        }
        // The nearest target that way, straight ahead counting more than aside.
        Vec2 from = targets_[static_cast<std::size_t>(focus_)].rect.center();
        int best = -1;
        float bestCost = 1e30f;
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            Vec2 d = targets_[i].rect.center() - from;
            float ahead = d.x * a.dir.x + d.y * a.dir.y;
            float aside = std::abs(d.x * a.dir.y - d.y * a.dir.x);
            if (ahead < 8 || aside > ahead * 2.5f) continue;
            float cost = ahead + 2 * aside;
            if (cost < bestCost) bestCost = cost, best = static_cast<int>(i);
        }
        if (best >= 0) setFocus(best);
        else stepFocus(a.fallback);
    }
}

void FocusNavigator::press(Runtime& rt, Vec2 at) {
    rt.input().mouseMove(at);
    rt.input().mouseDown(at);
    finger_ = at;
    ownPress_ = true;
}

void FocusNavigator::release(Runtime& rt) {
    rt.input().mouseUp(finger_);
    mode_ = Mode::Browse;
    path_.clear();
}

void FocusNavigator::startPath(Vec2 to, bool releaseAtEnd, bool holdAtEnd) {
    path_.clear();
    for (int i = 1; i <= kCarryFrames; ++i) path_.push_back(mix(finger_, to, static_cast<float>(i) / kCarryFrames));
    pathAt_ = 0;
    releaseAtEnd_ = releaseAtEnd;
    holdAtEnd_ = holdAtEnd;
    waitFrames_ = 0;
    mode_ = Mode::Moving;
}

void FocusNavigator::act(Runtime& rt) {
    if (focus_ < 0) return;
    const FocusTarget t = targets_[static_cast<std::size_t>(focus_)];
    switch (t.kind) {
    case Kind::Press:
        press(rt, t.point);
        mode_ = Mode::Pressing;
        // Let go in the same frame: a click within one frame, as a quick mouse makes.
        if (!rt.input().keyHeld(Key::Act) || rt.input().keyReleased(Key::Act)) release(rt);
        break;
    case Kind::Lift:
        press(rt, t.point);
        liftedAt_ = t.point;
        waitFrames_ = 0;
        mode_ = Mode::Lifting;
        break;
    case Kind::Place: startPath(t.point, !t.holdThere, t.holdThere); break;
    case Kind::Rub: {
        // Back and forth over the whole picture, row by row, twice over each row.
        constexpr int kRows = 10, kSteps = 20;
        ScreenRect r = inflate(t.rect, -0.03f * std::min(t.rect.w, t.rect.h));
        press(rt, {r.x, r.y + r.h});
        path_.clear();
        for (int row = 0; row < kRows; ++row) {
            float y = r.y + r.h - r.h * static_cast<float>(row) / (kRows - 1);
            for (int pass = 0; pass < 2; ++pass)
                for (int s = 0; s <= kSteps; ++s) {
                    float k = static_cast<float>(s) / kSteps;
                    path_.push_back({r.x + r.w * ((row + pass) % 2 == 0 ? k : 1 - k), y});
                }
        }
        pathAt_ = 0;
        releaseAtEnd_ = true;
        holdAtEnd_ = false;
        waitFrames_ = kSettleFrames;
        mode_ = Mode::Moving;
        break;
    }
    }
}

bool FocusNavigator::back(Runtime& rt) {
    switch (mode_) {
    case Mode::Lifting:
    case Mode::Carrying:
    case Mode::Holding:
        // Put it back where it was taken, as a finger giving up would.
        startPath(liftedAt_, true, false);
        return true;
    case Mode::Pressing: release(rt); return true;
    case Mode::Moving: return true;
    case Mode::Browse: break;
    }
    // The topmost shown button marked as the back key's (a popup's close, a
    // "no"), pressed as a click would press it.
    Button* best = nullptr;
    rt.forEachObject([&](GameObject& o) {
        auto* b = o.getComponent<Button>();
        auto* rect = o.getComponent<RectTransform>();
        if (!b || !b->back || !rect || !b->interactable || !b->isActiveAndEnabled()) return;
        for (Vec2 p : probePoints(rect->screenRect()))
            if (buttonOf(rt.ui().raycast(rt, p)) == b) {
                best = b;
                return;
            }
    });
    if (!best) return false;
    rt.ui().setSelected(best->gameObject());
    auto bindings = best->onClick;
    for (auto& binding : bindings) binding.invoke();
    return true;
}

void FocusNavigator::followPath(Runtime& rt) {
    if (pathAt_ < path_.size()) {
        finger_ = path_[pathAt_++];
        rt.input().mouseMove(finger_);
        return;
    }
    if (holdAtEnd_) {
        mode_ = Mode::Holding;
        return;
    }
    if (++waitFrames_ >= kSettleFrames) release(rt);
}

void FocusNavigator::step(Runtime& rt) {
    Input& in = rt.input();
    const int scan = rt.settings().getInt(kScanningKey, 0);
    scanning_ = scan > 0;
    const bool ours = ownPress_;
    ownPress_ = false;
    // A real finger or mouse takes over: the ring goes until a key is used again.
    if (in.pointerPressed() && !ours && mode_ == Mode::Browse) active_ = false;
    bool navKey = false;
    for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Next, Key::Previous, Key::Act})
        navKey = navKey || in.keyPressed(k);
    const bool wasOn = active_ || scanning_;
    if (navKey) active_ = true;
    const bool on = active_ || scanning_;
    if (!on && !in.backReleased() && mode_ == Mode::Browse) {
        ring_.shown = false;
        targets_.clear(); // nothing kept that may be gone by the time the ring is used again
        focus_ = -1;
        return;
    }
    collect(rt);
    keepFocus();
    const double now = rt.time().unscaledTime();
    const double interval = scanIntervalMs(scan) / 1000.0;
    auto scanAgainLater = [&] { nextScanAt_ = now + interval; };
    if (navKey) scanAgainLater();
    if (in.backReleased() && back(rt)) in.consumeBack();

    switch (mode_) {
    case Mode::Browse:
    case Mode::Carrying:
    case Mode::Holding:
        if (mode_ != Mode::Browse && !placing_) {
            // The level ended the drag itself (a tool that did its work): the finger lifts.
            if (++emptyPlaces_ >= 2) release(rt), emptyPlaces_ = 0;
            break;
        }
        emptyPlaces_ = 0;
        if (!on) break;
        if (focus_ < 0 && !targets_.empty() && (navKey || !wasOn || mode_ != Mode::Browse)) {
            // The first key shows the ring on the first thing; it does not act yet.
            setFocus(0);
            break;
        }
        moveFocus(rt);
        if (scanning_ && now >= nextScanAt_ && !navKey) {
            if (nextScanAt_ > 0) stepFocus(1);
            scanAgainLater();
        }
        if (in.keyPressed(Key::Act) && focus_ >= 0) {
            act(rt);
            scanAgainLater();
        }
        break;
    case Mode::Pressing:
        if (!in.keyHeld(Key::Act) || in.keyReleased(Key::Act)) release(rt);
        break;
    case Mode::Lifting:
        if (placing_) {
            mode_ = Mode::Carrying;
            setFocus(targets_.empty() ? -1 : 0);
            scanAgainLater();
        } else if (++waitFrames_ > kLiftWait) {
            release(rt); // nothing was lifted after all
        }
        break;
    case Mode::Moving: followPath(rt); break;
    }
    updateRing(rt);
}

void FocusNavigator::updateRing(Runtime& rt) {
    const bool on = active_ || scanning_ || mode_ != Mode::Browse;
    if (!on || focus_ < 0) {
        // Mid-gesture the ring stays where it was; otherwise it goes.
        ring_.shown = ring_.shown && mode_ != Mode::Browse && on;
    } else {
        const FocusTarget& t = targets_[static_cast<std::size_t>(focus_)];
        // At least a finger's size, so a thin thing still gets a ring one can see.
        ScreenRect goal = inflate(t.rect, kRingMargin);
        auto grow = [](float& at, float& size, float least) {
            if (size < least) at -= (least - size) / 2, size = least;
        };
        grow(goal.x, goal.w, 72);
        grow(goal.y, goal.h, 72);
        // Kept on the screen, so a thing at the edge still has all of its ring.
        const Vec2 screen = rt.screenSize();
        auto keep = [](float& at, float& size, float limit) {
            size = std::min(size, limit);
            at = std::clamp(at, 0.0f, limit - size);
        };
        keep(goal.x, goal.w, screen.x);
        keep(goal.y, goal.h, screen.y);
        if (!ring_.shown) {
            ring_.rect = goal;
        } else {
            constexpr float k = 0.35f; // eased: the ring glides from one thing to the next
            ring_.rect = {lerp(ring_.rect.x, goal.x, k), lerp(ring_.rect.y, goal.y, k), lerp(ring_.rect.w, goal.w, k),
                          lerp(ring_.rect.h, goal.h, k)};
        }
        ring_.shown = true;
    }
    ring_.placing = mode_ == Mode::Carrying || mode_ == Mode::Holding || (mode_ == Mode::Moving && placing_);
    ring_.pulse = 0.5f + 0.5f * static_cast<float>(std::sin(rt.time().unscaledTime() * 2 * 3.14159265 * 0.7));
}

} // namespace eng
