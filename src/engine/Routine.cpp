/*
 * Runs coroutines against game time. A started routine runs to its first wait, which stores a wake
 * time in its promise, and ticks resume it once that time is reached. Stopping empties a slot in
 * place; only the end of a tick erases slots.
 */
#include "engine/Routine.hpp"

#include <algorithm>

namespace eng {

void WaitSeconds::await_suspend(coroutine_handle<Routine::promise_type> h) const noexcept {
    auto& p = h.promise();
    // Counted from the last tick's time: 0.5 s asked at 1.0 ends on the first tick at or after
    // 1.5.
    p.wakeAt = p.scheduler->now() + seconds;
}

void Routines::start(const Component* owner, Routine routine) {
    auto h = routine.handle_;
    h.promise().scheduler = this;
    h.promise().wakeAt = now_;
    running_.push_back(std::make_unique<Running>(Running{owner, std::move(routine)}));
    resume(*running_.back());
}

void Routines::resume(Running& r) {
    r.resuming = true;
    r.routine.handle_.resume();
    r.resuming = false;
    if (r.stopped && r.routine.handle_) r.routine.handle_.destroy(), r.routine.handle_ = nullptr;
}

void Routines::stopOwnedBy(const Component* owner) {
    for (auto& r : running_) {
        if (!r || r->owner != owner || !r->routine.handle_) continue;
        r->owner = nullptr;
        // A running coroutine must not be destroyed, so resume() does it after the suspend.
        if (r->resuming) r->stopped = true;
        else r->routine.handle_.destroy(), r->routine.handle_ = nullptr;
    }
}

void Routines::tick(double now) {
    now_ = now;
    // Routines started during this pass wait for the next tick.
    std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Running& r = *running_[i];
        auto h = r.routine.handle_;
        if (!h || h.done() || r.stopped) continue;
        if (h.promise().wakeAt <= now) resume(r); // may start or stop routines
    }
    std::erase_if(running_, [](const std::unique_ptr<Running>& r) {
        return !r->resuming && (!r->routine.handle_ || r->routine.handle_.done());
    });
}

} // namespace eng
