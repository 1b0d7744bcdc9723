#pragma once
// The advert service the game ships with: the game's own adverts, drawn by the
// game. Nothing leaves the device and nothing is tracked.
//  [X] Initialise once; nothing shows before that or while nothing is loaded.
//  [X] Banner strip at the bottom, one at a time.
//  [X] Interstitial card, closed with a big button or the back key.
//  [X] Rewarded video: a short animated clip with a countdown; closing early
//      earns nothing; it is part of the game, so it plays offline and without
//      the service being started.
//  [X] Full-screen adverts cover the game (no input, no game time).
//  [X] Every request and outcome recorded.
#include "engine/AdService.hpp"
#include "engine/Component.hpp"

#include <functional>
#include <memory>

namespace eng {
class Animator;
class Runtime;
class Text;
class RectTransform;
} // namespace eng

class HouseAds;

// The on-screen half, built from the "HouseAds" template among the keep-alive
// objects: it runs the service's clock and carries the close buttons.
class HouseAdsView : public eng::Component {
public:
    eng::GameObject* bannerStrip = nullptr;
    eng::GameObject* interstitial = nullptr;
    eng::GameObject* video = nullptr;
    eng::Text* countdown = nullptr;
    eng::RectTransform* progress = nullptr; // grows to `progressWidth` as the video plays
    float progressWidth = 700;
    eng::Animator* clip = nullptr; // the video's pictures: its default state plays over the video's length

    // The close buttons: the same as the service's closeInterstitial() and closeVideo().
    void CloseInterstitial();
    void CloseVideo();

    // Runs the service's clock; the back key closes what is shown.

    void update() override;
    void onDestroy() override;

    HouseAds* owner = nullptr; // set by the service; cleared when either side goes
};

class HouseAds : public eng::AdService {
public:
    struct Timing {
        float loadSeconds = 0.5f;  // from a request to a loaded advert, unscaled
        float videoSeconds = 5.0f; // length of the rewarded video, unscaled
    };

    // The view is built from the "HouseAds" template when the service is initialised.
    explicit HouseAds(eng::Runtime& runtime) : HouseAds(runtime, Timing{}) {}
    HouseAds(eng::Runtime& runtime, Timing timing);
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // Builds the view and starts loading all three adverts; consent changes
    // nothing here, as nothing is personalised. Later calls do nothing.
    void initialize(bool consent) override;
    void loadBanner() override; // starts loading a banner
    void showBanner() override; // wants the strip shown; it appears once loaded
    void hideBanner() override;
    void showInterstitial() override; // opens a loaded card unless another advert is open
    // Plays the video, calling onSuccess when it ends; while the next one is
    // still loading or another advert is open it calls onFailure at once.
    void showRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    bool fullScreenShown() const override { return interstitialOpen_ || videoOpen_; }

    // State, for the view and for tests.
    bool initialized() const { return initialized_; }
    bool consent() const { return consent_; }
    bool bannerLoaded() const { return banner_.ready(); }
    bool interstitialLoaded() const { return interstitial_.ready(); }
    bool videoLoaded() const;
    bool bannerShown() const { return bannerWanted_ && banner_.ready(); }
    bool interstitialShown() const { return interstitialOpen_; }
    bool videoShown() const { return videoOpen_; }
    float videoSecondsLeft() const { return videoLeft_; }

    // Closes the card and loads the next one.
    void closeInterstitial();
    // Closing before the end earns nothing: neither action is called.
    void closeVideo();

    // Advances loading and the video; the view calls it every frame.
    void tick(float unscaledDelta);

private:
    friend class HouseAdsView;
    struct Slot {
        enum State { Empty, Loading, Ready } state = Empty;
        float wait = 0;
        bool ready() const { return state == Ready; }
    };
    void request(Slot& slot);
    void advance(Slot& slot, float dt);
    void refresh();
    bool buildView();
    void finishVideo();
    void startClip();
    void viewGone();

    eng::Runtime& runtime_;
    Timing timing_;
    HouseAdsView* view_ = nullptr;
    bool initialized_ = false, consent_ = false;
    Slot banner_, interstitial_, video_;
    bool bannerWanted_ = false;
    bool bannerVisible_ = false; // as last drawn, to record when it changes
    bool interstitialOpen_ = false, videoOpen_ = false;
    float videoLeft_ = 0;
    std::function<void()> onSuccess_;
};

// The window backend's ad service.
std::unique_ptr<eng::AdService> makeHouseAds(eng::Runtime& runtime);
