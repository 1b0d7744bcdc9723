/*
 * Loads the language tables, finds texts and voice clips for the current language, and decides
 * which language a run starts in. The public queries that need the tables call load() first, which
 * reads the files once and ends either with complete tables or with a problem text. text() tries
 * the current language, then English, then gives the id itself, and calls itself to fill in
 * arguments. At start, startLanguage weighs a forced code, the stored setting and the system's
 * locales; later, switchLanguage changes the language, stores it and refreshes the texts on
 * screen.
 */
#include "engine/Strings.hpp"

#include "engine/Audio.hpp"
#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/Settings.hpp"
#include "engine/Ui.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace eng {

using nlohmann::json;

namespace {

// A code becomes a file and a folder name, so it is kept to plain tags: "pt", "pt-br".
bool isLanguageCode(const std::string& c) {
    std::size_t dash = c.find('-');
    std::string head = c.substr(0, dash);
    auto lower = [](const std::string& s, std::size_t lo, std::size_t hi, bool digits) {
        if (s.size() < lo || s.size() > hi) return false;
        for (char ch : s)
            if (!((ch >= 'a' && ch <= 'z') || (digits && ch >= '0' && ch <= '9'))) return false;
        return true;
    };
    if (!lower(head, 2, 3, false)) return false;
    // The npos test must stay first: npos + 1 wraps to 0, and the whole code would be checked as
    // its own suffix. "pt-" fails on its empty suffix, and "de-at-1996" on the second dash.
    return dash == std::string::npos || lower(c.substr(dash + 1), 2, 8, true);
}

[[noreturn]] void refuse(const std::string& file, const std::string& path, const std::string& reason) {
    throw ContentError(file + ": " + (path.empty() ? "/" : path) + ": " + reason);
}

void checkKeys(const json& j, const std::string& file, std::initializer_list<const char*> allowed) {
    // A misspelt key is refused here instead of being silently ignored. Callers make sure `j` is
    // an object first.
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) refuse(file, "/" + key, "unknown key '" + key + "'");
    }
    // contains() goes first, since operator[] on a const json requires the key to exist.
    if (!j.contains("format") || j["format"] != 1) refuse(file, "/format", "expected \"format\": 1");
}

std::map<std::string, std::string> readTable(const std::filesystem::path& dir, const std::string& code) {
    std::string shown = "strings/" + code + ".json";
    json j = readJsonFile(dir / (code + ".json"), shown);
    if (!j.is_object()) refuse(shown, "", "a string table is an object with \"format\" and \"strings\"");
    checkKeys(j, shown, {"format", "strings", "comment", "notes"});
    if (!j.contains("strings") || !j["strings"].is_object())
        refuse(shown, "/strings", "expected an object of texts by id");
    std::map<std::string, std::string> table;
    for (auto& [id, value] : j["strings"].items()) {
        if (!value.is_string()) refuse(shown, "/strings/" + id, "expected a text");
        // The limit counts bytes, not letters: at two bytes each in UTF-8, 4096 bytes hold 2048
        // Cyrillic letters. get_ref measures the text without copying it.
        if (value.get_ref<const std::string&>().size() > Strings::kMaxTextBytes)
            refuse(shown, "/strings/" + id,
                   "text '" + id + "' is longer than " + std::to_string(Strings::kMaxTextBytes) + " bytes");
        table[id] = value.get<std::string>();
    }
    return table;
}

} // namespace

Strings::Strings(std::filesystem::path contentDir, Log& log) : contentDir_(std::move(contentDir)), log_(log) {}

void Strings::load() {
    if (loaded_) return;
    // Set before any reading, so a failed load is not tried again and problem_ keeps its reason.
    loaded_ = true;
    std::filesystem::path dir = contentDir_ / "strings";
    // languages_ keeps its built-in English entry here, so code() still has an element to return.
    if (!fileExists(dir / "languages.json")) return; // content without texts
    try {
        const std::string shown = "strings/languages.json";
        json j = readJsonFile(dir / "languages.json", shown);
        if (!j.is_object()) refuse(shown, "", "expected an object with \"format\" and \"languages\"");
        checkKeys(j, shown, {"format", "languages", "comment"});
        if (!j.contains("languages") || !j["languages"].is_array() || j["languages"].empty())
            refuse(shown, "/languages", "expected a list of {\"code\", \"name\"}");
        std::vector<Language> list;
        for (std::size_t i = 0; i < j["languages"].size(); ++i) {
            const json& l = j["languages"][i];
            std::string at = "/languages/" + std::to_string(i);
            // The size test refuses extra keys, as checkKeys looks only at the top level of the
            // file.
            if (!l.is_object() || l.size() != 2 || !l.contains("code") || !l["code"].is_string() ||
                !l.contains("name") || !l["name"].is_string() || l["name"].get<std::string>().empty())
                refuse(shown, at, "expected {\"code\": \"de\", \"name\": \"Deutsch\"}");
            Language lang{l["code"].get<std::string>(), l["name"].get<std::string>()};
            if (lang.name.size() > kMaxNameBytes)
                refuse(shown, at + "/name", "the name is longer than " + std::to_string(kMaxNameBytes) + " bytes");
            if (!isLanguageCode(lang.code)) refuse(shown, at + "/code", "'" + lang.code + "' is not a language code");
            for (const Language& seen : list)
                if (seen.code == lang.code) refuse(shown, at + "/code", "'" + lang.code + "' is listed twice");
            list.push_back(lang);
        }
        // Index 0 has to be the fallback: current_ starts there, and startLanguage chooses 0 when
        // no locale is spoken.
        if (list.front().code != kFallback)
            refuse(shown, "/languages/0", std::string("the first language is the fallback, \"") + kFallback + "\"");
        std::map<std::string, std::map<std::string, std::string>> tables;
        for (const Language& l : list) tables[l.code] = readTable(dir, l.code);
        // Ids are checked in one direction only. An id unknown to English is refused, while one
        // missing from another language is allowed, because text() falls back to English.
        const auto& reference = tables[kFallback];
        for (const Language& l : list)
            for (const auto& [id, text] : tables[l.code])
                if (!reference.count(id))
                    refuse("strings/" + l.code + ".json", "/strings/" + id,
                           std::string("no such id in strings/") + kFallback + ".json");
        // The members are replaced only after every check has passed, so a refused file leaves the
        // built-in English entry and empty tables, never a partly loaded set.
        languages_ = std::move(list);
        tables_ = std::move(tables);
    } catch (const ContentError& e) {
        problem_ = e.what();
    }
}

const std::string& Strings::problem() {
    load();
    return problem_;
}

const std::vector<Language>& Strings::languages() {
    load();
    return languages_;
}

int Strings::indexOf(const std::string& code) {
    load();
    for (std::size_t i = 0; i < languages_.size(); ++i)
        if (languages_[i].code == code) return static_cast<int>(i);
    return -1;
}

const std::string& Strings::code() {
    load();
    // The index is in range because the list is never empty and setLanguage(int) is the only place
    // that changes current_.
    return languages_[static_cast<std::size_t>(current_)].code;
}

// An unknown code gives -1, which the other overload refuses.
bool Strings::setLanguage(const std::string& c) { return setLanguage(indexOf(c)); }

bool Strings::setLanguage(int index) {
    // Must come before the range check: until the files are read the list holds English alone, and
    // any index above 0 would be refused.
    load();
    if (index < 0 || index >= static_cast<int>(languages_.size())) return false;
    current_ = index;
    return true;
}

// Does not load by itself, so callers go through load() or code() first. The pointer leads into
// tables_, which does not change after loading, and so stays valid through the nested calls in
// text().
const std::string* Strings::find(const std::string& c, const std::string& id) const {
    auto t = tables_.find(c);
    if (t == tables_.end()) return nullptr;
    auto s = t->second.find(id);
    return s == t->second.end() ? nullptr : &s->second;
}

bool Strings::has(const std::string& id) {
    load();
    return find(kFallback, id) != nullptr;
}

std::string Strings::text(const std::string& id, const std::map<std::string, std::string>& args) {
    const std::string& c = code();
    const std::string* s = find(c, id);
    if (!s) {
        s = find(kFallback, id);
        // insert() reports true only for a new pair, which limits the warning to one per language
        // and id.
        if (warned_.insert({c, id}).second)
            log_.warning(s ? "no text '" + id + "' in strings/" + c + ".json (untranslated or fuzzy in po/" + c +
                                 ".po); the English one is shown"
                           : "no text '" + id + "' in any string table; its id is shown");
        if (!s) return id;
    }
    std::string out = *s;
    // Scans the table's own text rather than `out`, and only to warn. In "{count} of {Total}",
    // "count" is taken as a mark, while "Total" has a capital and raises no warning.
    for (std::size_t open = s->find('{'); open != std::string::npos; open = s->find('{', open + 1)) {
        std::size_t close = s->find('}', open);
        if (close == std::string::npos) break;
        std::string name = s->substr(open + 1, close - open - 1);
        bool mark =
            !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
        // The space and braces in the entry keep it apart from the missing-text entry of the same
        // id in the shared set.
        if (mark && !args.count(name) && warned_.insert({c, id + " {" + name + "}"}).second)
            log_.warning("text '" + id + "' in strings/" + c + ".json has no value for {" + name +
                         "}; it is shown as it stands");
    }
    for (const auto& [name, argId] : args) {
        const std::string mark = "{" + name + "}";
        // The argument is an id too, so it is looked up with the same fallback; one found in no
        // table is inserted as it stands, with a warning.
        std::string value = text(argId);
        // The search resumes behind the inserted value, so a value containing its own mark cannot
        // loop forever. With "abc" for {n}, "{n} {n}" becomes "abc {n}", and the search goes on
        // from 3 and finds the second mark at 4.
        for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
            out.replace(at, mark.size(), value);
    }
    return out;
}

std::string Strings::voice(const std::string& clip) {
    const std::string& c = code();
    if (clip.empty() || c == kFallback) return clip;
    std::string local = c + "/" + clip;
    auto it = voices_.find(local);
    // Missing clips are remembered as well as found ones, so the lookup runs once per language and
    // clip; a file added during the run may go unnoticed.
    if (it == voices_.end()) it = voices_.emplace(local, !clipFile(contentDir_, local).empty()).first;
    return it->second ? local : clip;
}

std::string localeLanguage(const std::string& locale) {
    std::string lang = locale.substr(0, locale.find_first_of("_.@-"));
    for (char& ch : lang)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    // Compared after lowering the case, so "C.UTF-8" is cut to "C", becomes "c" and gives an empty
    // result.
    if (lang == "c" || lang == "posix") return {};
    return lang;
}

std::vector<std::string> systemLocales() {
    std::vector<std::string> out;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string all = list;
        // For "fr:de_AT" the first end is 2, giving "fr"; the next start is 3 and the end 8,
        // giving "de_AT"; then 9 ends the loop. Empty entries, as in "fr::de", are skipped.
        for (std::size_t at = 0; at <= all.size();) {
            std::size_t end = std::min(all.find(':', at), all.size());
            if (end > at) out.push_back(all.substr(at, end - at));
            at = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) out.emplace_back(v);
    return out;
}

int firstSpoken(Strings& strings, const std::vector<std::string>& locales) {
    for (const std::string& locale : locales) {
        std::string lang = localeLanguage(locale);
        if (lang.empty()) continue;
        // "pt_BR.UTF-8" names the tag "pt-br".
        std::string tag = locale.substr(0, locale.find_first_of(".@"));
        for (char& ch : tag) ch = ch == '_' ? '-' : ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        // Both forms of one locale are tried before the next locale, so "pt_BR" followed by "de"
        // picks "pt" when "pt-br" is not listed, even if "de" is.
        if (int i = strings.indexOf(tag); i >= 0) return i;
        if (int i = strings.indexOf(lang); i >= 0) return i;
    }
    return -1;
}

namespace {

// The languages in the order of the numbers the settings kept before they kept codes.
constexpr const char* kNumberedLanguages[] = {"en", "de", "fr", "es", "it", "pt", "pl", "ru"};

// The stored choice as a code: a number from an older version is rewritten as
// its code at once. Empty when nothing usable is stored.
std::string storedLanguage(Settings& settings, Log& log) {
    const char* key = Strings::kSettingsKey;
    if (!settings.hasKey(key)) return {};
    // Returned unchecked; startLanguage finds out whether the tables still have it.
    if (settings.hasText(key)) return settings.getText(key);
    int stored = settings.getInt(key);
    // Guards the array access below: with eight entries, 0 to 7 are accepted. Deleting a number
    // outside that range lets startLanguage store a fresh choice.
    if (stored < 0 || stored >= static_cast<int>(std::size(kNumberedLanguages))) {
        log.warning("the stored language " + std::to_string(stored) + " is no language; the system's language is used");
        settings.deleteKey(key);
        return {};
    }
    std::string code = kNumberedLanguages[stored];
    // Replaces the number under the same key, so a stored 5 becomes "pt" and the next start
    // returns at the text check above.
    settings.setText(key, code);
    log.info("the stored language " + std::to_string(stored) + " is kept as \"" + code + "\" from now on");
    return code;
}

} // namespace

std::string startLanguage(Strings& strings, Settings& settings, const std::string& forced,
                          const std::vector<std::string>& locales, Log& log) {
    // Comes before anything touches the settings, so unreadable tables leave the stored choice
    // alone.
    if (!strings.problem().empty()) return strings.problem();
    if (!forced.empty()) {
        // Returns before the settings are read, which keeps a forced language from replacing the
        // stored one.
        if (strings.setLanguage(forced)) return {};
        std::string known;
        for (const Language& l : strings.languages()) known += (known.empty() ? "" : ", ") + l.code;
        return "unknown language '" + forced + "' (the game speaks " + known + ")";
    }
    std::string stored = storedLanguage(settings, log);
    int fromLocale = firstSpoken(strings, locales);
    if (!stored.empty()) {
        if (strings.setLanguage(stored)) return {};
        // Kept as it is: a later version may speak it again.
        log.warning("the stored language '" + stored + "' is not in strings/languages.json; " +
                    "the system's language is used");
        strings.setLanguage(fromLocale >= 0 ? fromLocale : 0);
        return {};
    }
    // firstSpoken's -1 has to be turned into 0, as setLanguage would refuse it and change nothing.
    strings.setLanguage(fromLocale >= 0 ? fromLocale : 0);
    settings.setText(Strings::kSettingsKey, strings.code());
    return {};
}

bool switchLanguage(Runtime& rt, int index) {
    // An unknown index returns here, before the settings or any text are touched.
    if (!rt.strings().setLanguage(index)) return false;
    rt.settings().setText(Strings::kSettingsKey, rt.strings().code());
    // Runs after the language has changed, so that relabelled texts can pick up the new one; the
    // cast gives null for components that are not Text, and they are passed over.
    rt.forEachObject([](GameObject& o) {
        for (auto& c : o.components())
            if (auto* t = dynamic_cast<Text*>(c.get())) t->relabel();
    });
    return true;
}

} // namespace eng
