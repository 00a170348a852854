// HostPickResult: the host's four pick-result variables (pick vector x, y, z and pick
// distance), which binding locates and which a game program reads with the host's own
// pick-vector and pick-distance commands. Every command that leaves more than one number writes
// them through these stores.
#pragma once

#include <cstdint>

#include "plugin/host_vector3.h"

// Stores into one host variable; a variable never located is left alone.
void StorePickBits(uint32_t* variable, uint32_t bits);
void StorePickFloat(uint32_t* variable, float value);

// The pick vector's three variables, from a Vector3's bits.
void StorePickVector(const Vector3Bits& bits);

// All four variables: the pick vector's x, y, z and the pick distance.
void StoreHostPickResult(float x, float y, float z, float distance);

// The four host variables to 0.0.
void ResetHostPickResult();
