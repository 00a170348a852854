// The two places where results that do not fit in a return value go: PickPolyRecord, the
// plug-in's record of the polygon the last intersection hit, and the host's four pick-result
// variables, which a game program reads with its own pick-vector and pick-distance commands.
#pragma once

#include <cstdint>

struct PickPolyRecord {
  int32_t polyNumber;  // triangle number from 1; 0 means no hit
  float normalX;
  float normalY;
  float normalZ;
  float planeD;  // minus the dot product of the normal and a vertex of the polygon
};

extern PickPolyRecord pickPolyRecord;

// All five fields to zero.
void ResetPickPoly();

// The four host variables to 0.0.
void ResetHostPickResult();

// Stores into one host variable, found at binding; a variable never located is left alone.
void StorePickBits(uint32_t* variable, uint32_t bits);
void StorePickFloat(uint32_t* variable, float value);
