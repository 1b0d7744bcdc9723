#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace canvas {

// A subscriber list. add() returns a handle for remove(); handlers run in the
// order they were added, synchronously, and may remove themselves.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Subscribes h; the returned id unsubscribes it.
    int add(Handler h) {
        handlers_.push_back({++lastId_, std::move(h)});
        return lastId_;
    }
    void remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }
    // Calls every handler subscribed when the call starts.
    void raise(Args... args) const {
        const auto copy = handlers_;
        for (const Entry& e : copy) e.handler(args...);
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

} // namespace canvas
