#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif
#include <exception>
#include <memory>
#include <vector>

namespace eng {

#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
// An older standard library (the web build's) has coroutines as experimental only.
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif

class Component;
class Routines;

// A timed routine: a coroutine that waits seconds of scaled game time.
//   Routine blink() { show(); co_await WaitSeconds{0.5f}; hide(); }
// Start it with Routines::start(owner, blink()); it ends with its owner.
class Routine {
public:
    struct promise_type {
        Routines* scheduler = nullptr;
        double wakeAt = 0;
        Routine get_return_object() { return Routine(coroutine_handle<promise_type>::from_promise(*this)); }
        suspend_always initial_suspend() noexcept { return {}; }
        suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

private:
    friend class Routines;
    explicit Routine(coroutine_handle<promise_type> h) : handle_(h) {}
    coroutine_handle<promise_type> handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

class Routines {
public:
    // Runs the routine at once up to its first wait, as a started routine should.
    void start(const Component* owner, Routine routine);
    void stopOwnedBy(const Component* owner);
    void stopAll() { running_.clear(); }
    std::size_t count() const { return running_.size(); }

    // Resumes routines whose wait is over at game time `now`.
    void tick(double now);
    double now() const { return now_; }

private:
    struct Running {
        const Component* owner;
        Routine routine;
        bool resuming = false; // its code is on the stack: stopping waits until it suspends
        bool stopped = false;
    };
    void resume(Running& r);
    std::vector<std::unique_ptr<Running>> running_;
    double now_ = 0;
};

} // namespace eng
