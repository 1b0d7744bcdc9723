/*
 * Keeps settings as one JSON object of 32-bit integers and short texts, and writes it back on each
 * change. values_ and texts_ hold the current state, with a key in at most one of them, and
 * pending_ holds changes not yet on disk. save rereads the file under a lock, lays pending_ over
 * it and renames a new file into place, so copies of the game running side by side merge key by
 * key. With an empty path the settings live in memory only.
 */
#include "engine/Settings.hpp"

#include "engine/Log.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

// Texts are for codes and names, not documents.
constexpr std::size_t kLongestText = 64;

// An advisory lock on "<file>.lock", held for one read or read-merge-write.
class FileLock {
public:
    // The lock sits on a file of its own because saving replaces the settings file by rename, and
    // a lock on the old file would not hold back someone opening the new one. If the lock file
    // cannot be opened, fd_ stays negative and the caller carries on without a lock.
    FileLock(const std::filesystem::path& file, int operation) {
        std::filesystem::path lock = file;
        lock += ".lock";
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        // flock waits until the lock is free; a signal can cut the wait short, and then it is
        // tried again.
        if (fd_ >= 0)
            while (::flock(fd_, operation) != 0 && errno == EINTR) {
            }
    }
    bool held() const { return fd_ >= 0; }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_); // closing releases the lock
    }
    // A copy would close the same descriptor a second time.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

bool readAll(const std::filesystem::path& file, std::string& text) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

// One write may take only part of the text: if 6 of 10 bytes go out, the next round starts at byte
// 6 with 4 left.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Temporary files are "<file>.tmp-XXXXXX"; only a writer holding the lock
// writes one, so with the lock held every one there is left by a killed copy.
std::string tempPattern(const std::filesystem::path& file) { return file.string() + ".tmp-XXXXXX"; }

// Call only with the lock held, or another writer's live temporary file could be removed. For
// "settings.json" it matches names such as "settings.json.tmp-a1B2c3", with exactly six characters
// after the prefix, and the same for the ".bad" copy. Only regular files of this user are deleted.
void clearStaleTemps(const std::filesystem::path& file) {
    const std::string own = file.filename().string();
    auto ours = [&](const std::string& name) {
        for (const std::string& prefix : {own + ".tmp-", own + ".bad.tmp-"})
            if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    };
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        struct stat st {};
        if (ours(it->path().filename().string()) && ::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::getuid())
            ::unlink(it->path().c_str());
    }
}

// Writes `text` to a fresh temporary file beside `target` and renames it into
// place: a symlink at `target` is replaced, never followed.
bool replaceFile(const std::filesystem::path& target, const std::string& text, bool sync) {
    std::string pattern = tempPattern(target);
    // mkostemp writes the name it chose into pattern, which the rename and unlink below rely on.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    // The data is synced before the rename, so after a power cut the final name does not point at
    // contents that never reached the disk.
    bool ok = fd >= 0 && writeAll(fd, text) && (!sync || ::fsync(fd) == 0);
    // close stands first in the condition so the descriptor is closed even when writing has
    // failed.
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok && fd >= 0) ::unlink(pattern.c_str());
    return ok;
}

// Makes a rename in `folder` survive a power cut.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

Settings::Settings(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {
    if (file_.empty()) return;
    // A shared lock lets several copies read at once but keeps them out while one is saving.
    FileLock lock(file_, LOCK_SH);
    read(values_, texts_, true);
}

int Settings::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Settings::setInt(const std::string& key, int value) {
    texts_.erase(key);
    values_[key] = value;
    pending_[key] = value;
    save();
}

std::string Settings::getText(const std::string& key, const std::string& fallback) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? fallback : it->second;
}

void Settings::setText(const std::string& key, const std::string& value) {
    values_.erase(key);
    texts_[key] = value;
    pending_[key] = value;
    save();
}

void Settings::deleteKey(const std::string& key) {
    // A key that is not there causes no write. Stopping after the first successful erase is
    // enough, since a key is never in both maps.
    if (!values_.erase(key) && !texts_.erase(key)) return;
    // An empty value marks a deletion, so save also removes the key from what it rereads from the
    // file.
    pending_[key] = std::nullopt;
    save();
}

// Tries the XDG data folder, then the home folder, then the temporary folder; a variable set to an
// empty string counts as unset.
std::filesystem::path Settings::defaultFile() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "recycle-workshop" / "settings.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "recycle-workshop" / "settings.json";
    // A shared folder: one of this user's own, so two users never meet in it.
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    return tmp / ("recycle-workshop-" + std::to_string(::getuid())) / "settings.json";
}

bool Settings::makePrivate(const std::filesystem::path& folder, std::string& problem, unsigned owner) {
    std::error_code ec;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
    // Only the last folder is made with mode 0700; its parents get the default mode. A folder that
    // already exists is fine here, as its owner and mode are checked below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "the settings folder " + folder.string() + " cannot be made (" + std::strerror(errno) + ")";
        return false;
    }
    // Opened without following a link, so what is checked is what is used.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        problem =
            "the settings folder " + folder.string() + " is not a folder of its own (" + std::strerror(errno) + ")";
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Owner and mode are read and changed through the open descriptor, so they concern the same
    // folder even if the path is swapped meanwhile. A folder with mode 0755 and the right owner is
    // tightened to 0700, while one with another owner is refused.
    bool ok = st.st_uid == owner;
    if (!ok)
        problem = "the settings folder " + folder.string() + " belongs to someone else (user " +
                  std::to_string(st.st_uid) + ")";
    else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        problem = "the settings folder " + folder.string() + " cannot be made private (" + std::strerror(errno) + ")",
        ok = false;
    ::close(fd);
    return ok;
}

// Both maps are emptied first, so a missing or unreadable file gives empty settings. save passes
// warn as false, which keeps it from logging again on each write what the constructor already
// reported.
void Settings::read(std::map<std::string, int>& out, std::map<std::string, std::string>& texts, bool warn) {
    out.clear();
    texts.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::string text;
    if (!readAll(file_, text)) {
        if (warn) log_.warning("Settings file " + file_.string() + " cannot be read (" + std::strerror(errno) + ")");
        return;
    }
    // The false turns exceptions off; bad syntax gives a discarded value, which is tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        // Keep what the player had where a person can still look at it.
        std::filesystem::path bad = file_;
        bad += ".bad";
        replaceFile(bad, text, false);
        if (warn)
            log_.warning("Settings file " + file_.string() + " is not a JSON object; kept as " + bad.string() +
                         ", starting with empty settings");
        return;
    }
    for (auto& [key, value] : j.items()) {
        // Read unsigned apart: a value past the signed range would wrap to a small one.
        bool fits = value.is_number_integer() &&
                    (value.is_number_unsigned()
                         ? value.get<std::uint64_t>() <= INT32_MAX
                         : value.get<std::int64_t>() >= INT32_MIN && value.get<std::int64_t>() <= INT32_MAX);
        // 3000000000 is above 2147483647 and is dropped rather than wrapped, while -5 takes the
        // signed branch and is kept. Fractions, booleans, nested values and texts over 64 bytes
        // are dropped too.
        if (fits) out[key] = value.get<int>();
        else if (value.is_string() && value.get_ref<const std::string&>().size() <= kLongestText)
            texts[key] = value.get<std::string>();
        else if (warn)
            log_.warning("Settings file " + file_.string() + ": dropped \"" + key + "\", whose value " + value.dump() +
                         " is neither a 32-bit integer nor a short text");
    }
}

void Settings::save() {
    if (file_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    FileLock lock(file_, LOCK_EX);
    // Another copy of the game may have written since: lay our changes over its file.
    std::map<std::string, int> merged;
    std::map<std::string, std::string> mergedTexts;
    read(merged, mergedTexts, false);
    // With a=5 and b deleted in pending_, a file holding a=1, b=2, c=3 becomes a=5, c=3. Erasing
    // from both maps first lets a key change between number and text.
    for (auto& [key, value] : pending_) {
        merged.erase(key);
        mergedTexts.erase(key);
        if (value && std::holds_alternative<int>(*value)) merged[key] = std::get<int>(*value);
        else if (value) mergedTexts[key] = std::get<std::string>(*value);
    }
    if (lock.held()) clearStaleTemps(file_);
    nlohmann::json j(merged);
    for (auto& [key, value] : mergedTexts) j[key] = value;
    // The replace handler swaps invalid UTF-8 for a replacement character, where the default would
    // throw.
    std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!replaceFile(file_, text, true)) {
        log_.error("Could not save settings to " + file_.string());
        return; // keep the changes pending for the next write
    }
    syncFolder(file_.parent_path());
    // Reached only once the new file is in place. Taking over the merged maps also brings in what
    // another copy of the game has saved.
    pending_.clear();
    ++writes_;
    values_ = std::move(merged);
    texts_ = std::move(mergedTexts);
}

} // namespace eng
