/*
 * Turns the rows listed in the component's data into copies of a row template, and lets a grown-up
 * step each setting through its values. Open asks the gate, whose callback builds the rows, fills
 * in their texts and shows the panel. A row's button goes through its CornerRow to step, which
 * stores the new value, applies it and refreshes the texts. rows and built_ share their indices,
 * so rows must keep its order once the copies exist. The loading code at the end refuses data that
 * the rest takes for granted, such as a missing name for a value.
 */
#include "shell/ParentsCorner.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Strings.hpp"
#include "engine/Ui.hpp"
#include "shell/GameManager.hpp"
#include "shell/GrownUpGate.hpp"
#include "shell/MainScript.hpp"
#include "shell/ParentSettings.hpp"

#include <cstdlib>

// A row that no corner has claimed has no owner, and its buttons then do nothing.
void CornerRow::Previous() {
    if (owner) owner->step(index, -1);
}

void CornerRow::Next() {
    if (owner) owner->step(index, +1);
}

void ParentsCorner::awake() {
    if (panel) panel->setActive(false);
}

bool ParentsCorner::isShown() const { return panel && panel->activeSelf(); }

void ParentsCorner::Open() {
    // All of the work sits in the gate's callback, so asking alone neither builds nor shows
    // anything. The refresh runs on each opening, as a value or the language may have changed
    // since the last one.
    GrownUpGate::ask(*this, [this] {
        build();
        refresh();
        if (panel) panel->setActive(true);
        if (GameManager* gm = GameManager::Instance(runtime())) gm->ButtonclickSound(0);
    });
}

void ParentsCorner::Close() {
    // Closing a hidden corner plays no sound, and the test also covers a null panel for the next
    // line.
    if (!isShown()) return;
    panel->setActive(false);
    if (GameManager* gm = GameManager::Instance(runtime())) gm->ButtonclickSound(1);
}

void ParentsCorner::build() {
    // built_ doubles as the mark that the rows exist, so opening again makes no second set.
    if (!built_.empty() || !rowsParent) return;
    eng::Runtime& rt = runtime();
    const eng::SceneTemplate& tmpl = rt.scenes().sceneTemplate(rowTemplate);
    const int perColumn = std::max(1, rowsPerColumn);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::unique_ptr<eng::GameObject> made = eng::SceneLoader::instantiate(rt, tmpl);
        // Taken before the move below empties `made`; the rows' parent owns the object from then
        // on.
        eng::GameObject* o = made.get();
        eng::TreeAccess::adopt(*rowsParent, std::move(made));
        o->name = rows[i].key.empty() ? rows[i].show : rows[i].key; // a path of its own for every row
        // With 5 rows per column, row 7 goes to column 7 / 5 = 1 and place 7 % 5 = 2, so the
        // default sizes put it at x 300, y 160 - 2 * 100 = -40. With no columns, size() - 1 wraps
        // to a huge number, which is harmless because the next line then never uses the index.
        const std::size_t column = std::min(i / static_cast<std::size_t>(perColumn), columns.size() - 1);
        o->localPosition.x = columns.empty() ? 0 : columns[column];
        o->localPosition.y = firstRowY - rowHeight * static_cast<float>(i % static_cast<std::size_t>(perColumn));
        CornerRow* row = o->getComponent<CornerRow>();
        if (!row) {
            rt.log().error("ParentsCorner: the template " + rowTemplate + " has no CornerRow", gameObject());
            return;
        }
        row->owner = this;
        row->index = i;
        if (row->label) row->label->setTextId(rows[i].label);
        // A row that only shows something has no values to step through, so both its buttons are
        // hidden.
        const bool steps = rows[i].show.empty();
        if (row->previous) row->previous->setActive(steps);
        if (row->next) row->next->setActive(steps);
        built_.push_back(row);
    }
}

// Gives the index of the value closest to the setting. It is 0 for a row without values too, so
// callers must rule that out before they index with it.
std::size_t ParentsCorner::nearest(const Row& row) {
    // A hand-edited value between the steps shows as the closest one.
    const int v = parents::get(runtime(), row.key);
    // The strict comparison lets the earlier value win a tie: with 0, 50, 100 a stored 25 gives
    // index 0, while 70 gives index 1 (distance 20 against 30).
    std::size_t best = 0;
    for (std::size_t i = 1; i < row.values.size(); ++i)
        if (std::abs(row.values[i] - v) < std::abs(row.values[best] - v)) best = i;
    return best;
}

// The value of the step on show, which can differ from the stored number. An unknown row or one
// without values gives 0, which may also be a real value.
int ParentsCorner::valueOf(std::size_t row) {
    if (row >= rows.size() || rows[row].values.empty()) return 0;
    return rows[row].values[nearest(rows[row])];
}

void ParentsCorner::refresh() {
    eng::Runtime& rt = runtime();
    for (std::size_t i = 0; i < built_.size(); ++i) {
        const Row& r = rows[i];
        eng::Text* value = built_[i]->value;
        if (!value) continue;
        if (r.show == "language") {
            const auto& languages = rt.strings().languages();
            const int current = rt.strings().current();
            // The language's name is plain text and no string id, so the id is cleared and the
            // text is set directly. An index outside the list shows as empty.
            value->textId.clear();
            value->text = current >= 0 && current < static_cast<int>(languages.size())
                              ? languages[static_cast<std::size_t>(current)].name
                              : "";
        } else if (!r.values.empty()) {
            // names runs parallel to values, so the index found in one serves for the other.
            value->setTextId(r.names[nearest(r)]);
        }
    }
}

void ParentsCorner::step(std::size_t row, int by) {
    if (!isShown() || row >= rows.size() || rows[row].values.empty()) return;
    const Row& r = rows[row];
    const int n = static_cast<int>(r.values.size());
    // Starts from the step on show, so with 0, 50, 100 and a stored 60, Next gives 100. by % n
    // lies between -n and n, and adding n keeps the sum from going negative: of 2 values, at 0
    // with by -1, (0 - 1 + 2) % 2 = 1.
    const int at = (static_cast<int>(nearest(r)) + by % n + n) % n;
    // Stored first, because apply and refresh both read the setting back.
    parents::set(runtime(), r.key, r.values[static_cast<std::size_t>(at)]);
    apply(r.key);
    refresh();
    if (GameManager* gm = GameManager::Instance(runtime())) gm->ButtonclickSound(1);
}

void ParentsCorner::apply(const std::string& key) {
    eng::Runtime& rt = runtime();
    // The other settings are read where they act: the rate-us prompt, the
    // break clock and the rewarded lock follow by themselves.
    if (key == parents::kMusic || key == parents::kVoice || key == parents::kEffects) {
        if (GameManager* gm = GameManager::Instance(rt)) gm->applyVolumes();
    } else if (key == parents::kAdverts) {
        // Only switching off acts here, by taking down the banner; switching on requests nothing
        // from this place.
        if (!parents::advertsOn(rt)) rt.ads().hideBanner();
    } else if (key == parents::kFullScreen) {
        rt.app().setFullScreen(parents::get(rt, key) != 0);
    } else if (key == parents::kHideExit) {
        // The menu exists only while its scene is loaded, so finding none is normal.
        if (MainScript* menu = rt.scenes().findComponent<MainScript>()) menu->applyExitSetting();
    }
}

namespace {

// Each check relies on ctx.fail not returning, since the lines after it read the data as already
// proven.
void readRows(ParentsCorner& c, const eng::Json& j, eng::LoadContext& ctx, const std::string& path) {
    if (!j.is_array()) ctx.fail(path, "expected a list of rows");
    // The list in the data replaces what the component held instead of adding to it.
    c.rows.clear();
    eng::Strings& strings = ctx.runtime().strings();
    auto stringId = [&](const eng::Json& v, const std::string& p) {
        if (!v.is_string()) ctx.fail(p, "expected a string id");
        std::string id = v.get<std::string>();
        if (!strings.has(id))
            ctx.fail(p, "no text '" + id + "' in strings/" + std::string(eng::Strings::kFallback) + ".json");
        return id;
    };
    for (std::size_t i = 0; i < j.size(); ++i) {
        const eng::Json& r = j[i];
        const std::string p = path + "/" + std::to_string(i);
        if (!r.is_object()) ctx.fail(p, "expected a row object");
        ParentsCorner::Row row;
        if (!r.contains("label")) ctx.fail(p, "a row needs its \"label\"");
        row.label = stringId(r["label"], p + "/label");
        // A show row needs no key, values or names, and skips their checks. Its values stay empty,
        // which is what step and valueOf test for.
        if (r.contains("show")) {
            if (r["show"] != "language") ctx.fail(p + "/show", "expected \"language\"");
            row.show = "language";
            c.rows.push_back(row);
            continue;
        }
        if (!r.contains("key") || !r["key"].is_string() || r["key"].get<std::string>().empty())
            ctx.fail(p + "/key", "expected the setting's key");
        row.key = r["key"].get<std::string>();
        if (!r.contains("values") || !r["values"].is_array() || r["values"].empty())
            ctx.fail(p + "/values", "expected a list of whole numbers");
        for (const eng::Json& v : r["values"]) {
            if (!v.is_number_integer()) ctx.fail(p + "/values", "expected a list of whole numbers");
            row.values.push_back(v.get<int>());
        }
        // The sizes must match, because refresh uses an index into values to pick the name.
        if (!r.contains("names") || !r["names"].is_array() || r["names"].size() != row.values.size())
            ctx.fail(p + "/names", "expected a string id for each value");
        for (std::size_t k = 0; k < row.values.size(); ++k)
            row.names.push_back(stringId(r["names"][k], p + "/names/" + std::to_string(k)));
        c.rows.push_back(row);
    }
}

void checkCorner(const ParentsCorner& c, eng::LoadContext& ctx, const std::string& path) {
    if (!c.panel) ctx.fail(path + "/panel", "the corner needs its panel");
    if (!c.rowsParent) ctx.fail(path + "/rowsParent", "the corner needs an object to hold its rows");
    if (c.columns.empty()) ctx.fail(path + "/columns", "the corner needs at least one column");
    if (c.rowsPerColumn < 1) ctx.fail(path + "/rowsPerColumn", "expected at least 1");
    // The cast is sound because rowsPerColumn was just checked to be at least 1. The defaults give
    // 2 * 5 = 10 places, so an eleventh row is refused instead of landing on top of another in the
    // last column.
    const std::size_t room = c.columns.size() * static_cast<std::size_t>(c.rowsPerColumn);
    if (c.rows.size() > room)
        ctx.fail(path + "/rows", std::to_string(c.rows.size()) + " rows, but " + std::to_string(room) +
                                     " places (columns times rowsPerColumn)");
    // Loading the template here ties a wrong name to the path of its field, before build asks for
    // it.
    ctx.loadTemplate(c.rowTemplate, path + "/rowTemplate");
}

} // namespace

RW_COMPONENT(CornerRow) {
    t.field("label", &CornerRow::label)
        .field("value", &CornerRow::value)
        .field("previous", &CornerRow::previous)
        .field("next", &CornerRow::next)
        .method("Previous", &CornerRow::Previous)
        .method("Next", &CornerRow::Next);
}

// rows is a list of structures, so it goes through readRows; checkCorner judges the fields
// together, as the room for rows depends on two of them.
RW_COMPONENT(ParentsCorner) {
    t.field("panel", &ParentsCorner::panel)
        .field("rowsParent", &ParentsCorner::rowsParent)
        .field("rowTemplate", &ParentsCorner::rowTemplate)
        .custom("rows", readRows)
        .field("rowsPerColumn", &ParentsCorner::rowsPerColumn)
        .field("rowHeight", &ParentsCorner::rowHeight)
        .field("columns", &ParentsCorner::columns)
        .field("firstRowY", &ParentsCorner::firstRowY)
        .method("Open", &ParentsCorner::Open)
        .method("Close", &ParentsCorner::Close)
        .check(checkCorner);
}
