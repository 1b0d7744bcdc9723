/*
 * Builds one button per language, fits them to the card and lets a press switch the language.
 * `awake` asks `layoutFor` for a grid, resizes the card, makes the buttons and binds each to
 * `Choose` with its index. `Choose` passes through the grown-up gate to `choose`, which does the
 * switch and calls `mark` to move the chosen sprite. One index serves throughout: the place in the
 * language list is also the place in `buttons` and the argument of `Choose`.
 */
#include "shell/LanguageRow.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Sprite.hpp"
#include "engine/Strings.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/GrownUpGate.hpp"

#include <algorithm>
#include <cmath>

LanguageRow::Layout LanguageRow::layoutFor(int count, float width) const {
    Layout best;
    if (count <= 0) return best;
    // n buttons of width w need n * w + (n - 1) * gap, hence the extra `gap` on both sides of the
    // division below.
    const float inner = width - 2 * padding, innerHigh = maxHeight - 2 * padding;
    // As many full-width columns as fit; more (narrower) columns only when the
    // rows would grow too low.
    int fullWidth = std::max(1, static_cast<int>(std::floor((inner + gap) / (buttonSize.x + gap))));
    // With the default sizes, a card 700 wide and 12 languages, 3 columns fit at full width, but
    // their 4 rows would be 56 high, under kMinButton. 4 columns give 3 rows of buttons 156 wide
    // and about 78.7 high, and that is taken.
    for (int columns = std::min(count, fullWidth); columns <= count; ++columns) {
        // Rounded up: 7 buttons in 3 columns need 3 rows.
        int rows = (count + columns - 1) / columns;
        float w = std::min(buttonSize.x, (inner - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns));
        float h = std::min(buttonSize.y, (innerHigh - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows));
        if (w < kMinButton) break; // narrower only gets worse
        // More columns can mean fewer and so taller rows, so the search goes on.
        if (h < kMinButton) continue;
        best.columns = columns, best.rows = rows, best.button = {w, h};
        best.height = static_cast<float>(rows) * h + gap * static_cast<float>(rows - 1) + 2 * padding;
        return best;
    }
    return best;
}

void LanguageRow::awake() {
    eng::Runtime& rt = runtime();
    const auto& languages = rt.strings().languages();
    auto* card = area ? area->getComponent<eng::RectTransform>() : nullptr;
    if (!card || !buttonTemplate) {
        rt.log().error("LanguageRow: needs an area with a RectTransform and a buttonTemplate", gameObject());
        return;
    }
    // Both names must match the registration at the end of this file.
    const eng::MethodInfo* choose = &eng::Registry::instance().find("LanguageRow")->methods.at("Choose");
    int count = static_cast<int>(languages.size());
    Layout layout = layoutFor(count, card->sizeDelta.x);
    // An empty list lands here too, and then no button is made. Otherwise all buttons go in one
    // row of the smallest size, which may be wider than the card, and the card keeps its height.
    if (layout.columns == 0) {
        rt.log().error("LanguageRow: " + std::to_string(count) + " languages do not fit the card at " +
                           std::to_string(static_cast<int>(kMinButton)) + " units a button",
                       gameObject());
        layout.columns = std::max(1, count), layout.rows = 1, layout.button = {kMinButton, kMinButton};
        layout.height = card->sizeDelta.y;
    }
    // The card keeps its top edge and takes its rows' height.
    float top = area->localPosition.y + card->sizeDelta.y * (1 - card->pivot.y);
    card->sizeDelta.y = layout.height;
    // With the pivot at 0.5, a card at y 0 and 300 high has its top at 150; shrunk to 200 it moves
    // to y 50, and the top is still 150.
    area->localPosition.y = top - layout.height * (1 - card->pivot.y);
    const float stepX = layout.button.x + gap, stepY = layout.button.y + gap;
    // Measured from the card's middle, upwards. Two rows of 84 with gap 12 and padding 20 make a
    // card 220 high: the first row is at 110 - 20 - 42 = 48, the second 96 lower at -48.
    const float firstY = layout.height / 2 - padding - layout.button.y / 2;
    for (eng::GameObject* old : buttons)
        if (old) rt.destroy(old);
    buttons.clear();
    for (int i = 0; i < count; ++i) {
        int row = i / layout.columns, column = i % layout.columns;
        // A short last row sits in the middle.
        int inRow = std::min(layout.columns, count - row * layout.columns);
        eng::GameObject* b = rt.scenes().instantiate(*buttonTemplate);
        b->name = languages[static_cast<std::size_t>(i)].code;
        b->setParent(area);
        if (auto* r = b->getComponent<eng::RectTransform>()) {
            r->sizeDelta = layout.button;
            // Columns are counted from the row's middle: three buttons sit at -1, 0 and 1 steps,
            // two at -0.5 and 0.5.
            r->setAnchoredPosition({(static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * stepX,
                                    firstY - static_cast<float>(row) * stepY});
        }
        if (auto* button = b->getComponent<eng::Button>()) button->onClick = {eng::MethodBinding{this, choose, i}};
        eng::GameObject* label = b->findChild("Label");
        if (auto* text = label ? label->getComponent<eng::Text>() : nullptr)
            text->text = languages[static_cast<std::size_t>(i)].name;
        // Added in list order, which `mark` relies on to match a button to the current language.
        buttons.push_back(b);
    }
    mark();
}

void LanguageRow::mark() {
    int current = runtime().strings().current();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (auto* image = buttons[i] ? buttons[i]->getComponent<eng::Image>() : nullptr)
            image->sprite = static_cast<int>(i) == current ? chosenSprite : otherSprite;
}

// The buttons are bound to this method, not to `choose`. The index is captured by value because
// the answer may come long after the press.
void LanguageRow::Choose(int index) {
    // The language is a grown-up's choice: a child's tap must not switch it (and store it).
    GrownUpGate::ask(*this, [this, index] { choose(index); });
}

void LanguageRow::choose(int index) {
    eng::Runtime& rt = runtime();
    // A refused index leaves the marks as they were and makes no sound.
    if (!eng::switchLanguage(rt, index)) {
        rt.log().error("LanguageRow: no language " + std::to_string(index), gameObject());
        return;
    }
    // Must follow the switch, since `mark` reads the current language from the strings.
    mark();
    if (GameManager* gm = GameManager::Instance(rt)) {
        eng::GameObject* pressed = rt.ui().selectedObject();
        gm->ButtonSound(1, 0, pressed ? eng::worldPositionOf(*pressed) : eng::Vec3{});
    }
}

// `buttons` is not a field here because `awake` fills it.
RW_COMPONENT(LanguageRow) {
    t.field("area", &LanguageRow::area)
        .field("buttonTemplate", &LanguageRow::buttonTemplate)
        .field("buttonSize", &LanguageRow::buttonSize)
        .field("gap", &LanguageRow::gap)
        .field("padding", &LanguageRow::padding)
        .field("maxHeight", &LanguageRow::maxHeight)
        .custom("chosenSprite", [](LanguageRow& r, const eng::Json& j, eng::LoadContext& ctx,
                                   const std::string& p) { eng::readArtName(r.chosenSprite, j, ctx, p); })
        .custom("otherSprite", [](LanguageRow& r, const eng::Json& j, eng::LoadContext& ctx,
                                  const std::string& p) { eng::readArtName(r.otherSprite, j, ctx, p); })
        .method("Choose", &LanguageRow::Choose);
}
