// Picking the pick map: at every pixel one "ZR PICK LIMB" per object and one "ZR PICK MATRIX"
// over all the matrices.
// A limb pick's distance is in the limb's space, so it is turned into world units before the
// hits of different objects are compared.
#include "host/demo/pick_map.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/common/float_bits.h"
#include "host/demo/limb_scale.h"

namespace demo {
namespace {

// Runs one pick command, adding its time to seconds and one to picks; returns its result.
int TimedPick(const runner::PluginScene& runner, const runner::CommandRow& row,
              const uint32_t* slots, double& seconds, long& picks) {
  // Only the call itself lies between the two counter readings, so the frequency query is not
  // timed. The difference is in ticks, and dividing by the ticks per second gives seconds.
  LARGE_INTEGER start, end, frequency;
  QueryPerformanceCounter(&start);
  const int result = runner.Call(row, slots).integer;
  QueryPerformanceCounter(&end);
  QueryPerformanceFrequency(&frequency);
  seconds += double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
  ++picks;
  return result;
}

// Found once and used for every pixel. pickLimb and convert3DTo2D may be null when the scene has
// no objects, and pickMatrix when it has no matrices, so they are dereferenced only in code that
// such scenes skip.
struct Commands {
  const runner::CommandRow* pickLimb;
  const runner::CommandRow* pickMatrix;
  const runner::CommandRow* getPickPoly;
  const runner::CommandRow* convert3DTo2D;
};

// Sets why only on failure, so checks chained with || stop at the first missing command and report
// that one.
bool Need(const runner::CommandRow* row, const char* words, std::string& why) {
  if (row != nullptr) return true;
  why = std::string("Mirelo.dll declares no ") + words + ", which the demo needs";
  return false;
}

// The commands the demo calls; false with why when the plug-in lacks one the scene needs.
bool FindCommands(const runner::PluginScene& runner, Commands& commands, std::string& why) {
  const runner::SceneRecord& scene = runner.scene();
  commands = {runner.FindCommand("ZR PICK LIMB", "LLLLLL"),
              runner.FindCommand("ZR PICK MATRIX", "LLLLL"),
              runner.FindCommand("ZR GET PICK POLY", ""),
              runner.FindCommand("ZR CONVERT 3D TO 2D", "LFFF")};
  // Needed even by an empty scene, unlike the other three.
  if (!Need(commands.getPickPoly, "ZR GET PICK POLY", why)) return false;
  if (!scene.objects.empty() && (!Need(commands.pickLimb, "ZR PICK LIMB", why) ||
                                 !Need(commands.convert3DTo2D, "ZR CONVERT 3D TO 2D", why)))
    return false;
  return scene.matrices.empty() || Need(commands.pickMatrix, "ZR PICK MATRIX", why);
}

// Where each object's centre falls on the screen.
void MarkCentres(runner::PluginScene& runner, const Commands& commands, uint32_t cameraSlot,
                 PickMap& map) {
  for (const runner::SceneObject& object : runner.scene().objects) {
    // The slots are 32-bit integers, so the float coordinates go through BitsOf while the camera
    // number stays an integer.
    const uint32_t slots[4] = {cameraSlot, BitsOf(object.position[0]), BitsOf(object.position[1]),
                               BitsOf(object.position[2])};
    runner.Call(*commands.convert3DTo2D, slots);
    const host::PickResult screen = runner.runtime().pickResult();
    map.markers.push_back({object.number, screen.x, screen.y, screen.distance});
  }
}

}  // namespace

// Lays out the target list, then picks every pixel and keeps the nearest hit, and places the
// centres last. On a false return map is untouched, since both checks come before it is reset.
bool MakePickMap(runner::PluginScene& runner, int camera, int width, int height, PickMap& map,
                 std::string& why) {
  const runner::SceneRecord& scene = runner.scene();
  Commands commands{};
  if (!FindCommands(runner, commands, why)) return false;

  host::Runtime& runtime = runner.runtime();
  LimbScale limbScale;
  if (!scene.objects.empty() && !limbScale.Read(host::Basic3DSceneOf(runtime), scene, why))
    return false;

  map = PickMap();
  map.width = width;
  map.height = height;
  map.camera = camera;
  std::vector<size_t> firstTarget;  // of each object
  for (const runner::SceneObject& object : scene.objects) {
    // An object's limbs lie together, so a limb's target index is firstTarget plus the limb
    // number. Objects with 2 and 3 limbs give firstTarget 0 and 2, and the matrices start at 5.
    firstTarget.push_back(map.targets.size());
    for (int limb = 0; limb < object.limbs; ++limb) map.targets.push_back({object.number, limb, 0});
  }
  const size_t matrixTargets = map.targets.size();
  int firstMatrix = 0, lastMatrix = 0;
  for (size_t i = 0; i < scene.matrices.size(); ++i) {
    const int number = scene.matrices[i].number;
    map.targets.push_back({0, 0, number});
    // One pick covers the range from the lowest number to the highest, so matrices 3, 7 and 5 are
    // asked for as 3 to 7.
    firstMatrix = i == 0 ? number : std::min(firstMatrix, number);
    lastMatrix = i == 0 ? number : std::max(lastMatrix, number);
  }

  const uint32_t cameraSlot = static_cast<uint32_t>(camera);
  map.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Pixel& pixel =
          map.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      float nearest = std::numeric_limits<float>::infinity();
      // Takes the hit of the pick that just ran when it is the nearest so far.
      auto offer = [&](size_t target, float distance) {
        // Written as a negated less-than so that a NaN distance is refused too; on a tie the
        // earlier hit stays.
        if (!(distance < nearest)) return;
        nearest = distance;
        pixel.target = static_cast<int>(target) + 1;
        // Asks about the latest pick, so it must run before the next one. Its answer replaces the
        // pick result, which is why the caller reads the distance beforehand.
        runner.Call(*commands.getPickPoly, nullptr);
        const host::PickResult normal = runtime.pickResult();
        pixel.normal[0] = normal.x;
        pixel.normal[1] = normal.y;
        pixel.normal[2] = normal.z;
      };

      for (size_t o = 0; o < scene.objects.size(); ++o) {
        const runner::SceneObject& object = scene.objects[o];
        // Without this an empty object's last limb would be 0 - 1, which wraps to 4294967295 in
        // the slot.
        if (object.limbs == 0) continue;
        const uint32_t slots[6] = {cameraSlot,
                                   static_cast<uint32_t>(x),
                                   static_cast<uint32_t>(y),
                                   static_cast<uint32_t>(object.number),
                                   0,
                                   static_cast<uint32_t>(object.limbs - 1)};
        const int limb = TimedPick(runner, *commands.pickLimb, slots, map.times.limbSeconds,
                                   map.times.limbPicks);
        // A result outside the object's limbs counts as a miss; it could otherwise index another
        // object's targets.
        if (limb < 0 || limb >= object.limbs) continue;
        const host::PickResult hit = runtime.pickResult();
        const float direction[3] = {hit.x, hit.y, hit.z};
        offer(firstTarget[o] + static_cast<size_t>(limb),
              limbScale.WorldDistance(object.number, limb, hit.distance, direction));
      }

      if (!scene.matrices.empty()) {
        const uint32_t slots[5] = {cameraSlot, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                   static_cast<uint32_t>(firstMatrix),
                                   static_cast<uint32_t>(lastMatrix)};
        const int matrix = TimedPick(runner, *commands.pickMatrix, slots, map.times.matrixSeconds,
                                     map.times.matrixPicks);
        // Finds the target of the returned number; 0 is taken as no hit. The matrix distance is
        // used as it is, without LimbScale.
        for (size_t t = matrixTargets; t < map.targets.size(); ++t) {
          if (matrix != 0 && map.targets[t].matrix == matrix) {
            offer(t, runtime.pickResult().distance);
          }
        }
      }
    }
  }
  MarkCentres(runner, commands, cameraSlot, map);
  return true;
}

}  // namespace demo
