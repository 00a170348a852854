// Colouring, the hit map and the summary of a pick map.
#include "host/demo/pick_map_output.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "host/demo/legend.h"
#include "host/runner/json_output.h"

namespace demo {
namespace {

// Turns a finished pick map into a picture, a JSON file and a printed summary, without changing
// it. The three outputs read the same target code per pixel: 0 for nothing hit, otherwise one more
// than an index into targets. WritePicture paints in layers, first sky or shaded target colours,
// then centre crosses, then the legend, so later layers cover earlier ones. Colours stay floats
// until Put clips the point and Byte converts each channel.
struct Colour {
  float r, g, b;
};

// Limbs of one object share a hue and get lighter limb by limb; matrices are grass green.
constexpr Colour kObjectColours[] = {{0.85f, 0.30f, 0.25f}, {0.25f, 0.45f, 0.85f},
                                     {0.90f, 0.70f, 0.20f}, {0.60f, 0.35f, 0.80f},
                                     {0.20f, 0.75f, 0.75f}, {0.90f, 0.45f, 0.65f}};
constexpr Colour kMatrixColour = {0.35f, 0.62f, 0.28f};
constexpr Colour kSkyTop = {0.45f, 0.65f, 0.95f};
constexpr Colour kSkyHorizon = {0.85f, 0.92f, 1.00f};

// The code must be 1 or more; WritePicture deals with 0 before calling, as code - 1 would wrap.
Colour TargetColour(const PickMap& map, int code) {
  const size_t index = static_cast<size_t>(code - 1);
  const Target& target = map.targets[index];
  if (target.object == 0) return kMatrixColour;
  // Objects take the colours in the order their limbs come in the target list.
  size_t ordinal = 0;
  // Counts the limb 0 entries up to this target, so each object's limb 0 must come before its
  // other limbs. With objects of 2 and 3 limbs, index 3 gives ordinal 2 and the second colour.
  for (size_t t = 0; t <= index; ++t) {
    if (map.targets[t].object != 0 && map.targets[t].limb == 0) ++ordinal;
  }
  const Colour base = kObjectColours[(ordinal - 1) % std::size(kObjectColours)];
  // Limbs 0 to 3 move 0, 0.12, 0.24 and 0.36 of the way to white, and limb 4 starts over. A red of
  // 0.85 on limb 1 becomes 0.85 + 0.15 * 0.12 = 0.868.
  const float lift = 0.12f * float(target.limb % 4);
  return {base.r + (1.0f - base.r) * lift, base.g + (1.0f - base.g) * lift,
          base.b + (1.0f - base.b) * lift};
}

// Light from above, behind the viewer's left shoulder; either face of a polygon is lit alike.
float Shade(const float normal[3]) {
  const float length =
      std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // A zero normal has no direction, so it gets full brightness rather than a division by zero.
  if (length == 0.0f) return 1.0f;
  // This vector has length 1 (0.1296 + 0.64 + 0.2304), so facing runs from 0 to 1 and the result
  // from 0.3 to 1.
  const float light[3] = {-0.36f, 0.80f, -0.48f};
  const float facing =
      std::fabs(normal[0] * light[0] + normal[1] * light[1] + normal[2] * light[2]) / length;
  return 0.3f + 0.7f * facing;
}

// Clamping first keeps the conversion in range; 0.5 gives 127.5, rounded to 128.
unsigned char Byte(float value) {
  return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void Put(std::vector<unsigned char>& rgb, const PickMap& map, int x, int y, Colour c) {
  // Lets the crosses run past the picture's edge without writing outside rgb.
  if (x < 0 || y < 0 || x >= map.width || y >= map.height) return;
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(map.width) + static_cast<size_t>(x)) * 3;
  rgb[at] = Byte(c.r);
  rgb[at + 1] = Byte(c.g);
  rgb[at + 2] = Byte(c.b);
}

}  // namespace

bool WritePicture(const PickMap& map, const std::string& path,
                  const std::vector<std::string>& legend) {
  std::vector<unsigned char> rgb(static_cast<size_t>(map.width) * static_cast<size_t>(map.height) *
                                 3);
  for (int y = 0; y < map.height; ++y) {
    // Runs from 0 on the top row to 1 on the bottom one; a picture one row high stays at 0 instead
    // of dividing by zero.
    const float t = map.height > 1 ? float(y) / float(map.height - 1) : 0.0f;
    const Colour sky = {kSkyTop.r + (kSkyHorizon.r - kSkyTop.r) * t,
                        kSkyTop.g + (kSkyHorizon.g - kSkyTop.g) * t,
                        kSkyTop.b + (kSkyHorizon.b - kSkyTop.b) * t};
    for (int x = 0; x < map.width; ++x) {
      const Pixel& p = map.pixels[static_cast<size_t>(y) * static_cast<size_t>(map.width) +
                                  static_cast<size_t>(x)];
      if (p.target == 0) {
        Put(rgb, map, x, y, sky);
        continue;
      }
      const Colour c = TargetColour(map, p.target);
      const float shade = Shade(p.normal);
      Put(rgb, map, x, y, {c.r * shade, c.g * shade, c.b * shade});
    }
  }
  // Each visible object centre: a black cross with a white middle.
  const int arm = std::max(2, map.width / 80);
  for (const Marker& marker : map.markers) {
    // Skips centres that are not in front of the camera, and a NaN depth as well.
    if (!(marker.depth > 0.0f)) continue;
    const int cx = static_cast<int>(std::lround(marker.x));
    const int cy = static_cast<int>(std::lround(marker.y));
    // At width 320 arm is 4, so each bar is 9 pixels long.
    for (int d = -arm; d <= arm; ++d) {
      Put(rgb, map, cx + d, cy, {0, 0, 0});
      Put(rgb, map, cx, cy + d, {0, 0, 0});
    }
    Put(rgb, map, cx, cy, {1, 1, 1});
  }
  DrawLegend(rgb, map.width, map.height, legend);
  return stbi_write_png(path.c_str(), map.width, map.height, 3, rgb.data(), map.width * 3) != 0;
}

bool WriteHits(const PickMap& map, const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fprintf(out, "{\"width\":%d,\"height\":%d,\"camera\":%d,\"targets\":[", map.width,
               map.height, map.camera);
  for (size_t t = 0; t < map.targets.size(); ++t) {
    const Target& target = map.targets[t];
    if (target.object != 0) {
      // Codes are t + 1 to agree with the numbers in the hits rows.
      std::fprintf(out, "%s{\"code\":%zu,\"object\":%d,\"limb\":%d}", t > 0 ? "," : "", t + 1,
                   target.object, target.limb);
    } else {
      std::fprintf(out, "%s{\"code\":%zu,\"matrix\":%d}", t > 0 ? "," : "", t + 1, target.matrix);
    }
  }
  std::fprintf(out, "],\"markers\":[");
  for (size_t m = 0; m < map.markers.size(); ++m) {
    const Marker& marker = map.markers[m];
    std::fprintf(out, "%s{\"object\":%d,\"x\":%s,\"y\":%s,\"depth\":%s}", m > 0 ? "," : "",
                 marker.object, runner::JsonFloat(marker.x).c_str(),
                 runner::JsonFloat(marker.y).c_str(), runner::JsonFloat(marker.depth).c_str());
  }
  std::fprintf(out, "],\"hits\":[");
  for (int y = 0; y < map.height; ++y) {
    std::fprintf(out, "%s\n[", y > 0 ? "," : "");
    for (int x = 0; x < map.width; ++x) {
      std::fprintf(out, "%s%d", x > 0 ? "," : "",
                   map.pixels[static_cast<size_t>(y) * static_cast<size_t>(map.width) +
                              static_cast<size_t>(x)]
                       .target);
    }
    std::fprintf(out, "]");
  }
  std::fprintf(out, "]}\n");
  // Closing flushes buffered output, so a failure at that point, such as a full disk, is reported
  // as false.
  return std::fclose(out) == 0;
}

void PrintSummary(const PickMap& map, FILE* out) {
  // Slot 0 counts the misses, which lets target codes index directly.
  std::vector<long> counts(map.targets.size() + 1, 0);
  for (const Pixel& p : map.pixels) ++counts[static_cast<size_t>(p.target)];
  std::fprintf(out, "pick map of camera %d, %d x %d pixels\n", map.camera, map.width, map.height);
  for (size_t t = 0; t < map.targets.size(); ++t) {
    const Target& target = map.targets[t];
    if (target.object != 0) {
      std::fprintf(out, "  object %d limb %d: %ld pixels\n", target.object, target.limb,
                   counts[t + 1]);
    } else {
      std::fprintf(out, "  matrix %d: %ld pixels\n", target.matrix, counts[t + 1]);
    }
  }
  std::fprintf(out, "  nothing hit: %ld pixels\n", counts[0]);
  // Without picks there is no average, so the line is left out rather than dividing by zero. A
  // total of 0.384 s over 76800 picks prints 5.00 us.
  if (map.times.limbPicks > 0) {
    std::fprintf(out, "  ZR PICK LIMB: %ld picks, %.2f us per pick\n", map.times.limbPicks,
                 1e6 * map.times.limbSeconds / double(map.times.limbPicks));
  }
  if (map.times.matrixPicks > 0) {
    std::fprintf(out, "  ZR PICK MATRIX: %ld picks, %.2f us per pick\n", map.times.matrixPicks,
                 1e6 * map.times.matrixSeconds / double(map.times.matrixPicks));
  }
}

}  // namespace demo
