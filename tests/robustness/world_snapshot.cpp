// Reading the host state around a call.
#include "tests/robustness/world_snapshot.h"

#include <cstring>

// Copies the host's state into plain values that can be compared after a call has changed the
// original. Read fills everything in a snapshot except the pick polygon and calls no plug-in
// command; ObservePoly does call one, so a caller that brackets a command keeps it outside the
// pair of Read calls.
WorldReader::WorldReader(const host::Runtime& runtime, const SweepScene& scene, ModuleSet modules)
    : runtime_(runtime),
      scene_(scene),
      modules_(modules),
      camera_(host::CameraSceneOf(runtime)),
      vectors_(host::VectorsSceneOf(runtime)),
      basic3d_(host::Basic3DSceneOf(runtime)),
      matrix_(host::MatrixSceneOf(runtime)) {}

// Both ends belong to the range, 13 IDs in all; 239999999 and 240000013 are ordinary numbers.
bool IsReservedId(int32_t id) { return id >= 240000000 && id <= 240000012; }

void WorldReader::Read(const std::vector<int32_t>& numbers, WorldSnapshot* s) const {
  s->cameras.clear();
  for (int camera : scene_.Cameras()) {
    std::memcpy(s->cameras[camera].data(), scene_.Camera(camera), kCameraRecordBytes);
  }
  for (int k = 0; k < 4; ++k) {
    s->pick[size_t(k)] = basic3d_.pickVariable != nullptr ? *basic3d_.pickVariable(k) : 0;
  }

  s->values.clear();
  if (vectors_.kind != nullptr) {
    std::vector<int32_t> ids = scene_.ValueIds();
    // A number may appear twice, which is harmless: the map keeps one entry for each ID.
    ids.insert(ids.end(), numbers.begin(), numbers.end());
    for (int32_t id : ids) {
      ValueState& v = s->values[id];
      v.kind = vectors_.kind(id);
      // Zeroed so that the elements a Vector3 does not fill, and all of them for other kinds,
      // compare equal between snapshots.
      float floats[16] = {};
      if (v.kind == 3) vectors_.getVector(id, floats);
      if (v.kind == 4) vectors_.readMatrix(id, floats);
      std::memcpy(v.bits.data(), floats, sizeof floats);
    }
  }

  // The module counts a number's own locks only while it names a matrix.
  s->locks.clear();
  s->allLocks = {};
  if (matrix_.lockCount != nullptr) {
    for (int32_t m : scene_.Terrains())
      s->locks[m] = {matrix_.lockCount(m), matrix_.unlockCount(m)};
    s->allLocks = {matrix_.allLockCount(), matrix_.allUnlockCount()};
  }
  s->lockedTerrains.clear();
  for (int m : scene_.Terrains()) {
    if (matrix_.isLocked(m) != 0) s->lockedTerrains.push_back(m);
  }

  __asm__ volatile("fnstcw %0" : "=m"(s->x87Control));
  __asm__ volatile("stmxcsr %0" : "=m"(s->sseControl));
  // Clears the low six bits, which arithmetic sets as it goes: 0x1FA0 becomes 0x1F80.
  s->sseControl &= ~0x3Fu;
  s->moduleCalls = {basic3d_.callCount != nullptr ? basic3d_.callCount() : -1,
                    vectors_.callCount != nullptr ? vectors_.callCount() : -1,
                    matrix_.callCount != nullptr ? matrix_.callCount() : -1};
}

PickPoly WorldReader::ObservePoly() const {
  PickPoly poly;
  uint32_t* variables[4] = {};
  uint32_t kept[4] = {};
  for (int k = 0; k < 4 && basic3d_.pickVariable != nullptr; ++k) {
    variables[k] = basic3d_.pickVariable(k);
    // Saved because the plug-in call below can overwrite these variables, and observing must leave
    // them as the command left them.
    kept[k] = *variables[k];
  }
  poly.number = runtime_.Call<int>("ZR_GetPickPoly");
  for (int k = 0; k < 4 && variables[k] != nullptr; ++k) {
    // Without Basic3D given to the plug-in the four values stay zero, but the variables are still
    // put back.
    if (modules_.Given(host::kBasic3D)) poly.normalAndPlane[size_t(k)] = *variables[k];
    *variables[k] = kept[k];
  }
  return poly;
}
