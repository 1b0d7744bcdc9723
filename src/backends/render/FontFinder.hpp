#pragma once
#include <string>
#include <vector>

struct _FcConfig;

namespace render {

// Font files for the game's text. The game's family is looked for first in its
// usual files where the system puts them (or in the folders given), and taken
// when it has every character asked for; else fontconfig, started the first
// time it is needed, finds the family wherever the system keeps it at a
// weight, or the font it ranks next that is scalable and has every character.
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
    // Whether fontconfig has been started to find a font.
    bool askedFontconfig() const { return started_; }

private:
    std::string usualFile(bool bold, const std::vector<char32_t>& chars) const;
    std::vector<std::string> usualDirs_; // where the family's usual files are looked for
    mutable bool started_ = false;
#ifndef __EMSCRIPTEN__
    std::vector<std::string> dirs_;       // fontconfig's folders; empty: the system's
    mutable _FcConfig* config_ = nullptr; // owned; null: fontconfig's own
    mutable bool ready_ = false;
#endif
    std::string family_ = kFamily;
};

// The code points of UTF-8 text; a byte that starts no valid sequence is U+FFFD.
std::vector<char32_t> codePoints(const std::string& utf8);

} // namespace render
