/*
 * Runs the main menu: its items slide in one after another, and its buttons open panels, pages or
 * scenes. `start` sets up the panels and begins the chain in `MenuItems`, where each finished
 * slide starts the next and the end may show an advert. Web and store pages, consent and quitting
 * go through `GrownUpGate::ask`, so their effects may come long after the press, while the click
 * sounds at once. `update` handles only the back key, giving way to whatever panel is already
 * open.
 */
#include "shell/MainScript.hpp"

#include "core/AdsPlacement.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/GrownUpGate.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/ParentSettings.hpp"

void MainScript::awake() {
    links_ = store::loadLinkConfig(runtime());
    // A link set in the scene wins over the configured one.
    if (rateUsLink.empty()) rateUsLink = links_.applicationId;
}

void MainScript::start() {
    // Any stored value, whatever it is, keeps this panel away.
    if (!runtime().settings().hasKey(PRIVACY) && start_Privacy) start_Privacy->setActive(true);
    applyExitSetting();
    MenuItems(0);
}

void MainScript::applyExitSetting() {
    if (Items.size() > kExitItem && Items[kExitItem]) Items[kExitItem]->setActive(!parents::exitHidden(runtime()));
}

// `start` calls this with 0, and each call handles one item and passes on id + 1. Reaching kItems
// ends the chain and leads to the advert check.
void MainScript::MenuItems(int id) {
    eng::Runtime& rt = runtime();
    if (id < 0) return; // no such item; nothing to chain from
    if (id < kItems) {
        eng::GameObject* item = id < static_cast<int>(Items.size()) ? Items[id] : nullptr;
        if (!item || id >= static_cast<int>(Pos.size())) {
            // Moves on at once, with no slide time spent on the gap. `Items` and `Pos` may both be
            // shorter than kItems.
            MenuItems(id + 1); // a missing item is skipped, the rest still arrive
            return;
        }
        // The menu may be destroyed during a slide, so the callback looks this id up before it
        // touches `this`.
        eng::ObjectId self = gameObject()->id();
        rt.tweens()
            .localMove(item, eng::Vec3(Pos[id]), kSlideTime)
            .setEase(eng::Ease::Linear)
            .onComplete([this, &rt, self, id] {
                if (!rt.findObject(self)) return;
                // The third item has a child that must stay hidden until the slide is over.
                if (id == 2 && Items[2])
                    if (eng::GameObject* extra = Items[2]->child(1)) extra->setActive(true);
                MenuItems(id + 1);
            });
        return;
    }
    // `SceneLoad` clears `is_Ads`, so leaving through it rules this advert out until something
    // sets the flag again.
    if (eng::hasNetwork(rt.app()) && AdsPlacement::is_Ads && parents::advertsOn(rt)) {
        rt.log().info("ok");
        rt.ads().showInterstitial();
    }
}

void MainScript::update() {
    eng::Runtime& rt = runtime();
    if (!rt.input().backReleased()) return;
    // The back key answers the grown-ups' question with "no" before anything else.
    if (GrownUpGate* gate = GrownUpGate::find(rt); gate && gate->isOpen()) {
        gate->Close();
        return;
    }
    // While a privacy panel or the settings are up, the back key does nothing here, so the exit
    // panel cannot open over them.
    if (privacy_Policy && privacy_Policy->activeInHierarchy()) return;
    if (start_Privacy && start_Privacy->activeInHierarchy()) return;
    if (GameManager::is_Setting) return;
    ShowExitPanel();
}

void MainScript::ShowExitPanel() {
    if (exit_Panel) exit_Panel->setActive(true);
    if (GameManager* gm = GameManager::Instance(runtime())) gm->ButtonclickSound(3);
    setExitCanvasLayer(true);
}

void MainScript::onQuit() {
    // LoadingScene loads the banner only when it finds 1 here, and then writes 2 itself.
    runtime().settings().setInt(PRIVACY, 2);
    runtime().log().info("Exit");
}

void MainScript::OkButton() {
    if (privacy_Policy) privacy_Policy->setActive(false);
    clickSound(0);
}

void MainScript::RateUs(bool isTrue) {
    GrownUpGate::ask(*this, [this, isTrue] {
        if (isTrue) store::openStorePage(runtime(), rateUsLink, gameObject());
        else store::openWebPage(runtime(), links_.webPage, gameObject());
    });
    clickSound(0);
}

// True shows the panel inside the game and needs no grown-up. False leaves for the web page, and
// only once the gate lets it through is 1 stored.
void MainScript::PrivacyPolicy(bool isTrue) {
    if (isTrue) {
        if (privacy_Policy) privacy_Policy->setActive(true);
    } else {
        GrownUpGate::ask(*this, [this] {
            store::openWebPage(runtime(), links_.privacyPage, gameObject());
            runtime().settings().setInt(PRIVACY, 1);
        });
    }
    clickSound(1);
}

// The panel stays up until the gate is passed, so closing the question leaves consent unasked and
// the panel still there.
void MainScript::PrivacyOk() {
    // Consent is a grown-up's to give.
    GrownUpGate::ask(*this, [this] {
        eng::Runtime& rt = runtime();
        // The flag is cleared below, so a second pass skips both the stored values and the
        // initialisation and just hides the panel.
        if (GameManager::Ads_Intialize) {
            rt.settings().setInt(PRIVACY, 1);
            rt.settings().setInt("ConsentSet", 1);
            rt.ads().initialize(rt.settings().getInt("ConsentSet") == 1);
            rt.log().info("initialize");
            GameManager::Ads_Intialize = false;
        }
        if (start_Privacy) start_Privacy->setActive(false);
    });
    clickSound(1);
}

// Scene 0 is the loading screen, which fills its bar and then loads `sceneIndex`. Its `start` also
// reads `showAds` to choose between its two texts, so both are set before the load.
void MainScript::SceneLoad(int scene) {
    AdsPlacement::is_Ads = false;
    GameManager::showAds = true;
    LoadingScene::sceneIndex = scene;
    runtime().scenes().loadScene(0);
    clickSound(1);
}

// True asks the gate and then quits, with the exit panel left up meanwhile. False closes the panel
// and puts its canvas back on its usual layer.
void MainScript::ExitGame(bool is_Active) {
    if (is_Active) {
        GrownUpGate::ask(*this, [this] {
            runtime().app().quit();
            runtime().settings().setInt(PRIVACY, 2);
        });
    } else {
        if (exit_Panel) exit_Panel->setActive(false);
        setExitCanvasLayer(false);
    }
    clickSound(1);
}

void MainScript::clickSound(int effect) {
    GameManager* gm = GameManager::Instance(runtime());
    if (!gm) return;
    eng::GameObject* pressed = runtime().ui().selectedObject();
    // The sound comes from the pressed object, or from the menu's own object when nothing is
    // selected.
    gm->ButtonSound(4, effect, eng::worldPositionOf(pressed ? *pressed : *gameObject()));
}

// Changes the layer of the whole canvas that holds the panel, so whatever else is on that canvas
// moves with it. Each call with true needs a later one with false, as `ShowExitPanel` and
// `ExitGame` do between them.
void MainScript::setExitCanvasLayer(bool top) {
    if (!exit_Panel) return;
    eng::GameObject* holder = exit_Panel->parent() ? exit_Panel->parent() : exit_Panel;
    if (eng::Canvas* c = eng::canvasOf(*holder))
        c->sortingLayer = top ? eng::SortingLayer::Top : eng::SortingLayer::Mold;
}

RW_COMPONENT(MainScript) {
    t.field("Items", &MainScript::Items)
        .field("Pos", &MainScript::Pos)
        .field("exit_Panel", &MainScript::exit_Panel)
        .field("start_Privacy", &MainScript::start_Privacy)
        .field("privacy_Policy", &MainScript::privacy_Policy)
        .field("rateUsLink", &MainScript::rateUsLink)
        .method("MenuItems", &MainScript::MenuItems)
        .method("OkButton", &MainScript::OkButton)
        .method("RateUs", &MainScript::RateUs)
        .method("PrivacyPolicy", &MainScript::PrivacyPolicy)
        .method("PrivacyOk", &MainScript::PrivacyOk)
        .method("SceneLoad", &MainScript::SceneLoad)
        .method("ExitGame", &MainScript::ExitGame)
        .method("ShowExitPanel", &MainScript::ShowExitPanel);
}
