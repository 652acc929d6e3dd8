#include "document/InfoItemKeys.h"

#include "document/PolyApp.h"
#include "kernel/Registry.h"

#include <array>
#include <cctype>
#include <cstring>

namespace
{
const char* const kKeyNames[kNumInfoKeys] = {
    "Base", "Link", "Comments", "CommentLine", "OtherBaseNames", "OtherBaseName", "Color", "ColorNickname",
    "Type", "Symbol", "Wythoff", "Wenninger", "WenningerBasePage", "WenningerDualPage", "Maeder", "BaseGeomag",
    "BaseGeomagBalls", "BaseGeomagRods", "BaseGeomagPanels", "BaseGeomagError", "BaseGeomagPanelType",
    "Convexity", "NumComponents", "Components", "NumBaseCells", "BaseCells", "NumBaseFaces", "BaseFaces",
    "NumBaseEdges", "BaseEdges", "NumBaseVerts", "BaseVerts", "Genus", "Density", "BaseMidRadius", "BaseRadius",
    "SurfaceArea", "Volume", "Dual", "OtherDualNames", "OtherDualName", "DualGeomag", "DualGeomagBalls",
    "DualGeomagRods", "DualGeomagPanels", "DualGeomagError", "DualGeomagPanelType", "NumDualCells", "DualCells",
    "NumDualFaces", "DualFaces", "NumDualEdges", "DualEdges", "NumDualVerts", "DualVerts", "DualInRadius",
    "DualMidRadius", "DualRadius", "DualSurfaceArea", "DualVolume", "Stellation", "Connected", "NumCells",
    "NumReflexibleCells", "NumChiralCells", "NumSelCells", "NumLayers", "MaxPerLayer", "NumFacePlanes",
    "NumRegions", "StelMemory", "Nets", "NetsGeomag", "NetsGeomagBalls", "NetsGeomagRods", "NetsGeomagPanels",
    "NetsGeomagError", "NetsGeomagPanelType", "NumFacelets", "NumEdgelets", "NumJoined", "NumUnjoined",
    "NumToScore", "NumToCut", "NumToGlue", "NumNets", "FaceletsPerNet", "NetMemory", "TotalMemory",
    "MemoryUsage", "MemoryPhysical", "MemoryVirtual"};

constexpr const char* kExpandedGroup = "ExpandedInfoItems";
constexpr size_t kCommentLineWidth = 40;

std::array<bool, kNumInfoKeys>& Expanded()
{
    static std::array<bool, kNumInfoKeys> flags = [] {
        std::array<bool, kNumInfoKeys> initial{};
        for (int key : {0, 15, 20, 38, 41, 46, 72, 77})
            initial[size_t(key)] = true;
        return initial;
    }();
    return flags;
}

std::string GroupPath(const char* section)
{
    return std::string(section ? section : "Settings") + "\\" + kExpandedGroup;
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

const char* InfoItemKey(int key)
{
    return key >= 0 && key < kNumInfoKeys ? kKeyNames[key] : "Unknown";
}

int FindInfoItemKey(const char* text)
{
    if (text)
        for (int key = 0; key < kNumInfoKeys; ++key)
            if (std::strcmp(kKeyNames[key], text) == 0)
                return key;
    return kInfoBase;
}

bool IsInfoExpanded(int key)
{
    return key >= 0 && key < kNumInfoKeys && Expanded()[size_t(key)];
}

void SetInfoExpanded(int key, bool expanded)
{
    if (key >= 0 && key < kNumInfoKeys)
        Expanded()[size_t(key)] = expanded;
}

void ResetInfoExpanded()
{
    Expanded().fill(false);
    for (int key : {0, 15, 20, 38, 41, 46, 72, 77})
        Expanded()[size_t(key)] = true;
}

void LoadExpandedInfoItems(const char* section)
{
    ResetInfoExpanded();
    const RegistryApp& app = CPolyApp::GetRegistryApp();
    if (app.companyKey.empty())
        return;
    RegKeyPtr key = OpenRegKey(app, nullptr, GroupPath(section).c_str());
    if (!key)
        return;
    for (int k = 0; k < kNumInfoKeys; ++k)
    {
        int value = 0;
        if (RegReadInt(key.get(), kKeyNames[k], value))
            Expanded()[size_t(k)] = value != 0;
    }
}

void SaveExpandedInfoItems(const char* section)
{
    const RegistryApp& app = CPolyApp::GetRegistryApp();
    if (app.companyKey.empty())
        return;
    RegKeyPtr key = CreateRegKey(app, nullptr, GroupPath(section).c_str());
    if (!key)
        return;
    for (int k = 0; k < kNumInfoKeys; ++k)
        RegWriteInt(key.get(), kKeyNames[k], Expanded()[size_t(k)] ? 1 : 0);
}

std::vector<std::string> WrapInfoComment(const char* text)
{
    std::vector<std::string> lines;
    if (!text)
        return lines;
    const size_t length = std::strlen(text);
    size_t start = 0;
    while (start < length)
    {
        // The first white space ends the line at first, so a long first word stays whole.
        size_t end = start;
        while (end < length && !IsSpace(text[end]))
            ++end;
        size_t i = start;
        bool broken = false;
        for (; i < length && i - start < kCommentLineWidth; ++i)
        {
            if (text[i] == '\r' || text[i] == '\n')
            {
                end = i;
                broken = true;
                break;
            }
            if (IsSpace(text[i]) && i > start && !IsSpace(text[i - 1]))
                end = i;
        }
        if (!broken && i >= length)
            end = length;
        lines.emplace_back(text + start, end - start);
        start = end;
        while (start < length && IsSpace(text[start]))
            ++start;
    }
    return lines;
}
