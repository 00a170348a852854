// A screen pixel in the normalised device coordinates of a camera's view rectangle, the first
// step of every command that starts from a screen point. Pure arithmetic, no host types and no
// Windows header.
#pragma once

// Screen point (x, y) in normalised device coordinates of a view rectangle: its left and top
// edges map to -1 and +1, the edges one pixel past its right and bottom to +1 and -1; points
// outside are not clamped. False, with nothing stored, when the rectangle has no width or height.
bool ScreenToDevice(int x, int y, int viewX, int viewY, int viewWidth, int viewHeight, float* nx,
                    float* ny);
