#include "backends/render/TextCache.hpp"

#include "engine/Strings.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace render {

namespace {
constexpr long kKeepFrames = 120;
constexpr std::size_t kMaxFitted = 1024;

// Wrapping breaks lines at spaces and line ends only, so a longer word is cut.
int widestWord(TTF_Font* f, const std::string& text) {
    int widest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(f, text.substr(start, end - start).c_str(), &w, &h) == 0) widest = std::max(widest, w);
        }
        start = end + 1;
    }
    return widest;
}
// Content holds no longer text; one made at run time is cut (at a character's
// start), since the wrapping costs more than linear time and stack in its length.
std::string bounded(const std::string& text) {
    std::size_t end = eng::Strings::kMaxTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}
} // namespace

TextCache::TextCache(SDL_Renderer* renderer, const std::vector<std::string>& fontDirs, const std::string& family)
    : renderer_(renderer), finder_(fontDirs.empty() ? FontFinder() : FontFinder(fontDirs, family)) {
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_) problem_ = std::string("text is not drawn: ") + TTF_GetError();
}

TextCache::~TextCache() {
    entries_.clear();
    fonts_.clear();
    if (ttfStarted_) TTF_Quit(); // counted: other users keep theirs
}

bool TextCache::available() { return ttfStarted_ && !fontMissing_; }

TTF_Font* TextCache::open(const std::string& file, int pixelSize) {
    // One face per file, set to each size as it is asked for: opening a font
    // loads its tables into FreeType and HarfBuzz again (a fifth of a
    // megabyte), and SDL_ttf sets the size of a new one the same way.
    auto it = fonts_.find(file);
    if (it != fonts_.end()) {
        if (it->second.second != pixelSize) {
            if (TTF_SetFontSize(it->second.first.get(), pixelSize) != 0) {
                problem_ = "text is not drawn: the font " + file + " cannot be set to " + std::to_string(pixelSize) +
                           " px (" + TTF_GetError() + ")";
                it->second.second = -1;
                return nullptr;
            }
            it->second.second = pixelSize;
        }
        return it->second.first.get();
    }
    FontPtr f(TTF_OpenFont(file.c_str(), pixelSize));
    if (!f) {
        problem_ = "text is not drawn: the font " + file + " cannot be opened (" + TTF_GetError() + ")";
        return nullptr;
    }
    return fonts_.try_emplace(file, std::move(f), pixelSize).first->second.first.get();
}

TTF_Font* TextCache::font(int pixelSize, bool bold, const std::string& text) {
    std::optional<std::string>& game = gameFont_[bold];
    if (!game) game = finder_.find(bold);
    if (game->empty()) {
        fontMissing_ = true;
        problem_ = "text is not drawn: no font found (fontconfig has no \"" + finder_.family() +
                   "\" and no other font; install fonts-dejavu-core)";
        return nullptr;
    }
    TTF_Font* f = open(*game, pixelSize);
    if (!f) {
        fontMissing_ = true;
        return nullptr;
    }
    std::string missing;
    for (char32_t c : codePoints(text))
        if (c > ' ' && !TTF_GlyphIsProvided32(f, c)) missing += std::to_string(c) + " ";
    if (missing.empty()) return f;
    auto [it, added] = fallback_.try_emplace({missing, bold});
    if (added) it->second = finder_.find(bold, text);
    if (it->second.empty() || it->second == *game) return f; // no font has them all: the game's font shows what it can
    TTF_Font* other = open(it->second, pixelSize);
    return other ? other : f;
}

TextCache::Entry TextCache::get(const std::string& whole, int pixelSize, bool bold, int wrapWidth, Align align) {
    if (whole.empty() || !available()) return {};
    std::string cut;
    const std::string& text = whole.size() <= eng::Strings::kMaxTextBytes ? whole : (cut = bounded(whole));
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = keyOf(text, pixelSize, bold, wrapWidth, align);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Slot slot;
        if (TTF_Font* f = font(pixelSize, bold, text)) {
            const SDL_Color white{255, 255, 255, 255};
            TTF_SetFontWrappedAlign(f, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
            SurfacePtr s(
                TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth))));
            if (s && surfacesOnly_) {
                slot.entry = {nullptr, s->w, s->h, widestWord(f, text)};
                slot.surface = std::move(s);
            } else if (s) {
                slot.entry.widestWord = widestWord(f, text);
                keep(slot, s.get());
            }
        }
        it = entries_.emplace(std::move(key), std::move(slot)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.entry;
}

TextCache::Key TextCache::keyOf(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align) {
    return {text.size() <= eng::Strings::kMaxTextBytes ? text : bounded(text), std::clamp(pixelSize, 4, 512), bold,
            wrapWidth, static_cast<int>(align)};
}

TextCache::Fitted TextCache::fit(const std::string& text, int maxPixels, int minPixels, bool bold, int wrapWidth,
                                 int boxHeight, Align align) {
    maxPixels = std::clamp(maxPixels, 4, 512);
    minPixels = std::clamp(minPixels, 4, maxPixels);
    auto fits = [&](const Entry& e) { return e.width > 0 && e.widestWord <= wrapWidth && e.height <= boxHeight + 1; };
    auto key = std::make_tuple(text, maxPixels, minPixels, bold, wrapWidth, boxHeight);
    auto known = fitted_.find(key);
    int size = known != fitted_.end() ? known->second : maxPixels;
    // The sizes only tried go at once: a long text's trials held a megabyte for seconds.
    std::vector<int> tried;
    auto attempt = [&](int pixels) {
        if (known == fitted_.end() && !entries_.count(keyOf(text, pixels, bold, wrapWidth, align)))
            tried.push_back(pixels);
        return get(text, pixels, bold, wrapWidth, align);
    };
    Entry e = attempt(size);
    if (known == fitted_.end() && !fits(e) && size > minPixels) {
        // Smaller text wraps into more, shorter lines; the largest size that fits is searched for.
        int lo = minPixels, hi = maxPixels - 1;
        size = minPixels;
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

void TextCache::takeFrom(TextCache& ahead) {
    for (auto& [key, slot] : ahead.entries_) {
        if (!slot.surface || entries_.count(key)) continue;
        if (surfacesOnly_) {
            entries_.emplace(key, std::move(slot));
            continue;
        }
        Slot mine;
        mine.entry = slot.entry;
        keep(mine, slot.surface.get());
        if (!mine.entry.drawable()) continue;
        mine.lastUsed = frame_;
        entries_.emplace(key, std::move(mine));
    }
    for (auto& [key, f] : ahead.fonts_) fonts_.try_emplace(key, std::move(f));
    fitted_.insert(ahead.fitted_.begin(), ahead.fitted_.end());
    ahead.entries_.clear();
    ahead.fonts_.clear();
}

void TextCache::keep(Slot& slot, const SDL_Surface* drawn) {
    if (!software_) {
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0;
    }
    const int w = drawn->w, h = drawn->h;
    slot.entry.width = w, slot.entry.height = h;
    // SDL's software renderer keeps a texture as a 32-bit surface: a quarter
    // of that for white text, whose pixels differ only in alpha.
    bool white = *software_ && drawn->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(drawn);
    if (white) {
        slot.coverage.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h && white; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(drawn->pixels) + y * drawn->pitch);
            for (int x = 0; x < w; ++x) {
                white = white && (row[x] & 0xFFFFFFu) == 0xFFFFFFu;
                slot.coverage[static_cast<std::size_t>(y) * w + x] = static_cast<Uint8>(row[x] >> 24);
            }
        }
    }
    if (white) {
        slot.entry.coverage = slot.coverage.data();
        return;
    }
    slot.coverage = {};
    slot.texture.reset(SDL_CreateTextureFromSurface(renderer_, const_cast<SDL_Surface*>(drawn)));
    if (!slot.texture) return;
    SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
    slot.entry.texture = slot.texture.get();
}

SDL_Texture* TextCache::textureFor(const Entry& entry) {
    if (entry.texture || !entry.coverage) return entry.texture;
    for (auto& [key, slot] : entries_) {
        if (slot.entry.coverage != entry.coverage) continue;
        if (slot.texture) return slot.texture.get();
        const int w = slot.entry.width, h = slot.entry.height;
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!s) return nullptr;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x)
                row[x] = Uint32(slot.coverage[static_cast<std::size_t>(y) * w + x]) << 24 | 0xFFFFFFu;
        }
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
    for (auto it = entries_.begin(); it != entries_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? entries_.erase(it) : std::next(it);
}

} // namespace render
