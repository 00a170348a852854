// "ZR PICK MATRIX": which terrain matrix of a range lies under a screen point of a camera. The
// line of sight through the point is built and scaled by the host's own vector operations, then
// each matrix is intersected along it; the nearest hit short of the far distance wins.
#include "camera/screen_ray.h"
#include "picking/pick_range.h"
#include "picking/pick_result.h"
#include "picking/ray_triangle.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"
#include "plugin/host_vector3.h"
#include "plugin/missing_module.h"
#include "plugin/reserved_ids.h"

extern "C" int __cdecl ZR_Matrix_PickMatrix(int camera, int x, int y, int matrixStart,
                                            int matrixEnd) {
  if (!ModulesPresent({HostModule::Camera, HostModule::Matrix, HostModule::Vectors})) return 0;
  CameraScreenPoint point;
  // An unknown camera, or a view without width or height, gives the no-hit result: the pick
  // variables and the polygon cleared, as after a pick that hit nothing.
  if (!CameraScreenPointOf(camera, x, y, &point)) {
    ResetPickResults();
    return 0;
  }
  const CameraRecord& record = *point.record;
  const float farPlane = record.farPlane;
  const Vec3f eye = {record.positionX, record.positionY, record.positionZ};

  HostPointAlongScreenRay(camera, point.nx, point.ny, farPlane);
  const Vec3f farPoint = HostVector3<Vec3f>(kWorkVector);

  const RangeHit best = NearestInRange(matrixStart, matrixEnd, farPlane, 0, [&](int matrix) {
    return static_cast<float>(
        ZR_Matrix_IntersectMatrix(matrix, eye.x, eye.y, eye.z, farPoint.x, farPoint.y, farPoint.z));
  });
  // Matrix number 0 stands for no hit, even when matrix 0 was the one hit.
  if (best.number == 0) return 0;

  pickPolyRecord = best.polygon;
  const auto& vectors = hostBinding.vectors;
  HostCall(vectors.setVector3, kWorkVector, farPoint.x - eye.x, farPoint.y - eye.y,
           farPoint.z - eye.z);
  HostCall(vectors.normalizeVector3, kWorkVector, kWorkVector);
  HostCall(vectors.multiplyVector3, kWorkVector, best.distance);
  StorePickVector(HostVector3Bits(kWorkVector));
  StorePickFloat(hostBinding.pickDistance, best.distance);
  return best.number;
}
