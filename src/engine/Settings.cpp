#include "engine/Settings.hpp"

#include "engine/Log.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace eng {

Settings::Settings(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) { load(); }

int Settings::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Settings::setInt(const std::string& key, int value) {
    values_[key] = value;
    save();
}

void Settings::deleteKey(const std::string& key) {
    if (values_.erase(key)) save();
}

std::filesystem::path Settings::defaultFile() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    return base / "recycle-workshop" / "settings.json";
}

void Settings::load() {
    values_.clear();
    if (file_.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto warn = [&](const std::string& why) {
        log_.warning("Settings file " + file_.string() + " is unusable (" + why + "); starting with empty settings");
        values_.clear();
    };
    if (!in.good() && !in.eof()) return warn("cannot be read");
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return warn("not a JSON object");
    for (auto& [key, value] : j.items()) {
        if (!value.is_number_integer()) return warn("value of \"" + key + "\" is not an integer");
        // Read unsigned apart: a value past the signed range would wrap to a small one.
        bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT32_MAX
                                               : value.get<std::int64_t>() >= INT32_MIN &&
                                                     value.get<std::int64_t>() <= INT32_MAX;
        if (!fits) return warn("value of \"" + key + "\" is out of range");
        values_[key] = value.get<int>();
    }
}

void Settings::save() {
    if (file_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    nlohmann::json j(values_);
    std::string text = j.dump(2) + "\n";
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
              ::fsync(fileno(f)) == 0;
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), file_.c_str()) == 0;
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        log_.error("Could not save settings to " + file_.string());
    }
}

} // namespace eng
