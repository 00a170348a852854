// The legend: stb_easy_font turns each line into quads, which are filled here pixel by pixel.
#include "host/demo/legend.h"

// stb's header is not written for this project's warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

// Draws lines of text straight into an RGB picture. DrawLegend works out a band along the bottom,
// has Darken dim it, then lets stb_easy_font_print write each line's quads into one reused vertex
// buffer and passes them to Fill. Both helpers clip to the picture, so a band taller than it loses
// its upper lines.
constexpr int kLineHeight = 10;
constexpr int kMargin = 3;

// Must match the 16 bytes stb writes per vertex: three floats, then four colour bytes.
struct FontVertex {
  float x, y, z;
  unsigned char colour[4];
};

void Darken(std::vector<unsigned char>& rgb, int width, int top, int height) {
  for (int y = std::max(0, top); y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(p[c] / 4);
    }
  }
}

void Fill(std::vector<unsigned char>& rgb, int width, int height, const FontVertex* quad) {
  // Corners 0 and 2 of stb's quads are the top left and bottom right; the end column and row are
  // exclusive.
  const int x0 = std::max(0, int(std::lround(quad[0].x)));
  const int y0 = std::max(0, int(std::lround(quad[0].y)));
  const int x1 = std::min(width, int(std::lround(quad[2].x)));
  const int y1 = std::min(height, int(std::lround(quad[2].y)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
      p[0] = p[1] = p[2] = 255;
    }
  }
}

}  // namespace

void DrawLegend(std::vector<unsigned char>& rgb, int width, int height,
                const std::vector<std::string>& lines) {
  // Five lines at height 240 give 240 - 50 - 6 = 184, and the text starts at 187.
  const int top = height - int(lines.size()) * kLineHeight - 2 * kMargin;
  Darken(rgb, width, top, height);
  std::vector<FontVertex> vertices(4 * 1000);
  unsigned char white[4] = {255, 255, 255, 255};
  for (size_t k = 0; k < lines.size(); ++k) {
    std::string text = lines[k];
    const int quads =
        stb_easy_font_print(float(kMargin), float(top + kMargin + int(k) * kLineHeight), &text[0],
                            white, vertices.data(), int(vertices.size() * sizeof(FontVertex)));
    for (int q = 0; q < quads; ++q) Fill(rgb, width, height, &vertices[size_t(4 * q)]);
  }
}

}  // namespace demo
