#pragma once
#include "engine/Material.hpp"
#include "levels/DragKit.hpp"

#include <string>
#include <vector>

// Build a gun from parts, spray it part by part, then test it by turning two
// handles that fill two water layers. The same component on the robot object
// (named "Robot") only makes the robot jump when tapped.
class GunMaking : public DragKit {
public:
    GunMaking();

    eng::GameObject* pipe = nullptr;    // "Pipe": child 0 the spray, child 1 the nozzle
    eng::GameObject* handle1 = nullptr; // testing screen: each handle fills its water layer
    eng::GameObject* handle2 = nullptr;
    eng::GameObject* waterLayer1 = nullptr;
    eng::GameObject* waterLayer2 = nullptr;
    std::vector<eng::GameObject*> gun_Equip;      // the loose parts, in building order
    eng::GameObject* gun_Col = nullptr;           // child i is the slot of gun_Equip[i]
    std::vector<eng::GameObject*> coloring_Parts; // the parts to spray, in order; child 0 is the colour
    std::vector<eng::MaterialPtr> colors_Mats;    // spray colours, entry k for part k (k >= 1)
    int counter = 0;                              // index of the last part

    void start() override;

    // A press takes the current part or the pipe, taps the robot or turns a handle.
    void OnTouchBegin() override;
    // Part `obj` over its slot `other` is accepted: it jumps in, and the next of gun_equp is freed.
    void ItemsCollection(eng::GameObject* obj, eng::GameObject* other, const std::vector<eng::GameObject*>& gun_equp);
    // One spray step on whichever of pre_dirts is under the nozzle; after part
    // `counter` (the last index) is coloured, the Next button shows.
    void Cleaning(const std::vector<eng::GameObject*>& pre_dirts, int counter);
    // Bound in the scene (the end of "RobotJump"): the robot can be tapped again.
    void Robot();

    // Read by tests: a water layer is filling, which one, and 1 once the second handle turned.
    bool filling() const { return isGun2; }
    eng::GameObject* fillingLayer() const { return water_Sprite; }
    int gunId() const { return gun_Id; }

protected:
    void focusThings(std::vector<eng::FocusTarget>& out) override;
    void focusPlaces(eng::GameObject* held, std::vector<eng::FocusTarget>& out) override;
    void levelFrame() override;
    void carry(eng::GameObject* item) override;
    bool dropTests(eng::GameObject* item) override;
    void beforeReturn(eng::GameObject* item) override;
    bool missOnReturn(const eng::GameObject* item) const override;
    void setUpScreen(int next) override;
    void beforeLeaving() override;

private:
    void partPlaced(eng::GameObject* part, eng::GameObject* slot, const std::vector<eng::GameObject*>& gun_equp);
    void turnHandle(eng::GameObject* handle, eng::GameObject* layer, bool second);
    void GunTesting1(eng::GameObject* water);
    void GunTesting2(eng::GameObject* water);
    void layerFull(eng::GameObject* water, bool byHeight);
    void playOwnAnimation(const std::string& state);
    void hintBelowColoringPart();
    void giveSprayMaterial(const eng::MaterialPtr& material);

    eng::GameObject* water_Sprite = nullptr;
    bool isGun2 = false;
    int gun_Id = 0;
};
