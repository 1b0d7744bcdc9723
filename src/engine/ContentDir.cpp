/*
 * Picks the folder that game content is read from, words the complaint when the choice is
 * unusable, and loads whole files. findContent takes a named folder unchecked, so contentProblem
 * has to run on its result before the folder is used. A non-empty givenBy marks that case; a
 * searched folder has already shown its build.json.
 */
#include "engine/ContentDir.hpp"

#include <cstdio>
#include <system_error>

namespace eng {

ContentSearch findContent(const std::filesystem::path& flag, const char* envValue,
                          const std::filesystem::path& programDir,
                          const std::vector<std::filesystem::path>& besideProgram) {
    ContentSearch s;
    if (!flag.empty()) {
        s.dir = flag;
        s.givenBy = "--content";
        return s;
    }
    if (envValue && *envValue) {
        s.dir = envValue;
        s.givenBy = kContentEnvVar;
        return s;
    }
    if (programDir.empty()) return s;
    for (const auto& relative : besideProgram) {
        std::filesystem::path dir = (programDir / relative).lexically_normal();
        if (!dir.has_filename()) dir = dir.parent_path(); // "a/b/" reads as "a/b"
        s.tried.push_back(dir);
        // With an error_code, a folder that cannot be examined counts as no match instead of
        // throwing, and the search goes on.
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / "build.json", ec)) {
            s.dir = dir;
            return s;
        }
    }
    return s;
}

std::string contentProblem(const ContentSearch& s) {
    std::error_code ec;
    if (!s.dir.empty()) {
        if (s.givenBy.empty() || std::filesystem::is_regular_file(s.dir / "build.json", ec)) return "";
        return "no game content in " + s.dir.string() + " (given by " + s.givenBy + "): it has no build.json";
    }
    std::string line = "no game content found";
    if (!s.tried.empty()) {
        line += " (looked in ";
        for (std::size_t i = 0; i < s.tried.size(); ++i) line += (i ? ", " : "") + s.tried[i].string();
        line += ")";
    }
    return line + "; give a folder with --content DIR or " + kContentEnvVar;
}

bool readWholeFile(const std::filesystem::path& file, std::string& out) {
    out.clear();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::error_code ec;
    // The size only reserves memory; the loop below reads to the end even when the size is
    // unavailable or out of date.
    if (const auto size = std::filesystem::file_size(file, ec); !ec) out.reserve(size);
    char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    // fread returns 0 both at the end and on an error, so ferror tells them apart, and must do so
    // before the close. After an error, out keeps what was read so far.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace eng
