#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace eng {

class Log;

// Integers under string keys, kept in one small JSON file. Every change is
// written at once and atomically (temporary file, flush, rename), so a crash
// leaves either the old or the new file, never a broken one.
class Settings {
public:
    // An empty path keeps the values in memory only.
    Settings(std::filesystem::path file, Log& log);

    int getInt(const std::string& key, int fallback = 0) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void deleteKey(const std::string& key);
    const std::map<std::string, int>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }

    // The user's data folder: $XDG_DATA_HOME/recycle-workshop or ~/.local/share/recycle-workshop.
    static std::filesystem::path defaultFile();

private:
    void load();
    void save();
    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, int> values_;
};

} // namespace eng
