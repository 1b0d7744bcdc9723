/*
 * Checks how the game finds its content folder and how it reads a file whole. Layout makes a real
 * folder tree in a temporary place and calls eng::findContent as a program in its bin folder
 * would. The search only picks a folder; eng::contentProblem then turns the result into one line
 * for the user, or an empty string when the content can be used.
 */
#include "engine/ContentDir.hpp"
#include "support/GameHarness.hpp"

#include <fstream>

using testing_support::TempDir;

namespace {

// prefix/bin holds the program; prefix/share/game is the installed content and
// bin/content the build tree's link, each with or without a build.json.
struct Layout {
    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order they are declared.
    TempDir dir;
    std::filesystem::path bin = dir.file("prefix/bin");
    std::filesystem::path installed = dir.file("prefix/share/game");
    std::filesystem::path beside = dir.file("prefix/bin/content");
    Layout(bool withInstalled, bool withBeside) {
        std::filesystem::create_directories(bin);
        if (withInstalled) make(installed);
        if (withBeside) make(beside);
    }
    // The build.json is what makes a folder count as content.
    static void make(const std::filesystem::path& d) {
        std::filesystem::create_directories(d);
        std::ofstream(d / "build.json") << R"({"scenes": []})";
    }
    // The two places are relative to the program's folder and tried in this order;
    // prefix/bin/../share/game is the installed one.
    eng::ContentSearch find(const std::filesystem::path& flag, const char* env) {
        // SDL gives the program's folder with a trailing slash.
        return eng::findContent(flag, env, bin.string() + "/", {"../share/game", "content"});
    }
};

TEST(ContentDir, FlagThenVariableThenInstalledThenBesideTheProgram) {
    Layout both(true, true);
    // The test makes neither /x nor /y, yet they are returned: a folder named by the user is taken
    // as it is, and contentProblem judges it afterwards.
    EXPECT_EQ(both.find("/x", "/y").dir, "/x");
    EXPECT_EQ(both.find("/x", "/y").givenBy, "--content");
    EXPECT_EQ(both.find("", "/y").dir, "/y");
    EXPECT_EQ(both.find("", "/y").givenBy, eng::kContentEnvVar);
    EXPECT_EQ(both.find("", "").dir, both.installed) << "an empty variable counts as unset";
    EXPECT_EQ(both.find("", nullptr).dir, both.installed) << "the path is shown without ..";
    EXPECT_EQ(eng::contentProblem(both.find("", nullptr)), "");

    Layout buildTree(false, true);
    auto found = buildTree.find("", nullptr);
    EXPECT_EQ(found.dir, buildTree.beside);
    // The list holds the places in the order they were looked at, the one that was found included.
    EXPECT_EQ(found.tried, (std::vector<std::filesystem::path>{buildTree.installed, buildTree.beside}));
}

TEST(ContentDir, NothingFoundOrANamedFolderWithoutContentIsOneClearLine) {
    Layout none(false, false);
    auto found = none.find("", nullptr);
    EXPECT_TRUE(found.dir.empty());
    EXPECT_EQ(eng::contentProblem(found), "no game content found (looked in " + none.installed.string() + ", " +
                                              none.beside.string() +
                                              "); give a folder with --content DIR or RECYCLE_WORKSHOP_CONTENT");
    // The bin folder exists but has no build.json, so this is the case of a wrong folder, not of a
    // missing one.
    EXPECT_EQ(eng::contentProblem(none.find("", none.bin.c_str())),
              "no game content in " + none.bin.string() + " (given by RECYCLE_WORKSHOP_CONTENT): it has no build.json");
    Layout installed(true, false);
    EXPECT_EQ(eng::contentProblem(installed.find(installed.installed, nullptr)), "");
    // Good installed content is there, but a wrong --content is reported and not quietly replaced
    // by it.
    EXPECT_NE(eng::contentProblem(installed.find(installed.bin, nullptr)).find("(given by --content)"),
              std::string::npos);
}

} // namespace

TEST(ContentDir, AWholeFileIsReadExactlyOrNotAtAll) {
    TempDir dir;
    std::string big(200'000, '\0'); // several reads' worth, with every byte value
    // 7 has no factor in common with 256, so every run of 256 bytes holds each value once, zero
    // and line ends among them; byte 37, for example, is 259 % 256 = 3.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 256);
    std::ofstream(dir.file("big.bin"), std::ios::binary) << big;
    { std::ofstream empty(dir.file("empty.json")); }
    // Old text in the output must be replaced, not added to.
    std::string out = "left over";
    EXPECT_TRUE(eng::readWholeFile(dir.file("big.bin"), out));
    EXPECT_EQ(out, big);
    // An empty file is a success with empty text, which only the return value tells from a failed
    // read.
    EXPECT_TRUE(eng::readWholeFile(dir.file("empty.json"), out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(eng::readWholeFile(dir.file("missing.json"), out));
    // On Linux a folder can be opened for reading and fails only at the read itself, so checking
    // the opening is not enough.
    std::filesystem::create_directories(dir.file("folder.json"));
    EXPECT_FALSE(eng::readWholeFile(dir.file("folder.json"), out)) << "a folder is not a file";
}
