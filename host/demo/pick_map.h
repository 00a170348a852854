// The demo's pick map: every pixel of a camera's view picked with "ZR PICK LIMB" over each
// object and "ZR PICK MATRIX" over the terrain matrices, keeping the nearest hit and its
// polygon's normal from "ZR GET PICK POLY", and each object's centre placed on the screen by
// "ZR CONVERT 3D TO 2D".
#pragma once

#include <string>
#include <vector>

#include "host/runner/plugin_scene.h"

namespace demo {

// What a pixel can show: a limb of an object, or a terrain matrix (object 0).
struct Target {
  int object = 0;
  int limb = 0;
  int matrix = 0;
};

struct Pixel {
  int target = 0;  // 1 + index into targets, 0 for nothing hit
  float normal[3] = {0.0f, 0.0f, 0.0f};
};

struct Marker {
  int object = 0;
  float x = 0.0f, y = 0.0f;  // screen position
  float depth = 0.0f;        // in front of the camera when positive
};

struct PickTimes {
  long limbPicks = 0;
  double limbSeconds = 0.0;
  long matrixPicks = 0;
  double matrixSeconds = 0.0;
};

struct PickMap {
  int width = 0;
  int height = 0;
  int camera = 0;
  std::vector<Target> targets;
  std::vector<Pixel> pixels;  // row by row from the top
  std::vector<Marker> markers;
  PickTimes times;
};

// Picks the screen points (x, y), 0 <= x < width, 0 <= y < height, of the camera over the
// scene the runner built; false with the reason when a command it needs is missing.
bool MakePickMap(runner::PluginScene& runner, int camera, int width, int height, PickMap& map,
                 std::string& why);

}  // namespace demo
