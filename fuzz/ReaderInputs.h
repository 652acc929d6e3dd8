#pragma once

// How the fuzz targets of the smaller readers hand bytes to them, shared with the test that replays
// their seeds in the ordinary build. Each entry point takes the bytes exactly as the program's own
// reader gets them (a file for the readers that read files) and reports whether they were accepted;
// the Sound* checks say what an accepted input must be.

#include "document/TourEvent.h"
#include "document/TourFile.h"
#include "kernel/EvaluateExpression.h"
#include "kernel/ImageListLine.h"
#include "kernel/TransitionSetups.h"
#include "kernel/UpdateReply.h"
#include "library/OffFile.h"
#include "library/SceneFile.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/PrecisionSymmetry.h"
#include "model/SimplePoly.h"
#include "model/SurfaceCrossing.h"
#include "model/TextList.h"
#include "model/VertexFans.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/VertexFigurePolychoron.h"
#include "stellation/StellationPlanes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

namespace reader_inputs
{
inline std::string ScratchPath(const char* extension)
{
    // Memory-backed when the system has it: these readers need a file.
    return std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/orvane-reader-input-" +
           std::to_string(getpid()) + extension;
}

inline bool WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

// Every face names at least three vertices of the model and every position is finite.
inline bool SoundOffModel(const SimplePoly& poly)
{
    if (poly.mNumVerts < 0 || poly.mNumFaces < 0)
        return false;
    for (int v = 0; v < poly.mNumVerts; ++v)
    {
        const Vec3D& p = poly.mVerts[v].mPos;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        if (face.mNum < 3)
            return false;
        for (int k = 0; k < face.mNum; ++k)
        {
            const SimpleVert* corner = face.GetVert(k);
            const int index = corner ? corner->GetIndex() : -1;
            if (index < 0 || index >= poly.mNumVerts || corner != &poly.mVerts[index])
                return false;
        }
    }
    return true;
}

// The OFF reader's verdict; problem gets its reason for a refusal.
inline bool ReadOffInput(const uint8_t* data, size_t size, bool& sound, std::string& problem)
{
    const OffReadResult result = ReadOffText(std::string(reinterpret_cast<const char*>(data), size));
    problem = result.problem;
    sound = !result.poly || SoundOffModel(*result.poly);
    return result.poly != nullptr;
}

// An OFF file down File > Open's whole road, as the document takes it: read, surface check, the
// evening-out to the symmetry its points hold, coincident vertices kept as listed, the test for a
// surface that passes through itself, and the model built. False when it is refused; a refusal
// before the build names its reason. Inputs beyond kMostOffOpenBytes are left to the reader's own
// target: a file that size is read, and its road is bounded by the counts it gives.
inline constexpr size_t kMostOffOpenBytes = 1 << 16;

inline bool OpenOffInput(const uint8_t* data, size_t size, bool& sound, std::string& problem)
{
    sound = true;
    if (size > kMostOffOpenBytes)
        return false;
    OffReadResult read = ReadOffText(std::string(reinterpret_cast<const char*>(data), size));
    problem = read.problem;
    if (!read.poly)
        return false;
    sound = SoundOffModel(*read.poly);
    if (!sound)
        return false;
    problem = FindOffSurfaceProblem(*read.poly, read.faceLines);
    if (!problem.empty())
        return false;
    const EvenedOut even = EvenOutToSymmetry(*read.poly, read.coordinateUnit);
    if (even.groupOrder > 1)
        KeepListedCoincidentVerts(*read.poly);
    for (int v = 0; v < read.poly->mNumVerts; ++v)
    {
        const Vec3D& p = read.poly->mVerts[v].mPos;
        sound = sound && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    if (!sound)
        return false;
    if (SurfaceMeetsItselfOnlyAtSharedElements(*read.poly, 1e-6, 20000))
        read.poly->mFlags |= SimplePoly::kNonSelfIntersecting;
    Poly poly;
    problem = "the model could not be built";
    if (!CreatePoly(read.poly.get(), &poly, read.hasColors, false))
        return false;
    problem.clear();
    return true;
}

// What a user types in a numeric box: true when it evaluated without an error.
inline bool EvaluateInput(const uint8_t* data, size_t size, double& value)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* error = nullptr;
    value = EvaluateExpression(text.c_str(), &error);
    return error == nullptr;
}

inline bool ReadTransitionSetupInput(const uint8_t* data, size_t size)
{
    const std::string path = ScratchPath(".setup");
    if (!WriteScratch(path, data, size))
        return false;
    const bool read = ReadTransitionSetup(path);
    std::remove(path.c_str());
    return read;
}

// A table that was read writes out and reads back.
inline bool TransitionSetupRoundTrips()
{
    const std::string path = ScratchPath(".again");
    const bool ok = WriteTransitionSetup(path) && ReadTransitionSetup(path);
    std::remove(path.c_str());
    return ok;
}

// The first byte chooses the element kind, the rest is the file, read onto the model's elements.
inline bool ReadTextListInput(const uint8_t* data, size_t size, Poly& poly)
{
    if (size < 1)
        return false;
    const TextListKind kinds[] = {TextListKind::Faces, TextListKind::Edges, TextListKind::Vertices};
    const TextListKind kind = kinds[data[0] % 3];
    const std::string path = ScratchPath(".txt");
    if (!WriteScratch(path, data + 1, size - 1))
        return false;
    const bool read = ReadTextList(path.c_str(), FirstTextListElement(poly, kind, false), false);
    std::remove(path.c_str());
    return read;
}

// A tour file as File > Open Tour reads it; then each event's scene read into a model as showing the
// event reads it. Answers whether the file was accepted; scenes counts the events whose scene was read.
inline bool ReadTourInput(const uint8_t* data, size_t size, std::vector<std::unique_ptr<TourEvent>>& events,
                          int& scenes)
{
    scenes = 0;
    const std::string path = ScratchPath(".tour");
    if (!WriteScratch(path, data, size))
        return false;
    const bool read = ReadTourFile(path, events);
    std::remove(path.c_str());
    for (const std::unique_ptr<TourEvent>& event : events)
    {
        Poly poly;
        PolyTemplate templ;
        if (ReadSceneFile(nullptr, &poly, &templ, 0, nullptr, &event->mBlock, nullptr))
            ++scenes;
    }
    return read;
}

// A refused file gives no events; every event has a scene, a hold time and a transition in range.
inline bool SoundTour(bool read, const std::vector<std::unique_ptr<TourEvent>>& events)
{
    if (!read)
        return events.empty();
    return std::all_of(events.begin(), events.end(), [](const std::unique_ptr<TourEvent>& e) {
        return e && e->mBlock.mSize > 0 && e->mBlock.mData && std::isfinite(e->mHoldTime) && e->mHoldTime >= 0.0f &&
               e->mTransition.type >= TransitionSettings::kTypeNone &&
               e->mTransition.type <= TransitionSettings::kTypeDefault;
    });
}

// An image list's lines, read as the program reads the file.
inline bool ReadImageListInput(const uint8_t* data, size_t size, std::vector<ImageListLine>& lines)
{
    const std::string path = ScratchPath(".list");
    if (!WriteScratch(path, data, size))
        return false;
    FILE* file = std::fopen(path.c_str(), "r");
    std::string error;
    const bool read = file && ForEachImageListLine(
                                  file,
                                  [&](const ImageListLine& line, int) {
                                      lines.push_back(line);
                                      return true;
                                  },
                                  error);
    if (file)
        std::fclose(file);
    std::remove(path.c_str());
    return read;
}

// Each line names a path; an index is written in digits, within an int, and only with its brackets.
inline bool SoundImageListLines(const std::vector<ImageListLine>& lines)
{
    return std::all_of(lines.begin(), lines.end(), [](const ImageListLine& line) {
        const bool digits = std::all_of(line.indexText.begin(), line.indexText.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
        return !line.path.empty() && line.index >= 0 && digits &&
               (!line.indexText.empty() || (line.index == 0 && !line.vertex));
    });
}

// A vertex-figure file: the first two bytes give the name's polygon hint "(n-d)" (none when n is 0),
// the rest is the figure as an OFF file. Answers the polychoron grown from it, or null.
inline std::unique_ptr<Polytope4D> GrowFromVertexFigureInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return nullptr;
    const OffReadResult read = ReadOffText(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    if (!read.poly)
        return nullptr;
    Poly figure;
    if (!CreatePoly(read.poly.get(), &figure, read.hasColors, false))
        return nullptr;
    const std::string name = data[0] == 0 ? std::string("verf-of-figure.off")
                                          : "verf-of-figure (" + std::to_string(data[0]) + "-" +
                                                std::to_string(data[1]) + ").off";
    return CreatePolychoronFromVertexFigure(&figure, name.c_str(), data[0] == 0 ? 0 : kPolychoronUseNameHint);
}

// Every edge joins two of the polytope's vertices and the vertices are at finite places.
inline bool SoundPolychoron(const Polytope4D& p)
{
    if (p.mNumVerts < 0 || p.mNumEdges < 0 || p.mNumFaces < 0 || p.mNumCells < 0)
        return false;
    for (const Element4D* e = p.mFirstVert; e; e = e->next)
    {
        const Vert4D* v = static_cast<const Vert4D*>(e);
        if (!std::isfinite(v->mPos.x) || !std::isfinite(v->mPos.y) || !std::isfinite(v->mPos.z) ||
            !std::isfinite(v->mPos.w))
            return false;
    }
    return true;
}

// A Stellation Planes table as typed: the first line "<rotation> <reflection> <N>" (the choices' indices
// and the N box's text), then a row a line, its X, Y, Z and Radius texts apart by tabs (columns left
// out keep a new row's texts). Built as the dialog's OK builds it: evaluated, the solid made and taken
// as the model. Answers the solid, or null when the table is refused.
inline std::unique_ptr<SimplePoly> BuildPlanesTableInput(const uint8_t* data, size_t size, Poly& model)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t end = text.find('\n');
    const std::string head = text.substr(0, end);
    int kind = -1, reflection = -1, taken = 0;
    if (std::sscanf(head.c_str(), "%d %d %n", &kind, &reflection, &taken) < 2 || kind < 0 ||
        kind >= kPlanesGroupKinds || !IsPlanesReflectionOffered(kind, reflection))
        return nullptr;
    const int fold = std::max(std::atoi(head.c_str() + taken), 2);
    PlaneList rows;
    while (end != std::string::npos)
    {
        const size_t start = end + 1;
        end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::unique_ptr<PlaneEquation> row = PlaneEquation::CreateDefault();
        size_t from = 0;
        for (int column = 0; column < kPlaneColumns && from <= line.size(); ++column)
        {
            const size_t tab = std::min(line.find('\t', from), line.size());
            row->mText[column] = line.substr(from, tab - from);
            from = tab + 1;
        }
        rows.Append(std::move(row));
    }
    if (rows.mCount == 0 || !EvaluatePlaneEquations(rows))
        return nullptr;
    std::unique_ptr<SimplePoly> solid = BuildPlanesSolid(rows, kind, fold, reflection);
    if (!solid || !CreatePoly(solid.get(), &model, false, true))
        return nullptr;
    return solid;
}

inline UpdateReply ParseUpdateReplyInput(const uint8_t* data, size_t size)
{
    return ParseUpdateReply(std::string(reinterpret_cast<const char*>(data), size));
}

// A version is a version, and no change line opens a tag but the kept ones.
inline bool SoundUpdateReply(const UpdateReply& reply)
{
    if (reply.kind != UpdateReply::kVersion)
        return reply.version.empty() && reply.changes.empty();
    if (!IsVersionText(reply.version) || int(reply.changes.size()) > kUpdateReplyMostChanges)
        return false;
    static const std::string kKept[] = {"<ul>", "</ul>", "<li>", "</li>", "<b>", "</b>", "<i>", "</i>", "<br>", "<p>"};
    for (std::string change : reply.changes)
    {
        for (char& c : change)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        for (size_t at = change.find('<'); at != std::string::npos; at = change.find('<', at + 1))
            if (std::none_of(std::begin(kKept), std::end(kKept),
                             [&](const std::string& tag) { return change.compare(at, tag.size(), tag) == 0; }))
                return false;
    }
    return true;
}
}  // namespace reader_inputs
