#include "ads/HouseAds.hpp"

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
        view_->owner = nullptr;
        runtime_.destroy(view_->gameObject());
    }
}

void HouseAds::initialize(bool consent) {
    if (initialized_) return;
    initialized_ = true;
    consent_ = consent; // house adverts are the same either way: nothing is personalised
    if (!buildView()) return;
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
        view_->owner = this;
        runtime_.awakeTree(*root);
    } catch (const std::exception& e) {
        runtime_.log().error(std::string("HouseAds: adverts are off: ") + e.what());
        view_ = nullptr;
        return false;
    }
    refresh();
    return true;
}

void HouseAds::request(Slot& slot) {
    if (!initialized_ || !view_) return;
    slot.state = Slot::Loading;
    slot.wait = timing_.loadSeconds;
    refresh();
}

void HouseAds::advance(Slot& slot, float dt) {
    if (slot.state != Slot::Loading) return;
    slot.wait -= dt;
    if (slot.wait <= 0) slot.state = Slot::Ready;
}

void HouseAds::loadBanner() { request(banner_); }

void HouseAds::showBanner() {
    if (!initialized_) return;
    bannerWanted_ = true;
    refresh();
}

void HouseAds::hideBanner() {
    bannerWanted_ = false;
    refresh();
}

void HouseAds::showInterstitial() {
    if (!initialized_ || !interstitial_.ready() || interstitialOpen_ || videoOpen_) return;
    interstitial_.state = Slot::Empty;
    interstitialOpen_ = true;
    refresh();
}

void HouseAds::closeInterstitial() {
    if (!interstitialOpen_) return;
    interstitialOpen_ = false;
    request(interstitial_);
    refresh();
}

void HouseAds::showRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) {
    if (!initialized_ || !video_.ready() || videoOpen_ || interstitialOpen_) {
        if (onFailure) onFailure();
        return;
    }
    video_.state = Slot::Empty;
    videoOpen_ = true;
    videoLeft_ = timing_.videoSeconds;
    onSuccess_ = std::move(onSuccess);
    refresh();
}

void HouseAds::closeVideo() {
    if (!videoOpen_) return;
    videoOpen_ = false;
    videoLeft_ = 0;
    onSuccess_ = nullptr;
    request(video_);
    refresh();
}

void HouseAds::finishVideo() {
    // Closed and reloading before the reward runs, so the reward may ask for adverts again.
    auto reward = std::move(onSuccess_);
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
            finishVideo();
            return;
        }
    }
    if (videoOpen_ || wasBanner != banner_.ready()) refresh();
}

void HouseAds::refresh() {
    if (!view_) return;
    auto show = [](eng::GameObject* o, bool on) {
        if (o) o->setActive(on);
    };
    show(view_->bannerStrip, bannerShown());
    show(view_->interstitial, interstitialOpen_);
    show(view_->video, videoOpen_);
    if (videoOpen_) {
        if (view_->countdown) view_->countdown->text = std::to_string(static_cast<int>(std::ceil(videoLeft_)));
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
    if (owner) owner->tick(runtime().time().unscaledDeltaTime());
}

void HouseAdsView::onDestroy() {
    if (owner) owner->view_ = nullptr;
    owner = nullptr;
}

RW_COMPONENT(HouseAdsView) {
    t.field("bannerStrip", &HouseAdsView::bannerStrip)
        .field("interstitial", &HouseAdsView::interstitial)
        .field("video", &HouseAdsView::video)
        .field("countdown", &HouseAdsView::countdown)
        .field("progress", &HouseAdsView::progress)
        .field("progressWidth", &HouseAdsView::progressWidth)
        .method("CloseInterstitial", &HouseAdsView::CloseInterstitial)
        .method("CloseVideo", &HouseAdsView::CloseVideo);
}
