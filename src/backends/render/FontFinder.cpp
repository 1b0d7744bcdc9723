#include "backends/render/FontFinder.hpp"

#include "backends/render/FontFace.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>

#if defined(__SANITIZE_ADDRESS__)
#define RW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RW_LEAK_CHECKED 1
#endif
#endif
#ifdef RW_LEAK_CHECKED
// fontconfig (2.14) loses a few bytes while it parses the system's configuration files: not ours to
// free. Its frames have no frame pointers, so the leak is known by the library alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
#endif

namespace render {

std::vector<char32_t> codePoints(const std::string& utf8) {
    std::vector<char32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char b = s[i];
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            ok = (s[i + k] >> 6) == 2;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        ok = ok && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? len : 1;
    }
    return out;
}

namespace {
// The game's family as Debian installs it (fonts-dejavu-core); a page puts it
// in the same folder (scripts/web/page.py), cut down to the letters the game's texts use.
constexpr const char* kUsualDir = "/usr/share/fonts/truetype/dejavu";

std::vector<char32_t> asked(const std::string& mustCover) {
    std::vector<char32_t> chars;
    for (char32_t c : codePoints(mustCover))
        if (c > ' ') chars.push_back(c);
    return chars;
}
} // namespace

FontFinder::FontFinder() : usualDirs_{kUsualDir} {}

FontFinder::FontFinder(const std::vector<std::string>& dirs, std::string family) : family_(std::move(family)) {
#ifndef __EMSCRIPTEN__
    dirs_ = dirs;
#endif
    if (family_ == kFamily) usualDirs_ = dirs;
}

std::string FontFinder::usualFile(bool bold, const std::vector<char32_t>& chars) const {
    if (family_ != kFamily) return {};
    for (const std::string& d : usualDirs_) {
        std::filesystem::path file = std::filesystem::path(d) / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) continue;
        if (chars.empty()) return file.string();
        std::string problem;
        std::unique_ptr<FontFace> face = FontFace::open(file.string(), problem);
        if (face && std::all_of(chars.begin(), chars.end(), [&](char32_t c) { return face->has(c); }))
            return file.string();
    }
    return {};
}

#ifndef __EMSCRIPTEN__

namespace {
struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

bool covers(FcPattern* font, const std::vector<char32_t>& chars) {
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch) return chars.empty();
    for (char32_t c : chars)
        if (!FcCharSetHasChar(set, c)) return false;
    return true;
}
} // namespace

FontFinder::~FontFinder() {
    if (config_) FcConfigDestroy(config_);
}

std::string FontFinder::find(bool bold, const std::string& mustCover) const {
    const std::vector<char32_t> chars = asked(mustCover);
    if (std::string usual = usualFile(bold, chars); !usual.empty()) return usual;
    // fontconfig reads the system's configuration and its cache of every font: started when needed only.
    if (!started_) {
        started_ = true;
        if (dirs_.empty()) {
            ready_ = FcInit() == FcTrue; // loaded once for the process; a null config means it
        } else if ((config_ = FcConfigCreate())) {
            ready_ = true;
            for (const std::string& d : dirs_)
                FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(d.c_str()));
        }
    }
    if (!ready_) return {};
    std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family_.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // Every font, best first: the family, then what fontconfig would put in its place.
    std::unique_ptr<FcFontSet, FontSetFree> fonts(FcFontSort(config_, pattern.get(), FcFalse, nullptr, &result));
    if (!fonts) return {};
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcBool scalable = FcFalse;
        FcChar8* file = nullptr;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (covers(font, chars)) return reinterpret_cast<const char*>(file);
    }
    return {};
}

#else
FontFinder::~FontFinder() = default;

// A page has no fontconfig: its font files are the usual ones.
std::string FontFinder::find(bool bold, const std::string& mustCover) const {
    return usualFile(bold, asked(mustCover));
}
#endif

} // namespace render
