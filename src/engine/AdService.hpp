#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

// The advert operations the game uses. Implementations initialise once per run
// (a second call does nothing), show nothing before they are initialised or
// when nothing is loaded, and keep at most one banner.
class AdService {
public:
    virtual ~AdService() = default;
    virtual void initialize(bool consent) = 0;
    virtual void loadBanner() = 0;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    virtual void showInterstitial() = 0;
    // Calls exactly one of the actions, or neither when the viewer closes the video early.
    virtual void showRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) = 0;
};

// Records every call; what is "loaded" is set per test.
class RecordingAdService : public AdService {
public:
    void initialize(bool consent) override;
    void loadBanner() override { calls.push_back("loadBanner"); }
    void showBanner() override { calls.push_back("showBanner"); }
    void hideBanner() override { calls.push_back("hideBanner"); }
    void showInterstitial() override { calls.push_back("showInterstitial"); }
    void showRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) override;

    int count(const std::string& call) const;

    std::vector<std::string> calls;
    bool initialized = false;
    bool consent = false;
    bool rewardedLoaded = true;
    // With a loaded video: true watches it to the end, false closes it early.
    bool watchToEnd = true;
};

} // namespace eng
