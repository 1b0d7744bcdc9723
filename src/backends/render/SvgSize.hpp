#pragma once
// The root tag of an SVG read for its size, without a regular-expression
// engine (which would set up the C++ locale at the first picture).
#include <string>
#include <string_view>
#include <utility>

namespace render {

// The size an SVG's text says it was drawn for: the root tag's width and
// height, else its viewBox's width and height; {0, 0} when it says none.
std::pair<int, int> svgSizeOf(std::string_view text);

// The SVG with its root tag's size attributes replaced so that the picture
// drawn at (its width) x rows shows rows y0 .. y0 + rows of it drawn at
// width x height; empty when the root tag gives no size.
std::string svgBandOf(std::string_view svg, int height, int y0, int rows);

} // namespace render
