// `make demo`: binds Mirelo.dll in the stand-in runtime, sets up a camera with its own view
// rectangle, range and field of view, and prints what the camera queries return.
#include <cstdio>

#include "host/runtime/scene_api.h"

int main() {
  host::Runtime runtime;
  if (!runtime.error().empty()) {
    std::fprintf(stderr, "%s", runtime.error().c_str());
    return 1;
  }
  const host::CameraScene camera = host::CameraSceneOf(runtime);
  camera.make(1);
  camera.setView(1, 320, 40, 320, 400);
  camera.setRange(1, 0.5f, 750.0f);
  camera.setFov(1, 45.0f);
  camera.setAspect(1, 0.8f);

  for (int id : {0, 1}) {
    std::printf("camera %d\n", id);
    std::printf("  ZR GET CAMERA FOV         %g\n",
                runtime.Call<double>("ZR_Camera_GetCameraFOV", id));
    std::printf("  ZR GET CAMERA NEAR        %g\n",
                runtime.Call<double>("ZR_Camera_GetCameraNear", id));
    std::printf("  ZR GET CAMERA FAR         %g\n",
                runtime.Call<double>("ZR_Camera_GetCameraFar", id));
    std::printf("  ZR GET CAMERA VIEW X      %d\n",
                runtime.Call<int>("ZR_Camera_GetCameraViewX", id));
    std::printf("  ZR GET CAMERA VIEW Y      %d\n",
                runtime.Call<int>("ZR_Camera_GetCameraViewY", id));
    std::printf("  ZR GET CAMERA VIEW WIDTH  %d\n",
                runtime.Call<int>("ZR_Camera_GetCameraWidth", id));
    std::printf("  ZR GET CAMERA VIEW HEIGHT %d\n",
                runtime.Call<int>("ZR_Camera_GetCameraHeight", id));
    std::printf("  ZR GET CAMERA ASPECT      %g\n",
                runtime.Call<double>("ZR_Camera_GetCameraAspect", id));
  }
  return 0;
}
