// The scene a sweep runs in, as the sweep made it: cameras, objects with their limbs' meshes,
// terrain matrices with the vertex count they report, Vector3 and Matrix4 values, and the
// display. It makes random changes between calls and draws command arguments that name real
// things most of the time and nothing (or something odd) the rest of the time.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

#include "host/camera/camera_data.h"
#include "host/runtime/scene_api.h"
#include "tests/robustness/sweep_mesh.h"
#include "tests/robustness/sweep_random.h"

struct TerrainModel {
  int vertexCount;    // the records the matrix holds: four per tile
  int reportedCount;  // what GetNumVertices says
  float position[3];
  float width, depth;
};

class SweepScene {
 public:
  SweepScene(const host::Runtime& runtime, SweepRandom& random);

  // A first scene with some of everything the loaded modules can hold.
  void Populate();
  // One random change to the scene.
  void Change();

  // What exists now. Lists are empty when their module is not loaded.
  const HostCameraData* Camera(int camera) const;
  std::vector<int> Cameras() const;
  int CurrentCamera() const;
  const std::vector<LimbMesh>* Limbs(int object) const;  // null: no such object
  const TerrainModel* Terrain(int matrix) const;         // null: no such matrix
  std::vector<int> Terrains() const;
  const std::vector<int>& ValueIds() const { return valueIds_; }  // the Vector3 and Matrix4 pools
  int DisplayWidth() const;
  int DisplayHeight() const;

  // Command arguments: mostly numbers that name something, otherwise edge numbers.
  int32_t CameraArgument();
  int32_t ObjectArgument();
  int32_t LimbArgument(int object);
  int32_t TerrainArgument();
  int32_t Vector3Argument();
  int32_t Matrix4Argument();
  int32_t ProjectionArgument();  // as Matrix4Argument, often a Matrix4 holding a perspective
  // A screen point, mostly inside the camera's view rectangle; for the picks often where the
  // camera shows a limb of the object or a point of a terrain matrix.
  void ScreenPoint(int camera, int32_t* x, int32_t* y);
  void ScreenPointOnLimb(int camera, int object, int limb, int32_t* x, int32_t* y);
  void ScreenPointOnTerrain(int camera, int32_t* x, int32_t* y);
  // A first and last number, either way round: mostly around [lo, hi] or an edge value, at
  // most 65 numbers apart; sometimes a huge range of up to mostNumbers numbers anywhere, the
  // whole 32-bit span when mostNumbers allows.
  void Range(int lo, int hi, int64_t mostNumbers, int32_t* first, int32_t* last);
  // A segment (six float bits: start, end) mostly through a limb of the object or across a
  // terrain matrix, otherwise anywhere, with odd floats.
  void LimbSegment(int object, int limb, uint32_t* six);
  void TerrainSegment(int matrix, uint32_t* six);

 private:
  void ChangeCamera();
  void ChangeDisplay();
  void ChangeObject();
  void ChangeTerrain();
  void ChangeValue();
  void MakeObject(int object);
  void MakeTerrain(int matrix);
  void SetMatrix4(int id);
  float Sometimes(float usual);  // usual, or now and then an odd float
  void Through(float x, float y, float z, float reach, uint32_t* six);
  // The world matrix of the object's limb; null when there is no such object or limb.
  const float* LimbWorldMatrix(int object, int limb) const;
  // The number of one of the things made, each as likely.
  template <class Numbered>
  int PickNumber(const Numbered& things) {
    auto it = things.begin();
    std::advance(it, random_.Below(uint32_t(things.size())));
    return it->first;
  }
  // Where the camera shows the world point, from its own matrices; false when it cannot.
  bool Project(int camera, float x, float y, float z, int32_t* sx, int32_t* sy) const;

  const host::Runtime& runtime_;
  SweepRandom& random_;
  host::SetupScene setup_;
  host::CameraScene camera_;
  host::VectorsScene vectors_;
  host::Basic3DScene basic3d_;
  host::MatrixScene matrix_;
  std::map<int, std::vector<LimbMesh>> objects_;
  std::map<int, TerrainModel> terrains_;
  std::vector<int> valueIds_;
};
