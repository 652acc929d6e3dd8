#pragma once

// The kinds of undoable change: each names its undo step in the Edit menu and chooses the class of
// item that records it. Core code passes them to the shell's AddUndo.
inline constexpr int kUndoCreateNewModel = 0;
inline constexpr int kUndoOpenBuiltInModel = 1;
inline constexpr int kUndoAugmentation = 2;
inline constexpr int kUndoModelsOnFaces = 3;
inline constexpr int kUndoFaceting = 4;
inline constexpr int kUndoRetrieveFromMemory = 5;
inline constexpr int kUndoAddFromMemory = 6;
inline constexpr int kUndoAddToDual = 7;
inline constexpr int kUndoAddEnantiomorphs = 8;
inline constexpr int kUndoDeletePart = 9;
inline constexpr int kUndoKeepPart = 10;
inline constexpr int kUndoConvexHull = 11;
inline constexpr int kUndoConvexCore = 12;
inline constexpr int kUndoStellationPlanes = 13;
inline constexpr int kUndoSubdivideFaces = 14;
inline constexpr int kUndoProjectOntoSphere = 15;
inline constexpr int kUndoGeodesicSphere = 16;
inline constexpr int kUndoZonohedrify = 17;
inline constexpr int kUndoCreateWatermanPolyhedron = 19;
inline constexpr int kUndoCreateBlock = 20;
inline constexpr int kUndoNonUniformScale = 21;
inline constexpr int kUndoConvertToBaseModel = 22;
inline constexpr int kUndoCreateSpringModel = 23;
inline constexpr int kUndoChangeCentre = 24;
inline constexpr int kUndoGoToVariation = 25;
inline constexpr int kUndoScaleChange = 26;
inline constexpr int kUndoColorChange = 27;
inline constexpr int kUndoFacetingChange = 28;
inline constexpr int kUndoStellationChange = 29;
inline constexpr int kUndoDualStellationChange = 30;
inline constexpr int kUndoSubSymmetry = 31;
inline constexpr int kUndoReflexibilityChange = 32;
inline constexpr int kUndoFileOpen = 33;
inline constexpr int kUndoOpenTourItem = 34;
inline constexpr int kUndo4DTruncation = 35;
inline constexpr int kUndo4DRectification = 36;
inline constexpr int kUndo4DExpansion = 37;
inline constexpr int kUndoUniformPolychoron = 38;
inline constexpr int kUndo4DPrism = 39;
inline constexpr int kUndo4DDuoprism = 40;
inline constexpr int kUndo4DAntiduoprism = 41;
inline constexpr int kUndo4DStepPrism = 42;
inline constexpr int kUndoApplyImage = 44;
inline constexpr int kUndoImageSwap = 45;
// The settings of the selected face's image.
inline constexpr int kUndoImageMove = 46;
inline constexpr int kUndoImageScale = 47;
inline constexpr int kUndoImageRotate = 48;
inline constexpr int kUndoImageStretch = 49;
inline constexpr int kUndoImageUnstretch = 50;
inline constexpr int kUndoImageFit = 51;
inline constexpr int kUndoImageFlip = 52;
inline constexpr int kUndoImageProjection = 53;
inline constexpr int kUndoImageOrientation = 54;
inline constexpr int kUndoImageWrap = 55;
inline constexpr int kUndoBorderColorChange = 56;
inline constexpr int kUndoProjectOntoEachFace = 57;
inline constexpr int kUndoKeepImageUpright = 58;
inline constexpr int kUndoUseColorWithImage = 59;
inline constexpr int kUndoImageOptions = 60;
// A hand-made cut or join of a net edge.
inline constexpr int kUndoCutNetEdge = 61;
inline constexpr int kUndoJoinNetEdge = 62;
// Images taken off faces: kept as an "Apply Image" item is, named for what the user did.
inline constexpr int kUndoRemoveImages = 63;
// The text of one face, vertex or edge.
inline constexpr int kUndoElementText = 64;
// The texts a text list file put on faces, vertices or edges.
inline constexpr int kUndoTextList = 65;
// Elements shown or hidden: kept as a "Color Change" item is, which holds hidden marks too.
inline constexpr int kUndoShowHide = 66;
inline constexpr int kUndoKindCount = 67;

// The step's name in menus and messages; "operation" outside the kinds above.
const char* UndoKindName(int kind);

// Kinds whose whole model is kept before the change and exchanged on undo or redo.
bool IsWholeModelUndoKind(int kind);
// Kinds whose item stays open while the change runs, until CloseUndo.
bool IsOpenUndoKind(int kind);
