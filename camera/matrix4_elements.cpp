// "ZR GET MATRIX4 ELEMENT" and "ZR SET MATRIX4 ELEMENT": one of the sixteen floats of a host
// Matrix4, numbered row by row from 0 (12, 13 and 14 hold a transform's translation). Any
// other number, negative ones included, reads 0.0 and writes the Matrix4 back unchanged.
#include <cstdint>
#include <cstring>

#include "camera/camera_record.h"
#include "camera/matrix_capture.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"
#include "plugin/missing_module.h"

namespace {

constexpr uint32_t kElementCount = 16;

bool ElementInRange(int element) { return static_cast<uint32_t>(element) < kElementCount; }

}  // namespace

extern "C" double __cdecl ZR_Vectors_GetMatrixElement(int matrix, int element) {
  if (!ModulesPresent({HostModule::Vectors})) return 0.0;
  const D3DXMATRIX read = HostCall(hostBinding.vectors.getMatrix, matrix);
  float elements[kElementCount];
  std::memcpy(elements, &read, sizeof elements);
  return ElementInRange(element) ? elements[element] : 0.0f;
}

extern "C" void __cdecl ZR_Vectors_SetMatrixElement(int matrix, int element, float value) {
  // The write goes through the Camera module's current camera.
  if (!Matrix4CopyPossible()) return;
  // A zero move leaves the current camera where it is; it comes before anything is read.
  HostCall(hostBinding.camera.move, 0.0f);
  D3DXMATRIX copy = HostCall(hostBinding.vectors.getMatrix, matrix);
  CameraRecord* current = CurrentCameraRecord();
  if (current == nullptr) return;
  if (ElementInRange(element)) {
    float elements[kElementCount];
    std::memcpy(elements, &copy, sizeof elements);
    std::memcpy(&elements[element], &value, sizeof value);
    std::memcpy(&copy, elements, sizeof copy);
  }
  ProjectionSlotTransfer(copy, current, matrix);
}
