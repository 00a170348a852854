// The demo's outputs from a pick map: the picture (each target in its own colour, shaded by
// its polygon's normal, sky where nothing was hit, object centres marked), the hit map as
// JSON for tests, and the printed summary.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/demo/pick_map.h"

namespace demo {

// Writes the picture as a PNG, with the legend's lines drawn along its bottom edge; false when
// the file cannot be written.
bool WritePicture(const PickMap& map, const std::string& path,
                  const std::vector<std::string>& legend);

// {"width":…,"height":…,"camera":…,"targets":[{"code":1,"object":…,"limb":…} or
//  {"code":…,"matrix":…}],"markers":[{"object":…,"x":…,"y":…,"depth":…}],
//  "hits":[[code per pixel of row 0],…]}; code 0 is nothing hit.
bool WriteHits(const PickMap& map, const std::string& path);

// Pixels per target, and the time per pick of each command.
void PrintSummary(const PickMap& map, FILE* out);

}  // namespace demo
