#include "shell/LanguageRow.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Sprite.hpp"
#include "engine/Strings.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/GrownUpGate.hpp"

void LanguageRow::awake() {
    const auto& languages = runtime().strings().languages();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        eng::GameObject* b = buttons[i];
        if (!b) continue;
        b->setActive(i < languages.size());
        eng::GameObject* label = b->findChild("Label");
        if (auto* text = label ? label->getComponent<eng::Text>() : nullptr; text && i < languages.size())
            text->text = languages[i].name;
    }
    if (languages.size() > buttons.size())
        runtime().log().warning("LanguageRow: " + std::to_string(languages.size()) + " languages but " +
                                    std::to_string(buttons.size()) + " buttons; the last ones cannot be chosen",
                                gameObject());
    mark();
}

void LanguageRow::mark() {
    int current = runtime().strings().current();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (auto* image = buttons[i] ? buttons[i]->getComponent<eng::Image>() : nullptr)
            image->sprite = static_cast<int>(i) == current ? chosenSprite : otherSprite;
}

void LanguageRow::Choose(int index) {
    // The language is a grown-up's choice: a child's tap must not switch it (and store it).
    GrownUpGate::ask(*this, [this, index] { choose(index); });
}

void LanguageRow::choose(int index) {
    eng::Runtime& rt = runtime();
    if (!eng::switchLanguage(rt, index)) {
        rt.log().error("LanguageRow: no language " + std::to_string(index), gameObject());
        return;
    }
    mark();
    if (GameManager* gm = GameManager::Instance(rt)) {
        eng::GameObject* pressed = rt.ui().selectedObject();
        gm->ButtonSound(1, 0, pressed ? eng::worldPositionOf(*pressed) : eng::Vec3{});
    }
}

RW_COMPONENT(LanguageRow) {
    t.field("buttons", &LanguageRow::buttons)
        .custom("chosenSprite", [](LanguageRow& r, const eng::Json& j, eng::LoadContext& ctx, const std::string& p) {
            eng::readArtName(r.chosenSprite, j, ctx, p);
        })
        .custom("otherSprite", [](LanguageRow& r, const eng::Json& j, eng::LoadContext& ctx, const std::string& p) {
            eng::readArtName(r.otherSprite, j, ctx, p);
        })
        .method("Choose", &LanguageRow::Choose);
}
