/*
 * Plays the game's own adverts with no network behind them: loading is a countdown and the video
 * is a clip from the template. A slot goes to Loading in request() and to Ready in tick(); opening
 * a card or a video empties its slot, and closing it asks for the next one. The view's update()
 * drives tick(), so without a view nothing loads or plays. Methods change the slots and open flags
 * first and then call refresh(), which draws the screen from them.
 */
#include "ads/HouseAds.hpp"

#include "engine/Animation.hpp"
#include "engine/AppServices.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Ui.hpp"

#include <cmath>

HouseAds::HouseAds(eng::Runtime& runtime, Timing timing) : runtime_(runtime), timing_(timing) {}

HouseAds::~HouseAds() {
    // The runtime retires its objects before it drops its services, so a view
    // still here means the service was swapped out of a live runtime.
    if (view_) {
        // Cleared before the destroy, so that the view's onDestroy() and any later update() find
        // no owner and do not call into a service that is gone.
        view_->owner = nullptr;
        runtime_.destroy(view_->gameObject());
    }
}

void HouseAds::initialize(bool consent) {
    recordCall(consent ? "initialize(consent)" : "initialize(no consent)");
    if (initialized_) return;
    initialized_ = true;
    consent_ = consent; // house adverts are the same either way: nothing is personalised
    // A video played before the start may have built the view already. If building fails, the
    // service still counts as initialized: later calls do not try again, and request() does
    // nothing without a view.
    if (!view_ && !buildView()) {
        recordOutcome("adverts off");
        return;
    }
    recordOutcome("initialized");
    request(interstitial_);
    request(banner_);
    request(video_);
}

bool HouseAds::buildView() {
    try {
        auto object = eng::SceneLoader::instantiate(runtime_, runtime_.scenes().sceneTemplate("HouseAds"));
        eng::GameObject* root = runtime_.scenes().keepAlive().adoptRoot(std::move(object));
        view_ = root->getComponent<HouseAdsView>();
        if (!view_) {
            runtime_.log().error("HouseAds: the template has no HouseAdsView; adverts are off");
            runtime_.destroy(root);
            return false;
        }
        // Set before the tree wakes, because the view's update() and close buttons do nothing
        // without an owner.
        view_->owner = this;
        runtime_.awakeTree(*root);
    } catch (const std::exception& e) {
        runtime_.log().error(std::string("HouseAds: adverts are off: ") + e.what());
        // A throw from awakeTree() comes after view_ was set; null is what the other methods take
        // to mean that adverts are off.
        view_ = nullptr;
        return false;
    }
    // Nothing is open or loaded yet, so this hides all three parts, whichever of them the template
    // left active.
    refresh();
    return true;
}

void HouseAds::request(Slot& slot) {
    // The video is on the device: it loads without the service being started.
    if (!view_ || (!initialized_ && &slot != &video_)) return;
    // This holds for a Ready slot too: loadBanner() on a visible strip takes it down until the new
    // wait has run out.
    slot.state = Slot::Loading;
    slot.wait = timing_.loadSeconds;
    refresh();
}

void HouseAds::advance(Slot& slot, float dt) {
    if (slot.state != Slot::Loading) return;
    // With a wait of 0.5 and frames of 0.2 s the slot goes 0.3, 0.1, -0.1 and is Ready on the
    // third tick.
    slot.wait -= dt;
    if (slot.wait <= 0) slot.state = Slot::Ready;
}

bool HouseAds::videoLoaded() const { return video_.ready(); }

void HouseAds::loadBanner() {
    recordCall("loadBanner");
    request(banner_);
}

void HouseAds::showBanner() {
    recordCall("showBanner");
    if (!initialized_) return;
    bannerWanted_ = true;
    refresh();
}

void HouseAds::hideBanner() {
    recordCall("hideBanner");
    bannerWanted_ = false;
    refresh();
}

void HouseAds::showInterstitial() {
    recordCall("showInterstitial");
    if (interstitialOpen_ || videoOpen_) {
        recordOutcome("interstitial not shown (another advert is open)");
        return;
    }
    if (!initialized_ || !interstitial_.ready()) {
        recordOutcome("interstitial not loaded");
        return;
    }
    // A loaded card is good for one showing; closeInterstitial() asks for the next.
    interstitial_.state = Slot::Empty;
    interstitialOpen_ = true;
    recordOutcome("interstitial shown");
    refresh();
}

void HouseAds::closeInterstitial() {
    if (!interstitialOpen_) return;
    interstitialOpen_ = false;
    recordOutcome("interstitial closed");
    request(interstitial_);
    refresh();
}

void HouseAds::showRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) {
    recordCall("showRewardedVideo");
    // The video is a clip inside the game: it plays offline too, and on a launch
    // without a network, when the service was never started.
    if (!initialized_ && !view_ && buildView()) video_.state = Slot::Ready;
    const char* refused = nullptr;
    if (videoOpen_ || interstitialOpen_) refused = "rewarded video not shown (another advert is open)";
    else if (!view_ || !video_.ready()) refused = "rewarded video not loaded";
    if (refused) {
        recordOutcome(refused);
        if (onFailure) onFailure();
        return;
    }
    video_.state = Slot::Empty;
    videoOpen_ = true;
    videoLeft_ = timing_.videoSeconds;
    onSuccess_ = std::move(onSuccess);
    recordOutcome("rewarded video shown");
    refresh();
    startClip();
}

void HouseAds::startClip() {
    if (!view_ || !view_->clip || view_->clip->defaultState.empty()) return;
    eng::Animator& clip = *view_->clip;
    // The clip is drawn for any length: it is stretched over the video's.
    const eng::AnimState* state = clip.findState(clip.defaultState);
    // A clip of 2 s in a video of 5 s gets speed 0.4 and so ends with the countdown. A zero length
    // on either side leaves the speed as it was.
    if (state && state->length > 0 && timing_.videoSeconds > 0) clip.speed = state->length / timing_.videoSeconds;
    clip.play(clip.defaultState);
}

void HouseAds::closeVideo() {
    if (!videoOpen_) return;
    videoOpen_ = false;
    videoLeft_ = 0;
    onSuccess_ = nullptr;
    recordOutcome("rewarded video closed early");
    request(video_);
    refresh();
}

void HouseAds::finishVideo() {
    recordOutcome("rewarded video watched to the end");
    // Closed and reloading before the reward runs, so the reward may ask for adverts again.
    auto reward = std::move(onSuccess_);
    // A moved-from std::function may still hold something, so it is emptied by hand. A reward that
    // asks for another video straight away finds the slot Loading and is refused.
    onSuccess_ = nullptr;
    videoOpen_ = false;
    videoLeft_ = 0;
    request(video_);
    refresh();
    if (reward) reward();
}

void HouseAds::tick(float dt) {
    bool wasBanner = banner_.ready();
    advance(banner_, dt);
    advance(interstitial_, dt);
    advance(video_, dt);
    if (videoOpen_) {
        videoLeft_ -= dt;
        if (videoLeft_ <= 0) {
            // The reward runs last in here and may change anything, so tick() returns without
            // touching its state again; the screen was refreshed before the reward.
            finishVideo();
            return;
        }
    }
    // An open video needs its countdown redrawn on each tick; otherwise only a banner that has
    // just loaded can change the picture.
    if (videoOpen_ || wasBanner != banner_.ready()) refresh();
}

void HouseAds::refresh() {
    if (!view_) return;
    auto show = [](eng::GameObject* o, bool on) {
        if (o) o->setActive(on);
    };
    // Compared with what was last drawn, so that repeated refreshes record one outcome for each
    // change.
    if (bannerShown() != bannerVisible_) {
        bannerVisible_ = bannerShown();
        recordOutcome(bannerVisible_ ? "banner shown" : "banner hidden");
    }
    show(view_->bannerStrip, bannerShown());
    show(view_->interstitial, interstitialOpen_);
    show(view_->video, videoOpen_);
    if (videoOpen_) {
        // Rounded up: 4.2 s left reads 5 and 0.3 s left reads 1, so the count does not reach 0
        // while the clip still runs.
        if (view_->countdown) view_->countdown->text = std::to_string(static_cast<int>(std::ceil(videoLeft_)));
        // With a width of 700 and 2 of 5 s left the bar is 700 * (1 - 0.4) = 420 wide.
        if (view_->progress && timing_.videoSeconds > 0)
            view_->progress->sizeDelta.x = view_->progressWidth * (1 - videoLeft_ / timing_.videoSeconds);
    }
}

std::unique_ptr<eng::AdService> makeHouseAds(eng::Runtime& runtime) { return std::make_unique<HouseAds>(runtime); }

void HouseAdsView::CloseInterstitial() {
    if (owner) owner->closeInterstitial();
}

void HouseAdsView::CloseVideo() {
    if (owner) owner->closeVideo();
}

void HouseAdsView::update() {
    if (!owner) return;
    // As on a phone, the back key closes what covers the game.
    if (runtime().input().backSwallowed()) {
        // Both can be called blindly: at most one advert is open, and closing one that is not open
        // does nothing. This comes before the tick, so a video closed on its last frame earns
        // nothing.
        owner->closeInterstitial();
        owner->closeVideo();
    }
    // Unscaled, because loading and the video must go on while the game's own time stands still.
    if (owner) owner->tick(runtime().time().unscaledDeltaTime());
}

void HouseAdsView::onDestroy() {
    if (owner) owner->viewGone();
    owner = nullptr;
}

// Reached from the view's onDestroy(). Unlike closeVideo() it asks for no new advert, since
// nothing would be left to count the wait down.
void HouseAds::viewGone() {
    // Nothing is left to close an open advert with: it must not cover the game for good.
    view_ = nullptr;
    if (interstitialOpen_) recordOutcome("interstitial closed");
    if (videoOpen_) recordOutcome("rewarded video closed early");
    interstitialOpen_ = videoOpen_ = false;
    videoLeft_ = 0;
    onSuccess_ = nullptr;
}

RW_COMPONENT(HouseAdsView) {
    // The owner is left out on purpose of this list: the service sets it in buildView().
    t.field("bannerStrip", &HouseAdsView::bannerStrip)
        .field("interstitial", &HouseAdsView::interstitial)
        .field("video", &HouseAdsView::video)
        .field("countdown", &HouseAdsView::countdown)
        .field("progress", &HouseAdsView::progress)
        .field("progressWidth", &HouseAdsView::progressWidth)
        .field("clip", &HouseAdsView::clip)
        .method("CloseInterstitial", &HouseAdsView::CloseInterstitial)
        .method("CloseVideo", &HouseAdsView::CloseVideo);
}
