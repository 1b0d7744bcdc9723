#include "ads/RateUsScript.hpp"

#include "core/StoreLink.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "core/GameController.hpp"
#include "shell/GameManager.hpp"
#include "shell/GrownUpGate.hpp"
#include "shell/ParentSettings.hpp"

#include <functional>

namespace {
constexpr eng::Color kDimmed{0, 0, 0, 0.5f};
constexpr eng::Color kClear{1, 1, 1, 0};

// The tween dies with the image's object, so the image outlives every step.
void fade(eng::Runtime& rt, eng::Image* image, eng::Color to, std::function<void()> done = {}) {
    eng::Tween& t = rt.tweens().color(
        image->gameObject(), [image] { return image->color; }, [image](eng::Color c) { image->color = c; }, to,
        RateUsScript::kFadeTime);
    if (done) t.onComplete(std::move(done));
}
} // namespace

void RateUsScript::start() {
    if (!isCounterBased) return;
    if (iterationCounter == 1) ShowRateUsPopUp();
    --iterationCounter;
    if (iterationCounter <= 0) iterationCounter = afterHowMuchIteration;
}

void RateUsScript::ShowRateUsPopUp() {
    eng::Runtime& rt = runtime();
    if (rt.settings().getInt(kRatedKey) != 0 || !eng::hasNetwork(rt.app())) return;
    if (!parents::rateUsOn(rt)) return;
    blackTexture->raycastTarget = true;
    eng::ObjectId self = gameObject()->id();
    // On scaled time: asked for while time stands still, the prompt never comes.
    fade(rt, blackTexture, kDimmed, [this, &rt, self] {
        if (!rt.findObject(self)) return;
        rateUsPopUp->setActive(true);
        rt.time().timeScale = 0;
    });
}

void RateUsScript::HideRateUs() {
    GameController::isRate_US = true;
    blackTexture->raycastTarget = false;
    // A dimming still under way would open the window again, with time stopped, after the answer.
    runtime().tweens().killTarget(blackTexture->gameObject());
    fade(runtime(), blackTexture, kClear);
    rateUsCanvas->setActive(false);
    rateUsPopUp->setActive(false);
}

void RateUsScript::rateUsButton() {
    // Where the child pressed: the gate's own buttons are pressed by the time it lets the answer through.
    const eng::Vec3 at = pressedAt();
    // The prompt stays up, time stopped, until a grown-up has answered.
    GrownUpGate::ask(*this, [this, at] {
        eng::Runtime& rt = runtime();
        rt.time().timeScale = 1;
        // Stored first: the store may take the player away from the game for good.
        rt.settings().setInt(kRatedKey, 1);
        if (rateUsLink.empty()) rateUsLink = store::loadLinkConfig(rt).applicationId;
        store::openStorePage(rt, rateUsLink, gameObject());
        answered(4, 1, at);
    });
}

void RateUsScript::WillRateUsLaterButton() {
    runtime().time().timeScale = 1;
    answered(0, 0, pressedAt());
}

eng::Vec3 RateUsScript::pressedAt() {
    eng::GameObject* pressed = runtime().ui().selectedObject();
    return pressed ? eng::worldPositionOf(*pressed) : eng::worldPositionOf(*gameObject());
}

void RateUsScript::answered(int sound, int effect, eng::Vec3 at) {
    eng::Runtime& rt = runtime();
    HideRateUs();
    if (GameManager* gm = GameManager::Instance(rt)) gm->ButtonSound(sound, effect, at);
}

namespace {
void checkRateUs(const RateUsScript& r, eng::LoadContext& ctx, const std::string& path) {
    if (!r.blackTexture) ctx.fail(path + "/blackTexture", "the prompt needs its dimming image");
    if (!r.rateUsCanvas) ctx.fail(path + "/rateUsCanvas", "the prompt needs its canvas object");
    if (!r.rateUsPopUp) ctx.fail(path + "/rateUsPopUp", "the prompt needs its window");
}
} // namespace

RW_COMPONENT(RateUsScript) {
    t.field("rateUsLink", &RateUsScript::rateUsLink)
        .field("blackTexture", &RateUsScript::blackTexture)
        .field("rateUsCanvas", &RateUsScript::rateUsCanvas)
        .field("rateUsPopUp", &RateUsScript::rateUsPopUp)
        .field("isCounterBased", &RateUsScript::isCounterBased)
        .field("afterHowMuchIteration", &RateUsScript::afterHowMuchIteration)
        .method("ShowRateUsPopUp", &RateUsScript::ShowRateUsPopUp)
        .method("rateUsButton", &RateUsScript::rateUsButton)
        .method("WillRateUsLaterButton", &RateUsScript::WillRateUsLaterButton)
        .check(checkRateUs);
}
