// Scrub-canvas pixel work next to its floors: the coverage count next to a
// plain read of the same bytes, the round brush next to cairo filling the same
// disc, and one frame of rubbing next to the upload it ends with.
#include "canvas/CanvasCircle.hpp"
#include "canvas/CanvasClear.hpp"
#include "canvas/CanvasCoverage.hpp"
#include "canvas/CanvasStroke.hpp"

#include <benchmark/benchmark.h>

#ifdef RW_HAVE_CAIRO
#include <cairo.h>
#endif

#include <cstring>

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
}

// The floor: every pixel word read once and summed, the same loop shape as
// the count without its compare, so the compiler vectorises it alike.
void plainRead(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Bytes b = halfClearCanvas(w, h);
    for (auto _ : state) {
        uint32_t acc = 0;
        for (std::size_t i = 0; i + 4 <= b.size(); i += 4) {
            uint32_t v;
            std::memcpy(&v, b.data() + i, 4);
            acc += v;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
}

constexpr int kW = 1280, kH = 720;

void circleStamp(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    Bytes b = makePixels(kW, kH);
    fillPixels(b, {200, 180, 160, 255});
    const BrushSize brush = BrushSize::of(r);
    CanvasView v{b.data(), nullptr, kW, kH};
    uint8_t alpha = 0;
    for (auto _ : state) {
        stampCircle(v, 640, 360, brush, alpha);
        alpha ^= 1;
        benchmark::ClobberMemory();
    }
}

#ifdef RW_HAVE_CAIRO
// The same disc into an image of the same size; antialias off gives the same
// hard-edged pixel set, the default is what a drawing program would do.
void cairoDisc(benchmark::State& state, cairo_antialias_t aa) {
    const int r = static_cast<int>(state.range(0));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, aa);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    double alpha = 0;
    for (auto _ : state) {
        cairo_set_source_rgba(cr, 0, 0, 0, alpha);
        cairo_arc(cr, 640, 360, r, 0, 6.283185307179586);
        cairo_fill(cr);
        cairo_surface_flush(s);
        alpha = alpha == 0 ? 1.0 / 255 : 0;
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}
void cairoDiscHard(benchmark::State& state) { cairoDisc(state, CAIRO_ANTIALIAS_NONE); }
void cairoDiscSmooth(benchmark::State& state) { cairoDisc(state, CAIRO_ANTIALIAS_DEFAULT); }
BENCHMARK(cairoDiscHard)->Arg(24)->Arg(64);
BENCHMARK(cairoDiscSmooth)->Arg(24)->Arg(64);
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
void rubbingFrame(benchmark::State& state) {
    Bytes b = makePixels(kW, kH), storage = makePixels(kW, kH);
    fillPixels(b, {200, 180, 160, 255});
    const BrushSize brush = BrushSize::of(24);
    CanvasView v{b.data(), nullptr, kW, kH};
    int countdown = kCoverageInterval;
    int x = 100, y = 360;
    for (auto _ : state) {
        const int nx = x + 20 > 1180 ? 100 : x + 20;
        stepStroke(x, y, nx, y, brush.div4, [&](int px, int py) {
            stampCircle(v, px, py, brush, 0);
            if (coverageDue(countdown)) benchmark::DoNotOptimize(alphaBalance(b.data(), b.size()));
        });
        x = nx;
        upload(b, storage);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(coverageCount)->Args({1280, 720})->Args({1920, 1080});
BENCHMARK(plainRead)->Args({1280, 720})->Args({1920, 1080});
BENCHMARK(circleStamp)->Arg(24)->Arg(64);
BENCHMARK(uploadOnly);
BENCHMARK(rubbingFrame);

BENCHMARK_MAIN();
