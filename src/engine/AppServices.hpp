#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// What the game asks of the operating system. Replaceable, so tests record instead.
class AppServices {
public:
    virtual ~AppServices() = default;
    // Opens a link in the system's handler; never through a shell.
    virtual void openUrl(const std::string& url) = 0;
    virtual void quit() = 0;
    // Read afresh on every call.
    virtual Reachability reachability() = 0;

    // Full screen (true) or a window. The window build applies the request
    // between frames; other builds only remember it.
    void setFullScreen(bool on) {
        fullScreen_ = on;
        fullScreenAsked_ = true;
    }
    std::optional<bool> fullScreen() const { return fullScreen_; } // the last request, if any
    // The request not applied yet, once.
    std::optional<bool> takeFullScreenRequest() {
        if (!fullScreenAsked_) return std::nullopt;
        fullScreenAsked_ = false;
        return fullScreen_;
    }

private:
    std::optional<bool> fullScreen_;
    bool fullScreenAsked_ = false;
};

bool hasNetwork(AppServices& app);

// Reachability from the system's routing table: a default route means a connection.
Reachability systemReachability();
// The same from the table's text, as /proc/net/route lists it (a header line first).
Reachability reachabilityOfRoutes(std::string_view table);

// Records links and quits; reachability is whatever the test sets.
class RecordingAppServices : public AppServices {
public:
    void openUrl(const std::string& url) override { urls.push_back(url); }
    void quit() override { ++quitRequests; }
    Reachability reachability() override { return network; }

    std::vector<std::string> urls;
    int quitRequests = 0;
    Reachability network = Reachability::ViaLocalAreaNetwork;
};

} // namespace eng
