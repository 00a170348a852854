// The world point at a distance along the line of sight through a screen point, built by the
// host's own vector operations in WorkVector. "ZR CONVERT 2D TO 3D" and "ZR PICK MATRIX" share
// it, so that the same camera and pixel give them the same bits.
#pragma once

// (nx, ny) are the screen point's normalised device coordinates. Leaves the point in
// WorkVector and the inverted view and projection in ViewWorkMatrix and ProjectionWorkMatrix.
void HostPointAlongScreenRay(int camera, float nx, float ny, float distance);
