#include "engine/Log.hpp"
#include "engine/Settings.hpp"
#include "support/GameHarness.hpp"

#include <fstream>

using testing_support::TempDir;

namespace {
void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
} // namespace

TEST(Settings, RoundTripThroughTheFile) {
    TempDir dir;
    eng::Log log;
    auto file = dir.file("nested/settings.json");
    {
        eng::Settings s(file, log);
        EXPECT_FALSE(s.hasKey("PRIVACY"));
        EXPECT_EQ(s.getInt("PRIVACY"), 0);
        s.setInt("PRIVACY", 2);
        s.setInt("REWARDED50", 50);
        s.setInt("ConsentSet", 1);
        s.deleteKey("ConsentSet");
    }
    eng::Settings again(file, log);
    EXPECT_EQ(again.getInt("PRIVACY"), 2);
    EXPECT_EQ(again.getInt("REWARDED50"), 50);
    EXPECT_FALSE(again.hasKey("ConsentSet"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    EXPECT_TRUE(log.lines().empty());
}

TEST(Settings, DamagedFilesAreReportedAndReplaced) {
    const char* damaged[] = {"{\"PRIVACY\": 1", "[1, 2]", "{\"PRIVACY\": \"yes\"}", "{\"PRIVACY\": 99999999999}", "{\"PRIVACY\": 18446744073709551615}", ""};
    for (const char* text : damaged) {
        TempDir dir;
        eng::Log log;
        auto file = dir.file("settings.json");
        write(file, text);
        eng::Settings s(file, log);
        EXPECT_TRUE(s.values().empty()) << text;
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find("starting with empty settings"), std::string::npos);
        s.setInt("PRIVACY", 1); // and the store works again
        EXPECT_EQ(eng::Settings(file, log).getInt("PRIVACY"), 1) << text;
    }
}

TEST(Settings, AnInterruptedWriteLeavesTheOldValue) {
    TempDir dir;
    eng::Log log;
    auto file = dir.file("settings.json");
    eng::Settings(file, log).setInt("PRIVACY", 1);
    // A crash between writing the temporary file and the rename leaves this behind.
    write(file.string() + ".tmp", "{\"PRIVACY\": 2, \"Con");
    eng::Settings after(file, log);
    EXPECT_EQ(after.getInt("PRIVACY"), 1);
    EXPECT_TRUE(log.lines().empty());
    after.setInt("PRIVACY", 2); // the next write replaces the leftover
    EXPECT_EQ(eng::Settings(file, log).getInt("PRIVACY"), 2);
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
