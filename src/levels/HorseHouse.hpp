#pragma once
#include "levels/DragKit.hpp"

// The closing farm scene: it opens with the rate-us prompt, the two arrows pan
// the camera across the farm while held, and the exit buttons (shown by the
// farm's bodies once their bar is full) lead to the menu or the selection.
class HorseHouse : public DragKit {
public:
    HorseHouse();

    eng::GameObject* left = nullptr;  // "Left", with a collider
    eng::GameObject* right = nullptr; // "Right", with a collider
    eng::GameObject* rate_Us = nullptr;
    eng::GameObject* home_Btn = nullptr;  // hidden until the bar completes
    eng::GameObject* reply_Btn = nullptr; // likewise

    static constexpr float kPanSpeed = 2;     // world units a second
    static constexpr float kPanLimit = 6.52f; // camera x either way
    static constexpr float kCameraDepth = -10;

    void start() override;
    void update() override;

    void OnTouchBegin() override;
    void OnTouchEnded() override;
    // Bound to the exit buttons: true to the main menu, false to the selection.
    void SceneLoad(bool isTrue);

    bool leftHeld() const { return isLeft; }
    bool rightHeld() const { return isRight; }

protected:
    void focusThings(std::vector<eng::FocusTarget>& out) override;
    bool touchAllowed() const override;
    void levelFrame() override;

private:
    bool isLeft = false;
    bool isRight = false;
    bool promptSkipped_ = false; // the parents' corner turned rate-us prompts off
};
