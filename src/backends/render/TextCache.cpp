/*
 * Draws strings through FontFace and keeps each result in a slot: a texture, or on the software
 * renderer the bare alpha bytes. get() looks a text up and on a miss picks a face with font(),
 * draws, and stores the result through keep(); fit() searches sizes by calling get(). A cache set
 * to keep surfaces does the drawing without a renderer, and takeFrom() later moves its work into
 * another cache. Entries handed out point into the slots, so they last no longer than their slot,
 * which endFrame() erases once it has gone unused long enough.
 */
#include "backends/render/TextCache.hpp"

#include "engine/Strings.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace render {

namespace {
constexpr long kKeepFrames = 120;
// Reaching this count empties the whole map of sizes; the cost is just that fit() searches again.
constexpr std::size_t kMaxFitted = 1024;
// Glyphs go a while after the last text was made: text is made in bursts, as a scene opens.
constexpr long kKeepGlyphsFrames = 30;

// Content holds no longer text; one made at run time is cut (at a character's
// start), since the wrapping costs more than linear time in its length.
std::string bounded(const std::string& text) {
    // Needs a text at least this long, since text[end] is read. UTF-8 continuation bytes are
    // 10xxxxxx: if the cut falls between 0xC3 and 0xA9, 0xA9 steps back, 0xC3 stops the loop, and
    // that character is dropped whole.
    std::size_t end = eng::Strings::kMaxTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// White text with the coverage as its alpha, in the format text always had here.
SurfacePtr whiteSurface(const Uint8* coverage, int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return s;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        // Coverage rows are w bytes apart while the surface has its own pitch, hence the two ways
        // of finding a row. A coverage of 128 becomes 0x80FFFFFF.
        for (int x = 0; x < w; ++x) row[x] = Uint32(coverage[static_cast<std::size_t>(y) * w + x]) << 24 | 0xFFFFFFu;
    }
    return s;
}

FontFace::Align faceAlign(TextCache::Align a) {
    return a == TextCache::Align::Left    ? FontFace::Align::Left
           : a == TextCache::Align::Right ? FontFace::Align::Right
                                          : FontFace::Align::Center;
}
} // namespace

// Without folders the default finder is built and `family` is ignored.
TextCache::TextCache(SDL_Renderer* renderer, const std::vector<std::string>& fontDirs, const std::string& family)
    : renderer_(renderer), finder_(fontDirs.empty() ? FontFinder() : FontFinder(fontDirs, family)) {}

TextCache::~TextCache() {
    entries_.clear();
    fonts_.clear();
}

// True until font() first fails to get the game's font. Nothing sets the flag back, and from then
// on get() returns empty entries even for text already cached.
bool TextCache::available() { return !fontMissing_; }

// The face returned is shared by all sizes of its file, so it must be used before the next open()
// of that file sets another size.
FontFace* TextCache::open(const std::string& file, int pixelSize) {
    // One face per file, set to each size as it is asked for: a face holds
    // the font's tables, and sizes share them.
    auto it = fonts_.find(file);
    if (it == fonts_.end()) {
        std::string error;
        std::unique_ptr<FontFace> f = FontFace::open(file, error);
        if (!f) {
            problem_ = "text is not drawn: the font " + file + " cannot be opened (" + error + ")";
            return nullptr;
        }
        it = fonts_.emplace(file, std::move(f)).first;
    }
    std::string error;
    if (!it->second->setSize(pixelSize, error)) {
        problem_ = "text is not drawn: the font " + file + " cannot be set to " + std::to_string(pixelSize) + " px (" +
                   error + ")";
        return nullptr;
    }
    return it->second.get();
}

FontFace* TextCache::font(int pixelSize, bool bold, const std::string& text) {
    // Unset means not looked for yet, an empty string means looked for and not found, so the
    // finder is asked once per weight.
    std::optional<std::string>& game = gameFont_[bold];
    if (!game) game = finder_.find(bold);
    if (game->empty()) {
        fontMissing_ = true;
        problem_ = "text is not drawn: no font found (fontconfig has no \"" + finder_.family() +
                   "\" and no other font; install fonts-dejavu-core)";
        return nullptr;
    }
    FontFace* f = open(*game, pixelSize);
    if (!f) {
        fontMissing_ = true;
        return nullptr;
    }
    std::string missing;
    for (char32_t c : codePoints(text))
        if (c > ' ' && !f->has(c)) missing += std::to_string(c) + " ";
    if (missing.empty()) return f;
    // The key spells the missing letters as code point numbers ("233 " for é), so the search for
    // another font runs once per set and weight, even when it found nothing.
    auto [it, added] = fallback_.try_emplace({missing, bold});
    if (added) it->second = finder_.find(bold, text);
    if (it->second.empty() || it->second == *game) return f; // no font has them all: the game's font shows what it can
    FontFace* other = open(it->second, pixelSize);
    return other ? other : f;
}

TextCache::Entry TextCache::get(const std::string& whole, int pixelSize, bool bold, int wrapWidth, Align align) {
    if (whole.empty() || !available()) return {};
    std::string cut;
    // Text within the limit is used without a copy; `cut` is declared outside the expression so
    // that the reference to a shortened text stays valid.
    const std::string& text = whole.size() <= eng::Strings::kMaxTextBytes ? whole : (cut = bounded(whole));
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = keyOf(text, pixelSize, bold, wrapWidth, align);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Slot slot;
        // When no font or no width comes of it, the empty slot is stored all the same, so the text
        // is not drawn again every frame.
        if (FontFace* f = font(pixelSize, bold, text)) {
            lastMade_ = frame_;
            FontFace::Drawn drawn = f->draw(text, std::max(0, wrapWidth), faceAlign(align));
            if (drawn.width > 0) {
                slot.entry.widestWord = f->widestWord(text);
                if (surfacesOnly_) {
                    // The entry gets sizes but no coverage pointer, so it is not drawable(); fit()
                    // needs no more than the sizes.
                    slot.entry.width = drawn.width, slot.entry.height = drawn.height;
                    slot.coverage = std::move(drawn.coverage);
                } else {
                    keep(slot, std::move(drawn));
                }
            }
        }
        // Moving the slot keeps the vector's buffer where it is, so the entry's coverage pointer
        // still holds.
        it = entries_.emplace(std::move(key), std::move(slot)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.entry;
}

// Cuts and clamps exactly as get() does; otherwise fit() would miss the slots it wants to count or
// erase.
TextCache::Key TextCache::keyOf(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align) {
    return {text.size() <= eng::Strings::kMaxTextBytes ? text : bounded(text), std::clamp(pixelSize, 4, 512), bold,
            wrapWidth, static_cast<int>(align)};
}

TextCache::Fitted TextCache::fit(const std::string& text, int maxPixels, int minPixels, bool bold, int wrapWidth,
                                 int boxHeight, Align align) {
    maxPixels = std::clamp(maxPixels, 4, 512);
    minPixels = std::clamp(minPixels, 4, maxPixels);
    // One pixel over the box is let through: a box 40 high takes text 41 high.
    auto fits = [&](const Entry& e) { return e.width > 0 && e.widestWord <= wrapWidth && e.height <= boxHeight + 1; };
    // Alignment is not part of the key, so a size found for centred text also serves the same text
    // set left.
    auto key = std::make_tuple(text, maxPixels, minPixels, bold, wrapWidth, boxHeight);
    auto known = fitted_.find(key);
    int size = known != fitted_.end() ? known->second : maxPixels;
    // The sizes only tried go at once: a long text's trials held a megabyte for seconds.
    std::vector<int> tried;
    auto attempt = [&](int pixels) {
        // Notes just the sizes this call adds, so slots that were there before are not erased
        // below.
        if (known == fitted_.end() && !entries_.count(keyOf(text, pixels, bold, wrapWidth, align)))
            tried.push_back(pixels);
        return get(text, pixels, bold, wrapWidth, align);
    };
    Entry e = attempt(size);
    if (known == fitted_.end() && !fits(e) && size > minPixels) {
        // Smaller text wraps into more, shorter lines; the largest size that fits is searched for.
        int lo = minPixels, hi = maxPixels - 1;
        size = minPixels;
        // Binary search, counting on smaller sizes fitting whenever a larger one does. From 10 to
        // 20 with 14 the largest that fits: 20 fails, 14 fits, 17 and 15 fail, leaving 14. If none
        // fits, size stays at minPixels.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(attempt(mid))) size = mid, lo = mid + 1;
            else hi = mid - 1;
        }
        e = get(text, size, bold, wrapWidth, align);
        for (int t : tried)
            if (t != size) entries_.erase(keyOf(text, t, bold, wrapWidth, align));
    }
    if (known == fitted_.end()) {
        if (fitted_.size() >= kMaxFitted) fitted_.clear();
        fitted_.emplace(std::move(key), size);
    }
    return {e, size, fits(e)};
}

// Takes no lock, so the thread filling `ahead` must be done with it. Texts this cache already has
// are left as they are.
void TextCache::takeFrom(TextCache& ahead) {
    for (auto& [key, slot] : ahead.entries_) {
        if (slot.coverage.empty() || entries_.count(key)) continue;
        if (surfacesOnly_) {
            entries_.emplace(key, std::move(slot));
            continue;
        }
        Slot mine;
        // Copied first for widestWord, which keep() does not set.
        mine.entry = slot.entry;
        keep(mine, {slot.entry.width, slot.entry.height, std::move(slot.coverage)});
        if (!mine.entry.drawable()) continue;
        mine.lastUsed = frame_;
        entries_.emplace(key, std::move(mine));
    }
    // try_emplace leaves the face unmoved when the file is already open here; the clear below then
    // closes the spare one.
    for (auto& [key, f] : ahead.fonts_) fonts_.try_emplace(key, std::move(f));
    fitted_.insert(ahead.fitted_.begin(), ahead.fitted_.end());
    ahead.entries_.clear();
    ahead.fonts_.clear();
}

void TextCache::keep(Slot& slot, FontFace::Drawn&& drawn) {
    // The renderer is asked once and the answer kept; a failed query counts as not software.
    if (!software_) {
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0;
    }
    slot.entry.width = drawn.width, slot.entry.height = drawn.height;
    // SDL's software renderer keeps a texture as a 32-bit surface: the
    // coverage alone is a quarter of that, and the frame blends it itself.
    if (*software_) {
        slot.coverage = std::move(drawn.coverage);
        slot.entry.coverage = slot.coverage.data();
        return;
    }
    slot.coverage = {};
    SurfacePtr s = whiteSurface(drawn.coverage.data(), drawn.width, drawn.height);
    // On failure here or below, the entry has its sizes but nothing to draw.
    if (!s) return;
    slot.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (!slot.texture) return;
    SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
    slot.entry.texture = slot.texture.get();
}

// The caller's entry is a copy, so its slot is found by the address of its coverage, and the slot
// may have gained a texture since the copy was made. Null when the slot is gone or SDL cannot make
// the texture.
SDL_Texture* TextCache::textureFor(const Entry& entry) {
    if (entry.texture || !entry.coverage) return entry.texture;
    for (auto& [key, slot] : entries_) {
        if (slot.entry.coverage != entry.coverage) continue;
        if (slot.texture) return slot.texture.get();
        SurfacePtr s = whiteSurface(slot.coverage.data(), slot.entry.width, slot.entry.height);
        if (!s) return nullptr;
        slot.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
        if (!slot.texture) return nullptr;
        SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
        slot.entry.texture = slot.texture.get();
        return slot.texture.get();
    }
    return nullptr;
}

void TextCache::endFrame() {
    ++frame_;
    // Equality makes this run once per burst: text last made in frame 50 loses its glyphs when
    // frame_ reaches 80.
    if (frame_ - lastMade_ == kKeepGlyphsFrames)
        for (auto& [file, f] : fonts_) f->dropGlyphs();
    for (auto it = entries_.begin(); it != entries_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? entries_.erase(it) : std::next(it);
}

} // namespace render
