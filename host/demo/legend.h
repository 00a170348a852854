// The legend drawn into a pick map's picture: a few lines of text in a dark band along its
// bottom edge, in stb's small built-in font.
#pragma once

#include <string>
#include <vector>

namespace demo {

// Draws the lines into the RGB picture (3 bytes a pixel, row by row), the last line at the
// bottom; what does not fit is cut off.
void DrawLegend(std::vector<unsigned char>& rgb, int width, int height,
                const std::vector<std::string>& lines);

}  // namespace demo
