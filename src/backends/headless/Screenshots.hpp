#pragma once
#include "backends/render/Offscreen.hpp"

#include <filesystem>
#include <string>

namespace headless {

// The PNGs a run asked for: every `every` frames (0: none) and the last one,
// named frame-000123.png in `dir`. Nothing is drawn when `dir` is empty.
class Screenshots {
public:
    Screenshots(std::filesystem::path dir, int every, render::OffscreenRenderer& renderer)
        : dir_(std::move(dir)), every_(every), renderer_(renderer) {}

    bool wanted() const { return !dir_.empty(); }
    // Makes the folder; false with `error` set.
    bool prepare(std::string& error);
    // After a frame has run; false with `error` set when a file cannot be written.
    bool afterFrame(eng::Runtime& runtime, int frame, bool last, std::string& error);

private:
    std::filesystem::path dir_;
    int every_;
    render::OffscreenRenderer& renderer_;
};

} // namespace headless
