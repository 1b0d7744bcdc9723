#pragma once
#include <string>
#include <vector>

struct _FcConfig;

namespace render {

// Font files found through fontconfig, so the game's font is found wherever
// the system keeps it: the game's family at a weight, else the font
// fontconfig ranks next that is scalable and has every character asked for.
class FontFinder {
public:
    static constexpr const char* kFamily = "DejaVu Sans";

    // The system's fonts, as fontconfig is set up.
    FontFinder();
    // Only the fonts in these folders, with `family` as the game's.
    explicit FontFinder(const std::vector<std::string>& dirs, std::string family = kFamily);
    FontFinder(const FontFinder&) = delete;
    FontFinder& operator=(const FontFinder&) = delete;
    ~FontFinder();

    const std::string& family() const { return family_; }
    // The file of the best font for the game's family at this weight that has
    // every character of `mustCover` (UTF-8; white space is not asked for),
    // or empty when no font has them all.
    std::string find(bool bold, const std::string& mustCover = {}) const;

private:
#ifndef __EMSCRIPTEN__
    _FcConfig* config_ = nullptr; // owned; null: fontconfig's own
    bool ready_ = false;
#else
    std::vector<std::string> dirs_; // a page has no fontconfig: the folders looked in
#endif
    std::string family_ = kFamily;
};

// The code points of UTF-8 text; a byte that starts no valid sequence is U+FFFD.
std::vector<char32_t> codePoints(const std::string& utf8);

} // namespace render
