#pragma once
#include "backends/render/ArtRaster.hpp"
#include "backends/render/TextCache.hpp"

#include <atomic>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#ifndef RW_NO_THREADS
#include <thread>
#endif

namespace eng {
class Runtime;
}

namespace render {

// Rasterises every picture the runtime's frame would draw at width x height
// into `store`. A window runs this on another thread while SDL and its
// renderer start, so its first frame finds its pictures (the backdrop takes
// tens of milliseconds) made. Reads the runtime only (nothing else may touch
// it meanwhile); needs no SDL video. With `text` (a cache that keeps
// surfaces), its text is made there too.
void rasteriseAhead(eng::Runtime& runtime, int width, int height, const std::filesystem::path& contentDir,
                    RasterStore& store, TextCache* text = nullptr);

// Pictures made ahead of the frame that needs them while the game runs: on a
// thread of their own, or, where there are no threads (or asked so), a slice
// at a time between frames: a small picture, or a band of a big one.
class RasterAhead {
public:
    enum class Mode { Thread, Slices };
#ifdef RW_NO_THREADS
    static constexpr Mode kDefault = Mode::Slices;
#else
    static constexpr Mode kDefault = Mode::Thread;
#endif
    static constexpr int kBandRows = 48; // rows of a big picture per slice

    // The first `needed` jobs are what finish() waits for (all by default); the rest go on meanwhile.
    RasterAhead(std::filesystem::path artDir, std::vector<RasterJob> jobs, Mode mode = kDefault,
                std::size_t needed = ~std::size_t(0));
    ~RasterAhead();
    RasterAhead(const RasterAhead&) = delete;
    RasterAhead& operator=(const RasterAhead&) = delete;

    // Slices: makes the next piece. A thread needs nothing.
    void slice();
    // The needed jobs made (waits for the thread, or makes them now).
    void finish();
    bool done() const { return next_.load() >= jobs_.size(); }
    RasterStore& store() { return store_; }
    // The jobs finish() waits for.
    std::span<const RasterJob> needed() const { return {jobs_.data(), std::min(needed_, jobs_.size())}; }

private:
    void makeAll();
    bool step(); // one piece of the current job; false when every job is made
    std::filesystem::path artDir_;
    std::vector<RasterJob> jobs_;
    Mode mode_;
    std::size_t needed_;
    RasterStore store_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    // The big picture being made in bands.
    PackedRaster partial_;
    std::string svg_;
    int rowsDone_ = 0;
#ifndef RW_NO_THREADS
    std::thread worker_;
#endif
};

} // namespace render
