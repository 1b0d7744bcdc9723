#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace eng {

class Log;

// Integers (and a few short texts) under string keys, kept in one small JSON file. Every change is
// written at once: under a lock on "<file>.lock" the file is read again, this
// store's changes are laid over it, and the result goes to a temporary file of
// its own that is synced and renamed into place. A crash leaves the old or the
// new file, never a broken one, and two copies of the game lose no key.
class Settings {
public:
    // An empty path keeps the values in memory only.
    Settings(std::filesystem::path file, Log& log);

    int getInt(const std::string& key, int fallback = 0) const;
    void setInt(const std::string& key, int value);
    // A short text (a language code); a key holds an integer or a text, never both.
    std::string getText(const std::string& key, const std::string& fallback = {}) const;
    void setText(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0 || texts_.count(key) != 0; }
    // Whether the key holds a text rather than an integer.
    bool hasText(const std::string& key) const { return texts_.count(key) != 0; }
    void deleteKey(const std::string& key);
    const std::map<std::string, int>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }
    // How many times this store has written its file: a copy kept elsewhere (the browser's storage) is
    // brought up to date when it moves.
    long writes() const { return writes_; }

    // The user's data folder: $XDG_DATA_HOME/recycle-workshop or ~/.local/share/recycle-workshop
    // (with neither, recycle-workshop-<uid> in the temporary folder).
    static std::filesystem::path defaultFile();
    // Makes `folder` (and its parents) if missing and keeps it private: a real
    // folder, not a link, belonging to `owner`, mode 0700. False, with the
    // reason in `problem`, when it cannot be.
    static bool makePrivate(const std::filesystem::path& folder, std::string& problem, unsigned owner);

private:
    // Reads the file into `out`; a bad value drops only its key. A file that is
    // not a JSON object at all is kept beside it as "<file>.bad".
    void read(std::map<std::string, int>& out, std::map<std::string, std::string>& texts, bool warn);
    void save();
    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, int> values_;
    std::map<std::string, std::string> texts_;
    long writes_ = 0;
    // Changes not yet written: a value, or none for a deleted key.
    std::map<std::string, std::optional<std::variant<int, std::string>>> pending_;
};

} // namespace eng
