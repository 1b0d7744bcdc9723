#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

// Names a content folder for runs that give no --content flag.
inline constexpr const char* kContentEnvVar = "RECYCLE_WORKSHOP_CONTENT";

struct ContentSearch {
    std::filesystem::path dir;                // empty when no folder was found
    std::string givenBy;                      // the flag or the variable that named `dir`; empty when searched
    std::vector<std::filesystem::path> tried; // every folder looked at, in order
};

// Chooses the content folder: the flag when given, else the environment value
// when set and not empty (both taken as they are: the player asked for them),
// else the first folder holding a build.json among `besideProgram`, each
// relative to the program's folder. The installed layout comes first there,
// then the build tree's link to the sources.
ContentSearch findContent(const std::filesystem::path& flag, const char* envValue,
                          const std::filesystem::path& programDir,
                          const std::vector<std::filesystem::path>& besideProgram);

// One line when the choice is unusable: a named folder without a build.json, or
// a search that found nothing (where it looked and what to do). Empty when fine.
std::string contentProblem(const ContentSearch& search);

// The whole file at once (a stream's character-at-a-time copy costs a start
// tens of milliseconds in a browser); false when it cannot be opened or read.
bool readWholeFile(const std::filesystem::path& file, std::string& out);

} // namespace eng
