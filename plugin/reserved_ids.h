// The host vectors and matrices that the plug-in creates once at binding and then uses as
// scratch. A game program must not use these numbers for its own vectors and matrices.
#pragma once

constexpr int kFirstReservedVector = 240000000;
constexpr int kLastReservedVector = 240000006;
constexpr int kFirstReservedMatrix = 240000007;
constexpr int kLastReservedMatrix = 240000012;

constexpr int kWorkVector = 240000003;            // input point, direction, point being built
constexpr int kScreenVector = 240000005;          // a point projected to the screen
constexpr int kViewSpaceVector = 240000006;       // a point in a camera's view space
constexpr int kProjectionWorkMatrix = 240000007;  // copy of a camera's projection matrix
constexpr int kViewWorkMatrix = 240000008;        // copy of a camera's view matrix
constexpr int kIdentityWorkMatrix = 240000009;    // identity, the world matrix of projections
constexpr int kLimbWorkMatrix = 240000011;        // a limb's world matrix and its inverse
