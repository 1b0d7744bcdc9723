// Rasterises every SVG of the art folder the way the game loads them and writes
// one PNG per file plus a labelled contact sheet, so art can be looked at and
// checked without starting the game.
//
//   rw_svg_preview [art_dir] [out_dir]
//
// Each file is drawn at its own width/height (100 px per world unit, see
// docs/art.md). Exits non-zero when a file fails to load, rasterises to
// nothing, or uses SVG features the loader ignores.
#include "backends/render/FontFace.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Holds a raw pointer, so copying an Entry shares the surface and does not duplicate it. The
// pixels stay alive until main frees them after the contact sheet is written.
struct Entry {
    std::string name;
    SDL_Surface* image = nullptr;
};

// A file's name in dark ink under its picture, centred on x.
void drawLabel(SDL_Surface* sheet, render::FontFace& font, const std::string& name, int x, int y) {
    const render::FontFace::Drawn t = font.draw(name, 0, render::FontFace::Align::Left);
    // An offscreen RGBA surface of exactly the text's size. The ink colour is constant and the
    // font's coverage bytes become the alpha, which gives smooth edges.
    SDL_Surface* ink = SDL_CreateRGBSurfaceWithFormat(0, t.width, t.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!ink) return;
    // Pitch is in bytes, so dividing by 4 turns it into an index of 32-bit pixels, while coverage
    // is packed at t.width bytes per row.
    for (int r = 0; r < t.height; ++r)
        for (int c = 0; c < t.width; ++c)
            static_cast<Uint32*>(ink->pixels)[r * ink->pitch / 4 + c] =
                SDL_MapRGBA(ink->format, 20, 20, 30, t.coverage[static_cast<std::size_t>(r) * t.width + c]);
    SDL_SetSurfaceBlendMode(ink, SDL_BLENDMODE_BLEND);
    SDL_Rect at{x - t.width / 2, y, t.width, t.height};
    SDL_BlitSurface(ink, nullptr, sheet, &at);
    SDL_FreeSurface(ink);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The built-in parser silently drops these, which leaves holes in the picture.
std::vector<std::string> unsupportedFeatures(const std::string& svg) {
    // Plain substring search, not parsing: a prefix such as "<text" also matches longer tag names
    // and text inside XML comments.
    static const char* const kTags[] = {"<text",  "<use",   "<clipPath", "<mask",  "<filter",
                                        "<style", "<image", "<pattern",  "<symbol"};
    std::vector<std::string> found;
    for (const char* t : kTags)
        if (svg.find(t) != std::string::npos) found.emplace_back(t + 1);
    if (svg.find("viewBox") == std::string::npos) found.emplace_back("no viewBox");
    return found;
}

// Alpha of 8 or less out of 255 counts as empty, so faint traces don't pass as a picture.
// Converting to RGBA32 fixes the byte order, which puts alpha at byte 3 of each pixel.
bool hasVisiblePixels(SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool any = false;
    SDL_LockSurface(rgba);
    // The inner break only leaves the row; testing any here ends the whole scan.
    for (int y = 0; y < rgba->h && !any; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] > 8) {
                any = true;
                break;
            }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return any;
}

// Backdrop that makes transparent areas visible. Tiles at the right and bottom edges are cut to
// fit: in a 164-pixel box the last column starts at 160 and is 4 wide.
void fillChecker(SDL_Surface* s, const SDL_Rect& r) {
    const int cell = 10;
    for (int y = r.y; y < r.y + r.h; y += cell)
        for (int x = r.x; x < r.x + r.w; x += cell) {
            bool dark = ((x - r.x) / cell + (y - r.y) / cell) % 2;
            SDL_Rect c{x, y, std::min(cell, r.x + r.w - x), std::min(cell, r.y + r.h - y)};
            SDL_FillRect(s, &c, dark ? SDL_MapRGB(s->format, 200, 200, 205) : SDL_MapRGB(s->format, 235, 235, 240));
        }
}

} // namespace

int main(int argc, char** argv) {
    fs::path artDir = argc > 1 ? argv[1] : RW_DEFAULT_ART_DIR;
    fs::path outDir = argc > 2 ? argv[2] : "svg_preview";
    // Exit code 2 means the tool could not start its work; 1, at the end, means the art itself has
    // problems.
    if (!fs::is_directory(artDir)) {
        std::fprintf(stderr, "no art folder: %s\n", artDir.string().c_str());
        return 2;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", outDir.string().c_str(), ec.message().c_str());
        return 2;
    }

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // SDL_Init(0) starts no subsystem, since surfaces live in plain memory. IMG_Init returns the
    // formats it has ready, so 0 means no PNG support.
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "SDL start failed: %s\n", SDL_GetError());
        return 2;
    }
    std::string fontProblem;
    std::unique_ptr<render::FontFace> font =
        render::FontFace::open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fontProblem);
    // Dropping the font here lets one null check later cover both failures. Labels are optional:
    // without a font the sheet is still made and no problem is counted.
    if (font && !font->setSize(13, fontProblem)) font.reset();

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(artDir))
        if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
    // Directory iteration has no defined order; sorting keeps the sheet's layout the same between
    // runs.
    std::sort(files.begin(), files.end());

    // Counts findings, not files: one SVG with two unsupported tags adds two.
    int problems = 0;
    std::vector<Entry> entries;
    for (const auto& f : files) {
        const std::string text = readFile(f);
        const std::string name = f.stem().string();
        for (const auto& what : unsupportedFeatures(text)) {
            std::fprintf(stderr, "%s: unsupported: %s\n", name.c_str(), what.c_str());
            ++problems;
        }
        // Only a warning; it leaves the exit code alone.
        if (text.size() > 12000) std::fprintf(stderr, "%s: large file (%zu bytes)\n", name.c_str(), text.size());
        // The stream reads straight from text's buffer without copying, so text must stay alive
        // and unchanged until the load is done.
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        SDL_Surface* img = IMG_LoadSizedSVG_RW(rw, 0, 0); // natural size from width/height
        SDL_RWclose(rw);
        if (!img) {
            std::fprintf(stderr, "%s: load failed: %s\n", name.c_str(), IMG_GetError());
            ++problems;
            continue;
        }
        // An empty picture is counted but still saved and placed on the sheet, unlike one that
        // failed to load.
        if (!hasVisiblePixels(img)) {
            std::fprintf(stderr, "%s: rasterised to nothing\n", name.c_str());
            ++problems;
        }
        IMG_SavePNG(img, (outDir / (name + ".png")).string().c_str());
        std::printf("%-24s %4dx%-4d %6zu B\n", name.c_str(), img->w, img->h, text.size());
        entries.push_back({name, img});
    }

    // Contact sheet: fixed cells, each picture fitted in, name underneath.
    const int cell = 180, pad = 8, label = 18, cols = 8;
    // Rounds up: 17 pictures give (17 + 7) / 8 = 3 rows. With no pictures rows is 0 and no sheet
    // is written.
    const int rows = static_cast<int>((entries.size() + cols - 1) / cols);
    if (rows > 0) {
        SDL_Surface* sheet =
            SDL_CreateRGBSurfaceWithFormat(0, cols * cell, rows * (cell + label), 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 255, 255, 255));
        for (size_t i = 0; i < entries.size(); ++i) {
            // Fills left to right, then down: index 10 lands in column 2, row 1, at x 360, y 198.
            const int cx = static_cast<int>(i % cols) * cell;
            const int cy = static_cast<int>(i / cols) * (cell + label);
            SDL_Rect box{cx + pad, cy + pad, cell - 2 * pad, cell - 2 * pad};
            fillChecker(sheet, box);
            SDL_Surface* img = entries[i].image;
            // The tighter side sets the scale, keeping proportions. In the 164-pixel box a 328x82
            // picture gets 0.5 and becomes 164x41; an 82x41 one is enlarged to 164x82. The minimum
            // of 1 keeps very thin pictures from vanishing.
            const double k = std::min(static_cast<double>(box.w) / img->w, static_cast<double>(box.h) / img->h);
            SDL_Rect dst{0, 0, std::max(1, static_cast<int>(img->w * k)), std::max(1, static_cast<int>(img->h * k))};
            dst.x = box.x + (box.w - dst.w) / 2;
            dst.y = box.y + (box.h - dst.h) / 2;
            SDL_SetSurfaceBlendMode(img, SDL_BLENDMODE_BLEND);
            SDL_BlitScaled(img, nullptr, sheet, &dst);
            // The label starts 6 pixels below the box and has 20 pixels before the next row
            // begins.
            if (font) drawLabel(sheet, *font, entries[i].name, cx + cell / 2, cy + cell - 2);
        }
        IMG_SavePNG(sheet, (outDir / "contact_sheet.png").string().c_str());
        SDL_FreeSurface(sheet);
    }
    // Surfaces go only now because the sheet drew from them, and before SDL shuts down.
    for (auto& e : entries) SDL_FreeSurface(e.image);
    IMG_Quit();
    SDL_Quit();
    std::printf("%zu files, %d problem(s); PNGs in %s\n", entries.size(), problems, outDir.string().c_str());
    return problems == 0 ? 0 : 1;
}
