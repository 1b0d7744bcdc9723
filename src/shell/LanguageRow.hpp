#pragma once
#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <string>
#include <vector>

namespace eng {
struct SceneTemplate;
}

// The settings popup's language buttons, one per language of
// content/strings/languages.json, made at wake from `buttonTemplate` inside
// `area` (each named by its code, showing the language's own name) and laid
// out in rows: as wide as `buttonSize` allows, narrower and then in more rows
// when there are many, never below 64 canvas units either way. The area keeps
// its top edge and takes the height of its rows, up to `maxHeight`. A press
// switches every text and voice of the game at once and stores the choice;
// the chosen language's button wears `chosenSprite`.
class LanguageRow : public eng::Component {
public:
    eng::GameObject* area = nullptr;                    // the card the buttons sit on
    const eng::SceneTemplate* buttonTemplate = nullptr; // an Image and a Button, with a child "Label" with a Text
    eng::Vec2 buttonSize{200, 84};                      // the largest a button grows
    float gap = 12;                                     // between buttons
    float padding = 20;                                 // between the card's edge and the buttons
    float maxHeight = 300;                              // the card's tallest
    std::string chosenSprite;
    std::string otherSprite;
    std::vector<eng::GameObject*> buttons; // made at wake, in the list's order

    // Smallest side of a button a child can hit.
    static constexpr float kMinButton = 64;

    struct Layout {
        int columns = 0, rows = 0;
        eng::Vec2 button; // each button's size
        float height = 0; // the card's
    };
    // The rows for `count` buttons on a card `width` wide; no columns when
    // they cannot be at least kMinButton in both directions.
    Layout layoutFor(int count, float width) const;

    // Makes, names and lays out the buttons and marks the current one.
    void awake() override;
    // A language button: switches to language `index`.
    void Choose(int index);

private:
    void mark();
    void choose(int index);
};
