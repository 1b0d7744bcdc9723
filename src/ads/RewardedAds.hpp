#pragma once
#include "engine/Component.hpp"

#include <string>

// A locked button that a rewarded video unlocks for good. The lock
// (`current_btn`) lies over the button, which its parent carries; the offer
// asks whether to watch, and a failure popup says why no video came. Every
// copy shares one stored key, so one reward unlocks all of them.
class RewardedAds : public eng::Component {
public:
    eng::GameObject* watchVideo_Popup = nullptr; // the offer
    eng::GameObject* nointernet = nullptr;       // the failure popup: its first child holds the two messages
    eng::GameObject* current_btn = nullptr;      // the lock; its parent carries the button it unlocks
    const std::string REWARDED = "REWARDED";

    static constexpr int kReward = 50;
    // "REWARDED50": kReward once a video was watched to the end.
    static std::string rewardKey() { return "REWARDED" + std::to_string(kReward); }

    // Shows the offer (the lock's button).
    void ShowVideoAdPopUp();
    // true closes the offer (its refusal), false the failure popup (its close button).
    void OnNoButtonPressed(bool isTrue);
    // Asks the ad service for a video (the offer's accept button).
    void ShowRewardedAd();
    // The video was watched to the end: unlocks the button and stores the reward.
    void RewardSuccessfull();
    // No video: the failure popup, with the message for the network state now.
    void RewardFailed();

    void start() override;
    // Follows the parents' corner: adverts off opens the button, back on locks it
    // again unless the reward was earned.
    void update() override;

private:
    void unlock();
    void relock();
    void showVideo();
    bool advertsOn_ = true;
};
