#include "backends/render/RasterAhead.hpp"

#include "backends/render/FrameRenderer.hpp"
#include "backends/render/Offscreen.hpp"

namespace render {

void rasteriseAhead(eng::Runtime& runtime, int width, int height, const std::filesystem::path& contentDir,
                    RasterStore& store) {
    SoftwareTarget target(width, height);
    if (!target.ok()) return;
    FrameRenderer drawing(target.renderer(), contentDir);
    drawing.art().fillStore(&store);
    drawing.draw(runtime);
}

} // namespace render
