// The terrain matrix statements: making, placing and deleting the stand-in's terrain matrices
// and setting the heights of their grid points.
#include <algorithm>

#include "host/runner/scene_forms.h"

namespace runner {

// Bounds the product of the two segment counts, not each count: 256 by 256 is exactly 65536 and
// passes, 256 by 257 is 65792 and is refused.
constexpr long long kMostMatrixTiles = 65536;

// Values are read by their place in the letters, so changing a row's letters means renumbering its
// v.I and v.F calls: in LFFLL the segment counts are values 3 and 4.
const std::vector<Form> kMatrixForms = {
    {"MAKE MATRIX", "LFFLL",
     [](State& s, const Values& v, std::string& why) {
       if (!Need(s.matrix.make, "HostMatrix_Make", why)) return false;
       if (s.record.FindMatrix(v.I(0)) != nullptr) {
         why = "matrix " + std::to_string(v.I(0)) + " already exists";
         return false;
       }
       // Both counts are tested against 1 first, as two negative counts would give a positive
       // product. The product is taken in 64 bits, since two large 32-bit counts could overflow.
       if (v.I(3) < 1 || v.I(4) < 1 || static_cast<long long>(v.I(3)) * v.I(4) > kMostMatrixTiles) {
         why = "a matrix takes at least 1 segment each way and at most " +
               std::to_string(kMostMatrixTiles) + " tiles";
         return false;
       }
       // The record gains the matrix only after the host made it, so a failed make leaves the
       // number free.
       if (!Made(s.matrix.make(v.I(0), v.F(1), v.F(2), v.I(3), v.I(4)),
                 "matrix " + std::to_string(v.I(0)) + " could not be made", why))
         return false;
       SceneMatrix made;
       made.number = v.I(0);
       made.xSegments = v.I(3);
       made.zSegments = v.I(4);
       s.record.matrices.push_back(made);
       return true;
     }},
    {"DELETE MATRIX", "L",
     [](State& s, const Values& v, std::string& why) {
       if (!CallWhen(MatrixOf(s, v.I(0), why) != nullptr, s.matrix.remove, "HostMatrix_Delete", why,
                     v.I(0)))
         return false;
       // Reached only when the delete went through; until then the record keeps the matrix.
       auto& matrices = s.record.matrices;
       matrices.erase(std::remove_if(matrices.begin(), matrices.end(),
                                     [&](const SceneMatrix& m) { return m.number == v.I(0); }),
                      matrices.end());
       return true;
     }},
    {"POSITION MATRIX", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(MatrixOf(s, v.I(0), why) != nullptr, s.matrix.position,
                       "HostMatrix_Position", why, v.I(0), v.F(1), v.F(2), v.F(3));
     }},
    // Matrix, grid x, grid z, height: grid points run from 0 to the segment counts.
    {"SET MATRIX HEIGHT", "LLLF",
     [](State& s, const Values& v, std::string& why) {
       const SceneMatrix* m = MatrixOf(s, v.I(0), why);
       if (m == nullptr || !Need(s.matrix.setHeight, "HostMatrix_SetHeight", why)) return false;
       // Both upper bounds are inclusive, because n segments have n + 1 grid points: with 4
       // segments, 4 is the last valid point and 5 is refused.
       if (v.I(1) < 0 || v.I(1) > m->xSegments || v.I(2) < 0 || v.I(2) > m->zSegments) {
         why = "grid point " + std::to_string(v.I(1)) + ", " + std::to_string(v.I(2)) +
               " is outside matrix " + std::to_string(v.I(0)) + " (0 to " +
               std::to_string(m->xSegments) + ", 0 to " + std::to_string(m->zSegments) + ")";
         return false;
       }
       s.matrix.setHeight(v.I(0), v.I(1), v.I(2), v.F(3));
       return true;
     }},
};

}  // namespace runner
