#include "engine/Runtime.hpp"

#include "engine/Animation.hpp"
#include "engine/Particles.hpp"
#include "engine/Camera.hpp"
#include "engine/Component.hpp"

#include <atomic>

namespace eng {

Runtime::Runtime(RuntimeConfig config)
    : config_(std::move(config)), settings_(std::make_unique<Settings>(config_.settingsFile, log_)),
      strings_(config_.contentDir, log_), app_(std::make_unique<RecordingAppServices>()),
      ads_(std::make_unique<RecordingAdService>()), audio_(std::make_unique<AudioRecorder>()), scenes_(*this) {
    ads_->setClock(&time_);
    addSystem(std::make_unique<AnimationSystem>());
    addSystem(std::make_unique<ParticleSimulation>());
}

Runtime::~Runtime() {
    // Components see onDestroy at shutdown too, so they can release what they own.
    for (Scene* s : {&scenes_.keepAlive(), scenes_.activeScene()})
        if (s) retireScene(*s);
    tweens_.killAll();
    routines_.stopAll();
}

std::string Runtime::start() {
    if (std::string e = startLanguage(strings_, *settings_, config_.language, config_.systemLocales, log_); !e.empty())
        return e;
    if (scenes_.buildList().empty())
        if (std::string e = scenes_.loadBuildList(); !e.empty()) return e;
    return scenes_.loadNow(0);
}

Camera* Runtime::mainCamera() const {
    // Asked for by every control's layout, so the last answer is kept while it
    // stays true; its object's id tells whether the camera is still alive.
    if (cachedCamera_) {
        GameObject* o = findObject(cachedCameraObject_);
        if (o && o->activeInHierarchy() && cachedCamera_->enabled() && cachedCamera_->isMain) return cachedCamera_;
        cachedCamera_ = nullptr;
    }
    Camera* found = nullptr;
    auto* self = const_cast<Runtime*>(this);
    self->forEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (auto* c = o.getComponent<Camera>(); c && c->enabled() && c->isMain) found = c;
    });
    if (found) {
        cachedCamera_ = found;
        cachedCameraObject_ = found->gameObject()->id();
    }
    return found;
}

ObjectId Runtime::registerObject(GameObject* o) {
    // Ids are unique across runtimes, so a handle kept in a static from an
    // earlier runtime (a test's) can never name an object of this one.
    static ObjectId next = 1;
    ObjectId id = next++;
    objects_[id] = o;
    return id;
}

void Runtime::unregisterObject(ObjectId id) { objects_.erase(id); }

GameObject* Runtime::findObject(ObjectId id) const {
    auto it = objects_.find(id);
    return it == objects_.end() || it->second->destroyed() ? nullptr : it->second;
}

void Runtime::forEachObject(const std::function<void(GameObject&)>& f) {
    auto walk = [&](Scene& s) {
        for (std::size_t i = 0; i < s.roots().size(); ++i)
            s.roots()[i]->visit([&](GameObject& o) {
                if (!o.destroyed()) f(o);
            });
    };
    walk(scenes_.keepAlive());
    if (Scene* s = scenes_.activeScene()) walk(*s);
}

void Runtime::awakeTree(GameObject& root) {
    std::vector<Component*> fresh;
    root.visit([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (!c->awoken_) fresh.push_back(c.get());
    });
    for (Component* c : fresh) {
        // An earlier wake may have switched this object off: it wakes when switched on.
        if (c->awoken_ || !c->gameObject()->activeInHierarchy()) continue;
        c->awoken_ = true;
        noteTreeChange();
        c->awake();
    }
}

std::uint64_t Runtime::nextTreeVersion() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Runtime::startPending(std::vector<Component*>* live) {
    // The frame's own list is kept: while nothing changes, a walk would find
    // nothing to wake or start and the same list. (The wakes and starts below
    // need not count as changes: the last walk, which finds none, makes the list.)
    const bool kept = live == &live_;
    for (;;) {
        if (kept && treeVersion_ == liveVersion_) return;
        const std::uint64_t version = treeVersion_;
        std::vector<Component*> toWake, toStart;
        if (live) live->clear();
        forEachObject([&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            for (auto& c : o.components()) {
                if (!c->awoken_) toWake.push_back(c.get());
                else if (!c->started_ && c->enabled_) toStart.push_back(c.get());
                if (live && c->started_ && c->enabled_ && c->updates_) live->push_back(c.get());
            }
        });
        if (toWake.empty() && toStart.empty()) {
            if (kept) liveVersion_ = version;
            return;
        }
        for (Component* c : toWake) {
            if (c->awoken_ || !c->gameObject()->activeInHierarchy()) continue;
            c->awoken_ = true;
            c->awake();
        }
        // Everything woken this round gets its start in the next round, so all
        // wakes of a batch come before its starts.
        for (Component* c : toStart) {
            // An earlier start may have switched it off; it starts once switched on again.
            if (c->started_ || c->gameObject()->destroyed() || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->start();
        }
    }
}

void Runtime::step(float unscaledDelta) {
    // The advert's own controls still get the frame's input through the UI
    // events; only what runs after them is kept from it.
    const bool covered = ads_->fullScreenShown();
    if (covered && !covered_) ui_.cancelPress();
    covered_ = covered;
    time_.advance(unscaledDelta, covered || suspended_);
    input_.beginFrame();
    focus_.step(*this);
    ui_.process(*this);
    // The last pass, which found nothing more to start, lists what updates.
    startPending(&live_);
    // A copy to walk: nothing an update does can change it under the walk.
    std::vector<Component*>& live = updating_;
    live.assign(live_.begin(), live_.end());
    // An advert opened by a click or a scene's start covers this frame already.
    input_.cover(covered || ads_->fullScreenShown());

    for (Component* c : live)
        if (!c->gameObject()->destroyed() && c->isActiveAndEnabled()) c->update();

    routines_.tick(time_.time());
    tweens_.tick(time_.deltaTime());
    for (auto& s : systems_) s->tick(*this, time_.deltaTime());
    voices_.tick(*this);

    // By index: an onDestroy may destroy more objects, which go in this pass too.
    for (std::size_t i = 0; i < doomed_.size(); ++i) {
        GameObject* o = findObject(doomed_[i]);
        if (!o) continue;
        retireTree(*o);
        Scene* s = o->scene();
        if (o->parent()) TreeAccess::release(*o->parent(), o);
        else if (s) s->releaseRoot(o);
    }
    doomed_.clear();
    scenes_.applyPending();
}

void Runtime::setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    audio_->setPaused(suspended);
    log_.info(suspended ? "Paused: the window is away" : "Resumed");
}

void Runtime::notifyQuit() {
    if (quitNotified_) return;
    quitNotified_ = true;
    std::vector<Component*> all;
    forEachObject([&](GameObject& o) {
        for (auto& c : o.components())
            if (c->awoken_) all.push_back(c.get());
    });
    for (Component* c : all) c->onQuit();
}

void Runtime::destroy(GameObject* o) {
    if (!o || o->destroyed()) return;
    doomed_.push_back(o->id());
}

void Runtime::retireScene(Scene& scene) {
    // Until every root is done: an onDestroy may add roots or move one away.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < scene.roots().size(); ++i) {
            GameObject& root = *scene.roots()[i];
            if (root.destroyed()) continue;
            retireTree(root);
            again = true;
        }
    }
}

void Runtime::retireTree(GameObject& root) {
    // The whole tree first: an onDestroy may move an object out of it, and
    // then the walk would skip the next one.
    std::vector<GameObject*> tree;
    root.visit([&](GameObject& o) { tree.push_back(&o); });
    for (GameObject* o : tree) {
        for (auto& c : o->components())
            if (c->awoken_) c->onDestroy();
        o->destroyed_ = true;
    }
    noteTreeChange();
    // Last, so tweens and routines an onDestroy started end too.
    for (GameObject* o : tree) {
        tweens_.killTarget(o);
        for (auto& c : o->components()) routines_.stopOwnedBy(c.get());
    }
}

} // namespace eng
