/*
 * Makes rasters of pictures before they are drawn, in two ways. rasteriseAhead() lists the art a
 * frame needs and fills the caller's store within one call. RasterAhead works through a given job
 * list, on its own thread or one step() per slice(), and finish() holds the caller until the first
 * needed_ jobs are done. Its progress is next_, the index of the first job not finished, which
 * step() advances and a waiting finish() watches.
 */
#include "backends/render/RasterAhead.hpp"

#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"

#include <algorithm>
#include <cstring>

namespace render {

void rasteriseAhead(eng::Runtime& runtime, int width, int height, const std::filesystem::path& contentDir,
                    RasterStore& store, TextCache* text) {
    // Only listed, on a target of no size: nothing is drawn.
    SoftwareTarget target(1, 1);
    if (!target.ok()) return;
    FrameRenderer drawing(target.renderer(), contentDir);
    drawing.setOutputSize(width, height);
    // The job list is made here and kept in the closure, so the pictures thread does not touch
    // `drawing` while the text is being made with it.
    auto rasterise = [&, jobs = drawing.artOf(runtime, nullptr)] {
        for (const RasterJob& job : jobs)
            if (RasterStore::Raster r =
                    rasterFor(contentDir / "art" / (job.name + ".svg"), job.width, job.height, true);
                r.made())
                store.put(job.name, job.width, job.height, std::move(r));
    };
    if (!text) return rasterise();
#ifndef RW_NO_THREADS
    // The text meanwhile, here: a second listing that makes it.
    std::jthread pictures(rasterise);
#else
    rasterise();
#endif
    drawing.text().keepSurfaces();
    drawing.artOf(runtime, nullptr);
    text->takeFrom(drawing.text());
}

// needed is capped at the number of jobs; otherwise finish() could wait for an index next_ never
// reaches.
RasterAhead::RasterAhead(std::filesystem::path artDir, std::vector<RasterJob> jobs, Mode mode, std::size_t needed)
    : artDir_(std::move(artDir)), jobs_(std::move(jobs)), mode_(mode), needed_(std::min(needed, jobs_.size())) {
#ifndef RW_NO_THREADS
    if (mode_ == Mode::Thread && !jobs_.empty()) worker_ = std::thread([this] { makeAll(); });
#else
    mode_ = Mode::Slices;
#endif
}

RasterAhead::~RasterAhead() {
    // Looked at between steps, so the join waits for the step in progress at most.
    stop_ = true;
#ifndef RW_NO_THREADS
    if (worker_.joinable()) worker_.join();
#endif
}

void RasterAhead::makeAll() {
    while (!stop_ && step()) {
    }
}

void RasterAhead::slice() {
    if (mode_ == Mode::Slices) step();
}

void RasterAhead::finish() {
#ifndef RW_NO_THREADS
    if (worker_.joinable()) {
        // wait() sleeps while next_ still equals `made`; the loop then checks whether enough jobs
        // are done.
        for (std::size_t made = next_.load(); made < needed_; made = next_.load()) next_.wait(made);
        return;
    }
#endif
    while (next_.load() < needed_ && step()) {
    }
}

// Does one small picture or one band of a big one; false once no job is left.
bool RasterAhead::step() {
    const std::size_t i = next_.load();
    if (i >= jobs_.size()) return false;
    const RasterJob& job = jobs_[i];
    const std::filesystem::path file = artDir_ / (job.name + ".svg");
    RasterStore::Raster made;
    if (job.width * job.height <= kBigRasterPixels) {
        made = storedRaster(rasteriseSvg(file, job.width, job.height));
    } else {
        // A big one in bands, so no slice holds a frame up for long, each
        // packed as it comes: the whole raster is never held.
        if (rowsDone_ == 0) svg_ = readSvgText(file), partial_ = {};
        const int rows = std::min(kBandRows, job.height - rowsDone_);
        SurfacePtr band = svg_.empty() ? nullptr : rasteriseSvgRows(svg_, job.width, job.height, rowsDone_, rows);
        if (band) {
            partial_.append(packRows(band.get(), rowsDone_, job.height));
            rowsDone_ += rows;
            // next_ stays put, so the following step goes on with the same picture's next band.
            if (rowsDone_ < job.height) return true;
            made.packed = std::move(partial_);
            made.opaque = made.packed.opaque;
        }
        // Reached when the picture is complete or a band failed. Clearing the state lets the next
        // big job start at row 0 with its own text.
        partial_ = {};
        svg_.clear();
        rowsDone_ = 0;
    }
    // Stored before next_ moves, so when finish() returns the needed rasters that could be made
    // are in the store. A failed job is passed over, so nobody waits on it forever.
    if (made.made()) store_.put(job.name, job.width, job.height, std::move(made));
    next_ = i + 1;
    next_.notify_all();
    return next_.load() < jobs_.size();
}

} // namespace render
