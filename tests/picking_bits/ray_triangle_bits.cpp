// Prints the exact bits of RayTriangleTest and the nearest-hit rule over the case table and a
// fixed-seed random set (needles and thin triangles among them), one line per case, so that the
// 32-bit Windows build can be compared with the native one. --write FILE saves the lines; --compare
// FILE checks them against FILE.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/float_bits.h"
#include "picking/ray_triangle.h"
#include "tests/native/ray_triangle_cases.h"
#include "tests/native/ray_triangle_random.h"

namespace {

const char* FormName(InsideTest form) {
  return form == InsideTest::SpatialEdgeTest ? "spatial" : "horizontal";
}

void AddTest(std::vector<std::string>* lines, const std::string& label, const Vec3f& start,
             const Vec3f& segment, const Vec3f& a, const Vec3f& b, const Vec3f& c, InsideTest form,
             float best) {
  TriangleHit hit = {};
  const bool found = RayTriangleTest(start, segment, a, b, c, form, best, &hit);
  // A miss prints zeros whatever the test left in hit, so two builds that agree on the miss give
  // the same line.
  if (!found) hit = {};
  // After the label a line needs at most 58 characters: 11 for " horizontal", 2 for the flag and
  // 45 for five words. That leaves 101 for the label; snprintf would cut a longer one off at the
  // end, losing bits from the comparison.
  char text[160];
  std::snprintf(text, sizeof text, "%s %s %d %08lx %08lx %08lx %08lx %08lx", label.c_str(),
                FormName(form), found ? 1 : 0, static_cast<unsigned long>(BitsOf(hit.q)),
                static_cast<unsigned long>(BitsOf(hit.normal.x)),
                static_cast<unsigned long>(BitsOf(hit.normal.y)),
                static_cast<unsigned long>(BitsOf(hit.normal.z)),
                static_cast<unsigned long>(BitsOf(hit.planeD)));
  lines->push_back(text);
}

// Offers the whole soup to one search in index order, with the index as the polygon number, and
// appends the final state. The search is carried from triangle to triangle, so the order of the
// soup is part of the case.
void AddSearch(std::vector<std::string>* lines, const std::string& label, const Vec3f& start,
               const Vec3f& segment, const std::vector<SegmentTriangle>& soup, InsideTest form) {
  NearestHit search = BeginNearestHit(segment);
  for (size_t i = 0; i < soup.size(); ++i) {
    OfferTriangle(&search, static_cast<int>(i), start, segment, soup[i].a, soup[i].b, soup[i].c,
                  form);
  }
  char text[200];
  std::snprintf(text, sizeof text, "%s %s %d %08lx %08lx %08lx %08lx %08lx %08lx %08lx",
                label.c_str(), FormName(form), search.polyNumber,
                static_cast<unsigned long>(BitsOf(search.nearest)),
                static_cast<unsigned long>(BitsOf(search.best)),
                static_cast<unsigned long>(BitsOf(NearestHitDistance(search))),
                static_cast<unsigned long>(BitsOf(search.normal.x)),
                static_cast<unsigned long>(BitsOf(search.normal.y)),
                static_cast<unsigned long>(BitsOf(search.normal.z)),
                static_cast<unsigned long>(BitsOf(search.planeD)));
  lines->push_back(text);
}

std::vector<std::string> AllLines() {
  std::vector<std::string> lines;
  constexpr InsideTest kForms[] = {InsideTest::SpatialEdgeTest, InsideTest::HorizontalEdgeTest};
  for (const RayTriangleCase& c : kRayTriangleCases) {
    for (InsideTest form : kForms) {
      // A table case names the forms it applies to as a bit mask, so it gives one line for each
      // form set there.
      const unsigned bit = form == InsideTest::SpatialEdgeTest ? kSpatial : kHorizontal;
      if (!(c.forms & bit)) continue;
      AddTest(&lines, std::string("case ") + c.name, c.start, SegmentOf(c), c.triangle.a,
              c.triangle.b, c.triangle.c, form, c.best);
    }
  }
  // One generator feeds all the random sections below in turn. Adding, removing or reordering
  // draws changes the cases that follow, and a file saved earlier no longer matches.
  Random random = {0x5EED};
  for (int i = 0; i < 4000; ++i) {
    // Drawn outside the form loop so that both forms get the same triangle: 4000 draws give 8000
    // lines.
    const SegmentTriangle s = i % 2 == 0 ? AimedSegment(&random) : ScaledAimedSegment(&random);
    for (InsideTest form : kForms) {
      AddTest(&lines, "random " + std::to_string(i), s.start, s.segment, s.a, s.b, s.c, form,
              BeginNearestHit(s.segment).best);
    }
  }
  // Needles, and the thin triangles after them, go through the spatial form only, one line per
  // draw.
  for (int i = 0; i < 2000; ++i) {
    const SegmentTriangle s = AimedNeedle(&random);
    AddTest(&lines, "needle " + std::to_string(i), s.start, s.segment, s.a, s.b, s.c,
            InsideTest::SpatialEdgeTest, BeginNearestHit(s.segment).best);
  }
  for (int i = 0; i < 2000; ++i) {
    const SegmentTriangle s = AimedAtThinTrianglesPlane(&random);
    AddTest(&lines, "thin " + std::to_string(i), s.start, s.segment, s.a, s.b, s.c,
            InsideTest::SpatialEdgeTest, BeginNearestHit(s.segment).best);
  }
  // 20 soups, 25 segments and 2 forms give 1000 lines, each the outcome of 200 offers.
  for (int soupIndex = 0; soupIndex < 20; ++soupIndex) {
    std::vector<SegmentTriangle> soup;
    for (int i = 0; i < 200; ++i) soup.push_back(AimedSegment(&random));
    for (int i = 0; i < 25; ++i) {
      // The segment was drawn together with triangle i, which stays in the soup and competes with
      // the other 199.
      const SegmentTriangle& aim = soup[static_cast<size_t>(i)];
      for (InsideTest form : kForms) {
        AddSearch(&lines, "soup " + std::to_string(soupIndex) + " " + std::to_string(i), aim.start,
                  aim.segment, soup, form);
      }
    }
  }
  return lines;
}

int Write(const char* path, const std::vector<std::string>& lines) {
  std::FILE* file = std::fopen(path, "w");
  if (!file) {
    std::fprintf(stderr, "ray_triangle_bits: cannot write %s\n", path);
    return 1;
  }
  for (const std::string& line : lines) std::fprintf(file, "%s\n", line.c_str());
  // Buffered output may reach the disk only on closing, so a failed close counts as a failed
  // write.
  return std::fclose(file) == 0 ? 0 : 1;
}

// Returns the exit code: 0 only when both sides have the same number of lines and all of them
// match, otherwise 1, also when the file cannot be opened.
int Compare(const char* path, const std::vector<std::string>& lines) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) {
    std::fprintf(stderr,
                 "ray_triangle_bits: FAILED: cannot open the native bits file %s; build the "
                 "native tree first (cmake --build build/native)\n",
                 path);
    return 1;
  }
  std::vector<std::string> expected;
  // AddTest and AddSearch make lines of at most 199 characters, so one fgets takes in a whole
  // saved line with its ending.
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, file)) {
    // Line endings are stripped because a file written in text mode on Windows has "\r\n" and one
    // from elsewhere "\n".
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    expected.push_back(line);
  }
  std::fclose(file);
  size_t differ = 0;
  const size_t common = expected.size() < lines.size() ? expected.size() : lines.size();
  for (size_t i = 0; i < common; ++i) {
    if (expected[i] == lines[i]) continue;
    // Every difference is counted, but only the first ten are printed.
    if (++differ <= 10) {
      std::printf("line %lu differs\n  native: %s\n  here:   %s\n",
                  static_cast<unsigned long>(i + 1), expected[i].c_str(), lines[i].c_str());
    }
  }
  std::printf("ray_triangle_bits: %lu lines here, %lu in %s, %lu of the common lines differ\n",
              static_cast<unsigned long>(lines.size()), static_cast<unsigned long>(expected.size()),
              path, static_cast<unsigned long>(differ));
  // The loop covers only the common lines, so the counts are compared too: a saved file one line
  // short fails even with differ at 0.
  return differ == 0 && expected.size() == lines.size() ? 0 : 1;
}

}  // namespace

// Exits with 0 on success, 1 when writing or comparing fails and 2 for wrong arguments, such as
// --write without a file name.
int main(int argc, char** argv) {
  const std::vector<std::string> lines = AllLines();
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return Write(argv[2], lines);
  if (argc == 3 && std::strcmp(argv[1], "--compare") == 0) return Compare(argv[2], lines);
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--write FILE | --compare FILE]\n", argv[0]);
    return 2;
  }
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}
