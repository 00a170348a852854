// The pick polygon, the intersections and the picks in the sweep. An intersection leaves 0.0 in
// all four pick variables and returns a distance of 0 or more; it gives 0 with the polygon
// cleared when the object, limb or matrix names nothing or holds no triangle it can read, and
// the polygon's number is 0 exactly when the distance is. A terrain matrix is locked and
// unlocked once per intersection. A pick returns its no-hit value (-1 for limbs, 0 for
// matrices) with the pick variables and the polygon cleared when the camera names nothing or its
// view has no width or height; a winning number lies in the range, its hit is nearer than the
// camera's far distance, and the pick vector is as long as the pick distance. A terrain
// distance is no longer than the segment.
#include <algorithm>
#include <cmath>

#include "tests/robustness/sweep_commands.h"

namespace {

void PlanNothing(SweepScene&, SweepRandom&, PlannedCall*) {}

void ExpectPickPoly(const CallCheck& c) {
  c.Expect(c.result.integer == c.before.poly.number, "result " + std::to_string(c.result.integer) +
                                                         ", the polygon is " +
                                                         std::to_string(c.before.poly.number));
  if (c.PickWritable()) {
    c.Expect(c.after.pick == c.before.poly.normalAndPlane,
             "the pick variables do not hold the polygon's normal and plane constant");
  } else {
    ExpectPickUnchanged(c);
  }
  ExpectPolyUnchanged(c);
}

// What every intersection shares: the pick variables cleared, a distance of 0 or more that a
// float holds, no polygon when there is no distance, and none at all when nothing can be hit.
void ExpectIntersection(const CallCheck& c, bool mayHit, int mostPolygons) {
  ExpectPickZero(c);
  const double r = c.result.real;
  c.Expect(r >= 0.0 && double(float(r)) == r, "distance " + std::to_string(r));
  c.Expect(mayHit || r == 0.0, "distance " + std::to_string(r) + " where nothing can be hit");
  c.Expect(
      (c.after.poly.number != 0) == (r > 0.0),
      "polygon " + std::to_string(c.after.poly.number) + " with distance " + std::to_string(r));
  if (r == 0.0) c.Expect(c.after.poly == PickPoly(), "no hit, yet a polygon is left");
  c.Expect(c.after.poly.number <= mostPolygons, "polygon " + std::to_string(c.after.poly.number) +
                                                    " of at most " + std::to_string(mostPolygons));
}

const LimbMesh* LimbMeshOf(const SweepScene& scene, int32_t object, int32_t limb) {
  const std::vector<LimbMesh>* limbs = scene.Limbs(object);
  if (limbs == nullptr || limb < 0 || size_t(limb) >= limbs->size()) return nullptr;
  return &(*limbs)[size_t(limb)];
}

bool LimbMayHit(const SweepScene& scene, int32_t object, int32_t limb) {
  const LimbMesh* mesh = LimbMeshOf(scene, object, limb);
  return mesh != nullptr && mesh->mayHit;
}

void PlanIntersectLimb(SweepScene& scene, SweepRandom&, PlannedCall* call) {
  const int32_t object = scene.ObjectArgument();
  const int32_t limb = scene.LimbArgument(object);
  uint32_t segment[6];
  scene.LimbSegment(object, limb, segment);
  call->Int(object);
  call->Int(limb);
  for (uint32_t bits : segment) call->Float(bits);
}

void ExpectIntersectLimb(const CallCheck& c) {
  const LimbMesh* mesh = LimbMeshOf(c.scene, c.call.IntAt(0), c.call.IntAt(1));
  ExpectIntersection(c, mesh != nullptr && mesh->mayHit,
                     mesh != nullptr ? std::max(mesh->primitiveCount, 0) : 0);
}

bool TerrainMayHit(const SweepScene& scene, int32_t matrix) {
  const TerrainModel* t = scene.Terrain(matrix);
  return t != nullptr && t->reportedCount >= 3;  // the first triangle needs vertices 0 to 2
}

// The triangles whose three vertices the reported count covers: n / 2 of them, but for the
// last one of a count 4m + 2, whose third vertex would be vertex n.
int TrianglesCounted(const TerrainModel* t) {
  if (t == nullptr || t->reportedCount < 3) return 0;
  const int n = t->reportedCount;
  return n % 4 == 2 ? n / 2 - 1 : n / 2;
}

void PlanIntersectMatrix(SweepScene& scene, SweepRandom&, PlannedCall* call) {
  const int32_t matrix = scene.TerrainArgument();
  uint32_t segment[6];
  scene.TerrainSegment(matrix, segment);
  call->Int(matrix);
  for (uint32_t bits : segment) call->Float(bits);
}

// The lock and unlock calls a terrain matrix got during the call.
std::array<int, 2> LockCalls(const CallCheck& c, int32_t matrix) {
  auto before = c.before.locks.find(matrix);
  auto after = c.after.locks.find(matrix);
  if (before == c.before.locks.end() || after == c.after.locks.end()) return {-1, -1};
  return {after->second[0] - before->second[0], after->second[1] - before->second[1]};
}

void ExpectLockedOnce(const CallCheck& c, int32_t matrix, int times) {
  const std::array<int, 2> calls = LockCalls(c, matrix);
  c.Expect(calls[0] == times && calls[1] == times, "matrix " + std::to_string(matrix) + " locked " +
                                                       std::to_string(calls[0]) + " and unlocked " +
                                                       std::to_string(calls[1]) + " times, not " +
                                                       std::to_string(times));
}

// Every number the call intersects is locked and unlocked once: each terrain of the scene in
// first..last `times` times, and numbers `numbers` times in all, terrains or not.
void ExpectLocks(const CallCheck& c, int64_t first, int64_t last, int times, int64_t numbers) {
  for (int m : c.scene.Terrains()) {
    const bool inRange = m >= std::min(first, last) && m <= std::max(first, last);
    ExpectLockedOnce(c, m, inRange ? times : 0);
  }
  const int64_t locks = int64_t(c.after.allLocks[0]) - c.before.allLocks[0];
  const int64_t unlocks = int64_t(c.after.allLocks[1]) - c.before.allLocks[1];
  c.Expect(locks == numbers && unlocks == numbers, std::to_string(locks) + " locks and " +
                                                       std::to_string(unlocks) + " unlocks, not " +
                                                       std::to_string(numbers));
}

void ExpectIntersectMatrix(const CallCheck& c) {
  const int32_t matrix = c.call.IntAt(0);
  const TerrainModel* t = c.scene.Terrain(matrix);
  ExpectIntersection(c, TerrainMayHit(c.scene, matrix), TrianglesCounted(t));
  ExpectLocks(c, matrix, matrix, 1, 1);
  // The distance is measured in the world, along the segment: no more than its length, when
  // the square of that length is a finite float.
  double squared = 0.0;
  for (size_t k = 0; k < 3; ++k) {
    const double d = double(FloatOf(c.call.slots[4 + k])) - FloatOf(c.call.slots[1 + k]);
    squared += d * d;
  }
  if (!(squared < 1e38)) return;
  c.Expect(!(c.result.real > std::sqrt(squared) * (1 + 1e-5)),
           "distance " + std::to_string(c.result.real) + " past the end of a segment " +
               std::to_string(std::sqrt(squared)) + " long");
}

// Whether the pick can build its ray: a camera with a view of some width and height.
bool PickHasRay(const CallCheck& c) {
  int32_t view[4];
  return ViewOf(c.before, c.call.IntAt(0), view) && view[2] != 0 && view[3] != 0;
}

// The no-hit result of a pick, and what a winning number must satisfy.
void ExpectPick(const CallCheck& c, int32_t noHit, int32_t first, int32_t last,
                bool (*mayHit)(const CallCheck&, int32_t)) {
  const int32_t r = c.result.integer;
  if (!PickHasRay(c)) {
    c.Expect(r == noHit, "result " + std::to_string(r) + " without a camera or a view");
    c.Expect(c.after.poly == PickPoly(), "a polygon is left by a pick without a camera or view");
  }
  if (r == noHit) {
    ExpectPickZero(c);
    return;
  }
  c.Expect(r >= std::min(first, last) && r <= std::max(first, last),
           "result " + std::to_string(r) + " outside the range");
  c.Expect(mayHit(c, r), "result " + std::to_string(r) + " names nothing that can be hit");
  c.Expect(c.after.poly.number > 0, "a hit without a polygon");
  if (c.PickWritable()) {
    const float distance = FloatOf(c.after.pick[3]);
    const float farPlane = FarPlaneOf(c.before, c.call.IntAt(0));
    c.Expect(distance > 0.0f && distance < farPlane, "pick distance " + Hex(c.after.pick[3]) +
                                                         " not between 0 and the far distance " +
                                                         Hex(BitsOf(farPlane)));
    // The pick vector runs from the camera along the ray, as long as the pick distance, when
    // 32-bit floats can hold the ray: its far end, less the camera's position, keeps the ray's
    // direction, and the square of its length is finite.
    const double x = FloatOf(c.after.pick[0]);
    const double y = FloatOf(c.after.pick[1]);
    const double z = FloatOf(c.after.pick[2]);
    const double length = std::sqrt(x * x + y * y + z * z);
    const double eye = EyeDistanceOf(c.before, c.call.IntAt(0));
    if (farPlane < 1e15f && eye < 100.0 * farPlane) {
      c.Expect(std::fabs(length - distance) <= 1e-4 * distance,
               "pick vector " + std::to_string(length) + " long, pick distance " +
                   std::to_string(distance));
    }
  }
}

void PlanPickLimb(SweepScene& scene, SweepRandom& random, PlannedCall* call) {
  const int32_t camera = scene.CameraArgument();
  const int32_t object = scene.ObjectArgument();
  const std::vector<LimbMesh>* limbs = scene.Limbs(object);
  int32_t first;
  int32_t last;
  // Any range at all, the whole 32-bit span too: the pick intersects only the object's limbs.
  scene.Range(-1, limbs != nullptr ? int(limbs->size()) : 2, int64_t(1) << 32, &first, &last);
  // Aimed at a limb of the range, when the range has one.
  const int64_t low = std::max<int64_t>(std::min(first, last), 0);
  const int64_t high =
      std::min<int64_t>(std::max(first, last), limbs != nullptr ? int64_t(limbs->size()) - 1 : -1);
  const int32_t aim = low <= high ? int32_t(low + random.Below(uint32_t(high - low + 1))) : -1;
  int32_t x;
  int32_t y;
  scene.ScreenPointOnLimb(camera, object, aim, &x, &y);
  call->Int(camera);
  call->Int(x);
  call->Int(y);
  call->Int(object);
  call->Int(first);
  call->Int(last);
}

void ExpectPickLimb(const CallCheck& c) {
  ExpectPick(c, -1, c.call.IntAt(4), c.call.IntAt(5), [](const CallCheck& check, int32_t limb) {
    return LimbMayHit(check.scene, check.call.IntAt(3), limb);
  });
  // However large the range, at most one intersection per limb: one look at the object for its
  // limbs, then per limb one look at the object, one at the limb's direction and one offset
  // map per triangle.
  const std::vector<LimbMesh>* limbs = c.scene.Limbs(c.call.IntAt(3));
  int64_t most = 1;
  for (size_t k = 0; limbs != nullptr && k < limbs->size(); ++k) {
    most += 2 + int64_t(std::max((*limbs)[k].primitiveCount, 0));
  }
  const int64_t calls = int64_t(c.after.moduleCalls[0]) - c.before.moduleCalls[0];
  c.Expect(calls <= most, std::to_string(calls) + " Basic3D calls for " +
                              std::to_string(limbs != nullptr ? limbs->size() : 0) +
                              " limbs, at most " + std::to_string(most) + " expected");
}

void PlanPickMatrix(SweepScene& scene, SweepRandom&, PlannedCall* call) {
  const int32_t camera = scene.CameraArgument();
  int32_t x;
  int32_t y;
  scene.ScreenPointOnTerrain(camera, &x, &y);
  int32_t first;
  int32_t last;
  // Every number of the range is intersected: huge ranges are kept to 65536 numbers, a few
  // milliseconds.
  scene.Range(-2, 6, int64_t(1) << 16, &first, &last);
  call->Int(camera);
  call->Int(x);
  call->Int(y);
  call->Int(first);
  call->Int(last);
}

void ExpectPickMatrix(const CallCheck& c) {
  const int32_t first = c.call.IntAt(3);
  const int32_t last = c.call.IntAt(4);
  ExpectPick(c, 0, first, last, [](const CallCheck& check, int32_t matrix) {
    return TerrainMayHit(check.scene, matrix);
  });
  const int times = PickHasRay(c) ? 1 : 0;
  const int64_t count = std::abs(int64_t(last) - first) + 1;
  ExpectLocks(c, first, last, times, times * count);
}

}  // namespace

std::vector<CommandSweep> PickingCommands() {
  return {
      {"ZR_GetPickPoly", PlanNothing, ExpectPickPoly, kWritesNothing},
      {"ZR_Basic3D_IntersectLimb", PlanIntersectLimb, ExpectIntersectLimb, kWritesNothing},
      {"ZR_Basic3D_PickLimb", PlanPickLimb, ExpectPickLimb, kWritesNothing},
      {"ZR_Matrix_IntersectMatrix", PlanIntersectMatrix, ExpectIntersectMatrix, kWritesNothing},
      {"ZR_Matrix_PickMatrix", PlanPickMatrix, ExpectPickMatrix, kWritesNothing},
  };
}
