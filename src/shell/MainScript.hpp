#pragma once
#include "core/StoreLink.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <string>
#include <vector>

// The main menu: items slide in one after another, the consent panel on a
// first launch, the links, the exit prompt on the back key.
class MainScript : public eng::Component {
public:
    std::vector<eng::GameObject*> Items;       // animated in order 0 to 5
    std::vector<eng::Vec2> Pos;                // where each item slides to (local)
    eng::GameObject* exit_Panel = nullptr;     // its parent carries its canvas
    eng::GameObject* start_Privacy = nullptr;  // first-launch consent panel
    eng::GameObject* privacy_Policy = nullptr; // in-game privacy text
    std::string rateUsLink;                    // application id; taken from content/config.json when left empty
    const std::string PRIVACY = "PRIVACY";

    static constexpr int kItems = 6;
    static constexpr std::size_t kExitItem = 5; // Items[5], hidden by the parents' corner's choice
    static constexpr float kSlideTime = 0.6f;

    // Slides Items[id] to Pos[id], then the next; after the last, an
    // interstitial when one is due and the device is online.
    void MenuItems(int id);
    // Closes the in-game privacy text.
    void OkButton();
    // true opens the store page to rate the game, false the studio's web page.
    void RateUs(bool isTrue);
    // true shows the in-game privacy text; false opens the privacy web page.
    void PrivacyPolicy(bool isTrue);
    // Accepts the first-launch consent panel: stores consent, starts the ad service once.
    void PrivacyOk();
    // Leaves for build index `scene` through the loading screen, with its advert caption.
    void SceneLoad(int scene);
    // The exit prompt's answer: true quits the game, false closes the prompt.
    void ExitGame(bool is_Active);
    // The menu's exit item: the same prompt as the back key.
    void ShowExitPanel();
    // Shows or hides the Exit item as the parents' corner says.
    void applyExitSetting();

    void awake() override;
    void start() override;
    void update() override;
    void onQuit() override;

private:
    void clickSound(int effect);
    void setExitCanvasLayer(bool top);
    store::LinkConfig links_;
};
