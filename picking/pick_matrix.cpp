// "ZR PICK MATRIX": which terrain matrix of a range lies under a screen point of a camera. The
// line of sight through the point is built and scaled by the host's own vector operations, then
// each matrix is intersected along it; the nearest hit short of the far distance wins.
#include <cstdint>
#include <cstring>

#include "camera/camera_record.h"
#include "camera/matrix_capture.h"
#include "picking/pick_result.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"
#include "plugin/missing_module.h"
#include "plugin/reserved_ids.h"

namespace {

float FloatFromBits(DWORD bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A pixel offset from the view rectangle's edge, in the host's wrapping 32-bit arithmetic.
int32_t PixelOffset(int point, int edge) {
  return static_cast<int32_t>(static_cast<uint32_t>(point) - static_cast<uint32_t>(edge));
}

}  // namespace

extern "C" int __cdecl ZR_Matrix_PickMatrix(int camera, int x, int y, int matrixStart,
                                            int matrixEnd) {
  if (!ModulesPresent({HostModule::Camera, HostModule::Matrix, HostModule::Vectors})) return 0;
  const CameraRecord* record = CameraRecordOf(camera);
  if (record == nullptr || record->viewWidth == 0 || record->viewHeight == 0) {
    ResetHostPickResult();
    return 0;
  }
  const float farPlane = record->farPlane;
  const float eyeX = record->positionX;
  const float eyeY = record->positionY;
  const float eyeZ = record->positionZ;

  const auto& vectors = hostBinding.vectors;
  const float nx = 2.0f * float(PixelOffset(x, record->viewX)) / float(record->viewWidth) - 1.0f;
  const float ny = 1.0f - 2.0f * float(PixelOffset(y, record->viewY)) / float(record->viewHeight);
  HostCall(vectors.setVector3, kWorkVector, nx, ny, 0.0f);

  // The far point: the screen point carried back through the inverse projection, made unit
  // length, scaled to the far distance and carried into the world by the inverse view.
  ZR_Vectors_ViewMatrix(camera, kViewWorkMatrix);
  ZR_Vectors_ProjectionMatrix(camera, kProjectionWorkMatrix);
  HostCall(vectors.inverseMatrix, kViewWorkMatrix, kViewWorkMatrix);
  HostCall(vectors.inverseMatrix, kProjectionWorkMatrix, kProjectionWorkMatrix);
  HostCall(vectors.transformVectorCoordinates3, kWorkVector, kWorkVector, kProjectionWorkMatrix);
  HostCall(vectors.normalizeVector3, kWorkVector, kWorkVector);
  HostCall(vectors.multiplyVector3, kWorkVector, farPlane);
  HostCall(vectors.transformVectorCoordinates3, kWorkVector, kWorkVector, kViewWorkMatrix);
  const float farX = FloatFromBits(HostCall(vectors.getXVector3, kWorkVector));
  const float farY = FloatFromBits(HostCall(vectors.getYVector3, kWorkVector));
  const float farZ = FloatFromBits(HostCall(vectors.getZVector3, kWorkVector));

  float bestDistance = farPlane;
  int bestMatrix = 0;
  PickPolyRecord bestPolygon = {};
  const int step = matrixStart > matrixEnd ? -1 : 1;
  for (int matrix = matrixStart;; matrix += step) {
    const float distance =
        static_cast<float>(ZR_Matrix_IntersectMatrix(matrix, eyeX, eyeY, eyeZ, farX, farY, farZ));
    // Strictly nearer only: of two equal hits the one visited first keeps the win.
    if (distance > 0.0f && distance < bestDistance) {
      bestDistance = distance;
      bestMatrix = matrix;
      bestPolygon = pickPolyRecord;
    }
    if (matrix == matrixEnd) break;
  }
  // Matrix number 0 stands for no hit, even when matrix 0 was the one hit.
  if (bestMatrix == 0) return 0;

  pickPolyRecord = bestPolygon;
  HostCall(vectors.setVector3, kWorkVector, farX - eyeX, farY - eyeY, farZ - eyeZ);
  HostCall(vectors.normalizeVector3, kWorkVector, kWorkVector);
  HostCall(vectors.multiplyVector3, kWorkVector, bestDistance);
  StorePickBits(hostBinding.pickVectorX, HostCall(vectors.getXVector3, kWorkVector));
  StorePickBits(hostBinding.pickVectorY, HostCall(vectors.getYVector3, kWorkVector));
  StorePickBits(hostBinding.pickVectorZ, HostCall(vectors.getZVector3, kWorkVector));
  StorePickFloat(hostBinding.pickDistance, bestDistance);
  return bestMatrix;
}
