/*
 * Checks eng::Settings against real files, each test in a temporary folder of its own. A value
 * counts as saved when a second Settings opened on the same path reads it back, and the lines in
 * eng::Log tell whether the store met trouble. Several tests plant broken files, leftovers, links
 * or folders where the store wants to write. Two fork child processes, because the lock file has
 * to keep separate running copies of the program from losing each other's changes.
 */
#include "engine/Log.hpp"
#include "engine/Settings.hpp"
#include "support/GameHarness.hpp"

#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::TempDir;

namespace {
// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next line runs. The folder must already exist.
void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
} // namespace

TEST(Settings, RoundTripThroughTheFile) {
    TempDir dir;
    eng::Log log;
    // The folder "nested" does not exist yet, so the store has to make it on its first save.
    auto file = dir.file("nested/settings.json");
    {
        eng::Settings s(file, log);
        EXPECT_FALSE(s.hasKey("PRIVACY"));
        // A missing key reads as 0, which is why hasKey is needed to tell it from a stored 0.
        EXPECT_EQ(s.getInt("PRIVACY"), 0);
        s.setInt("PRIVACY", 2);
        s.setInt("REWARDED50", 50);
        s.setInt("ConsentSet", 1);
        // Set and then deleted, so the reload shows that a deletion reaches the file too.
        s.deleteKey("ConsentSet");
    }
    eng::Settings again(file, log);
    EXPECT_EQ(again.getInt("PRIVACY"), 2);
    EXPECT_EQ(again.getInt("REWARDED50"), 50);
    EXPECT_FALSE(again.hasKey("ConsentSet"));
    EXPECT_TRUE(log.lines().empty());
}

// A key changes kind in place (a language once kept by number, now by code),
// and another copy's write in between keeps the new kind.
TEST(Settings, AKeyHoldsAnIntegerOrAShortText) {
    TempDir dir;
    eng::Log log;
    auto file = dir.file("settings.json");
    write(file, "{\"Language\": 3, \"PRIVACY\": 1}");
    eng::Settings s(file, log);
    EXPECT_FALSE(s.hasText("Language"));
    s.setText("Language", "es");
    // Reads the file after the text was saved, then saves another key. Its write has to carry the
    // text along as a text, or Language would be lost or change kind.
    eng::Settings other(file, log);
    other.setInt("PRIVACY", 2);
    eng::Settings again(file, log);
    EXPECT_TRUE(again.hasText("Language"));
    EXPECT_EQ(again.getText("Language"), "es");
    EXPECT_EQ(again.getInt("Language", -1), -1) << "a text is no integer";
    EXPECT_EQ(again.getInt("PRIVACY"), 2);
    // Turns the text back into a number. The text must go with it, otherwise hasText would still
    // be true after the reload.
    again.setInt("Language", 4);
    again.deleteKey("PRIVACY");
    eng::Settings last(file, log);
    EXPECT_EQ(last.getInt("Language"), 4);
    EXPECT_FALSE(last.hasText("Language"));
    EXPECT_FALSE(last.hasKey("PRIVACY"));
    EXPECT_TRUE(log.lines().empty());
}

TEST(Settings, AFileThatIsNoJsonObjectIsKeptAsBadAndReplaced) {
    // A cut-off object, valid JSON of the wrong kind, and an empty file.
    for (const char* text : {"{\"PRIVACY\": 1", "[1, 2]", ""}) {
        TempDir dir;
        eng::Log log;
        auto file = dir.file("settings.json");
        write(file, text);
        eng::Settings s(file, log);
        EXPECT_TRUE(s.values().empty()) << text;
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find("kept as " + file.string() + ".bad"), std::string::npos);
        s.setInt("PRIVACY", 1); // and the store works again
        EXPECT_EQ(eng::Settings(file, log).getInt("PRIVACY"), 1) << text;
        std::ifstream bad(file.string() + ".bad", std::ios::binary);
        // The bytes must be the same as before, so that nothing in the damaged file is lost.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), text);
    }
}

TEST(Settings, ABadValueDropsOnlyItsKey) {
    const std::string longText = "\"" + std::string(65, 'x') + "\"";
    // In turn: a text of 65 characters, an array, a number too big for 32 bits, 2^64 - 1 (which
    // would turn into -1 if cut down), a fraction and null.
    for (const std::string& value : {longText, std::string("[\"de\"]"), std::string("99999999999"),
                                     std::string("18446744073709551615"), std::string("1.5"), std::string("null")}) {
        TempDir dir;
        eng::Log log;
        auto file = dir.file("settings.json");
        // The bad value sits between two good ones, which shows that the keys before and after it
        // both survive.
        write(file, std::string("{\"IsWeRated\": 1, \"PRIVACY\": ") + value + ", \"REWARDED50\": 50}");
        eng::Settings s(file, log);
        EXPECT_EQ(s.values(), (std::map<std::string, int>{{"IsWeRated", 1}, {"REWARDED50", 50}})) << value;
        ASSERT_EQ(log.lines().size(), 1u) << value;
        EXPECT_NE(log.lines()[0].text.find("dropped \"PRIVACY\""), std::string::npos) << log.lines()[0].text;
    }
}

TEST(Settings, TwoCopiesWritingAtOnceLoseNoKey) {
    TempDir dir;
    auto file = dir.file("settings.json");
    // Per process, so 300 keys in the end.
    constexpr int kWrites = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            eng::Log log;
            eng::Settings s(file, log);
            for (int i = 0; i < kWrites; ++i) {
                std::string key = std::to_string(i);
                // Gives each process its own keys, A0 to A149 and B0 to B149. A missing key can
                // then only be a lost write, not one process overwriting the other's value.
                key.insert(key.begin(), char('A' + c));
                s.setInt(key, i);
            }
            // Leaves at once, so the child does not go on into the parent's checks or run its
            // copies of the destructors. The exit code tells the parent whether anything was
            // logged.
            _exit(log.lines().empty() ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    eng::Log log;
    eng::Settings after(file, log);
    EXPECT_TRUE(log.lines().empty());
    // A process that saved the values it had read earlier, without taking in what the other wrote
    // since, would bring this below 300.
    EXPECT_EQ(after.values().size(), 2u * kWrites);
    EXPECT_EQ(after.getInt("A149"), 149);
    EXPECT_EQ(after.getInt("B149"), 149);
    for (auto& entry : std::filesystem::directory_iterator(dir.path)) // no temporary file left behind
        EXPECT_TRUE(entry.path() == file || entry.path().string() == file.string() + ".lock") << entry.path();
}

TEST(Settings, AnInterruptedWriteLeavesTheOldValue) {
    TempDir dir;
    eng::Log log;
    auto file = dir.file("settings.json");
    // A store that lives for one statement; the value is already in the file when it is gone.
    eng::Settings(file, log).setInt("PRIVACY", 1);
    // A crash between writing the temporary file and the rename leaves this behind.
    write(file.string() + ".tmp", "{\"PRIVACY\": 2, \"Con");
    eng::Settings after(file, log);
    EXPECT_EQ(after.getInt("PRIVACY"), 1);
    EXPECT_TRUE(log.lines().empty());
    after.setInt("PRIVACY", 2); // the next write replaces the leftover
    EXPECT_EQ(eng::Settings(file, log).getInt("PRIVACY"), 2);
}

// The web page copies the file to the browser's storage whenever this count moves.
TEST(Settings, EveryWriteIsCountedTextsTooButNotAFailedOne) {
    TempDir dir;
    eng::Log log;
    eng::Settings s(dir.file("settings.json"), log);
    EXPECT_EQ(s.writes(), 0) << "reading is no write";
    s.setInt("PRIVACY", 1);
    s.setText("Language", "de");
    s.deleteKey("PRIVACY");
    EXPECT_EQ(s.writes(), 3);
    // A folder in the file's place makes the save fail whatever the user's rights are.
    std::filesystem::create_directories(dir.file("folder/settings.json"));
    eng::Settings blocked(dir.file("folder/settings.json"), log);
    blocked.setText("Language", "fr");
    EXPECT_EQ(blocked.writes(), 0);
}

TEST(Settings, AFileThatCannotBeWrittenIsLoggedNotFatal) {
    TempDir dir;
    eng::Log log;
    std::filesystem::create_directories(dir.file("settings.json")); // a folder where the file should be
    eng::Settings s(dir.file("settings.json"), log);
    s.setInt("PRIVACY", 1);
    EXPECT_EQ(s.getInt("PRIVACY"), 1); // kept for this run
    EXPECT_TRUE(log.contains("Could not save settings to " + dir.file("settings.json").string()));
}

TEST(Settings, KeepingABrokenFileNeverWritesThroughALink) {
    TempDir dir;
    eng::Log log;
    auto file = dir.file("settings.json");
    write(dir.file("precious.txt"), "the player's own file");
    // Writing to the .bad name by following this link would overwrite the precious file.
    std::filesystem::create_symlink(dir.file("precious.txt"), file.string() + ".bad");
    // Points at a file that does not exist; opening the lock through the link with permission to
    // create would make it.
    std::filesystem::create_symlink(dir.file("made-by-the-lock"), file.string() + ".lock");
    write(file, "{ broken");
    eng::Settings s(file, log);
    s.setInt("PRIVACY", 1);
    std::ifstream precious(dir.file("precious.txt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(precious), {}), "the player's own file");
    EXPECT_FALSE(std::filesystem::exists(dir.file("made-by-the-lock")));
    EXPECT_FALSE(std::filesystem::is_symlink(file.string() + ".bad")) << "the link itself is replaced";
    std::ifstream bad(file.string() + ".bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), "{ broken");
    // The planted links must not keep the save itself from working.
    EXPECT_EQ(eng::Settings(file, log).getInt("PRIVACY"), 1);
}

// A copy killed while saving leaves its temporary file; the next save, which
// holds the lock every writer holds, clears it and nothing else.
TEST(Settings, StaleTemporaryFilesAreClearedButNeverOneBeingWritten) {
    TempDir dir;
    eng::Log log;
    auto file = dir.file("settings.json");
    write(file.string() + ".tmp-Ab12Cd", "{\"PRIVACY\": 2, \"Con");
    write(file.string() + ".bad.tmp-Zz9900", "{ brok");
    // This name and the next resemble leftovers but are not: one lacks ".tmp-", the other belongs
    // to a different file. Clearing has to match the whole pattern.
    write(file.string() + ".backup", "{}");
    write(dir.file("other.json.tmp-Ab12Cd"), "{}");
    eng::Settings s(file, log);
    s.setInt("PRIVACY", 1);
    std::set<std::string> left;
    for (auto& entry : std::filesystem::directory_iterator(dir.path)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"settings.json", "settings.json.lock", "settings.json.backup",
                                           "other.json.tmp-Ab12Cd"}));

    // Another copy holds the lock and is writing its temporary file: the save waits for it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        // Opened without O_CREAT, since the save above has already made the lock file.
        int lock = ::open((file.string() + ".lock").c_str(), O_RDWR);
        flock(lock, LOCK_EX);
        const std::string temp = file.string() + ".tmp-Live01";
        write(temp, "{\"PRIVACY\": 1, \"REWARDED50\": 50}\n");
        // Tells the parent that the lock is held and the temporary file exists. Without this
        // signal the parent might save first and the test would prove nothing.
        if (::write(ready[1], "x", 1) != 1) _exit(2);
        // Holds the lock for 200 ms, enough for the parent to reach its save and, if it ignored
        // the lock, to clear the file.
        usleep(200000);
        // The rename fails if the temporary file was cleared meanwhile. Exiting closes the
        // descriptor and so releases the lock.
        _exit(::rename(temp.c_str(), file.c_str()) == 0 ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // Must block until the child is done, then add its key to what the child renamed into place.
    s.setInt("IsWeRated", 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "its temporary file was still there to rename";
    eng::Settings after(file, log);
    EXPECT_EQ(after.getInt("REWARDED50"), 50);
    EXPECT_EQ(after.getInt("IsWeRated"), 1);
    close(ready[0]);
    close(ready[1]);
}

TEST(Settings, TheSettingsFolderIsKeptPrivate) {
    TempDir dir;
    const unsigned me = ::getuid();
    std::filesystem::create_directories(dir.file("open"));
    std::filesystem::permissions(dir.file("open"), std::filesystem::perms::all);
    std::filesystem::create_directories(dir.file("theirs"));
    std::filesystem::create_directory_symlink(dir.file("theirs"), dir.file("link"));
    write(dir.file("file"), "");
    struct Case {
        const char* folder;
        // Passed in place of the real user, so me + 1 stands in for a foreign owner without a
        // second account.
        unsigned owner;
        const char* problem; // empty: usable
    } cases[] = {
        {"new/recycle-workshop", me, ""},
        {"open", me, ""},
        {"theirs", me + 1, "belongs to someone else"},
        {"link", me, "is not a folder of its own"},
        {"file", me, "is not a folder of its own"},
        {"file/below", me, "cannot be made"},
    };
    for (const Case& c : cases) {
        std::string problem;
        bool ok = eng::Settings::makePrivate(dir.file(c.folder), problem, c.owner);
        EXPECT_EQ(ok, !*c.problem) << c.folder << ": " << problem;
        // For a usable folder the expected text is empty, and an empty text is found in any
        // string.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.folder << ": " << problem;
        if (ok) {
            struct stat st {};
            ASSERT_EQ(::lstat(dir.file(c.folder).c_str(), &st), 0);
            // The mask 07777 takes in the set-id and sticky bits too. The folder "open" began with
            // rights for everyone, so it has to be narrowed, not just accepted.
            EXPECT_EQ(st.st_mode & 07777, 0700u) << c.folder;
        }
    }
}
