/*
 * Keeps a bounded log of advert requests and their outcomes, stamped with the frame, and supplies
 * a service that records its calls and answers a video request from its flags without showing
 * anything.
 */
#include "engine/AdService.hpp"

#include "engine/Time.hpp"

#include <algorithm>

namespace eng {

void AdService::recordCall(std::string call) { record({0, std::move(call), {}}); }

void AdService::recordOutcome(std::string outcome) { record({0, {}, std::move(outcome)}); }

// Dropping half at once, 2048 of 4096, spreads the cost of shifting the rest over many records.
void AdService::record(AdRecord r) {
    // A long session keeps the latest, not all of them.
    if (records_.size() >= kMaxRecords) records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    r.frame = clock_ ? clock_->frameCount() : 0;
    records_.push_back(std::move(r));
}

void RecordingAdService::call(std::string name) {
    // Copied here first, because the next line moves the name away.
    recordCall(name);
    calls.push_back(std::move(name));
}

void RecordingAdService::initialize(bool withConsent) {
    call(withConsent ? "initialize(consent)" : "initialize(no consent)");
    // A repeated call is recorded but leaves the first consent in place.
    if (initialized) return;
    initialized = true;
    consent = withConsent;
}

void RecordingAdService::showRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure) {
    call("showRewardedVideo");
    if (!rewardedLoaded) {
        recordOutcome("rewarded video not loaded");
        if (onFailure) onFailure();
    } else if (watchToEnd) {
        recordOutcome("rewarded video watched to the end");
        if (onSuccess) onSuccess();
    } else {
        recordOutcome("rewarded video closed early");
    }
}

int RecordingAdService::count(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

} // namespace eng
