// Storing any 64 bytes into a host Matrix4. The host can only copy the current camera's
// projection matrix into a Matrix4, so the bytes are planted in that camera's record for the
// length of that one host call and the camera's own matrix is put back at once.
#pragma once

#include "camera/camera_record.h"

// Matrix4 `matrix` receives the sixteen floats at `source`; `current`'s record is unchanged.
void ProjectionSlotTransfer(const D3DXMATRIX& source, CameraRecord* current, int matrix);

// A camera's projection or view matrix into a Matrix4. Nothing happens for a camera that the
// host does not have, or while no camera is current.
void ZR_Vectors_ProjectionMatrix(int camera, int matrix);
void ZR_Vectors_ViewMatrix(int camera, int matrix);

// The checks "ZR SET MATRIX4 ELEMENT" and "ZR SET PROJECTION MATRIX4" start with. Their module
// list is Vectors alone (a missing one is reported), yet what they copy goes through the Camera
// module, and without the host's Matrix4 reader the copy would be zeros that wipe what it is
// written over. False: the command does nothing.
bool Matrix4CopyPossible();
