#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Log;
class Runtime;
class Settings;

struct Language {
    std::string code; // "de": its table is content/strings/de.json, its voices content/audio/de/
    std::string name; // its own name in its own script ("Deutsch"), for the language buttons
};

// The game's texts in every language it speaks, read from content/strings on
// first use. languages.json lists the languages, English first; <code>.json
// holds a language's texts by id (all but English's are made from po/<code>.po).
// English is the reference: every id exists there, and a text missing in
// another language is shown in English, with one warning per id and language.
class Strings {
public:
    static constexpr const char* kFallback = "en";
    // The settings key of the chosen language: its code (older versions kept
    // its place in the list, read once and rewritten as the code).
    static constexpr const char* kSettingsKey = "Language";
    // Longest text and language name a table may hold, in bytes: far beyond any
    // screen's worth, and short enough to draw in a frame.
    static constexpr std::size_t kMaxTextBytes = 4096;
    static constexpr std::size_t kMaxNameBytes = 64;

    Strings(std::filesystem::path contentDir, Log& log);

    // Why the tables cannot be used (file, JSON path and reason), or empty.
    // Content without a strings folder has no texts and no problem.
    const std::string& problem();
    const std::vector<Language>& languages();
    // The index of a language code in languages(), or -1.
    int indexOf(const std::string& code);
    int current() const { return current_; }
    const std::string& code();
    // False, changing nothing, for a code or index that is not in the list.
    bool setLanguage(const std::string& code);
    bool setLanguage(int index);

    // Whether the reference (English) table has the id.
    bool has(const std::string& id);
    // The id's text in the current language; each "{name}" in it is replaced
    // by the text of the id args[name]; a mark with no argument stays as it
    // is, with one warning. An id that not even English has gives the id
    // itself, with a warning.
    std::string text(const std::string& id, const std::map<std::string, std::string>& args = {});
    // The clip to play for `clip` in the current language: "<code>/<clip>"
    // when content/audio/<code>/ holds it, else `clip` itself (the English one).
    std::string voice(const std::string& clip);

private:
    void load();
    const std::string* find(const std::string& code, const std::string& id) const;
    std::filesystem::path contentDir_;
    Log& log_;
    bool loaded_ = false;
    std::string problem_;
    std::vector<Language> languages_{{kFallback, "English"}};
    std::map<std::string, std::map<std::string, std::string>> tables_; // by code, then id
    int current_ = 0;
    std::set<std::pair<std::string, std::string>> warned_; // (code, id)
    std::map<std::string, bool> voices_;                   // "<code>/<clip>" -> it exists
};

// The language part of a POSIX locale name: "pt_BR.UTF-8" -> "pt"; empty for
// "C", "POSIX" or nothing.
std::string localeLanguage(const std::string& locale);
// The user's languages from the environment, most wanted first: each entry of
// LANGUAGE (a list: "fr:de_AT"), then LC_ALL, LC_MESSAGES and LANG, skipping
// those unset or empty.
std::vector<std::string> systemLocales();
// The first of `locales` ("pt_BR.UTF-8", "de") the tables speak, as an index
// in languages(): the whole tag ("pt-br") where listed, else its language
// ("pt"); -1 when none is spoken.
int firstSpoken(Strings& strings, const std::vector<std::string>& locales);

// Chooses the language a run starts in: `forced` when given (a flag; it is not
// stored), else the one stored in the settings, else the first of `locales`
// the game speaks (English when none), which is stored then, so the first start
// decides. The error text for a forced code the tables do not have (or tables
// that cannot be read), else empty.
std::string startLanguage(Strings& strings, Settings& settings, const std::string& forced,
                          const std::vector<std::string>& locales, Log& log);

// The child's choice: language `index` from now on, stored in the settings,
// and every text that has an id shows it at once. False for an unknown index.
bool switchLanguage(Runtime& runtime, int index);

} // namespace eng
