#pragma once
#include "backends/render/FontFace.hpp"
#include "backends/render/FontFinder.hpp"
#include "backends/render/SdlHandles.hpp"

#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <tuple>

namespace render {

// Text drawn once (FontFace) in white and kept as a texture (tinted when
// drawn), per string, pixel size, weight, wrap width and alignment. Unused
// entries are dropped after a while, so changing numbers do not pile up. The
// font is the game's family as FontFinder finds it; a text with letters it
// lacks is drawn in a font that has them all, when there is one.
class TextCache {
public:
    enum class Align { Left, Center, Right };
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int widestWord = 0; // pixels; a word wider than the wrap width is broken in two
        // On a software renderer, the white text's alpha alone (a byte a
        // pixel, rows of `width`) and no texture: the frame blends it into
        // the target itself; textureFor() makes the texture where SDL copies it.
        const Uint8* coverage = nullptr;
        bool drawable() const { return texture || coverage; }
    };
    struct Fitted {
        Entry entry;
        int pixelSize = 0;
        bool fits = false; // no word broken, no taller than the box
    };

    // `fontDirs` empty: the system's fonts; else only the fonts in those folders,
    // with `family` as the game's font.
    explicit TextCache(SDL_Renderer* renderer, const std::vector<std::string>& fontDirs = {},
                       const std::string& family = FontFinder::kFamily);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // False when no font could be opened (the text is then not drawn).
    bool available();
    // Why text is not drawn (no font found, or one that could not be opened), or empty.
    const std::string& problem() const { return problem_; }
    // `wrapWidth` 0: one line per line of the text.
    Entry get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align);
    // The text at the largest size from maxPixels down to minPixels at which
    // it fits a box of wrapWidth x boxHeight pixels; at minPixels when none does.
    Fitted fit(const std::string& text, int maxPixels, int minPixels, bool bold, int wrapWidth, int boxHeight,
               Align align);
    void endFrame();
    std::size_t size() const { return entries_.size(); }
    // Fonts open: one per file, whatever sizes it is drawn at.
    std::size_t fonts() const { return fonts_.size(); }
    // Made ahead on another thread: text is kept as its coverage (no texture, no
    // renderer touched) for a cache on a renderer to take over with its fonts
    // (takeFrom makes their textures; into another such cache, it moves them).
    void keepSurfaces() { surfacesOnly_ = true; }
    bool surfacesOnly() const { return surfacesOnly_; }
    void takeFrom(TextCache& ahead);
    // The texture of an entry kept as coverage (made and kept with it); the entry's own otherwise.
    SDL_Texture* textureFor(const Entry& entry);

private:
    FontFace* font(int pixelSize, bool bold, const std::string& text);
    FontFace* open(const std::string& file, int pixelSize);
    struct Slot {
        TexturePtr texture;
        std::vector<Uint8> coverage; // a software renderer's, or kept for takeFrom
        Entry entry;
        long lastUsed = 0;
    };
    // The slot's texture, or its coverage on a software renderer, from the drawn text.
    void keep(Slot& slot, FontFace::Drawn&& drawn);
    std::optional<bool> software_;
    SDL_Renderer* renderer_;
    FontFinder finder_;
    std::string problem_;
    bool fontMissing_ = false;
    bool surfacesOnly_ = false;
    std::optional<std::string> gameFont_[2];                       // by bold; empty: none found
    std::map<std::pair<std::string, bool>, std::string> fallback_; // (missing letters, bold) -> file
    std::map<std::string, std::unique_ptr<FontFace>> fonts_;       // by file, drawn at every size
    using Key = std::tuple<std::string, int, bool, int, int>;      // text, pixel size, bold, wrap width, alignment
    static Key keyOf(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align);
    std::map<Key, Slot> entries_;
    // The size fit() settled on, by text, sizes, weight and box.
    std::map<std::tuple<std::string, int, int, bool, int, int>, int> fitted_;
    long frame_ = 0;
    long lastMade_ = 0; // the frame text was last drawn in: glyphs are kept while text is being made
};

} // namespace render
