// "ZR CONVERT 3D TO 2D" in its two forms, a point given as x, y, z or as a host Vector3: where
// a camera shows that point, in screen pixels inside the camera's view rectangle, and how deep
// it lies in the camera's view space. The results go to the host's pick-result variables.
#include <cstdint>
#include <cstring>

#include "camera/camera_record.h"
#include "camera/matrix_capture.h"
#include "plugin/commands.h"
#include "plugin/float_bits.h"
#include "plugin/host_binding.h"
#include "plugin/host_pick_result.h"
#include "plugin/missing_module.h"
#include "plugin/reserved_ids.h"

namespace {

// The camera's view rectangle and the display it is drawn on, both in pixels.
struct ViewOnDisplay {
  int32_t viewX;
  int32_t viewY;
  int32_t viewWidth;
  int32_t viewHeight;
  int displayWidth;
  int displayHeight;
};

// The module checks, then the view rectangle and the display size. False when the conversion
// stops: after a missing module nothing is written; an unknown camera or a zero size, which
// would divide by zero, leaves 0.0 in all four pick variables.
bool ReadViewOnDisplay(int camera, ViewOnDisplay* view) {
  if (!ModulesPresent({HostModule::Camera, HostModule::Vectors, HostModule::Setup})) return false;
  const CameraRecord* record = CameraRecordOf(camera);
  if (record == nullptr) {
    ResetHostPickResult();
    return false;
  }
  view->viewX = record->viewX;
  view->viewY = record->viewY;
  view->viewWidth = record->viewWidth;
  view->viewHeight = record->viewHeight;
  view->displayWidth = HostCall(hostBinding.setup.getDisplayWidth);
  view->displayHeight = HostCall(hostBinding.setup.getDisplayHeight);
  if (view->viewWidth == 0 || view->viewHeight == 0 || view->displayWidth == 0 ||
      view->displayHeight == 0) {
    ResetHostPickResult();
    return false;
  }
  return true;
}

// The host projects over the whole display; the camera draws into its view rectangle only.
float IntoView(float projected, int32_t viewSize, int displaySize, int32_t viewEdge) {
  const float scale = static_cast<float>(viewSize) / static_cast<float>(displaySize);
  return projected * scale + static_cast<float>(viewEdge);
}

// The steps both forms share once the point is in the Vector3 `source`.
void ProjectIntoView(int camera, int source, const ViewOnDisplay& view) {
  ZR_Vectors_ViewMatrix(camera, kViewWorkMatrix);
  HostCall(hostBinding.vectors.transformVectorCoordinates3, kViewSpaceVector, source,
           kViewWorkMatrix);
  StorePickBits(hostBinding.pickDistance,
                HostCall(hostBinding.vectors.getZVector3, kViewSpaceVector));
  ZR_Vectors_ProjectionMatrix(camera, kProjectionWorkMatrix);
  HostCall(hostBinding.vectors.projectVector3, kScreenVector, source, kProjectionWorkMatrix,
           kViewWorkMatrix, kIdentityWorkMatrix);
  const float px = FloatFromBits(HostCall(hostBinding.vectors.getXVector3, kScreenVector));
  StorePickFloat(hostBinding.pickVectorX,
                 IntoView(px, view.viewWidth, view.displayWidth, view.viewX));
  const float py = FloatFromBits(HostCall(hostBinding.vectors.getYVector3, kScreenVector));
  StorePickFloat(hostBinding.pickVectorY,
                 IntoView(py, view.viewHeight, view.displayHeight, view.viewY));
  StorePickFloat(hostBinding.pickVectorZ, 0.0f);
}

}  // namespace

extern "C" void __cdecl ZR_Camera_Convert3DTo2D(int camera, float x, float y, float z) {
  ViewOnDisplay view;
  if (!ReadViewOnDisplay(camera, &view)) return;
  HostCall(hostBinding.vectors.setVector3, kWorkVector, x, y, z);
  ProjectIntoView(camera, kWorkVector, view);
}

extern "C" void __cdecl ZR_Camera_Convert3DTo2DVector(int camera, int vector) {
  ViewOnDisplay view;
  if (!ReadViewOnDisplay(camera, &view)) return;
  ProjectIntoView(camera, vector, view);
}
