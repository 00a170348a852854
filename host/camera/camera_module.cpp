// Stand-in Camera module: cameras with a position, an orientation (Euler angles or a look-at
// point), a field of view in degrees, a range, an aspect and a view rectangle. Each record
// holds the projection and view matrices derived from them, in the host's convention: row
// vectors, left-handed, Direct3D depth range. Camera 0 exists from the start and is current.
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <memory>

#include "host/camera/camera_api.h"
#include "host/camera/camera_data.h"
#include "host/common/peer_module.h"

// The current camera's record; UpdatePtr's code holds this variable's address.
extern "C" {
void* hostCurrentCamera = nullptr;
}

namespace {

std::map<int, std::unique_ptr<HostCameraData>> cameras;
std::map<int, glm::vec3> angles;  // each camera's Euler angles in degrees
int currentCamera = 0;

HostCameraData* Find(int camera) {
  auto it = cameras.find(camera);
  return it == cameras.end() ? nullptr : it->second.get();
}

glm::mat3 Orientation(const HostCameraData& c) {
  // glm is column-major; its columns are the rows of the host's row-vector matrix.
  return glm::make_mat3(c.orientation);
}

void SetOrientation(HostCameraData& c, const glm::mat3& axes) {
  std::memcpy(c.orientation, glm::value_ptr(axes), sizeof c.orientation);
}

void UpdateProjection(HostCameraData& c) {
  const glm::mat4 projection =
      glm::perspectiveLH_ZO(glm::radians(c.fovDegrees), c.aspectRatio, c.zNear, c.zFar);
  std::memcpy(c.projection, glm::value_ptr(projection), sizeof c.projection);
}

void UpdateView(HostCameraData& c) {
  glm::mat4 world(Orientation(c));
  world[3] = glm::vec4(c.posX, c.posY, c.posZ, 1.0f);
  const glm::mat4 view = glm::inverse(world);
  std::memcpy(c.view, glm::value_ptr(view), sizeof c.view);
}

HostCameraData* Create(int camera) {
  auto record = std::make_unique<HostCameraData>();
  std::memset(record.get(), kCameraGapFill, sizeof(HostCameraData));
  HostCameraData& c = *record;
  c.posX = c.posY = c.posZ = 0.0f;
  c.viewLeft = 0;
  c.viewTop = 0;
  c.viewWidth = PeerDisplayWidth();
  c.viewHeight = PeerDisplayHeight();
  c.aspectRatio = c.viewHeight != 0 ? float(c.viewWidth) / float(c.viewHeight) : 1.0f;
  c.fovDegrees = 60.0f;
  c.zNear = 1.0f;
  c.zFar = 3000.0f;
  SetOrientation(c, glm::mat3(1.0f));
  UpdateProjection(c);
  UpdateView(c);
  HostCameraData* made = record.get();
  cameras[camera] = std::move(record);
  angles[camera] = glm::vec3(0.0f);
  return made;
}

HostCameraData* DefaultCamera() {
  if (cameras.empty()) {
    hostCurrentCamera = Create(0);
    currentCamera = 0;
  }
  return Find(0);
}

// Camera 0 exists as soon as the module is loaded, with the display size of a Setup module loaded
// before it.
[[maybe_unused]] const HostCameraData* const initialCamera =
    (ResolveDisplayPeers(), DefaultCamera());

}  // namespace

extern "C" void __cdecl HostModule_ResolvePeers() { ResolveDisplayPeers(); }

extern "C" void* __cdecl CameraGetInternalData(int camera) { return Find(camera); }

extern "C" void __cdecl CameraMove(float step) { HostCamera_Move(currentCamera, step); }

extern "C" void __cdecl HostCamera_Move(int camera, float step) {
  HostCameraData* c = Find(camera);
  if (c == nullptr) return;
  const glm::vec3 forward = Orientation(*c)[2];
  c->posX += step * forward.x;
  c->posY += step * forward.y;
  c->posZ += step * forward.z;
  UpdateView(*c);
}

extern "C" bool __cdecl CameraUpdatePtr(int camera) { return HostCamera_SetCurrent(camera) != 0; }

extern "C" int __cdecl HostCamera_Make(int camera) {
  if (camera < 0 || Find(camera) != nullptr) return 0;
  Create(camera);
  return 1;
}

extern "C" int __cdecl HostCamera_Delete(int camera) {
  if (camera == 0 || Find(camera) == nullptr) return 0;
  if (camera == currentCamera) HostCamera_SetCurrent(0);
  cameras.erase(camera);
  angles.erase(camera);
  return 1;
}

extern "C" int __cdecl HostCamera_Exists(int camera) { return Find(camera) != nullptr; }

extern "C" int __cdecl HostCamera_SetCurrent(int camera) {
  HostCameraData* c = Find(camera);
  if (c == nullptr) return 0;
  currentCamera = camera;
  hostCurrentCamera = c;
  return 1;
}

extern "C" int __cdecl HostCamera_Current() { return currentCamera; }

extern "C" void* __cdecl HostCamera_CurrentRecord() { return hostCurrentCamera; }

extern "C" void __cdecl HostCamera_Position(int camera, float x, float y, float z) {
  HostCameraData* c = Find(camera);
  if (c == nullptr) return;
  c->posX = x;
  c->posY = y;
  c->posZ = z;
  UpdateView(*c);
}

extern "C" void __cdecl HostCamera_Rotate(int camera, float xDegrees, float yDegrees,
                                          float zDegrees) {
  HostCameraData* c = Find(camera);
  if (c == nullptr) return;
  // Rotated about x first, then y, then z, as the host's Euler angles are applied.
  const glm::mat4 identity(1.0f);
  const glm::mat4 rotation = glm::rotate(identity, glm::radians(zDegrees), glm::vec3(0, 0, 1)) *
                             glm::rotate(identity, glm::radians(yDegrees), glm::vec3(0, 1, 0)) *
                             glm::rotate(identity, glm::radians(xDegrees), glm::vec3(1, 0, 0));
  SetOrientation(*c, glm::mat3(rotation));
  angles[camera] = glm::vec3(xDegrees, yDegrees, zDegrees);
  UpdateView(*c);
}

extern "C" void __cdecl HostCamera_PointAt(int camera, float x, float y, float z) {
  HostCameraData* c = Find(camera);
  if (c == nullptr) return;
  const glm::vec3 eye(c->posX, c->posY, c->posZ);
  const glm::vec3 toTarget = glm::vec3(x, y, z) - eye;
  if (glm::length(toTarget) == 0.0f) return;
  const glm::vec3 forward = glm::normalize(toTarget);
  glm::vec3 up(0.0f, 1.0f, 0.0f);
  if (glm::length(glm::cross(up, forward)) < 1e-6f) up = glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 right = glm::normalize(glm::cross(up, forward));
  SetOrientation(*c, glm::mat3(right, glm::cross(forward, right), forward));
  // The angles whose rotation (about x, then y) looks along `forward`: (cos x sin y, -sin x,
  // cos x cos y).
  // (+ 0 makes a -0 of a level look 0.)
  angles[camera] = glm::vec3(glm::degrees(std::asin(glm::clamp(-forward.y, -1.0f, 1.0f))) + 0.0f,
                             glm::degrees(std::atan2(forward.x, forward.z)) + 0.0f, 0.0f);
  UpdateView(*c);
}

extern "C" int __cdecl HostCamera_GetAngles(int camera, float* out) {
  const auto found = angles.find(camera);
  if (found == angles.end()) return 0;
  std::memcpy(out, glm::value_ptr(found->second), 12);
  return 1;
}

extern "C" void __cdecl HostCamera_SetRange(int camera, float nearPlane, float farPlane) {
  HostCameraData* c = Find(camera);
  if (c == nullptr) return;
  c->zNear = nearPlane;
  c->zFar = farPlane;
  UpdateProjection(*c);
}

extern "C" void __cdecl HostCamera_SetFov(int camera, float degrees) {
  HostCameraData* c = Find(camera);
  if (c == nullptr) return;
  c->fovDegrees = degrees;
  UpdateProjection(*c);
}

extern "C" void __cdecl HostCamera_SetAspect(int camera, float aspect) {
  HostCameraData* c = Find(camera);
  if (c == nullptr) return;
  c->aspectRatio = aspect;
  UpdateProjection(*c);
}

extern "C" void __cdecl HostCamera_SetView(int camera, int left, int top, int width, int height) {
  HostCameraData* c = Find(camera);
  if (c == nullptr) return;
  c->viewLeft = left;
  c->viewTop = top;
  c->viewWidth = width;
  c->viewHeight = height;
}
