// Scene commands of the language on the runner's scene statements, where they are more than
// the statement of their words: scales in percent, a ready-made object as an empty object with
// one limb, a camera number that may be left out for the current camera, and the queries.
#include "host/language/scene_builtins.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/camera/camera_data.h"
#include "host/runtime/scene_api.h"

namespace language {
namespace {

// What limb 0 of a ready-made object holds, so that MAKE MESH FROM OBJECT can copy it.
struct Shape {
  enum class Kind { kBox, kSphere } kind = Kind::kBox;
  float width = 0, height = 0, depth = 0;  // a box
  float radius = 0;                        // a sphere
  int rings = 0, segments = 0;             // 0: the stand-in's default
};

struct Context {
  runner::PluginScene& runner;
  host::CameraScene camera;
  host::Basic3DScene basic3d;
  std::map<int, Shape> objectShapes{};
  std::map<int, Shape> meshes{};
  int displayWidth = 640;
  int displayHeight = 480;
};

// The arguments of one scene statement, with their parameter letters.
class Form {
 public:
  Form& Int(int32_t value) { return Add(runner::IntegerArgument(value), 'L'); }
  Form& Float(float value) { return Add(runner::FloatArgument(value, FormatFloat(value)), 'F'); }
  Form& String(const std::string& value) { return Add(runner::StringArgument(value), 'S'); }
  Form& Floats(const float* xyz) { return Float(xyz[0]).Float(xyz[1]).Float(xyz[2]); }
  // Runs the statement; a refusal is the program's error at the call.
  void Run(Context& s, const Call& c, const char* words) const {
    std::string why;
    if (!s.runner.RunScene(words, letters_, arguments_, why)) c.Fail(why);
  }

 private:
  Form& Add(const runner::Argument& argument, char letter) {
    arguments_.push_back(argument);
    letters_ += letter;
    return *this;
  }

  std::vector<runner::Argument> arguments_;
  std::string letters_;
};

class Adder {
 public:
  Adder(Vocabulary& v, std::shared_ptr<Context> s, Scales scales)
      : v_(v), s_(std::move(s)), scales_(scales) {}
  Scales scales() const { return scales_; }
  void Statement(const char* name, std::vector<int> counts,
                 std::function<void(Context&, const Call&)> run) {
    auto s = s_;
    v_.AddStatement(name, std::move(counts), [s, run](const Call& c) {
      run(*s, c);
      return Value();
    });
  }
  void Function(const char* name, std::vector<int> counts,
                std::function<Value(Context&, const Call&)> run) {
    auto s = s_;
    v_.AddFunction(name, std::move(counts), [s, run](const Call& c) { return run(*s, c); });
  }

 private:
  Vocabulary& v_;
  std::shared_ptr<Context> s_;
  Scales scales_;
};

// The camera a call names: its first argument when it has `withCamera` of them, else the
// current camera. `first` receives the index of the first argument after it.
int CameraOf(Context& s, const Call& c, size_t withCamera, size_t& first) {
  first = c.count() == withCamera ? 1 : 0;
  if (first == 1) return c.Int(0);
  if (s.camera.current == nullptr) c.Fail("the stand-in host has no Camera module");
  return s.camera.current();
}

// A camera statement whose camera may be left out for the current one: [camera,] then an
// argument a letter of `letters`, L an integer, F a float.
void CameraStatement(Adder& a, const char* words, const std::string& letters) {
  const int count = static_cast<int>(letters.size());
  a.Statement(words, {count, count + 1}, [words, letters](Context& s, const Call& c) {
    size_t k = 0;
    Form form;
    form.Int(CameraOf(s, c, letters.size() + 1, k));
    for (const char letter : letters) {
      if (letter == 'L') form.Int(c.Int(k++));
      if (letter == 'F') form.Float(c.Float(k++));
    }
    form.Run(s, c, words);
  });
}

const HostCameraData& CameraRecord(Context& s, const Call& c) {
  size_t k = 0;
  const int camera = CameraOf(s, c, 1, k);
  if (s.camera.exists == nullptr || s.camera.exists(camera) == 0 || s.camera.record == nullptr) {
    c.Fail("camera " + std::to_string(camera) + " does not exist");
  }
  return *static_cast<const HostCameraData*>(s.camera.record(camera));
}

const runner::SceneObject& ObjectRecord(Context& s, const Call& c, int object) {
  for (const runner::SceneObject& o : s.runner.scene().objects) {
    if (o.number == object) return o;
  }
  c.Fail("object " + std::to_string(object) + " does not exist");
}

// A limb of `shape` on the object, as its next limb.
void AddShapedLimb(Context& s, const Call& c, int object, const Shape& shape) {
  if (shape.kind == Shape::Kind::kBox) {
    Form()
        .Int(object)
        .Float(shape.width)
        .Float(shape.height)
        .Float(shape.depth)
        .Run(s, c, "ADD LIMB BOX");
  } else if (shape.rings == 0) {
    Form().Int(object).Float(shape.radius).Run(s, c, "ADD LIMB SPHERE");
  } else {
    Form()
        .Int(object)
        .Float(shape.radius)
        .Int(shape.rings)
        .Int(shape.segments)
        .Run(s, c, "ADD LIMB SPHERE");
  }
}

void MakeShapedObject(Context& s, const Call& c, const Shape& shape) {
  const int object = c.Int(0);
  Form().Int(object).Run(s, c, "MAKE OBJECT");
  AddShapedLimb(s, c, object, shape);
  s.objectShapes[object] = shape;
}

float Percent(const Call& c, size_t k) { return c.Float(k) / 100.0f; }

// A statement that runs the scene statement of the same words, one letter a parameter: L an
// integer, P a percentage, which the scene statement takes as a factor. (Statements
// whose arguments pass as they are need no mapping: stand_in_statements.h adds them.)
void PassThrough(Adder& a, const char* words, const std::string& letters) {
  a.Statement(words, {int(letters.size())}, [words, letters](Context& s, const Call& c) {
    Form form;
    for (size_t k = 0; k < letters.size(); ++k) {
      if (letters[k] == 'L') form.Int(c.Int(k));
      if (letters[k] == 'P') form.Float(Percent(c, k));
    }
    form.Run(s, c, words);
  });
}

void AddDisplayAndCameras(Adder& a) {
  // Width, height [, depth]; the depth is not kept.
  a.Statement("SET DISPLAY MODE", {2, 3}, [](Context& s, const Call& c) {
    Form form;
    for (size_t k = 0; k < c.count(); ++k) form.Int(c.Int(k));
    form.Run(s, c, "SET DISPLAY MODE");
    s.displayWidth = c.Int(0);
    s.displayHeight = c.Int(1);
  });
  a.Function("SCREEN WIDTH", {0},
             [](Context& s, const Call&) { return Value::Integer(s.displayWidth); });
  a.Function("SCREEN HEIGHT", {0},
             [](Context& s, const Call&) { return Value::Integer(s.displayHeight); });
  // The stand-in's cameras never move by themselves.
  a.Statement("AUTOCAM OFF", {0}, [](Context&, const Call&) {});
  a.Statement("AUTOCAM ON", {0}, [](Context&, const Call&) {});
  CameraStatement(a, "POSITION CAMERA", "FFF");
  CameraStatement(a, "ROTATE CAMERA", "FFF");
  CameraStatement(a, "POINT CAMERA", "FFF");
  CameraStatement(a, "SET CAMERA RANGE", "FF");
  CameraStatement(a, "SET CAMERA FOV", "F");
  CameraStatement(a, "SET CAMERA ASPECT", "F");
  CameraStatement(a, "SET CAMERA VIEW", "LLLL");  // left, top, right, bottom
  a.Function("CAMERA POSITION X", {0, 1},
             [](Context& s, const Call& c) { return Value::Float(CameraRecord(s, c).posX); });
  a.Function("CAMERA POSITION Y", {0, 1},
             [](Context& s, const Call& c) { return Value::Float(CameraRecord(s, c).posY); });
  a.Function("CAMERA POSITION Z", {0, 1},
             [](Context& s, const Call& c) { return Value::Float(CameraRecord(s, c).posZ); });
}

void AddObjects(Adder& a) {
  // A cube of the given edge, a box of width, height and depth, a sphere of the given
  // diameter (and rows and columns), each centred on the object.
  a.Statement("MAKE OBJECT CUBE", {2}, [](Context& s, const Call& c) {
    Shape box;
    box.width = box.height = box.depth = c.Float(1);
    MakeShapedObject(s, c, box);
  });
  a.Statement("MAKE OBJECT BOX", {4}, [](Context& s, const Call& c) {
    Shape box;
    box.width = c.Float(1);
    box.height = c.Float(2);
    box.depth = c.Float(3);
    MakeShapedObject(s, c, box);
  });
  a.Statement("MAKE OBJECT SPHERE", {2, 4}, [](Context& s, const Call& c) {
    Shape ball;
    ball.kind = Shape::Kind::kSphere;
    ball.radius = c.Float(1) / 2.0f;
    if (c.count() == 4) {
      ball.rings = c.Int(2);
      ball.segments = c.Int(3);
    }
    MakeShapedObject(s, c, ball);
  });
  // File, object: the model's meshes as the object's limbs.
  a.Statement("LOAD OBJECT", {2}, [](Context& s, const Call& c) {
    Form().String(c.String(0)).Int(c.Int(1)).Run(s, c, "LOAD OBJECT");
  });
  a.Statement("DELETE OBJECT", {1}, [](Context& s, const Call& c) {
    Form().Int(c.Int(0)).Run(s, c, "DELETE OBJECT");
    s.objectShapes.erase(c.Int(0));
  });
  if (a.scales() == Scales::kPercent) PassThrough(a, "SCALE OBJECT", "LPPP");
  for (const int axis : {0, 1, 2}) {
    a.Function((std::string("OBJECT POSITION ") + "XYZ"[axis]).c_str(), {1},
               [axis](Context& s, const Call& c) {
                 return Value::Float(ObjectRecord(s, c, c.Int(0)).position[axis]);
               });
  }
}

void AddLimbs(Adder& a) {
  // Mesh, object: a copy of the object's own mesh, to be added as a limb elsewhere.
  a.Statement("MAKE MESH FROM OBJECT", {2}, [](Context& s, const Call& c) {
    const int mesh = c.Int(0);
    const int object = c.Int(1);
    ObjectRecord(s, c, object);
    if (s.meshes.count(mesh) != 0) c.Fail("mesh " + std::to_string(mesh) + " already exists");
    const auto shape = s.objectShapes.find(object);
    if (shape == s.objectShapes.end()) {
      c.Fail("object " + std::to_string(object) +
             " was not made by MAKE OBJECT CUBE, BOX or SPHERE");
    }
    s.meshes[mesh] = shape->second;
  });
  a.Statement("DELETE MESH", {1}, [](Context& s, const Call& c) {
    if (s.meshes.erase(c.Int(0)) == 0)
      c.Fail("mesh " + std::to_string(c.Int(0)) + " does not exist");
  });
  // Object, limb, mesh: the limb must be the object's next one.
  a.Statement("ADD LIMB", {3}, [](Context& s, const Call& c) {
    const int object = c.Int(0);
    const int limb = c.Int(1);
    const auto mesh = s.meshes.find(c.Int(2));
    if (mesh == s.meshes.end()) c.Fail("mesh " + std::to_string(c.Int(2)) + " does not exist");
    const int next = ObjectRecord(s, c, object).limbs;
    if (limb != next) {
      c.Fail("object " + std::to_string(object) + "'s next limb is " + std::to_string(next) +
             ", not " + std::to_string(limb));
    }
    AddShapedLimb(s, c, object, mesh->second);
  });
  if (a.scales() == Scales::kPercent) PassThrough(a, "SCALE LIMB", "LLPPP");
}

void AddMatrices(Adder& a) {
  // Matrix, width, depth, x segments, z segments.
  // The stand-in's matrix has no picture to rebuild; only that it exists is checked.
  a.Statement("UPDATE MATRIX", {1}, [](Context& s, const Call& c) {
    for (const runner::SceneMatrix& m : s.runner.scene().matrices) {
      if (m.number == c.Int(0)) return;
    }
    c.Fail("matrix " + std::to_string(c.Int(0)) + " does not exist");
  });
}

void AddValues(Adder& a) {
  for (const char* words : {"MAKE VECTOR3", "MAKE MATRIX4"}) {
    a.Function(words, {1}, [words](Context& s, const Call& c) {
      Form().Int(c.Int(0)).Run(s, c, words);
      return Value::Integer(1);
    });
  }
  using Pick = host::PickResult;
  const std::pair<const char*, float Pick::*> kPickFields[] = {
      {"GET PICK VECTOR X", &Pick::x},
      {"GET PICK VECTOR Y", &Pick::y},
      {"GET PICK VECTOR Z", &Pick::z},
      {"GET PICK DISTANCE", &Pick::distance}};
  for (const auto& [words, field] : kPickFields) {
    a.Function(words, {0}, [field = field](Context& s, const Call&) {
      return Value::Float(s.runner.runtime().pickResult().*field);
    });
  }
}

// ---- the state of objects and cameras, read from the modules that hold it

// Position, rotation in degrees and scale factors of an object that exists.
struct Placement {
  float position[3];
  float angles[3];
  float scale[3];
};

Placement PlacementOf(Context& s, const Call& c, int object) {
  Placement p{};
  if (s.basic3d.getObjectPlacement == nullptr ||
      s.basic3d.getObjectPlacement(object, p.position) == 0) {
    c.Fail("object " + std::to_string(object) + " does not exist");
  }
  return p;
}

// ROTATE OBJECT with one angle replaced (axis 0 x, 1 y, 2 z).
void RotateObjectAbout(Context& s, const Call& c, int axis) {
  Placement p = PlacementOf(s, c, c.Int(0));
  p.angles[axis] = c.Float(1);
  Form().Int(c.Int(0)).Floats(p.angles).Run(s, c, "ROTATE OBJECT");
}

void AddObjectState(Adder& a) {
  const char* const kAxes[] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; ++axis) {
    a.Function((std::string("OBJECT ANGLE ") + kAxes[axis]).c_str(), {1},
               [axis](Context& s, const Call& c) {
                 return Value::Float(PlacementOf(s, c, c.Int(0)).angles[axis]);
               });
    // In percent, as SCALE OBJECT takes it.
    a.Function((std::string("OBJECT SCALE ") + kAxes[axis]).c_str(), {1},
               [axis](Context& s, const Call& c) {
                 return Value::Float(PlacementOf(s, c, c.Int(0)).scale[axis] * 100.0f);
               });
    a.Statement((kAxes[axis] + std::string("ROTATE OBJECT")).c_str(), {2},
                [axis](Context& s, const Call& c) { RotateObjectAbout(s, c, axis); });
  }
  a.Function("OBJECT EXIST", {1}, [](Context& s, const Call& c) {
    float placement[9];
    return Value::Integer(s.basic3d.getObjectPlacement != nullptr &&
                                  s.basic3d.getObjectPlacement(c.Int(0), placement) != 0
                              ? 1
                              : 0);
  });
  // Along the object's own z axis; the runner's record of the position follows.
  a.Statement("MOVE OBJECT", {2}, [](Context& s, const Call& c) {
    PlacementOf(s, c, c.Int(0));
    s.basic3d.moveObject(c.Int(0), c.Float(1));
    const Placement p = PlacementOf(s, c, c.Int(0));
    Form().Int(c.Int(0)).Floats(p.position).Run(s, c, "POSITION OBJECT");
  });
  for (const int visible : {0, 1}) {
    a.Statement(visible ? "SHOW OBJECT" : "HIDE OBJECT", {1}, [visible](Context& s, const Call& c) {
      PlacementOf(s, c, c.Int(0));
      s.basic3d.setObjectVisible(c.Int(0), visible);
    });
  }
  a.Function("OBJECT VISIBLE", {1}, [](Context& s, const Call& c) {
    PlacementOf(s, c, c.Int(0));
    return Value::Integer(s.basic3d.objectVisible(c.Int(0)));
  });
}

// The Euler angles of the camera a call names ([camera]).
std::vector<float> CameraAngles(Context& s, const Call& c, size_t withCamera, int& camera) {
  size_t k = 0;
  camera = CameraOf(s, c, withCamera, k);
  float angles[3];
  if (s.camera.getAngles == nullptr || s.camera.getAngles(camera, angles) == 0) {
    c.Fail("camera " + std::to_string(camera) + " does not exist");
  }
  return {angles[0], angles[1], angles[2]};
}

// TURN CAMERA LEFT and RIGHT: the y angle less or more the turn, kept in [0, 360).
void TurnCamera(Context& s, const Call& c, float sign) {
  int camera = 0;
  const std::vector<float> angles = CameraAngles(s, c, 2, camera);
  float y = std::fmod(angles[1] + sign * c.Float(c.count() - 1), 360.0f);
  if (y < 0.0f) y += 360.0f;
  Form().Int(camera).Float(angles[0]).Float(y).Float(angles[2]).Run(s, c, "ROTATE CAMERA");
}

void AddCameraState(Adder& a) {
  const char* const kAxes[] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; ++axis) {
    a.Function((std::string("CAMERA ANGLE ") + kAxes[axis]).c_str(), {0, 1},
               [axis](Context& s, const Call& c) {
                 int camera = 0;
                 return Value::Float(CameraAngles(s, c, 1, camera)[static_cast<size_t>(axis)]);
               });
  }
  // [camera,] distance, along the direction the camera looks.
  a.Statement("MOVE CAMERA", {1, 2}, [](Context& s, const Call& c) {
    int camera = 0;
    CameraAngles(s, c, 2, camera);
    s.camera.move(camera, c.Float(c.count() - 1));
  });
  a.Statement("TURN CAMERA LEFT", {1, 2},
              [](Context& s, const Call& c) { TurnCamera(s, c, -1.0f); });
  a.Statement("TURN CAMERA RIGHT", {1, 2},
              [](Context& s, const Call& c) { TurnCamera(s, c, 1.0f); });
}

}  // namespace

void AddSceneBuiltins(Vocabulary& vocabulary, runner::PluginScene& runner, Scales scales) {
  auto context = std::make_shared<Context>(Context{runner, host::CameraSceneOf(runner.runtime()),
                                                   host::Basic3DSceneOf(runner.runtime())});
  Adder adder(vocabulary, context, scales);
  AddDisplayAndCameras(adder);
  AddObjects(adder);
  AddLimbs(adder);
  AddMatrices(adder);
  AddValues(adder);
  AddObjectState(adder);
  AddCameraState(adder);
}

}  // namespace language
