/*
 * Makes the folder, then writes chosen frames into it as PNGs through the renderer; prepare has to
 * come before afterFrame.
 */
#include "backends/headless/Screenshots.hpp"

namespace headless {

bool Screenshots::prepare(std::string& error) {
    if (!wanted()) return true;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_)) {
        error = dir_.string() + ": cannot make the screenshot folder" + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

bool Screenshots::afterFrame(eng::Runtime& rt, int frame, bool last, std::string& error) {
    if (!wanted()) return true;
    // With every at 10, frames 0, 10 and 20 are written; last passes whatever its number.
    if (!last && (every_ <= 0 || frame % every_ != 0)) return true;
    return renderer_.screenshot(rt, dir_ / render::screenshotName(frame), error);
}

} // namespace headless
