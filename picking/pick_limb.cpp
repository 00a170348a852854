// "ZR PICK LIMB": which limb of an object lies under a screen point as a camera sees it. The
// screen point becomes a PickRay from the camera's eye to its far distance, the ray is
// intersected with each limb of the range, and the nearest hit closer than the far distance
// wins. The result is the winning limb's number, or -1 when none is hit.
//
// Only the numbers of the range that name limbs of the object are intersected. Any other
// number gives no hit and clears both result records, so skipping it changes nothing, except
// that the range's own last number, when it names no limb, would have cleared the records
// last. So a range of all 32-bit numbers costs no more than the object's limbs.
#include <algorithm>
#include <cstdint>

#include "camera/screen_ray.h"
#include "picking/host_mesh.h"
#include "picking/pick_range.h"
#include "picking/pick_ray.h"
#include "picking/pick_result.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"
#include "plugin/missing_module.h"
#include "plugin/reserved_ids.h"

namespace {

constexpr int kNoLimb = -1;

Vec3f PositionOf(const CameraRecord& camera) {
  return {camera.positionX, camera.positionY, camera.positionZ};
}

// The far point of the ray through device point (nx, ny), worked out here from the camera's
// inverted view and projection matrices.
Vec3f FarPointOfCamera(int camera, float nx, float ny, float farPlane) {
  InvertCameraMatrices(camera);
  const D3DXMATRIX inverseView = HostCall(hostBinding.vectors.getMatrix, kViewWorkMatrix);
  const D3DXMATRIX inverseProjection =
      HostCall(hostBinding.vectors.getMatrix, kProjectionWorkMatrix);
  return FarPoint(nx, ny, inverseProjection, inverseView, farPlane);
}

// The numbers of the range first..last that name limbs, from 0 to limbCount - 1, in the range's
// own direction; false when there is none.
bool LimbsOfRange(int first, int last, int32_t limbCount, int* limbFirst, int* limbLast) {
  const int low = std::max(std::min(first, last), 0);
  const int high = std::min(std::max(first, last), limbCount - 1);
  if (low > high) return false;
  *limbFirst = first > last ? high : low;
  *limbLast = first > last ? low : high;
  return true;
}

}  // namespace

extern "C" int __cdecl ZR_Basic3D_PickLimb(int camera, int x, int y, int object, int limbStart,
                                           int limbEnd) {
  // After a missing module the result is the no-hit -1, since 0 would name a limb.
  if (!ModulesPresent({HostModule::Basic3D, HostModule::Vectors, HostModule::Camera})) {
    return kNoLimb;
  }
  CameraScreenPoint point;
  if (!CameraScreenPointOf(camera, x, y, &point)) {
    ResetPickResults();
    return kNoLimb;
  }
  const CameraRecord* record = point.record;
  const PickRay ray = {PositionOf(*record),
                       FarPointOfCamera(camera, point.nx, point.ny, record->farPlane)};

  // The limb count read as the intersection reads it.
  const auto* objectRecord =
      static_cast<const sObject*>(HostCall(hostBinding.basic3d.getInternalData, object));
  int first = 0;
  int last = 0;
  if (!LimbsOfRange(limbStart, limbEnd, LimbCountOf(objectRecord), &first, &last)) {
    ResetPickResults();
    return kNoLimb;
  }
  const RangeHit best = NearestInRange(first, last, record->farPlane, kNoLimb, [&](int limb) {
    const Vec3f eye = PositionOf(*record);  // from the camera's record for every limb
    return static_cast<float>(ZR_Basic3D_IntersectLimb(object, limb, eye.x, eye.y, eye.z, ray.end.x,
                                                       ray.end.y, ray.end.z));
  });
  if (best.number == kNoLimb) {
    if (last != limbEnd) ResetPickResults();
    return kNoLimb;
  }

  pickPolyRecord = best.polygon;
  const Vec3f direction = NormalizedOrUnchanged(
      {ray.end.x - ray.start.x, ray.end.y - ray.start.y, ray.end.z - ray.start.z});
  StoreHostPickResult(direction.x * best.distance, direction.y * best.distance,
                      direction.z * best.distance, best.distance);
  return best.number;
}
