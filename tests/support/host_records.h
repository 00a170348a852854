// The stand-in host's records as the tests reach them: a camera's or an object's record as its
// type in host/, so that a field is named rather than found at a typed byte offset, and the
// bytes of a record, to show that a command left it as it was.
#pragma once

#include <cstddef>
#include <vector>

#include "host/basic3d/basic3d_records.h"
#include "host/camera/camera_data.h"
#include "host/runtime/scene_api.h"

inline HostCameraData* CameraDataOf(const host::CameraScene& scene, int camera) {
  return static_cast<HostCameraData*>(scene.record(camera));
}

inline HostObject* ObjectRecordOf(const host::Basic3DScene& scene, int object) {
  return static_cast<HostObject*>(scene.object(object));
}

// The bytes from..to of a record, such as all of a camera's after its projection matrix.
inline std::vector<unsigned char> BytesBetween(const void* record, size_t from, size_t to) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  return std::vector<unsigned char>(bytes + from, bytes + to);
}

template <class Record>
std::vector<unsigned char> BytesOf(const Record* record) {
  return BytesBetween(record, 0, sizeof(Record));
}
