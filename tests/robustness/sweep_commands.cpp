// The results the commands' own checks share.
#include "tests/robustness/sweep_commands.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "host/camera/camera_data.h"

// Nine significant digits tell any two floats apart, and the raw bits also separate NaN patterns:
// 1.0 prints as 0x3f800000 (1).
std::string Hex(uint32_t bits) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08lx (%.9g)", static_cast<unsigned long>(bits),
                static_cast<double>(FloatOf(bits)));
  return text;
}

void ExpectPickUnchanged(const CallCheck& c) {
  c.Expect(c.after.pick == c.before.pick, "the pick variables changed");
}

void ExpectPolyUnchanged(const CallCheck& c) {
  c.Expect(c.after.poly == c.before.poly, "the pick polygon changed");
}

void ExpectPickZero(const CallCheck& c) {
  if (!c.PickWritable()) return ExpectPickUnchanged(c);
  for (size_t k = 0; k < 4; ++k) {
    // Compares the stored bits, so a negative zero, 0x80000000, fails as well.
    c.Expect(c.after.pick[k] == 0,
             "pick variable " + std::to_string(k) + " is " + Hex(c.after.pick[k]) + ", not 0.0");
  }
}

bool ViewOf(const WorldSnapshot& s, int camera, int32_t view[4]) {
  auto found = s.cameras.find(camera);
  if (found == s.cameras.end()) return false;
  // Copies four ints in one go, which relies on the record keeping the view rectangle's fields
  // side by side from viewLeft on. When the camera is missing, view is left unwritten.
  std::memcpy(view, found->second.data() + offsetof(HostCameraData, viewLeft), 4 * sizeof(int32_t));
  return true;
}

// Gives 0 when the snapshot has no such camera, so a caller cannot tell that from a stored 0.
float FarPlaneOf(const WorldSnapshot& s, int camera) {
  float farPlane = 0.0f;
  auto found = s.cameras.find(camera);
  if (found != s.cameras.end()) {
    std::memcpy(&farPlane, found->second.data() + offsetof(HostCameraData, zFar), sizeof farPlane);
  }
  return farPlane;
}

double EyeDistanceOf(const WorldSnapshot& s, int camera) {
  float eye[3] = {};
  auto found = s.cameras.find(camera);
  if (found != s.cameras.end()) {
    std::memcpy(eye, found->second.data() + offsetof(HostCameraData, posX), sizeof eye);
  }
  // The squares are taken in double, since a float square overflows once a coordinate passes about
  // 1.8e19.
  return std::sqrt(double(eye[0]) * eye[0] + double(eye[1]) * eye[1] + double(eye[2]) * eye[2]);
}
