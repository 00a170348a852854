// The host's 4x4 matrix as it lies in memory: sixteen floats row by row (_11.._14, _21.._24, ...).
// Points are row vectors multiplied from the left, so the fourth row carries the translation.
// Plain data, no Windows header: the geometry kernels and the native build use it too.
#pragma once

struct D3DXMATRIX {
  float _11, _12, _13, _14;
  float _21, _22, _23, _24;
  float _31, _32, _33, _34;
  float _41, _42, _43, _44;
};
static_assert(sizeof(D3DXMATRIX) == 64, "a host matrix is sixteen 32-bit floats");
