#pragma once

#include <string>
#include <vector>

// The Model Info tree's item keys: every row carries one, in display order, so that the keys rise
// over the whole tree. A key also names the row's remembered expanded state in the settings.
enum InfoKey
{
    kInfoBase = 0,
    kInfoLink = 1,
    kInfoComments = 2,
    kInfoCommentLine = 3,
    kInfoOtherBaseNames = 4,
    kInfoOtherBaseName = 5,
    kInfoType = 8,
    kInfoSymbol = 9,
    kInfoWythoff = 10,
    kInfoWenninger = 11,
    kInfoWenningerBasePage = 12,
    kInfoWenningerDualPage = 13,
    kInfoMaeder = 14,
    kInfoBaseGeomag = 15,
    kInfoBaseGeomagBalls = 16,
    kInfoBaseGeomagRods = 17,
    kInfoBaseGeomagPanels = 18,
    kInfoBaseGeomagError = 19,
    kInfoBaseGeomagPanelType = 20,
    kInfoConvexity = 21,
    kInfoNumComponents = 22,
    kInfoComponents = 23,
    kInfoNumBaseCells = 24,
    kInfoBaseCells = 25,
    kInfoNumBaseFaces = 26,
    kInfoBaseFaces = 27,
    kInfoNumBaseEdges = 28,
    kInfoBaseEdges = 29,
    kInfoNumBaseVerts = 30,
    kInfoBaseVerts = 31,
    kInfoGenus = 32,
    kInfoDensity = 33,
    kInfoBaseMidRadius = 34,
    kInfoBaseRadius = 35,
    kInfoSurfaceArea = 36,
    kInfoVolume = 37,
    kInfoDual = 38,
    kInfoOtherDualNames = 39,
    kInfoOtherDualName = 40,
    kInfoDualGeomag = 41,
    kInfoDualGeomagBalls = 42,
    kInfoDualGeomagRods = 43,
    kInfoDualGeomagPanels = 44,
    kInfoDualGeomagError = 45,
    kInfoDualGeomagPanelType = 46,
    kInfoNumDualCells = 47,
    kInfoDualCells = 48,
    kInfoNumDualFaces = 49,
    kInfoDualFaces = 50,
    kInfoNumDualEdges = 51,
    kInfoDualEdges = 52,
    kInfoNumDualVerts = 53,
    kInfoDualVerts = 54,
    kInfoDualInRadius = 55,
    kInfoDualMidRadius = 56,
    kInfoDualRadius = 57,
    kInfoDualSurfaceArea = 58,
    kInfoDualVolume = 59,
    kInfoStellation = 60,
    kInfoConnected = 61,
    kInfoNumCells = 62,
    kInfoNumReflexibleCells = 63,
    kInfoNumChiralCells = 64,
    kInfoNumSelCells = 65,
    kInfoNumLayers = 66,
    kInfoMaxPerLayer = 67,
    kInfoNumFacePlanes = 68,
    kInfoNumRegions = 69,
    kInfoNets = 71,
    kInfoNetsGeomag = 72,
    kInfoNetsGeomagBalls = 73,
    kInfoNetsGeomagRods = 74,
    kInfoNetsGeomagPanels = 75,
    kInfoNetsGeomagError = 76,
    kInfoNetsGeomagPanelType = 77,
    kInfoNumFacelets = 78,
    kInfoNumEdgelets = 79,
    kInfoNumJoined = 80,
    kInfoNumUnjoined = 81,
    kInfoNumToScore = 82,
    kInfoNumToCut = 83,
    kInfoNumToGlue = 84,
    kInfoNumNets = 85,
    kInfoFaceletsPerNet = 86,
    kNumInfoKeys = 92
};

// The key's name; "Unknown" outside 0..91.
const char* InfoItemKey(int key);
// The key of a name, compared byte for byte; 0 (Base) for a text that is no key's name.
int FindInfoItemKey(const char* text);

// The remembered expanded state of the rows of each key: the rebuild expands exactly these, and the
// lazily filled lists are filled only while theirs are set.
bool IsInfoExpanded(int key);
void SetInfoExpanded(int key, bool expanded);
// Base, Dual and the kit rows expanded, everything else collapsed.
void ResetInfoExpanded();
// The group "ExpandedInfoItems" of the settings section (null: "Settings"), one 0 or 1 per key
// name; a missing group or value keeps the default.
void LoadExpandedInfoItems(const char* section);
void SaveExpandedInfoItems(const char* section);

// The comment text cut into the tree's lines: a line ends at a line break, else at the last white
// space before 40 characters, but a first word is never split; white space after a line is skipped.
std::vector<std::string> WrapInfoComment(const char* text);
