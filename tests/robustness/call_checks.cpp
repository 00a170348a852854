// The shared promises, checked on the snapshots around one call.
#include "tests/robustness/call_checks.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "host/camera/camera_data.h"
#include "tests/support/missing_module_text.h"

namespace {

// Bytes of a camera's record the command may change: [from, to) ranges.
std::vector<std::pair<size_t, size_t>> CameraBytesWritten(const CommandSweep& command,
                                                          const PlannedCall& call, int camera,
                                                          int currentCamera) {
  std::vector<std::pair<size_t, size_t>> written;
  // Only the camera named by the first argument may get a new projection. The range ends where the
  // view begins, so it relies on view following projection in the record.
  if ((command.writes & kWritesProjection) != 0 && call.IntAt(0) == camera) {
    written.push_back({offsetof(HostCameraData, projection), offsetof(HostCameraData, view)});
  }
  if ((command.writes & kMovesCurrentCamera) != 0 && camera == currentCamera) {
    // A move by zero recomputes the view from the position (-0 + 0 is +0, say).
    written.push_back({offsetof(HostCameraData, view), offsetof(HostCameraData, view) + 64});
    // The range runs from posX to the end of the 4-byte posZ, taking in whatever lies between
    // them.
    written.push_back({offsetof(HostCameraData, posX), offsetof(HostCameraData, posZ) + 4});
  }
  return written;
}

// Builds the record each camera should have: the old bytes, with the ranges the command may write
// taken from the new snapshot. Changes inside those ranges therefore pass here and are left to the
// command's own check, while a change to any other byte fails.
void ExpectCamerasKept(const CommandSweep& command, const CallCheck& c, int currentCamera,
                       bool anyWrite) {
  for (const auto& entry : c.before.cameras) {
    auto after = c.after.cameras.find(entry.first);
    if (after == c.after.cameras.end()) {
      c.Expect(false, "camera " + std::to_string(entry.first) + " is gone");
      continue;
    }
    std::array<unsigned char, kCameraRecordBytes> expected = entry.second;
    if (anyWrite) {
      for (const auto& range : CameraBytesWritten(command, c.call, entry.first, currentCamera)) {
        std::memcpy(expected.data() + range.first, after->second.data() + range.first,
                    range.second - range.first);
      }
    }
    c.Expect(after->second == expected,
             "camera " + std::to_string(entry.first) + "'s record changed" +
                 (std::memcmp(after->second.data(), entry.second.data(), 64) != 0
                      ? " (its projection matrix too)"
                      : ""));
  }
}

void ExpectValuesKept(const CommandSweep& command, const CallCheck& c, bool anyWrite) {
  for (const auto& entry : c.before.values) {
    // With a module missing, anyWrite is false and neither exemption applies: even the reserved
    // values must then stay as they were.
    if (anyWrite && IsReservedId(entry.first)) continue;  // the plug-in's own scratch
    // The Matrix4 being written is skipped here; the command's own check compares its elements.
    if (anyWrite && (command.writes & kWritesMatrix4) != 0 && entry.first == c.call.IntAt(0)) {
      continue;
    }
    auto after = c.after.values.find(entry.first);
    c.Expect(after != c.after.values.end() && after->second == entry.second,
             "Vector3 or Matrix4 " + std::to_string(entry.first) + " changed");
  }
}

void ExpectNeutral(const CommandSweep& command, const CallCheck& c) {
  if (command.Result() == 'L') {
    // The limb pick needs -1 as its neutral result because 0 is a valid limb number.
    const int32_t neutral = std::string(command.exportName) == "ZR_Basic3D_PickLimb" ? -1 : 0;
    c.Expect(c.result.integer == neutral, "result " + std::to_string(c.result.integer) +
                                              " after a missing module, not " +
                                              std::to_string(neutral));
  } else if (command.Result() == 'O') {
    // -0.0 compares equal to 0.0, so the sign bit is tested separately.
    c.Expect(c.result.real == 0.0 && !std::signbit(c.result.real),
             "result " + std::to_string(c.result.real) + " after a missing module, not 0.0");
  }
  ExpectPickUnchanged(c);
  ExpectPolyUnchanged(c);
  c.Expect(c.after.moduleCalls == c.before.moduleCalls, "called into a module after a missing one");
  c.Expect(c.after.locks == c.before.locks, "locked a matrix after a missing module");
}

}  // namespace

bool ModulesPresent(const CommandSweep& command, ModuleSet modules) {
  for (host::ModuleBit module : command.Checks()) {
    if (!modules.Given(module)) return false;
  }
  return true;
}

void ExpectSharedPromises(const CommandSweep& command, const CallCheck& c,
                          const std::vector<host::MessageBoxCall>& boxes, int currentCamera) {
  // Collected in the order the command checks its modules, because the boxes are compared with
  // this list index by index.
  std::vector<std::string> missing;
  for (host::ModuleBit module : command.Checks()) {
    if (!c.modules.Given(module)) missing.push_back(MissingModuleText(module));
  }
  bool boxesRight = boxes.size() == missing.size();
  // boxesRight starts as the size comparison and is tested first, so neither list is indexed past
  // its end, and the loop stops at the first wrong box.
  for (size_t k = 0; boxesRight && k < boxes.size(); ++k) {
    boxesRight = boxes[k].text == missing[k] && boxes[k].caption == "MIRELO" &&
                 boxes[k].style == 0x10 && boxes[k].owner == nullptr;
  }
  c.Expect(boxesRight, std::to_string(boxes.size()) + " message boxes, not one for each of " +
                           std::to_string(missing.size()) + " missing modules in order");

  // Passed on as anyWrite: a command may use its write permissions only when no checked module is
  // missing.
  const bool present = missing.empty();
  ExpectCamerasKept(command, c, currentCamera, present);
  ExpectValuesKept(command, c, present);
  for (const auto& lock : c.after.locks) {
    // The two counts are locks and unlocks; they must be equal, so an unlock too many fails as
    // well.
    c.Expect(lock.second[0] == lock.second[1],
             "matrix " + std::to_string(lock.first) + " locked more often than unlocked");
  }
  for (int matrix : c.after.lockedTerrains) {
    c.Expect(false, "matrix " + std::to_string(matrix) + " left locked");
  }
  c.Expect(c.after.x87Control == c.before.x87Control && c.after.sseControl == c.before.sseControl,
           "the floating-point control words changed");
  // The neutral check already demands unchanged counts for all modules, so the per-module loop
  // below is not needed after it.
  if (!present) return ExpectNeutral(command, c);
  // The order must match the indexes of moduleCalls, where entry 0 counts the Basic3D calls.
  const host::ModuleBit counted[3] = {host::kBasic3D, host::kVectors, host::kMatrix};
  for (size_t k = 0; k < 3; ++k) {
    // Looks only at modules that are loaded but were withheld from the plug-in.
    if ((c.modules.loaded & counted[k]) != 0 && !c.modules.Given(counted[k])) {
      c.Expect(c.after.moduleCalls[k] == c.before.moduleCalls[k],
               "called into a module the plug-in was not given");
    }
  }
}
