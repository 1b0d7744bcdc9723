#include "shell/GrownUpGate.hpp"

#include "core/StoreLink.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"

namespace {
constexpr int kRightClick = 1; // btn_Sound: bright blip
constexpr int kWrongClick = 3; // soft boop, no alarm
} // namespace

GrownUpGate* GrownUpGate::find(eng::Runtime& rt) { return rt.scenes().findComponent<GrownUpGate>(); }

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
    if (!on_) on_ = store::grownUpGateOn(runtime());
    return *on_;
}

bool GrownUpGate::isOpen() const { return panel && panel->activeSelf() && number_ != 0; }

void GrownUpGate::open(eng::Component& requester, std::function<void()> pass) {
    eng::Runtime& rt = runtime();
    // A new question every time: a child who saw the answer once has not learnt it.
    number_ = rt.random().range(1, kNumbers + 1);
    pass_ = std::move(pass);
    requester_ = requester.gameObject()->id();
    if (question) question->setTextId(questionId, {{"number", numberIdPrefix + std::to_string(number_)}});
    if (panel) panel->setActive(true);
    if (GameManager* gm = GameManager::Instance(rt)) gm->Speak(titleVoice);
}

void GrownUpGate::Answer(int number) {
    if (!isOpen()) return;
    const bool right = number == number_;
    std::function<void()> pass = std::move(pass_);
    const eng::ObjectId requester = requester_;
    shut(right ? kRightClick : kWrongClick);
    // The panel is shut first: the action may open another panel or quit.
    if (right && pass && runtime().findObject(requester)) pass();
}

void GrownUpGate::Close() {
    if (isOpen()) shut(kRightClick);
}

void GrownUpGate::shut(int clickSound) {
    number_ = 0;
    pass_ = nullptr;
    requester_ = 0;
    if (panel) panel->setActive(false);
    if (GameManager* gm = GameManager::Instance(runtime())) gm->ButtonclickSound(clickSound);
}

void GrownUpGate::update() {
    // The scene that asked has gone (a scene change under the panel): the question goes with it.
    if (isOpen() && !runtime().findObject(requester_)) {
        number_ = 0;
        pass_ = nullptr;
        requester_ = 0;
        panel->setActive(false);
    }
}

namespace {
void checkGate(const GrownUpGate& g, eng::LoadContext& ctx, const std::string& path) {
    if (!g.panel) ctx.fail(path + "/panel", "the gate needs its panel");
    if (!g.question) ctx.fail(path + "/question", "the gate needs the text that asks the question");
}
} // namespace

RW_COMPONENT(GrownUpGate) {
    t.field("panel", &GrownUpGate::panel)
        .field("question", &GrownUpGate::question)
        .field("questionId", &GrownUpGate::questionId)
        .field("numberIdPrefix", &GrownUpGate::numberIdPrefix)
        .field("titleVoice", &GrownUpGate::titleVoice)
        .method("Answer", &GrownUpGate::Answer)
        .method("Close", &GrownUpGate::Close)
        .check(checkGate);
}
