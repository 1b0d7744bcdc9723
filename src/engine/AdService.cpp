#include "engine/AdService.hpp"

#include <algorithm>

namespace eng {

void RecordingAdService::initialize(bool withConsent) {
    calls.push_back(withConsent ? "initialize(consent)" : "initialize(no consent)");
    if (initialized) return;
    initialized = true;
    consent = withConsent;
}

void RecordingAdService::showRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) {
    calls.push_back("showRewardedVideo");
    if (!rewardedLoaded) {
        if (onFailure) onFailure();
    } else if (watchToEnd) {
        if (onSuccess) onSuccess();
    }
}

int RecordingAdService::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

} // namespace eng
