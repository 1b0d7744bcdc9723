// Scrub-canvas pixel work next to its floors: the coverage count next to a
// plain read of the same bytes, the round brush next to cairo filling the same
// disc, and one frame of rubbing next to the upload it ends with.
#include "canvas/CanvasAlphaSpans.hpp"
#include "canvas/CanvasCircle.hpp"
#include "canvas/CanvasClear.hpp"
#include "canvas/CanvasCoverage.hpp"
#include "canvas/CanvasStroke.hpp"

#include "Paired.hpp"

#include <benchmark/benchmark.h>

#ifdef RW_HAVE_CAIRO
#include <cairo.h>
#endif

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace canvas;

namespace {

Bytes halfClearCanvas(int w, int h) {
    Bytes b = makePixels(w, h);
    fillPixels(b, {200, 180, 160, 255});
    for (std::size_t i = 3; i < b.size() / 2; i += 4) b[i] = 0;
    return b;
}

void coverageCount(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Bytes b = halfClearCanvas(w, h);
    for (auto _ : state) benchmark::DoNotOptimize(alphaBalance(b.data(), b.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
    state.SetLabel(simdPathName(std::min(fastestSimdPath(), SimdPath::Avx2)));
}

// The floor: every byte read once, as fast as this machine reads: 64-bit words
// summed in vectors, eight aligned vectors a pass, the same shape and width as
// the count (whose only extra work is one operation a vector).
uint64_t sumWords(const Bytes& b, std::size_t& i) {
    uint64_t total = 0;
#if defined(__x86_64__)
    auto at = [&](std::size_t k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(b.data() + i) + k); };
    __m128i s0 = _mm_setzero_si128(), s1 = s0, s2 = s0, s3 = s0;
    for (; i + 128 <= b.size(); i += 128) {
        s0 = _mm_add_epi64(s0, _mm_add_epi64(at(0), at(4)));
        s1 = _mm_add_epi64(s1, _mm_add_epi64(at(1), at(5)));
        s2 = _mm_add_epi64(s2, _mm_add_epi64(at(2), at(6)));
        s3 = _mm_add_epi64(s3, _mm_add_epi64(at(3), at(7)));
    }
    const __m128i s = _mm_add_epi64(_mm_add_epi64(s0, s1), _mm_add_epi64(s2, s3));
    total = static_cast<uint64_t>(_mm_cvtsi128_si64(s)) +
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
#endif
    return total;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) uint64_t sumWordsAvx2(const Bytes& b, std::size_t& i) {
    __m256i s0 = _mm256_setzero_si256(), s1 = s0, s2 = s0, s3 = s0;
    for (; i + 256 <= b.size(); i += 256) {
        const __m256i* p = reinterpret_cast<const __m256i*>(b.data() + i);
        s0 = _mm256_add_epi64(s0, _mm256_add_epi64(_mm256_loadu_si256(p), _mm256_loadu_si256(p + 4)));
        s1 = _mm256_add_epi64(s1, _mm256_add_epi64(_mm256_loadu_si256(p + 1), _mm256_loadu_si256(p + 5)));
        s2 = _mm256_add_epi64(s2, _mm256_add_epi64(_mm256_loadu_si256(p + 2), _mm256_loadu_si256(p + 6)));
        s3 = _mm256_add_epi64(s3, _mm256_add_epi64(_mm256_loadu_si256(p + 3), _mm256_loadu_si256(p + 7)));
    }
    const __m256i s = _mm256_add_epi64(_mm256_add_epi64(s0, s1), _mm256_add_epi64(s2, s3));
    const __m128i h = _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(h)) +
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(h, h)));
}
#endif

// Every byte summed as 64-bit words, on the widest vectors the count uses.
uint64_t readAll(const Bytes& b) {
    std::size_t i = 0;
#if defined(__x86_64__)
    uint64_t total = hasSimdPath(SimdPath::Avx2) ? sumWordsAvx2(b, i) : sumWords(b, i);
#else
    uint64_t total = sumWords(b, i);
#endif
    for (; i + 8 <= b.size(); i += 8) {
        uint64_t v;
        std::memcpy(&v, b.data() + i, 8);
        total += v;
    }
    return total;
}

void plainRead(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Bytes b = halfClearCanvas(w, h);
    if (reinterpret_cast<std::uintptr_t>(b.data()) % 16) return state.SkipWithError("buffer not aligned");
    for (auto _ : state) benchmark::DoNotOptimize(readAll(b));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
    state.SetLabel(hasSimdPath(SimdPath::Avx2) ? "avx2" : "sse2");
}

// The figure: the count and the read of the same bytes in turn.
void coverageVsRead(benchmark::State& state) {
    const Bytes b = halfClearCanvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bench::paired(
        state, 1, "count", [&] { benchmark::DoNotOptimize(alphaBalance(b.data(), b.size())); }, "read",
        [&] { benchmark::DoNotOptimize(readAll(b)); });
    state.SetLabel(simdPathName(std::min(fastestSimdPath(), SimdPath::Avx2)));
}

constexpr int kW = 1280, kH = 720;

// The round brush at the middle of the canvas, alpha flipped between 0 and 1
// so every pixel changes each time.
struct Stamper {
    Stamper(int r, SimdPath p) : pixels(makePixels(kW, kH)), brush(BrushSize::of(r)), path(p) {
        fillPixels(pixels, {200, 180, 160, 255});
    }
    void operator()() {
        stampCircleOn(path, {pixels.data(), nullptr, kW, kH}, 640, 360, brush, alpha);
        alpha ^= 1;
    }
    Bytes pixels;
    BrushSize brush;
    SimdPath path;
    uint8_t alpha = 0;
};

// The second argument is the vector path.
void circleStamp(benchmark::State& state) {
    const auto path = static_cast<SimdPath>(state.range(1));
    if (!hasSimdPath(path)) return state.SkipWithError("this processor lacks the path");
    Stamper stamp(static_cast<int>(state.range(0)), path);
    for (auto _ : state) {
        stamp();
        benchmark::ClobberMemory();
    }
    state.SetLabel(simdPathName(path));
}

// The fastest path this machine has, then each narrower one.
void circleStampArgs(benchmark::internal::Benchmark* b) {
    for (int r : {24, 64})
        for (int p = static_cast<int>(fastestSimdPath()); p >= 0; --p) b->Args({r, p});
}

#ifdef RW_HAVE_CAIRO
// The same disc into an image of the same size. Antialias off gives the same
// hard-edged pixel set; the default is what a drawing program would do. The
// image is painted opaque first: on a cleared image a transparent SOURCE fill
// changes nothing and cairo skips it.
struct CairoDisc {
    CairoDisc(int radius, cairo_antialias_t aa)
        : r(radius), surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH)), cr(cairo_create(surface)) {
        cairo_set_source_rgba(cr, 0.8, 0.7, 0.6, 1);
        cairo_paint(cr);
        cairo_set_antialias(cr, aa);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    }
    ~CairoDisc() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    CairoDisc(const CairoDisc&) = delete;
    CairoDisc& operator=(const CairoDisc&) = delete;
    void operator()() {
        cairo_set_source_rgba(cr, 0.8, 0.7, 0.6, alpha);
        cairo_arc(cr, 640, 360, r, 0, 6.283185307179586);
        cairo_fill(cr);
        cairo_surface_flush(surface);
        alpha = alpha == 0 ? 1.0 / 255 : 0;
    }
    int r;
    cairo_surface_t* surface;
    cairo_t* cr;
    double alpha = 0;
};

void cairoDisc(benchmark::State& state, cairo_antialias_t aa) {
    CairoDisc disc(static_cast<int>(state.range(0)), aa);
    for (auto _ : state) {
        disc();
        benchmark::ClobberMemory();
    }
}
void cairoDiscHard(benchmark::State& state) { cairoDisc(state, CAIRO_ANTIALIAS_NONE); }
void cairoDiscSmooth(benchmark::State& state) { cairoDisc(state, CAIRO_ANTIALIAS_DEFAULT); }
BENCHMARK(cairoDiscHard)->Arg(24)->Arg(64);
BENCHMARK(cairoDiscSmooth)->Arg(24)->Arg(64);

// The figure: cairo's hard-edged disc and the brush (fastest path) in turn,
// 64 of each at a time; the ratio is how many times faster the brush is.
void stampVsCairo(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    CairoDisc disc(r, CAIRO_ANTIALIAS_NONE);
    Stamper stamp(r, fastestSimdPath());
    bench::paired(state, 64, "cairo", disc, "stamp", stamp);
    state.SetLabel(simdPathName(fastestSimdPath()));
}
BENCHMARK(stampVsCairo)->Arg(24)->Arg(64)->UseManualTime();

// A finger moving over the canvas: 160 pixels a call (a quick stroke in one
// frame), across it and back row by row, so the stamps keep meeting pixels
// that are not in the cache. The points are those the game stamps.
struct MovingStroke {
    explicit MovingStroke(int radius) : brush(BrushSize::of(radius)) {}
    template <class Stamp> void next(Stamp&& stamp) {
        int nx = x + dir * 160, ny = y;
        if (nx < 100 || nx > 1180) nx = x, ny = y + 90 > 620 ? 100 : y + 90, dir = -dir;
        stepStroke(x, y, nx, ny, brush.div4, stamp);
        x = nx, y = ny;
    }
    BrushSize brush;
    int x = 100, y = 100, dir = 1;
};

// The brush along the stroke as the game stamps it (each stamp writes what
// the one before left out), and cairo filling every stamp's disc.
void stampStrokeVsCairo(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    CairoDisc disc(r, CAIRO_ANTIALIAS_NONE);
    Bytes pixels = makePixels(kW, kH);
    fillPixels(pixels, {200, 180, 160, 255});
    MovingStroke ours(r), theirs(r);
    uint8_t alpha = 0;
    bench::paired(
        state, 1, "cairo",
        [&] {
            theirs.next([&](int px, int py) {
                cairo_set_source_rgba(disc.cr, 0.8, 0.7, 0.6, disc.alpha);
                cairo_arc(disc.cr, px, py, r, 0, 6.283185307179586);
                cairo_fill(disc.cr);
            });
            cairo_surface_flush(disc.surface);
            disc.alpha = disc.alpha == 0 ? 1.0 / 255 : 0;
        },
        "stamp",
        [&] {
            bool chained = false;
            int lastX = 0, lastY = 0;
            const CanvasView v{pixels.data(), nullptr, kW, kH};
            ours.next([&](int px, int py) {
                if (chained) stampCircleAfter(v, px, py, lastX, lastY, ours.brush, alpha);
                else stampCircle(v, px, py, ours.brush, alpha);
                chained = true, lastX = px, lastY = py;
            });
            alpha ^= 1;
        });
    state.SetLabel(simdPathName(fastestSimdPath()));
}
BENCHMARK(stampStrokeVsCairo)->Arg(24)->Arg(64)->UseManualTime();
#endif

// Uploading is one copy of the whole buffer into the texture's storage.
void upload(const Bytes& pixels, Bytes& storage) { std::memcpy(storage.data(), pixels.data(), pixels.size()); }

void uploadOnly(benchmark::State& state) {
    Bytes b = makePixels(kW, kH), storage = makePixels(kW, kH);
    fillPixels(b, {200, 180, 160, 255});
    for (auto _ : state) {
        upload(b, storage);
        benchmark::ClobberMemory();
    }
}

// A finger moving 20 pixels in a frame with the default brush: the stamps of
// the join, each with its coverage countdown (every 30th counts), then the upload.
struct Rubbing {
    Rubbing() : pixels(makePixels(kW, kH)), storage(makePixels(kW, kH)) { fillPixels(pixels, {200, 180, 160, 255}); }
    void frame() {
        CanvasView v{pixels.data(), nullptr, kW, kH};
        const int nx = x + 20 > 1180 ? 100 : x + 20;
        stepStroke(x, y, nx, y, brush.div4, [&](int px, int py) {
            stampCircle(v, px, py, brush, 0);
            if (coverageDue(countdown)) benchmark::DoNotOptimize(alphaBalance(pixels.data(), pixels.size()));
        });
        x = nx;
        upload(pixels, storage);
    }
    Bytes pixels, storage;
    BrushSize brush = BrushSize::of(24);
    int countdown = kCoverageInterval;
    int x = 100, y = 360;
};

void rubbingFrame(benchmark::State& state) {
    Rubbing rubbing;
    for (auto _ : state) {
        rubbing.frame();
        benchmark::ClobberMemory();
    }
}

// The figure: a rubbing frame and the upload alone in turn.
void rubbingVsUpload(benchmark::State& state) {
    Rubbing rubbing;
    Bytes other = makePixels(kW, kH);
    bench::paired(
        state, 1, "frame", [&] { rubbing.frame(); }, "upload", [&] { upload(rubbing.pixels, other); });
}

} // namespace

BENCHMARK(coverageCount)->Args({1280, 720})->Args({1920, 1080});
BENCHMARK(plainRead)->Args({1280, 720})->Args({1920, 1080});
BENCHMARK(circleStamp)->Apply(circleStampArgs);
BENCHMARK(uploadOnly);
BENCHMARK(rubbingFrame);
BENCHMARK(coverageVsRead)->Args({1280, 720})->Args({1920, 1080})->UseManualTime();
BENCHMARK(rubbingVsUpload)->UseManualTime();

BENCHMARK_MAIN();
