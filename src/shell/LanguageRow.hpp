#pragma once
#include "engine/Component.hpp"

#include <string>
#include <vector>

// The settings popup's language buttons: button i speaks language i of
// content/strings/languages.json and shows its own name in its own script.
// A press switches every text and voice of the game at once and stores the
// choice; the chosen language's button wears `chosenSprite`.
class LanguageRow : public eng::Component {
public:
    std::vector<eng::GameObject*> buttons; // each with an Image and a child "Label" with a Text
    std::string chosenSprite;
    std::string otherSprite;

    // Names the buttons, hides those without a language, marks the current one.
    void awake() override;
    // A language button: switches to language `index`.
    void Choose(int index);

private:
    void mark();
    void choose(int index);
};
