// The sweep's scene: the first scene, the random changes and what exists now. The argument
// draws are in sweep_arguments.cpp.
#include "tests/robustness/sweep_scene.h"

#include <climits>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "tests/robustness/sweep_pools.h"

// Builds a scene in the host and changes it at random, while keeping a model of the parts the
// checks need. Object meshes and terrain sizes, positions and counts live in objects_ and
// terrains_, and must change together with the host, or Limbs and Terrain describe things that are
// not there. Cameras are not modelled: their state is asked of the host each time. A module that
// is not loaded leaves null function pointers, so methods test one pointer before they use its
// group. Random draws come from the generator shared with the caller, so their order is part of a
// replay.
SweepScene::SweepScene(const host::Runtime& runtime, SweepRandom& random)
    : runtime_(runtime),
      random_(random),
      setup_(host::SetupSceneOf(runtime)),
      camera_(host::CameraSceneOf(runtime)),
      vectors_(host::VectorsSceneOf(runtime)),
      basic3d_(host::Basic3DSceneOf(runtime)),
      matrix_(host::MatrixSceneOf(runtime)) {
  // Without the Vectors module the list stays empty, and snapshots then read no values.
  if (vectors_.kind != nullptr) {
    valueIds_ = kVectorPool;
    valueIds_.insert(valueIds_.end(), kMatrix4Pool.begin(), kMatrix4Pool.end());
  }
}

// Cameras come before the Matrix4 values because SetMatrix4 may copy a camera's projection. Each
// group is skipped when its module is not loaded.
void SweepScene::Populate() {
  if (camera_.make != nullptr) {
    camera_.make(1);
    camera_.make(2);
    camera_.position(0, 0, 4, -20);
    camera_.pointAt(0, 0, 0, 0);
    camera_.position(1, 2, 25, 2);
    camera_.pointAt(1, 2, 0, 2.5f);
    camera_.setView(2, 100, 50, 320, 240);
  }
  if (basic3d_.makeObject != nullptr) {
    for (int object : {1, 2, -4}) MakeObject(object);
  }
  if (matrix_.make != nullptr) {
    for (int matrix : {1, 2, 0}) MakeTerrain(matrix);
  }
  if (vectors_.makeVector3 != nullptr) {
    for (int id : kVectorPool) {
      vectors_.makeVector3(id);
      vectors_.setVector3(id, random_.Uniform(-5, 5), random_.Uniform(-5, 5),
                          random_.Uniform(-5, 5));
    }
    for (int id : kMatrix4Pool) SetMatrix4(id);
  }
}

// Out of nine draws, three go to objects, two each to cameras and terrains, and one each to the
// display and the values. When the chosen module is not loaded, the change does nothing but the
// draw is still spent.
void SweepScene::Change() {
  switch (random_.Below(9)) {
    case 0:
    case 1:
      return ChangeCamera();
    case 2:
      return ChangeDisplay();
    case 3:
    case 4:
    case 5:
      return ChangeObject();
    case 6:
    case 7:
      return ChangeTerrain();
    default:
      return ChangeValue();
  }
}

// The usual value is drawn by the caller before this runs, so its draw is used up even when an odd
// float replaces it.
float SweepScene::Sometimes(float usual) {
  return random_.Percent(10) ? FloatOf(random_.OddFloatBits()) : usual;
}

void SweepScene::ChangeCamera() {
  if (camera_.make == nullptr) return;
  const int camera = random_.Pick(kCameraPool);
  const float a = Sometimes(random_.Uniform(-20, 20));
  const float b = Sometimes(random_.Uniform(-20, 20));
  const float c = Sometimes(random_.Uniform(-20, 20));
  // Cases 10 to 13 give the repairing branch 4 chances in 14, which keeps usable cameras around
  // despite the removals and odd values of the other cases. The default branch is case 9 alone.
  switch (random_.Below(14)) {
    case 0:
      camera_.make(camera);
      break;
    case 10:
    case 11:
    case 12:
    case 13:
      // Back to a camera that sees the scene: away from it, looking at it, with a range, so
      // that its projection is rebuilt, and the whole display as its view.
      camera_.position(camera, random_.Uniform(-15, 15), random_.Uniform(2, 25),
                       random_.Uniform(-25, -8));
      camera_.pointAt(camera, random_.Uniform(-2, 2), random_.Uniform(-2, 2),
                      random_.Uniform(-2, 2));
      camera_.setRange(camera, 1, random_.Uniform(40, 3000));
      camera_.setView(camera, 0, 0, DisplayWidth(), DisplayHeight());
      break;
    case 1:
      camera_.remove(camera);
      break;
    case 2:
      camera_.setCurrent(camera);
      break;
    case 3:
      camera_.position(camera, a, b, c);
      break;
    case 4:
      // The usual ±20 becomes ±180, a full turn; a NaN or an infinity passes through the scaling
      // as it is.
      camera_.rotate(camera, a * 9, b * 9, c * 9);
      break;
    case 5:
      camera_.pointAt(camera, a / 4, b / 4, c / 4);
      break;
    case 6:
      // The usual draws meet at 5, so the near distance exceeds the far one only when an odd float
      // gets in.
      camera_.setRange(camera, Sometimes(random_.Uniform(0.1f, 5)),
                       Sometimes(random_.Uniform(5, 200)));
      break;
    case 7:
      camera_.setFov(camera, Sometimes(random_.Uniform(10, 120)));
      break;
    case 8:
      camera_.setAspect(camera, Sometimes(random_.Uniform(0.5f, 2)));
      break;
    default: {
      // A view rectangle of any size: zero, negative and extreme ones included.
      const auto side = [this](int usual) {
        return random_.Percent(25) ? random_.EdgeInt() : random_.Between(0, usual);
      };
      camera_.setView(camera, side(320), side(240), side(640), side(480));
      break;
    }
  }
}

void SweepScene::ChangeDisplay() {
  if (setup_.setDisplaySize == nullptr) return;
  const auto size = [this](int usual) {
    // Each side is drawn on its own, so about half the changes (0.7 × 0.7 = 49%) set the usual 640
    // by 480, and the others can pair a usual side with an odd one.
    return random_.Percent(30) ? random_.Pick(std::vector<int>{0, -1, -640, 1, INT_MIN, INT_MAX})
                               : usual;
  };
  setup_.setDisplaySize(size(640), size(480));
}

void SweepScene::MakeObject(int object) {
  // When the host refuses, the model is left alone, so objects_ never gains an object the host did
  // not make.
  if (basic3d_.makeObject(object) != 1) return;
  objects_[object].clear();
  basic3d_.positionObject(object, random_.Uniform(-4, 4), random_.Uniform(-3, 3),
                          random_.Uniform(-4, 4));
  // At least one limb is needed: ChangeObject draws an index from 0 to size - 1 and uses it
  // without checking for an empty list.
  const int limbs = random_.Between(1, 4);
  for (int i = 0; i < limbs; ++i) {
    const int limb = basic3d_.addLimb(object);
    basic3d_.offsetLimb(object, limb, random_.Uniform(-2, 2), random_.Uniform(-2, 2),
                        random_.Uniform(-2, 2));
    // The position in this list serves as the limb's number later on, so meshes must be added in
    // the order the host numbers its limbs.
    objects_[object].push_back(SetRandomMesh(runtime_, object, limb, random_));
  }
}

void SweepScene::ChangeObject() {
  if (basic3d_.makeObject == nullptr) return;
  const int object = random_.Pick(kObjectPool);
  auto found = objects_.find(object);
  // A number that names no object gets a new one, which is how deleted objects come back.
  if (found == objects_.end()) return MakeObject(object);
  std::vector<LimbMesh>& limbs = found->second;
  const int limb = random_.Between(0, int(limbs.size()) - 1);
  const float a = Sometimes(random_.Uniform(-4, 4));
  const float b = Sometimes(random_.Uniform(-4, 4));
  const float c = Sometimes(random_.Uniform(-4, 4));
  // Cases 8 to 10 fall to the default, so a new mesh has 3 chances in 11. Moves, turns and scales
  // go to the host alone; only the meshes are modelled.
  switch (random_.Below(11)) {
    case 0:
      basic3d_.deleteObject(object);
      // This ends the life of the limbs reference taken above, so nothing may use it after this
      // line.
      objects_.erase(found);
      break;
    case 1:
      // The cap stops a long run from growing an object without end. The new limb is recorded with
      // an empty mesh, since none is set on it here.
      if (limbs.size() < kMostLimbs) {
        basic3d_.addLimb(object);
        limbs.push_back(LimbMesh());
      }
      break;
    case 2:
      basic3d_.removeLimbMesh(object, limb);
      // The entry is emptied, not erased: the limb still exists, and erasing it would shift the
      // numbers of the limbs after it.
      limbs[size_t(limb)] = LimbMesh();
      break;
    case 3:
      basic3d_.positionObject(object, a, b, c);
      break;
    case 4:
      basic3d_.rotateObject(object, a * 40, b * 40, c * 40);
      break;
    case 5:
      basic3d_.scaleObject(object, a / 2, b / 2, c / 2);
      break;
    case 6:
      basic3d_.offsetLimb(object, limb, a / 2, b / 2, c / 2);
      break;
    case 7:
      basic3d_.rotateLimb(object, limb, a * 40, b * 40, c * 40);
      break;
    default:
      limbs[size_t(limb)] = SetRandomMesh(runtime_, object, limb, random_);
      break;
  }
}

void SweepScene::MakeTerrain(int matrix) {
  const int xSegments = random_.Between(1, 5);
  const int zSegments = random_.Between(1, 5);
  TerrainModel t = {};
  t.width = Sometimes(random_.Uniform(2, 20));
  t.depth = Sometimes(random_.Uniform(2, 20));
  // Width and depth may be odd floats, so the host can refuse; the matrix then gets no model entry
  // and no position.
  if (matrix_.make(matrix, t.width, t.depth, xSegments, zSegments) != 1) return;
  // A grid of 3 by 2 segments has 6 tiles and so 24 records. This number stays fixed for the
  // matrix's life, while reportedCount can be overridden.
  t.vertexCount = 4 * xSegments * zSegments;
  t.reportedCount = t.vertexCount;
  t.position[0] = Sometimes(random_.Uniform(-10, 2));
  t.position[1] = Sometimes(random_.Uniform(-4, 1));
  t.position[2] = Sometimes(random_.Uniform(-10, 2));
  matrix_.position(matrix, t.position[0], t.position[1], t.position[2]);
  terrains_[matrix] = t;
}

void SweepScene::ChangeTerrain() {
  if (matrix_.make == nullptr) return;
  const int matrix = random_.Pick(kTerrainPool);
  auto found = terrains_.find(matrix);
  if (found == terrains_.end()) return MakeTerrain(matrix);
  TerrainModel& t = found->second;
  switch (random_.Below(6)) {
    case 0:
      matrix_.remove(matrix);
      terrains_.erase(found);
      break;
    case 1:
      t.position[0] = Sometimes(random_.Uniform(-10, 2));
      t.position[1] = Sometimes(random_.Uniform(-4, 1));
      t.position[2] = Sometimes(random_.Uniform(-10, 2));
      // The host gets the very floats stored in the model, odd ones included, so the two agree bit
      // for bit on what was asked.
      matrix_.position(matrix, t.position[0], t.position[1], t.position[2]);
      break;
    case 2:
      // Grids have at most 5 segments a side, so -1 and 6 lie outside even the largest one.
      // Heights are not kept in the model.
      matrix_.setHeight(matrix, random_.Between(-1, 6), random_.Between(-1, 6),
                        Sometimes(random_.Uniform(-3, 3)));
      break;
    case 3:
      // The index stays within the records the matrix holds, whatever count it currently reports.
      matrix_.setVertexRecord(matrix, random_.Between(0, t.vertexCount - 1),
                              Sometimes(random_.Uniform(0, 20)), Sometimes(random_.Uniform(0, 20)),
                              Sometimes(random_.Uniform(-3, 3)));
      break;
    default: {
      // A count the grid does not make whole tiles of, or none at all; never more than the
      // records, which the host would not report.
      const int m = t.vertexCount / 4;
      // The sum in the list is never a multiple of four and stays below the record count: with 24
      // records m is 6, so it reaches at most 4 * 5 + 3 = 23.
      const int count = random_.Pick(
          std::vector<int>{-1, 0, 1, 2, 3, 4 * random_.Between(0, m - 1) + random_.Between(1, 3),
                           t.vertexCount, t.vertexCount - 1, t.vertexCount - 2, -5, INT_MIN});
      // The model follows only if the host accepts the count. Here -1 means the true count again,
      // while 0 and other negative counts are kept as given.
      if (matrix_.overrideVertexCount(matrix, count) == 1) {
        t.reportedCount = count == -1 ? t.vertexCount : count;
      }
      break;
    }
  }
}

void SweepScene::SetMatrix4(int id) {
  float m[16];
  // One ID of the pool always holds a perspective, so a usable projection exists at any time; the
  // other IDs get one in about a tenth of the calls.
  if (id == kPerspectiveMatrix4 || random_.Percent(10)) {
    // A projection a camera can pick with, as the host builds one.
    const glm::mat4 perspective = glm::perspectiveLH_ZO(glm::radians(random_.Uniform(20, 100)),
                                                        random_.Uniform(0.5f, 2), 1.0f, 3000.0f);
    vectors_.setMatrix(id, glm::value_ptr(perspective));
    return;
  }
  switch (random_.Below(6)) {
    case 0:  // identity
      // Elements 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix.
      for (int k = 0; k < 16; ++k) m[k] = k % 5 == 0 ? 1.0f : 0.0f;
      break;
    case 1:  // zeros: singular
      std::memset(m, 0, sizeof m);
      break;
    case 2:  // odd floats everywhere
      for (float& v : m) v = FloatOf(random_.OddFloatBits());
      break;
    case 3:
    case 4: {  // a camera's projection, when there is one
      const HostCameraData* c = Camera(random_.Pick(kCameraPool));
      // A missing camera is normal here, as cameras come and go; the case then falls through to
      // random elements, so m is filled on every path.
      if (c != nullptr) {
        std::memcpy(m, c->projection, sizeof m);
        break;
      }
      [[fallthrough]];
    }
    default:
      for (float& v : m) v = FloatOf(random_.CoordinateBits(4));
      break;
  }
  vectors_.setMatrix(id, m);
}

void SweepScene::ChangeValue() {
  if (vectors_.kind == nullptr) return;
  if (random_.Percent(50)) {
    const int id = random_.Pick(kVectorPool);
    vectors_.setVector3(id, Sometimes(random_.Uniform(-10, 10)),
                        Sometimes(random_.Uniform(-10, 10)), Sometimes(random_.Uniform(-10, 10)));
  } else {
    SetMatrix4(random_.Pick(kMatrix4Pool));
  }
}

// Null when the Camera module is not loaded; callers that draw a number from the pool must also be
// ready for null.
const HostCameraData* SweepScene::Camera(int camera) const {
  if (camera_.record == nullptr) return nullptr;
  return static_cast<const HostCameraData*>(camera_.record(camera));
}

// Asks the host about the pool's numbers only, so a camera with a number outside the pool is not
// listed.
std::vector<int> SweepScene::Cameras() const {
  std::vector<int> existing;
  if (camera_.exists == nullptr) return existing;
  for (int camera : kCameraPool) {
    if (camera_.exists(camera)) existing.push_back(camera);
  }
  return existing;
}

int SweepScene::CurrentCamera() const {
  return camera_.current != nullptr ? camera_.current() : -1;
}

// The pointer leads into objects_ and holds until that object is deleted, but a pointer to a
// single mesh can go stale as soon as a limb is added.
const std::vector<LimbMesh>* SweepScene::Limbs(int object) const {
  auto found = objects_.find(object);
  return found == objects_.end() ? nullptr : &found->second;
}

const TerrainModel* SweepScene::Terrain(int matrix) const {
  auto found = terrains_.find(matrix);
  return found == terrains_.end() ? nullptr : &found->second;
}

// The numbers come out in ascending order, as the map keeps them, so walks over them repeat from
// run to run.
std::vector<int> SweepScene::Terrains() const {
  std::vector<int> numbers;
  for (const auto& t : terrains_) numbers.push_back(t.first);
  return numbers;
}

// Asked of the host each time, because ChangeDisplay may have set zero, negative or extreme sizes;
// 640 stands in when the export is not found.
int SweepScene::DisplayWidth() const {
  auto width = runtime_.ModuleExport<int(__cdecl*)()>(host::kSetup, "?GetDisplayWidth@@YAHXZ");
  return width != nullptr ? width() : 640;
}

int SweepScene::DisplayHeight() const {
  auto height = runtime_.ModuleExport<int(__cdecl*)()>(host::kSetup, "?GetDisplayHeight@@YAHXZ");
  return height != nullptr ? height() : 480;
}
