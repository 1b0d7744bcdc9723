#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Time;

// One advert request the game made, or what became of one, in the order they happened.
struct AdRecord {
    long frame = 0;
    std::string call;    // a request, e.g. "showInterstitial"; empty for an outcome
    std::string outcome; // e.g. "interstitial closed"; empty for a request
};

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

    // An interstitial or a video covers the screen: the game then gets no
    // pointer input and its clock stands still.
    virtual bool fullScreenShown() const { return false; }

    // Every request and outcome so far (the oldest go past kMaxRecords).
    const std::vector<AdRecord>& records() const { return records_; }
    static constexpr std::size_t kMaxRecords = 4096;
    // Frames in the records are counted by this clock (the runtime sets it).
    void setClock(const Time* clock) { clock_ = clock; }

protected:
    void recordCall(std::string call);
    void recordOutcome(std::string outcome);

private:
    void record(AdRecord r);
    const Time* clock_ = nullptr;
    std::vector<AdRecord> records_;
};

// Records every call; what is "loaded" is set per test. It shows nothing, so
// only its stand-in video has outcomes.
class RecordingAdService : public AdService {
public:
    void initialize(bool consent) override;
    void loadBanner() override { call("loadBanner"); }
    void showBanner() override { call("showBanner"); }
    void hideBanner() override { call("hideBanner"); }
    void showInterstitial() override { call("showInterstitial"); }
    void showRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) override;

    int count(const std::string& call) const;

    std::vector<std::string> calls; // the requests alone, by name
    bool initialized = false;
    bool consent = false;
    bool rewardedLoaded = true;
    // With a loaded video: true watches it to the end, false closes it early.
    bool watchToEnd = true;

private:
    void call(std::string name);
};

} // namespace eng
