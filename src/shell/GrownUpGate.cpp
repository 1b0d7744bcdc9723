/*
 * Holds an action back until four digits are tapped in the order asked. `ask` runs the action at
 * once or hands it to `open`, which keeps it with the requester's object id while the panel is up.
 * `Answer` counts right taps in `step_`; the last closes the panel and runs the action, while a
 * wrong one drops it and sets `waitUntil_`. `update` drops the question when the requester is gone
 * and asks a fresh one when a wait ends. `misses_` and `waitUntil_` outlive a closed panel;
 * `forget` clears the rest.
 */
#include "shell/GrownUpGate.hpp"

#include "core/StoreLink.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kRightClick = 1; // btn_Sound: bright blip
constexpr int kWrongClick = 3; // soft boop, no alarm
} // namespace

GrownUpGate* GrownUpGate::find(eng::Runtime& rt) { return rt.scenes().findComponent<GrownUpGate>(); }

// With no gate, or one that is off, `pass` has already run when this returns. Otherwise it runs
// later from `Answer`, or not at all, so callers must not count on its effects straight after the
// call.
void GrownUpGate::ask(eng::Component& requester, std::function<void()> pass) {
    GrownUpGate* gate = find(requester.runtime());
    if (!gate || !gate->isOn()) {
        pass();
        return;
    }
    gate->open(requester, std::move(pass));
}

void GrownUpGate::awake() {
    if (panel) panel->setActive(false);
}

bool GrownUpGate::isOn() {
    // Read once and kept; a value given through `setOn` beforehand means the config is not read at
    // all.
    if (!on_) on_ = store::grownUpGateOn(runtime());
    return *on_;
}

bool GrownUpGate::isOpen() const { return open_ && panel && panel->activeSelf(); }

float GrownUpGate::waitLeft() const {
    return std::max(0.0f, static_cast<float>(waitUntil_ - runtime().time().unscaledTime()));
}

void GrownUpGate::open(eng::Component& requester, std::function<void()> pass) {
    eng::Runtime& rt = runtime();
    // Opening over an unanswered question replaces its action, which then never runs.
    pass_ = std::move(pass);
    // An id, not a pointer: the object may be destroyed while the panel is up, and the id can
    // still be looked up.
    requester_ = requester.gameObject()->id();
    open_ = true;
    // `waitUntil_` survives closing, so reopening the panel does not shorten a wait.
    waiting_ = waitLeft() > 0;
    if (waiting_) {
        asked_ = {};
        step_ = 0;
        if (question) question->setTextId(waitId);
        if (pad) pad->setActive(false);
        if (waitSign) waitSign->setActive(true);
        showProgress();
    } else {
        newQuestion();
    }
    if (panel) panel->setActive(true);
    if (GameManager* gm = GameManager::Instance(rt)) gm->Speak(titleVoice);
}

void GrownUpGate::newQuestion() {
    // A new question every time: a child who saw the answer once has not learnt it.
    std::array<int, kDigits> digits{};
    for (int i = 0; i < kDigits; ++i) digits[static_cast<std::size_t>(i)] = i;
    // A shuffle stopped after kAsked places, so no digit comes twice. If i = 0 draws j = 7, digits
    // 0 and 7 swap and 7 is asked; the next draw starts at place 1 and cannot meet that 7 again.
    for (int i = 0; i < kAsked; ++i) {
        int j = runtime().random().range(i, kDigits);
        std::swap(digits[static_cast<std::size_t>(i)], digits[static_cast<std::size_t>(j)]);
        asked_[static_cast<std::size_t>(i)] = digits[static_cast<std::size_t>(i)];
    }
    step_ = 0;
    waiting_ = false;
    if (question) {
        // These match the placeholders in the question's text; a larger kAsked needs more names,
        // or the extra entries are null.
        const char* names[kAsked] = {"first", "second", "third", "fourth"};
        std::map<std::string, std::string> args;
        for (int i = 0; i < kAsked; ++i)
            args[names[i]] = numberIdPrefix + std::to_string(asked_[static_cast<std::size_t>(i)]);
        question->setTextId(questionId, std::move(args));
    }
    if (pad) pad->setActive(true);
    if (waitSign) waitSign->setActive(false);
    showProgress();
}

void GrownUpGate::showProgress() {
    for (std::size_t i = 0; i < dots.size(); ++i)
        if (dots[i]) dots[i]->color = static_cast<int>(i) < step_ ? dotDoneColor : dotColor;
    for (std::size_t i = 0; i < dots.size(); ++i)
        if (dots[i]) dots[i]->gameObject()->setActive(!waiting_);
}

void GrownUpGate::Answer(int number) {
    // Taps during a wait are ignored, so they neither count as misses nor lengthen it.
    if (!isOpen() || waiting_) return;
    if (number == asked_[static_cast<std::size_t>(step_)]) {
        ++step_;
        if (step_ < kAsked) {
            showProgress();
            if (GameManager* gm = GameManager::Instance(runtime())) gm->ButtonclickSound(kRightClick);
            return;
        }
        misses_ = 0;
        // Taken out before `shut`, because `forget` clears both members.
        std::function<void()> pass = std::move(pass_);
        const eng::ObjectId requester = requester_;
        shut(kRightClick);
        // The panel is shut first: the action may open another panel or quit.
        if (pass && runtime().findObject(requester)) pass();
        return;
    }
    // Each miss in a row doubles the wait, so tapping at random gets nowhere fast.
    ++misses_;
    // With firstWait 5 and longestWait 60, misses in a row give 5, 10, 20, 40 and then 60 seconds.
    // The exponent stops at 7, so the power stays small however many misses there are.
    float wait = std::min(longestWait, firstWait * std::pow(2.0f, static_cast<float>(std::min(misses_, 8) - 1)));
    waitUntil_ = runtime().time().unscaledTime() + wait;
    shut(kWrongClick);
}

void GrownUpGate::Close() {
    if (isOpen()) shut(kRightClick);
}

void GrownUpGate::forget() {
    open_ = false;
    waiting_ = false;
    asked_ = {};
    step_ = 0;
    pass_ = nullptr;
    requester_ = 0;
    if (panel) panel->setActive(false);
}

void GrownUpGate::shut(int clickSound) {
    forget();
    if (GameManager* gm = GameManager::Instance(runtime())) gm->ButtonclickSound(clickSound);
}

void GrownUpGate::update() {
    if (!isOpen()) return;
    // The scene that asked has gone (a scene change under the panel): the question goes with it.
    if (!runtime().findObject(requester_)) {
        forget();
        return;
    }
    // The held action and requester stay as they are; only the sign gives way to a question.
    if (waiting_ && waitLeft() <= 0) newQuestion();
}

namespace {
// Without a panel `isOpen` stays false, so `Answer` would ignore each tap and a held action could
// never run.
void checkGate(const GrownUpGate& g, eng::LoadContext& ctx, const std::string& path) {
    if (!g.panel) ctx.fail(path + "/panel", "the gate needs its panel");
    if (!g.question) ctx.fail(path + "/question", "the gate needs the text that asks the question");
}
} // namespace

RW_COMPONENT(GrownUpGate) {
    t.field("panel", &GrownUpGate::panel)
        .field("question", &GrownUpGate::question)
        .field("pad", &GrownUpGate::pad)
        .field("waitSign", &GrownUpGate::waitSign)
        .field("dots", &GrownUpGate::dots)
        .field("dotColor", &GrownUpGate::dotColor)
        .field("dotDoneColor", &GrownUpGate::dotDoneColor)
        .field("questionId", &GrownUpGate::questionId)
        .field("waitId", &GrownUpGate::waitId)
        .field("numberIdPrefix", &GrownUpGate::numberIdPrefix)
        .field("firstWait", &GrownUpGate::firstWait)
        .field("longestWait", &GrownUpGate::longestWait)
        .field("titleVoice", &GrownUpGate::titleVoice)
        .method("Answer", &GrownUpGate::Answer)
        .method("Close", &GrownUpGate::Close)
        .check(checkGate);
}
