// The value statements: making and setting the stand-in's Vector3 and Matrix4 values, copying
// the current camera's projection into a Matrix4, and setting the host's pick variables.
#include "host/runner/scene_forms.h"

namespace runner {

constexpr int kVector3 = 3;
constexpr int kMatrix4 = 4;

const std::vector<Form> kValueForms = {
    {"MAKE VECTOR3", "L",
     [](State& s, const Values& v, std::string& why) {
       return Need(s.vectors.makeVector3, "?MakeVector3@@YAHH@Z", why) &&
              Made(s.vectors.makeVector3(v.I(0)), std::to_string(v.I(0)) + " already exists", why);
     }},
    {"SET VECTOR3", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(IsKind(s, v.I(0), kVector3, why), s.vectors.setVector3,
                       "?SetVector3@@YAXHMMM@Z", why, v.I(0), v.F(1), v.F(2), v.F(3));
     }},
    {"MAKE MATRIX4", "L",
     [](State& s, const Values& v, std::string& why) {
       return Need(s.vectors.makeMatrix, "?MakeMatrix@@YAHH@Z", why) &&
              Made(s.vectors.makeMatrix(v.I(0)), std::to_string(v.I(0)) + " already exists", why);
     }},
    // Matrix4, then its sixteen elements row by row.
    {"SET MATRIX4", "LFFFFFFFFFFFFFFFF",
     [](State& s, const Values& v, std::string& why) {
       float elements[16];
       for (size_t k = 0; k < 16; ++k) elements[k] = v.F(k + 1);
       return CallWhen(IsKind(s, v.I(0), kMatrix4, why), s.vectors.setMatrix,
                       "HostVectors_SetMatrix", why, v.I(0), elements);
     }},
    {"SET IDENTITY MATRIX4", "L",
     [](State& s, const Values& v, std::string& why) {
       const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
       return CallWhen(IsKind(s, v.I(0), kMatrix4, why), s.vectors.setMatrix,
                       "HostVectors_SetMatrix", why, v.I(0), identity);
     }},
    // The current camera's projection matrix into a Matrix4.
    {"PROJECTION MATRIX4", "L",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(IsKind(s, v.I(0), kMatrix4, why), s.vectors.getProjectionMatrix,
                       "?GetProjectionMatrix@@YAXH@Z", why, v.I(0));
     }},
    // The host's pick variables: x, y, z, distance.
    {"SET PICK RESULT", "FFFF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(true, s.basic3d.setPickResult, "HostBasic3D_SetPickResult", why, v.F(0),
                       v.F(1), v.F(2), v.F(3));
     }},
};

}  // namespace runner
