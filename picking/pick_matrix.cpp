// "ZR PICK MATRIX": which terrain matrix of a range lies under a screen point of a camera. The
// line of sight through the point is built and scaled by the host's own vector operations, then
// each matrix is intersected along it; the nearest hit short of the far distance wins.
#include "camera/camera_record.h"
#include "camera/screen_ray.h"
#include "picking/pick_range.h"
#include "picking/pick_ray.h"
#include "picking/pick_result.h"
#include "plugin/commands.h"
#include "plugin/float_bits.h"
#include "plugin/host_binding.h"
#include "plugin/missing_module.h"
#include "plugin/reserved_ids.h"

extern "C" int __cdecl ZR_Matrix_PickMatrix(int camera, int x, int y, int matrixStart,
                                            int matrixEnd) {
  if (!ModulesPresent({HostModule::Camera, HostModule::Matrix, HostModule::Vectors})) return 0;
  const CameraRecord* record = CameraRecordOf(camera);
  float nx;
  float ny;
  // An unknown camera, or a view without width or height, gives the no-hit result: the pick
  // variables and the polygon cleared, as after a pick that hit nothing.
  if (record == nullptr || !ScreenToDevice(x, y, record->viewX, record->viewY, record->viewWidth,
                                           record->viewHeight, &nx, &ny)) {
    ResetPickPoly();
    ResetHostPickResult();
    return 0;
  }
  const float farPlane = record->farPlane;
  const float eyeX = record->positionX;
  const float eyeY = record->positionY;
  const float eyeZ = record->positionZ;

  HostPointAlongScreenRay(camera, nx, ny, farPlane);
  const auto& vectors = hostBinding.vectors;
  const float farX = FloatFromBits(HostCall(vectors.getXVector3, kWorkVector));
  const float farY = FloatFromBits(HostCall(vectors.getYVector3, kWorkVector));
  const float farZ = FloatFromBits(HostCall(vectors.getZVector3, kWorkVector));

  const RangeHit best = NearestInRange(matrixStart, matrixEnd, farPlane, 0, [&](int matrix) {
    return static_cast<float>(
        ZR_Matrix_IntersectMatrix(matrix, eyeX, eyeY, eyeZ, farX, farY, farZ));
  });
  // Matrix number 0 stands for no hit, even when matrix 0 was the one hit.
  if (best.number == 0) return 0;

  pickPolyRecord = best.polygon;
  HostCall(vectors.setVector3, kWorkVector, farX - eyeX, farY - eyeY, farZ - eyeZ);
  HostCall(vectors.normalizeVector3, kWorkVector, kWorkVector);
  HostCall(vectors.multiplyVector3, kWorkVector, best.distance);
  StorePickBits(hostBinding.pickVectorX, HostCall(vectors.getXVector3, kWorkVector));
  StorePickBits(hostBinding.pickVectorY, HostCall(vectors.getYVector3, kWorkVector));
  StorePickBits(hostBinding.pickVectorZ, HostCall(vectors.getZVector3, kWorkVector));
  StorePickFloat(hostBinding.pickDistance, best.distance);
  return best.number;
}
