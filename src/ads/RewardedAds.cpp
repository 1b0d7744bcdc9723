#include "ads/RewardedAds.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/GrownUpGate.hpp"
#include "shell/ParentSettings.hpp"

namespace {

void setActive(eng::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

// The component again, if its object is still alive when the ad service calls back.
RewardedAds* stillHere(eng::Runtime& rt, eng::ObjectId id) {
    eng::GameObject* o = rt.findObject(id);
    return o ? o->getComponent<RewardedAds>() : nullptr;
}

} // namespace

void RewardedAds::start() {
    if (runtime().settings().getInt(rewardKey()) == kReward) unlock();
    advertsOn_ = parents::advertsOn(runtime());
    // Without adverts there is no video to watch: the button is open, and the stored reward is left as it is.
    if (!advertsOn_) unlock();
}

void RewardedAds::update() {
    const bool on = parents::advertsOn(runtime());
    if (on == advertsOn_) return;
    advertsOn_ = on;
    if (!on) unlock();
    else if (runtime().settings().getInt(rewardKey()) != kReward) relock();
}

void RewardedAds::relock() {
    setActive(current_btn, true);
    eng::GameObject* target = current_btn ? current_btn->parent() : nullptr;
    if (auto* button = target ? target->getComponent<eng::Button>() : nullptr) button->interactable = false;
}

void RewardedAds::unlock() {
    setActive(current_btn, false);
    eng::GameObject* target = current_btn ? current_btn->parent() : nullptr;
    if (auto* button = target ? target->getComponent<eng::Button>() : nullptr) button->interactable = true;
}

void RewardedAds::ShowVideoAdPopUp() { setActive(watchVideo_Popup, true); }

void RewardedAds::OnNoButtonPressed(bool isTrue) { setActive(isTrue ? watchVideo_Popup : nointernet, false); }

void RewardedAds::ShowRewardedAd() {
    // Watching is a grown-up's choice: the offer stays up until one answers.
    GrownUpGate::ask(*this, [this] { showVideo(); });
}

void RewardedAds::showVideo() {
    eng::Runtime& rt = runtime();
    const eng::ObjectId self = gameObject()->id();
    // The service may call back after this scene has gone: a video watched to
    // the end still earns its reward then.
    rt.ads().showRewardedVideo(
        [&rt, self] {
            if (RewardedAds* r = stillHere(rt, self)) {
                r->RewardSuccessfull();
            } else {
                rt.log().info("Successful");
                rt.settings().setInt(rewardKey(), kReward);
            }
        },
        [&rt, self] {
            if (RewardedAds* r = stillHere(rt, self)) r->RewardFailed();
        });
}

void RewardedAds::RewardSuccessfull() {
    runtime().log().info("Successful");
    setActive(watchVideo_Popup, false);
    unlock();
    runtime().settings().setInt(rewardKey(), kReward);
}

void RewardedAds::RewardFailed() {
    eng::Runtime& rt = runtime();
    rt.log().info("Fail");
    setActive(watchVideo_Popup, false);
    setActive(nointernet, true);
    eng::GameObject* messages = nointernet ? nointernet->child(0) : nullptr;
    if (!messages) return;
    const bool online = eng::hasNetwork(rt.app());
    setActive(messages->child(1), online);
    setActive(messages->child(0), !online);
}

RW_COMPONENT(RewardedAds) {
    t.field("watchVideo_Popup", &RewardedAds::watchVideo_Popup)
        .field("nointernet", &RewardedAds::nointernet)
        .field("current_btn", &RewardedAds::current_btn)
        .method("ShowVideoAdPopUp", &RewardedAds::ShowVideoAdPopUp)
        .method("OnNoButtonPressed", &RewardedAds::OnNoButtonPressed)
        .method("ShowRewardedAd", &RewardedAds::ShowRewardedAd)
        .method("RewardSuccessfull", &RewardedAds::RewardSuccessfull)
        .method("RewardFailed", &RewardedAds::RewardFailed);
}
