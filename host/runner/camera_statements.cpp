// The display and camera statements: the display size, and making, choosing, placing, turning
// and shaping the stand-in's cameras.
#include <cstdint>

#include "host/runner/scene_forms.h"

namespace runner {
namespace {

// Both SET DISPLAY MODE forms share this function. It reads values 0 and 1 only, so a third value
// is accepted and dropped.
bool SetDisplayMode(State& s, const Values& v, std::string& why) {
  return CallWhen(true, s.setup.setDisplaySize, "HostSetup_SetDisplaySize", why, v.I(0), v.I(1));
}

}  // namespace

// Position k of a row's letter string is value k of its handler: L is read with v.I(k), F with
// v.F(k). "LFFF" therefore goes with v.I(0), v.F(1), v.F(2) and v.F(3), and a change to the
// letters needs the same change in the handler.
const std::vector<Form> kDisplayAndCameraForms = {
    // Width, height, and optionally the colour depth, which the stand-in does not keep.
    {"SET DISPLAY MODE", "LL", SetDisplayMode},
    {"SET DISPLAY MODE", "LLL", SetDisplayMode},
    {"MAKE CAMERA", "L",
     [](State& s, const Values& v, std::string& why) {
       // The && order matters: the host function is called while Made's arguments are evaluated,
       // so it runs only once Need has returned true.
       return Need(s.camera.make, "HostCamera_Make", why) &&
              Made(s.camera.make(v.I(0)),
                   "camera " + std::to_string(v.I(0)) + " already exists or is negative", why);
     }},
    {"DELETE CAMERA", "L",
     [](State& s, const Values& v, std::string& why) {
       return Need(s.camera.remove, "HostCamera_Delete", why) &&
              Made(s.camera.remove(v.I(0)),
                   "camera " + std::to_string(v.I(0)) + " does not exist or is camera 0", why);
     }},
    {"SET CURRENT CAMERA", "L",
     [](State& s, const Values& v, std::string& why) {
       // The camera is looked up before the export is, so for a missing camera CameraExists
       // decides the outcome and neither later step runs.
       return CameraExists(s, v.I(0), why) &&
              Need(s.camera.setCurrent, "HostCamera_SetCurrent", why) &&
              Made(s.camera.setCurrent(v.I(0)),
                   "camera " + std::to_string(v.I(0)) + " is not there", why);
     }},
    {"POSITION CAMERA", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       // CameraExists is an argument here, so it has run before CallWhen starts, and its result is
       // the condition CallWhen gets.
       return CallWhen(CameraExists(s, v.I(0), why), s.camera.position, "HostCamera_Position", why,
                       v.I(0), v.F(1), v.F(2), v.F(3));
     }},
    {"ROTATE CAMERA", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(CameraExists(s, v.I(0), why), s.camera.rotate, "HostCamera_Rotate", why,
                       v.I(0), v.F(1), v.F(2), v.F(3));
     }},
    {"POINT CAMERA", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(CameraExists(s, v.I(0), why), s.camera.pointAt, "HostCamera_PointAt", why,
                       v.I(0), v.F(1), v.F(2), v.F(3));
     }},
    {"SET CAMERA RANGE", "LFF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(CameraExists(s, v.I(0), why), s.camera.setRange, "HostCamera_SetRange", why,
                       v.I(0), v.F(1), v.F(2));
     }},
    {"SET CAMERA FOV", "LF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(CameraExists(s, v.I(0), why), s.camera.setFov, "HostCamera_SetFov", why,
                       v.I(0), v.F(1));
     }},
    {"SET CAMERA ASPECT", "LF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(CameraExists(s, v.I(0), why), s.camera.setAspect, "HostCamera_SetAspect",
                       why, v.I(0), v.F(1));
     }},
    // Left, top, right and bottom, as the language gives a view; the host keeps a size.
    {"SET CAMERA VIEW", "LLLLL",
     [](State& s, const Values& v, std::string& why) {
       // The host function is called directly further down, not through CallWhen, because the size
       // has to be worked out and checked in between.
       if (!CameraExists(s, v.I(0), why) || !Need(s.camera.setView, "HostCamera_SetView", why))
         return false;
       // The subtraction is done in 64 bits because two 32-bit edges can lie further apart than an
       // int holds: right 2147483647 and left -1 give 2147483648, which is refused below.
       const long long width = static_cast<long long>(v.I(3)) - v.I(1);
       const long long height = static_cast<long long>(v.I(4)) - v.I(2);
       if (width < INT32_MIN || width > INT32_MAX || height < INT32_MIN || height > INT32_MAX) {
         why = "the view's width or height is out of the 32-bit integer range";
         return false;
       }
       // Edges 10, 20, 650, 500 arrive as left 10, top 20, width 640, height 480. The range check
       // above keeps the casts from changing a value.
       s.camera.setView(v.I(0), v.I(1), v.I(2), static_cast<int>(width), static_cast<int>(height));
       return true;
     }},
};

}  // namespace runner
