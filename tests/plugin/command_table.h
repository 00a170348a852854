// The command table Mirelo.dll must declare, row by row, and the export list that goes with it.
#pragma once

// Each row pairs a string-table id with one packed command string, and the rows are plain data
// with no code behind them. The complete-DLL test looks rows up by id, compares the text exactly,
// and cuts the export name out of it. The expected export set is then those names plus the entry
// points listed below.
struct CommandRow {
  // Ids run 2, then 7 to 24. A string block holds 16 ids, so id 19 is slot 3 of block 2.
  unsigned id;
  // Fields are split by '%': name, type letters, export, then argument names if there are any.
  // With '[' the first letter is the result: "[%OL" returns a double and takes one integer.
  const char* text;
};

constexpr CommandRow kCommandTable[] = {
    {2,
     "ZR PICK LIMB[%LLLLLLL%ZR_Basic3D_PickLimb%Camera Number, X, Y, Object Number, Limb "
     "Start, Limb End"},
    {7, "ZR GET PICK POLY[%L%ZR_GetPickPoly"},
    {8, "ZR GET CAMERA FOV[%OL%ZR_Camera_GetCameraFOV%Camera Number"},
    {9, "ZR GET CAMERA NEAR[%OL%ZR_Camera_GetCameraNear%Camera Number"},
    {10, "ZR GET CAMERA FAR[%OL%ZR_Camera_GetCameraFar%Camera Number"},
    {11, "ZR GET CAMERA VIEW X[%LL%ZR_Camera_GetCameraViewX%Camera Number"},
    {12, "ZR GET CAMERA VIEW Y[%LL%ZR_Camera_GetCameraViewY%Camera Number"},
    {13, "ZR GET CAMERA VIEW WIDTH[%LL%ZR_Camera_GetCameraWidth%Camera Number"},
    {14, "ZR GET CAMERA VIEW HEIGHT[%LL%ZR_Camera_GetCameraHeight%Camera Number"},
    {15, "ZR GET CAMERA ASPECT[%OL%ZR_Camera_GetCameraAspect%Camera Number"},
    {16, "ZR CONVERT 3D TO 2D%LFFF%ZR_Camera_Convert3DTo2D%Camera Number, X, Y, Z"},
    {17, "ZR CONVERT 3D TO 2D%LL%ZR_Camera_Convert3DTo2DVector%Camera Number, Vector3Source"},
    {18, "ZR CONVERT 2D TO 3D%LLLF%ZR_Camera_Convert2DTo3D%Camera Number, X, Y, Distance"},
    {19,
     "ZR INTERSECT MATRIX[%OLFFFFFF%ZR_Matrix_IntersectMatrix%Matrix Number, X, Y, Z, ToX, "
     "ToY, ToZ"},
    {20,
     "ZR PICK MATRIX[%LLLLLL%ZR_Matrix_PickMatrix%Camera Number, X, Y, Matrix Start, Matrix "
     "End"},
    {21, "ZR GET MATRIX4 ELEMENT[%OLL%ZR_Vectors_GetMatrixElement%Matrix4Source, Element Number"},
    {22,
     "ZR SET MATRIX4 ELEMENT%LLF%ZR_Vectors_SetMatrixElement%Matrix4Result, Element Number, "
     "Value"},
    {23,
     "ZR SET PROJECTION MATRIX4%LL%ZR_Vectors_SetProjectionMatrix%Camera Number, "
     "Matrix4Source"},
    {24,
     "ZR INTERSECT LIMB[%OLLFFFFFF%ZR_Basic3D_IntersectLimb%Object Number, Limb Number, X, Y, "
     "Z, ToX, ToY, ToZ"},
};

// These carry decorated C++ names, unlike the plain command exports; 3 plus 19 gives the 22
// expected.
constexpr const char* kEntryPointExports[] = {
    "?Constructor@@YAXXZ",
    "?Destructor@@YAXXZ",
    "?ReceiveCoreDataPtr@@YAXPAX@Z",
};
