// The sweep's argument draws: numbers that name what the scene holds most of the time and edge
// numbers otherwise, screen points in and around a camera's view or on what it shows, ranges,
// and segments through limbs and across terrain matrices.
#include <algorithm>
#include <climits>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

#include "tests/robustness/sweep_pools.h"
#include "tests/robustness/sweep_scene.h"
#include "tests/support/host_records.h"

// With cameras in the scene, about 75% of draws name one of them, 12.5% come from the pool and
// 12.5% are edge numbers. An empty scene skips the first draw, so the random sequence depends on
// the scene as well as on the seed.
int32_t SweepScene::CameraArgument() {
  const std::vector<int> cameras = Cameras();
  if (!cameras.empty() && random_.Percent(75)) return random_.Pick(cameras);
  return random_.Percent(50) ? random_.Pick(kCameraPool) : random_.EdgeInt();
}

int32_t SweepScene::ObjectArgument() {
  if (!objects_.empty() && random_.Percent(75)) return PickNumber(objects_);
  return random_.Percent(50) ? random_.Pick(kObjectPool) : random_.EdgeInt();
}

// For an object with limbs, 80% of draws are valid, 10% are the limb count itself and 10% are edge
// numbers: with 5 limbs, 0 to 4, then 5. An object the scene does not know gets edge numbers only.
int32_t SweepScene::LimbArgument(int object) {
  const std::vector<LimbMesh>* limbs = Limbs(object);
  if (limbs != nullptr && random_.Percent(80)) return random_.Between(0, int(limbs->size()) - 1);
  if (limbs != nullptr && random_.Percent(50)) return int(limbs->size());  // one past the last
  return random_.EdgeInt();
}

int32_t SweepScene::TerrainArgument() {
  if (!terrains_.empty() && random_.Percent(75)) return PickNumber(terrains_);
  return random_.Percent(50) ? random_.Pick(kTerrainPool) : random_.EdgeInt();
}

int32_t SweepScene::Vector3Argument() {
  return random_.Percent(70) ? random_.Pick(kVectorPool) : random_.EdgeInt();
}

int32_t SweepScene::Matrix4Argument() {
  return random_.Percent(70) ? random_.Pick(kMatrix4Pool) : random_.EdgeInt();
}

// kPerspectiveMatrix4 is also in kMatrix4Pool, so it comes up slightly more than half the time.
int32_t SweepScene::ProjectionArgument() {
  return random_.Percent(50) ? kPerspectiveMatrix4 : Matrix4Argument();
}

void SweepScene::ScreenPoint(int camera, int32_t* x, int32_t* y) {
  const HostCameraData* c = Camera(camera);
  if (c == nullptr || random_.Percent(15)) {
    *x = random_.EdgeInt();
    *y = random_.EdgeInt();
    return;
  }
  // Anywhere in the view rectangle or just outside it, in 64 bits so that extreme
  // rectangles do not wrap here.
  const auto along = [this](int32_t edge, int32_t size) {
    // A view at 0 with size 640 gives -4 to 643, four pixels past either side. A size of zero or
    // less still leaves eight values, -4 to 3 around the edge, so the modulo below has no zero
    // divisor.
    const int64_t from = int64_t(edge) - 4;
    const int64_t span = size > 0 ? int64_t(size) + 8 : 8;
    const int64_t point = from + int64_t(random_.Bits() % uint64_t(span));
    // A point outside 32 bits falls back to the edge itself, which already fits.
    return point < INT_MIN || point > INT_MAX ? int32_t(edge) : int32_t(point);
  };
  *x = along(c->viewLeft, c->viewWidth);
  *y = along(c->viewTop, c->viewHeight);
}

// Writes sx and sy only when it returns true, so callers can fall back to ScreenPoint after a
// failure.
bool SweepScene::Project(int camera, float x, float y, float z, int32_t* sx, int32_t* sy) const {
  const HostCameraData* c = Camera(camera);
  if (c == nullptr) return false;
  // Row vectors through view, then projection: glm's column-major storage of the same memory.
  const glm::vec4 clip =
      glm::make_mat4(c->projection) * glm::make_mat4(c->view) * glm::vec4(x, y, z, 1.0f);
  // Written as a negated comparison so that a NaN w is turned away along with points at or behind
  // the eye.
  if (!(clip.w > 0.0f)) return false;
  // Maps -1..1 to the view's width: 0.5 in a 640 wide view at 0 gives 480. The y line below is
  // flipped because clip space points up and screen rows count down.
  const double px = c->viewLeft + (clip.x / clip.w + 1.0) / 2.0 * c->viewWidth;
  const double py = c->viewTop + (1.0 - clip.y / clip.w) / 2.0 * c->viewHeight;
  // NaN and infinity fail this test too, and anything under 1e9 fits int32_t, which keeps the
  // casts below defined.
  if (!(std::fabs(px) < 1e9 && std::fabs(py) < 1e9)) return false;
  *sx = int32_t(std::floor(px));
  *sy = int32_t(std::floor(py));
  return true;
}

// The result points into the host's own record, and is null without the Basic3D lookup, the object
// or the limb.
const float* SweepScene::LimbWorldMatrix(int object, int limb) const {
  const HostObject* record =
      basic3d_.object != nullptr ? ObjectRecordOf(basic3d_, object) : nullptr;
  if (record == nullptr || limb < 0 || limb >= record->limbLimit) return nullptr;
  return record->limbList[limb]->worldMatrix;
}

void SweepScene::ScreenPointOnLimb(int camera, int object, int limb, int32_t* x, int32_t* y) {
  const float* world = LimbWorldMatrix(object, limb);
  // Elements 12 to 14 of a row-vector matrix are its translation, so the aim is the limb's origin,
  // not a point picked on its mesh.
  if (world != nullptr && random_.Percent(70)) {
    if (Project(camera, world[12], world[13], world[14], x, y)) return;
  }
  ScreenPoint(camera, x, y);
}

void SweepScene::ScreenPointOnTerrain(int camera, int32_t* x, int32_t* y) {
  if (!terrains_.empty() && random_.Percent(60)) {
    const TerrainModel& t = terrains_.at(PickNumber(terrains_));
    if (Project(camera, t.position[0] + random_.Uniform(0, 1) * t.width, t.position[1],
                t.position[2] + random_.Uniform(0, 1) * t.depth, x, y)) {
      return;
    }
  }
  ScreenPoint(camera, x, y);
}

void SweepScene::Range(int lo, int hi, int64_t mostNumbers, int32_t* first, int32_t* last) {
  constexpr int64_t kSpan = int64_t(1) << 32;
  int64_t a;
  int64_t b;
  if (random_.Percent(80)) {
    // For lo 1, hi 5 and a 4, b falls between 1 and 6: ranges may run backwards or end one past
    // hi.
    a = random_.Between(lo, hi);
    b = a + random_.Between(-3, int(hi - a) + 1);
  } else if (random_.Percent(50)) {
    a = random_.EdgeInt();
    b = a + random_.Between(-64, 64);
  } else {
    // Long ranges hold from half of mostNumbers up to just under it. Only a limit of 2^32 or more
    // allows the full int range.
    const int64_t most = std::min(mostNumbers, kSpan);
    const int64_t count =
        most == kSpan && random_.Percent(50) ? kSpan : most / 2 + random_.Below(uint32_t(most / 2));
    const uint64_t random64 = (uint64_t(random_.Bits()) << 32) | random_.Bits();
    // The offset stops at 2^32 - count, so b is at most INT_MAX; a full span leaves only a =
    // INT_MIN.
    a = int64_t(INT_MIN) + int64_t(random64 % uint64_t(kSpan - count + 1));
    b = a + count - 1;
  }
  // Needed for edge numbers: INT_MIN - 64 fits in 64 bits but would wrap in the cast below.
  if (b < INT_MIN) b = INT_MIN;
  if (b > INT_MAX) b = INT_MAX;
  if (random_.Percent(50)) std::swap(a, b);
  *first = int32_t(a);
  *last = int32_t(b);
}

// Start and end lie on opposite sides of the target, so the segment passes through it. With target
// 0, dx 6 and ahead 2, x runs from 6 to -12. The slots take the start's x, y, z, then the end's,
// as float bits.
void SweepScene::Through(float x, float y, float z, float reach, uint32_t* six) {
  const float dx = random_.Uniform(-reach, reach);
  const float dy = random_.Uniform(-reach, reach);
  const float dz = random_.Uniform(-reach, reach);
  const float ahead = random_.Uniform(0.2f, 2.5f);  // how far past the target the segment ends
  const float start[3] = {x + dx, y + dy, z + dz};
  const float end[3] = {x - dx * ahead, y - dy * ahead, z - dz * ahead};
  for (int k = 0; k < 3; ++k) {
    six[k] = BitsOf(start[k]);
    six[3 + k] = BitsOf(end[k]);
  }
}

void SweepScene::LimbSegment(int object, int limb, uint32_t* six) {
  const float* world = LimbWorldMatrix(object, limb);
  if (world != nullptr && random_.Percent(80)) {
    Through(world[12] + random_.Uniform(-1, 1), world[13] + random_.Uniform(-1, 1),
            world[14] + random_.Uniform(-1, 1), 15, six);
    return;
  }
  for (int k = 0; k < 6; ++k) six[k] = random_.CoordinateBits(30);
}

void SweepScene::TerrainSegment(int matrix, uint32_t* six) {
  const TerrainModel* t = Terrain(matrix);
  if (t != nullptr && random_.Percent(80)) {
    Through(t->position[0] + random_.Uniform(0, 1) * t->width, t->position[1],
            t->position[2] + random_.Uniform(0, 1) * t->depth, 12, six);
    // Giving the start the end's x and z leaves only y to differ.
    if (random_.Percent(50)) {  // straight down
      six[0] = six[3];
      six[2] = six[5];
    }
    return;
  }
  // Without a matrix to aim at, or in a fifth of the other draws, the six coordinates are drawn
  // independently.
  for (int k = 0; k < 6; ++k) six[k] = random_.CoordinateBits(30);
}
