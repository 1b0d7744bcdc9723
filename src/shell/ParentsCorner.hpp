#pragma once
#include "engine/Component.hpp"

#include <string>
#include <vector>

namespace eng {
class Text;
}

class ParentsCorner;

// One row of the parents' corner, copied from the "ParentsCornerRow" template:
// its name, its value, and buttons to step through the values.
class CornerRow : public eng::Component {
public:
    eng::Text* label = nullptr;
    eng::Text* value = nullptr;
    eng::GameObject* previous = nullptr; // hidden on a row that only shows its value
    eng::GameObject* next = nullptr;

    void Previous();
    void Next();

    ParentsCorner* owner = nullptr; // set by the corner that made it
    std::size_t index = 0;
};

// The grown-ups' settings, behind the gate: a panel of rows, each a setting
// key (engine/ParentSettings.hpp) with the values it steps through. The rows
// are data: "rows" on the component lists them, and each becomes a copy of
// the row template, laid out down `rowsPerColumn` rows and then in the next column.
//
//   {"key": "Adverts", "label": "corner_adverts", "values": [1, 0], "names": ["value_on", "value_off"]}
//   {"show": "language", "label": "corner_language"}   (shows the language; chosen elsewhere)
//
// A change is stored at once and takes effect at once.
class ParentsCorner : public eng::Component {
public:
    struct Row {
        std::string key;
        std::string label;              // a string id
        std::vector<int> values;        // stepped through in this order
        std::vector<std::string> names; // a string id per value
        std::string show;               // "language": only shows the current language
    };

    eng::GameObject* panel = nullptr;
    eng::GameObject* rowsParent = nullptr;
    std::string rowTemplate = "ParentsCornerRow";
    std::vector<Row> rows;
    int rowsPerColumn = 5;
    float rowHeight = 100;
    std::vector<float> columns{-300, 300}; // x of each column's rows
    float firstRowY = 160;

    // The settings popup's button: the gate, then the corner.
    void Open();
    // Its close button.
    void Close();
    bool isShown() const;

    // Steps row `row`'s value by `by` (wrapping), stores it and applies it.
    void step(std::size_t row, int by);
    // The value row `row` shows, and the row made for it.
    int valueOf(std::size_t row);
    CornerRow* rowObject(std::size_t row) const { return row < built_.size() ? built_[row] : nullptr; }

    void awake() override;

private:
    void build();
    void refresh();
    void apply(const std::string& key);
    std::size_t nearest(const Row& row);

    std::vector<CornerRow*> built_;
};
