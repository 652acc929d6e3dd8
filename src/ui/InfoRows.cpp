// The rows of the Model Info tree: names, kind and catalogue numbers, counts with their type lists,
// and measures, for the model and for its dual. Lengths, areas and volumes are shown at the model
// scale the Scale menu sets.

#include "ui/InfoBar.h"

#include "document/InfoItemKeys.h"
#include "kernel/Shell.h"
#include "kernel/Strings.h"
#include "kernel/UnitSettings.h"
#include "kernel/UnitSymbol.h"
#include "kernel/Vec3D.h"
#include "kernel/WaitCursor.h"
#include "library/EnclosedSolid.h"
#include "library/LibraryCategory.h"
#include "library/LibraryEntry.h"
#include "model/CompoundPart.h"
#include "model/Edge.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/Stellation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The value must already be at the model scale; the power only chooses the unit symbol and
// converts nothing.
std::string FormatMeasure(double value, int power)
{
    return WithUnitSymbol(FormatSignificant(value), power);
}

namespace
{
// The plural ending for face, edge, type and the like: empty for 1, "s" for other counts, 0
// included.
const char* S(int n)
{
    return n == 1 ? "" : "s";
}

// Completes "vert" to "vertex" for 1 and to "vertices" otherwise.
const char* VertS(int n)
{
    return n == 1 ? "ex" : "ices";
}

// The factor from model lengths to shown lengths. A setting of zero or below counts as 1, so that
// measures do not vanish or change sign.
double Scale()
{
    const double scale = GetUnitSettings().GetScale();
    return scale > 0.0 ? scale : 1.0;
}

// "5-gon", "5/2-gon".
std::string PolygonName(int sides, int density)
{
    // The density is written only when it differs from 1.
    std::string name = std::to_string(sides);
    if (density != 1)
        name += "/" + std::to_string(density);
    return name + "-gon";
}

// A solid angle is no plane angle: the angle unit setting has no say in it.
std::string FormatSolidAngle(double steradians)
{
    return FormatSignificant(steradians) + " sr";
}

// The names of a ';'-separated list, white space after each ';' skipped.
std::vector<std::string> SplitNames(const char* list)
{
    // A null or empty list has no names. "A; B" gives "A" and "B", while a list that ends in ';'
    // gives an empty last name.
    std::vector<std::string> names;
    if (!list || !*list)
        return names;
    const char* p = list;
    while (true)
    {
        const char* end = std::strchr(p, ';');
        names.emplace_back(p, end ? size_t(end - p) : std::strlen(p));
        if (!end)
            break;
        p = end + 1;
        while (*p == ' ' || *p == '\t')
            ++p;
    }
    return names;
}

bool IsOrientable(const Poly& poly)
{
    return !(poly.mFlags & Poly::kOneSided);
}

// The volume is passed in model units and grows with the cube of the scale: 3 at scale 2 is shown
// as 24. A surface with one side has no inside to measure, so it gets words instead of a number.
std::string VolumeText(double volume, bool orientable, double scale)
{
    if (!orientable)
        return "undefined for non-orientable surfaces";
    return FormatMeasure(volume * scale * scale * scale, 3);
}

// Areas grow with the square of the scale: 3 at scale 2 is shown as 12.
std::string AreaText(double area, double scale)
{
    return FormatMeasure(area * scale * scale, 2);
}

// The types of the model's faces, or of its vertices when dualSide is true. Vertices are handled
// as the faces of the dual, which is why their types are also read with the face type calls.
Stellation* SideTypes(Poly& poly, bool dualSide)
{
    return dualSide ? GetVertStellation(poly) : GetFaceStellation(poly);
}

// Adds the type row in one of three forms: a uniform solid with its catalogue numbers, another
// library solid with its family, or "Unknown" for a model without a library entry or template.
void AddTypeRow(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& parent)
{
    const LibraryEntry* entry = poly.mLibraryEntry;
    wxTreeItemId type;
    // A uniform solid made without its vertex configuration (its mirror image) is uniform still.
    constexpr int kCategoryUniform = 2;
    const bool uniformEntry = entry && !(entry->mFlags & LibraryEntry::kFileEntry) &&
                              IsInLibraryCategory(entry->mCategory, kCategoryUniform);
    // A template is enough on its own. Without one, the library entry has to be in the uniform
    // category, must not come from a file, and the model must not be 4D.
    if (poly.mTemplate || (uniformEntry && !(poly.mFlags & Poly::kIs4D)))
    {
        std::string text = poly.mVariation ? "Type: Pseudo-uniform" : "Type: Uniform";
        if (entry)
        {
            const int category = entry->mCategory;
            const bool regular =
                category == LibraryEntry::kCategoryPlatonic || category == LibraryEntry::kCategoryKeplerPoinsot;
            // In this branch the Platonic and Kepler-Poinsot solids are regular, and any other
            // entry is called semi-regular. A category that has no name below adds nothing more.
            text += regular ? ", Regular" : ", Semi-regular";
            if (category == LibraryEntry::kCategoryPlatonic)
                text += ", Platonic";
            else if (category == 7)
                text += ", Archimedean";
            else if (category == LibraryEntry::kCategoryKeplerPoinsot)
                text += ", Kepler-Poinsot";
            else if (category == LibraryEntry::kCategoryDegenerates)
                text += ", Degenerate";
        }
        // Names go through "%s" and are not used as the format, so a percent sign in one is shown
        // as it is.
        type = AddInfoRow(tree, kInfoType, parent, "%s", text.c_str());
        AddInfoRow(tree, kInfoSymbol, type, "Vertex Description: %s", poly.GetName().c_str());
        if (entry)
        {
            if (const char* wythoff = entry->GetWythoffSymbol())
                AddInfoRow(tree, kInfoWythoff, type, "Wythoff Symbol: %s", wythoff);
            // The two catalogues mark a missing number differently: a negative Wenninger number,
            // but a Maeder index of 0.
            if (entry->GetWenningerNumber() >= 0)
            {
                const wxTreeItemId w =
                    AddInfoRow(tree, kInfoWenninger, type, "Wenninger number: W%d", entry->GetWenningerNumber());
                AddInfoRow(tree, kInfoWenningerBasePage, w, "\"Polyhedron Models\" p%d", entry->GetModelsPage());
                AddInfoRow(tree, kInfoWenningerDualPage, w, "\"Dual Models\" p%d", entry->GetDualModelsPage());
                // A row is expanded after its children have been added, because one without
                // children has nothing to open.
                if (IsInfoExpanded(kInfoWenninger))
                    tree.Expand(w);
            }
            if (entry->GetMaederIndex() != 0)
                AddInfoRow(tree, kInfoMaeder, type, "Maeder Index: U%d", entry->GetMaederIndex());
        }
    }
    else if (entry)
    {
        // The first match wins and categories come before family flags, so a Johnson solid that
        // also carries the pyramid flag is shown as "Johnson solid".
        const char* kind = entry->mCategory == LibraryEntry::kCategoryJohnson       ? "Johnson solid"
                           : entry->mCategory == LibraryEntry::kCategoryNearMisses  ? "Near-miss (almost a Johnson solid)"
                           : entry->mCategory == LibraryEntry::kCategoryToroids     ? "Stewart toroid"
                           : (entry->mFlags & LibraryEntry::kPyramidFamily)         ? "Pyramid"
                           : (entry->mFlags & LibraryEntry::kCupolaFamily)          ? "Cupola"
                           : (entry->mFlags & LibraryEntry::kCuploidFamily)         ? "Cuploid"
                           : (entry->mFlags & LibraryEntry::kCupolaicBlendFamily)   ? "Cupolaic blend"
                                                                                    : "Unknown";
        type = AddInfoRow(tree, kInfoType, parent, "Type: %s", kind);
        AddInfoRow(tree, kInfoSymbol, type, "Symbol: %s", poly.GetName().c_str());
    }
    else
        type = AddInfoRow(tree, kInfoType, parent, "Type: Unknown");
    // The "Unknown" type row has no children and is left alone.
    if (IsInfoExpanded(kInfoType) && tree.ItemHasChildren(type))
        tree.Expand(type);
}

void AddParts(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& parent)
{
    const int parts = poly.GetNumParts();
    // Reads "1 part (not a compound)" or "5 parts in compound".
    const wxTreeItemId row = AddInfoRow(tree, kInfoNumComponents, parent, "%d part%s", parts,
                                        parts > 1 ? "s in compound" : " (not a compound)");
    const double scale = Scale();
    if (IsInfo4D(poly))
        AddInfoParts4D(tree, poly, row);
    int n = 1;
    // The list starts from null for a 4D model, whose part rows were added just above. The number
    // that opens each row is counted from 1, and a click on the row turns it back into the part's
    // position.
    for (const CompoundPart* part = IsInfo4D(poly) ? nullptr : poly.mFirstPart; part; part = part->mNext, ++n)
    {
        const bool orientable = !(part->mFlags & CompoundPart::kOneSided);
        // A part's volume can be negative, depending on which way its faces are turned, so its
        // size is shown. The temporary string behind c_str() lives until the call has returned, as
        // the row needs it.
        AddInfoRow(tree, kInfoComponents, row, "%d: %d faces, %d verts, %d edges, genus %d, %sorientable, volume %s",
                   n, part->mNumFaces, part->mNumVerts, part->mNumEdges, part->GetGenus(), orientable ? "" : "non-",
                   orientable ? VolumeText(std::fabs(part->mVolume), true, scale).c_str() : "undefined");
    }
    if (IsInfoExpanded(kInfoNumComponents) && tree.ItemHasChildren(row))
        tree.Expand(row);
}

// The radius of the sphere that every edge's line touches, when the model has one (its mirror image
// and a hull or core of a uniform model among those without a vertex configuration); negative when
// the edges lie at different distances from the centre.
double MidsphereRadius(const Poly& poly)
{
    // A model without edges has no such sphere.
    if (!poly.HasEdges() || poly.mNumEdges <= 0)
        return -1.0;
    double least = 0.0;
    double most = 0.0;
    for (int i = 0; i < poly.mNumEdges; ++i)
    {
        const Edge* edge = poly.GetEdge(i);
        if (!edge)
            return -1.0;
        const double d = Vec3Length(edge->GetFoot(false));
        // The first edge sets the minimum; compared with the starting 0.0, no distance would ever
        // be smaller.
        least = i == 0 ? d : std::min(least, d);
        most = std::max(most, d);
    }
    // The tolerance is relative to the size. Distances of 0.70710678 and 0.70710680 differ by
    // 2e-8, less than the allowed 7e-8 or so, and give the middle, 0.70710679. An edge whose line
    // passes through the centre makes the minimum 0, which also answers -1.
    return least > 0.0 && most - least <= 1e-7 * most ? 0.5 * (least + most) : -1.0;
}

// The points the elements stand at: coincident ones (the corners that parts of a compound share)
// count once.
int CountDistinctPoints(const ElemList& list)
{
    int points = 0;
    for (const FaceVert* e = list.mFirst; e; e = e->mNext)
    {
        // Each coincidence ring counts at its lowest-numbered member.
        bool first = true;
        // Bounds the walk by the number of elements, so it ends even if the ring does not lead
        // back to its start.
        int limit = list.mCount;
        // For corners 4, 9 and 12 at one point, only 4 finds no lower number in the ring, so the
        // three add one to the count. An element without a ring has nothing to compare with and
        // counts itself.
        for (const FaceVert* m = e->mNextCoplanar; m && m != e && limit-- > 0; m = m->mNextCoplanar)
            first = first && FaceVert::GetNumber(m) > FaceVert::GetNumber(e);
        points += first ? 1 : 0;
    }
    return points;
}

// A count row with its list: filled while the row and its section are expanded, else a
// placeholder that keeps the expander.
void AddCountRow(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& section, int sectionKey, int countKey,
                 int types, const char* format, int count)
{
    // The two vertex rows need the irregular plural, as their format ends the word at "vert".
    const char* word = countKey == kInfoNumBaseVerts || countKey == kInfoNumDualVerts ? VertS(count) : S(count);
    // The format must take the count, its word ending, the number of types and their plural
    // ending, in this order. Nothing checks a format that is passed on like this, so each caller
    // has to keep to it.
    const wxTreeItemId row = AddInfoRow(tree, countKey, section, format, count, word, types, S(types));
    // Without types there is no list, and so no placeholder and no expander.
    if (types <= 0)
        return;
    // The list key is the one after the count key, which InfoListCountKey reverses. With either
    // row collapsed the list is out of sight, so the work of filling it is put off until
    // ItemExpanded asks for a rebuild.
    if (IsInfoExpanded(countKey) && IsInfoExpanded(sectionKey))
        FillInfoTypeList(tree, poly, row, countKey + 1);
    else
        AddInfoRow(tree, countKey + 1, row, "Please wait...");
}

void AddEdgeCountRow(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& section, int sectionKey, int countKey)
{
    // A model whose edges have not been sorted into types shows the bare count, with no list below
    // it.
    if (poly.HasEdgeTypes())
        AddCountRow(tree, poly, section, sectionKey, countKey, poly.mNumEdgeTypes, "%d edge%s of %d type%s",
                    poly.mNumEdges);
    else
        AddInfoRow(tree, countKey, section, "%d edge%s", poly.mNumEdges, S(poly.mNumEdges));
}

void AddNameRows(wxTreeCtrl& tree, int listKey, int nameKey, const wxTreeItemId& parent,
                 const std::vector<std::string>& names, size_t first)
{
    // The index first tells how many leading names to pass over. The base lists all its names,
    // while the dual starts at 1, so a dual with a single name gets no "Other names..." row.
    if (names.size() <= first)
        return;
    const wxTreeItemId row = AddInfoRow(tree, listKey, parent, "Other names...");
    for (size_t i = first; i < names.size(); ++i)
        AddInfoRow(tree, nameKey, row, "%s", names[i].c_str());
    if (IsInfoExpanded(listKey))
        tree.Expand(row);
}

// Adds the section of the model itself. FindItemInTree gives up at the first higher key, so a new
// row has to be added at the place its key has in the order; otherwise rows can no longer be found
// for scrolling and selecting.
void AddBaseSection(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& root, const std::string& name)
{
    const double scale = Scale();
    const wxTreeItemId base = AddInfoRow(tree, kInfoBase, root, "\"%s\"", name.c_str());
    // The row is there even without a link, so that the link can still be reached from its
    // right-click menu.
    AddInfoRow(tree, kInfoLink, base, "%s", poly.GetLink() ? poly.GetLink() : "<No link>");
    const wxTreeItemId comments = AddInfoRow(tree, kInfoComments, base, "Comments...");
    for (const std::string& line : WrapInfoComment(poly.GetComments()))
        AddInfoRow(tree, kInfoCommentLine, comments, "%.*s", int(line.size()), line.c_str());
    if (IsInfoExpanded(kInfoComments) && tree.ItemHasChildren(comments))
        tree.Expand(comments);
    // The other names come from the library, so a model without an entry has none.
    if (poly.mLibraryEntry)
        AddNameRows(tree, kInfoOtherBaseNames, kInfoOtherBaseName, base, SplitNames(poly.mLibraryEntry->mOtherNames),
                    0);
    AddTypeRow(tree, poly, base);
    if (IsInfo4D(poly))
        AddInfoKitRows4D(tree, base, false);
    else
        AddInfoKitRows(tree, poly, base, false);

    if (IsInfo4D(poly))
    {
        // For a 4D model the polytope holds this flag, while the 3D rows below read the model's
        // own.
        const bool orientable = !(poly.mPolytope->mFlags & Polytope4D::kNotOrientable);
        AddInfoRow(tree, kInfoConvexity, base, "%sorientable", orientable ? "" : "non-");
        AddParts(tree, poly, base);
        AddInfoCounts4D(tree, poly, base, false);
        if (!poly.IsCompound())
            AddInfoRow(tree, kInfoGenus, base, "Genus: %d", poly.GetGenus());
        AddInfoRow(tree, kInfoBaseRadius, base, "Radius: %s", FormatMeasure(scale, 1).c_str());
        AddInfoRow(tree, kInfoVolume, base, "Volume: %s", InfoVolume4D(poly, false).c_str());
        if (IsInfoExpanded(kInfoBase))
            tree.Expand(base);
        return;
    }
    // Reads for example "convex, orientable" or "nonconvex, non-orientable".
    AddInfoRow(tree, kInfoConvexity, base, "%sconvex, %sorientable", (poly.mFlags & Poly::kConvex) ? "" : "non",
               IsOrientable(poly) ? "" : "non-");
    AddParts(tree, poly, base);
    AddCountRow(tree, poly, base, kInfoBase, kInfoNumBaseFaces, GetFaceStellation(poly)->GetNumFaceTypes(),
                "%d face%s of %d type%s", poly.mFaces.mCount);
    AddEdgeCountRow(tree, poly, base, kInfoBase, kInfoNumBaseEdges);
    // A compound's parts each count their own corners; where they share one, the row says so, as a
    // person counts the corners seen.
    const int points = poly.IsCompound() ? CountDistinctPoints(poly.mVerts) : poly.mVerts.mCount;
    // This text becomes a format, and the number put into it is plain digits, so it adds no
    // placeholder. A compound with 16 corners of one type at 14 places reads "16 vertices of 1
    // type, counted per part (14 distinct points)".
    const std::string vertsFormat = points < poly.mVerts.mCount
                                        ? "%d vert%s of %d type%s, counted per part (" + std::to_string(points) +
                                              " distinct points)"
                                        : std::string("%d vert%s of %d type%s");
    AddCountRow(tree, poly, base, kInfoBase, kInfoNumBaseVerts, GetVertStellation(poly)->GetNumFaceTypes(),
                vertsFormat.c_str(), poly.mVerts.mCount);
    // A compound's genus is each part's, on its part row: the sum over parts means nothing.
    if (!poly.IsCompound())
        AddInfoRow(tree, kInfoGenus, base, "Genus: %d", poly.GetGenus());
    AddInfoRow(tree, kInfoDensity, base, "Density: %g", poly.mDensity);
    // A template supplies the midradius for a circumradius of 1, so it only has to be scaled.
    // Otherwise it is measured from the edges, except for a compound, and the row is left out when
    // the edges share no sphere.
    if (poly.mTemplate)
        AddInfoRow(tree, kInfoBaseMidRadius, base, "Midradius: %s",
                   FormatMeasure(poly.mTemplate->mMidRadius * scale, 1).c_str());
    else if (const double mid = poly.IsCompound() ? -1.0 : MidsphereRadius(poly); mid > 0.0)
        AddInfoRow(tree, kInfoBaseMidRadius, base, "Midradius: %s", FormatMeasure(mid * scale, 1).c_str());
    // The model has a circumradius of 1, so at the shown scale its radius is the scale itself: at
    // scale 5 the row reads 5.
    AddInfoRow(tree, kInfoBaseRadius, base, "Radius: %s", FormatMeasure(scale, 1).c_str());
    std::string area = AreaText(poly.mSurfaceArea, scale);
    std::string volume = VolumeText(poly.mVolume, IsOrientable(poly), scale);
    // Where faces cross or hide each other, a maker checking a print needs the solid it holds,
    // which is not what the faces count with their winding.
    const EnclosedSolidAnswer answer = AskEnclosedSolid(poly);
    // The enclosed solid is mentioned only when its volume really differs from the one counted by
    // winding: for a volume of 2 by more than 0.000002. A smaller difference is rounding, and the
    // plain figures stay.
    if (const EnclosedSolid& solid = answer.solid;
        solid.known && std::abs(solid.volume - poly.mVolume) > 1e-6 * std::abs(solid.volume))
    {
        // The right side is worked out before the assignment, so the earlier text, the area of all
        // faces, ends up inside the brackets.
        area = AreaText(solid.area, scale) + " outside, as printed (" + area + " all faces)";
        // The enclosed solid has a volume even if the surface is not orientable, so true is passed
        // for it. The bracket then holds the words for an undefined volume in place of a number.
        volume = VolumeText(solid.volume, true, scale) + " enclosed, as printed (" +
                 (IsOrientable(poly) ? volume + " counted by winding" : volume + " by winding") + ")";
    }
    else if (answer.pending)
    {
        // The rows are built again when the solid is found.
        area += " (outside being found)";
        volume += " (enclosed being found)";
    }
    AddInfoRow(tree, kInfoSurfaceArea, base, "Surface area: %s", area.c_str());
    AddInfoRow(tree, kInfoVolume, base, "Volume: %s", volume.c_str());
    if (IsInfoExpanded(kInfoBase))
        tree.Expand(base);
}

// Adds the section of the dual from the same model: faces and vertices change places, and the
// dual's own area, volume and radius are used.
void AddDualSection(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& root, const std::string& name)
{
    const double scale = Scale();
    const wxTreeItemId dual = AddInfoRow(tree, kInfoDual, root, "Dual: \"%s\"", name.c_str());
    if (poly.mLibraryEntry)
        AddNameRows(tree, kInfoOtherDualNames, kInfoOtherDualName, dual, SplitNames(poly.mLibraryEntry->mDualNames),
                    1);
    if (IsInfo4D(poly))
    {
        AddInfoKitRows4D(tree, dual, true);
        AddInfoCounts4D(tree, poly, dual, true);
        AddInfoRow(tree, kInfoDualRadius, dual, "Radius: %s", FormatMeasure(poly.GetRadius() * scale, 1).c_str());
        const std::string volume = InfoVolume4D(poly, true);
        // The text is empty as long as the 4D dual has not been built, and the row is then left
        // out.
        if (!volume.empty())
            AddInfoRow(tree, kInfoDualVolume, dual, "Volume: %s", volume.c_str());
        if (IsInfoExpanded(kInfoDual))
            tree.Expand(dual);
        return;
    }
    AddInfoKitRows(tree, poly, dual, true);
    // The dual's faces are the model's vertices, and its vertices the model's faces.
    AddCountRow(tree, poly, dual, kInfoDual, kInfoNumDualFaces, GetVertStellation(poly)->GetNumFaceTypes(),
                "%d face%s of %d type%s", poly.mVerts.mCount);
    // Each edge of the model has one edge of the dual, so both sections show the same number and
    // the same types.
    AddEdgeCountRow(tree, poly, dual, kInfoDual, kInfoNumDualEdges);
    AddCountRow(tree, poly, dual, kInfoDual, kInfoNumDualVerts, GetFaceStellation(poly)->GetNumFaceTypes(),
                "%d vert%s of %d type%s", poly.mFaces.mCount);
    if (poly.mTemplate)
    {
        // Reciprocated in the midsphere, the unit circumsphere becomes the dual's insphere.
        const double mid = poly.mTemplate->mMidRadius;
        // A cube of circumradius 1 has a midradius of about 0.8165, and its square, 0.6667, is the
        // inradius of the dual octahedron. At scale 3 the row shows 2.
        AddInfoRow(tree, kInfoDualInRadius, dual, "Inradius: %s", FormatMeasure(mid * mid * scale, 1).c_str());
        AddInfoRow(tree, kInfoDualMidRadius, dual, "Midradius: %s", FormatMeasure(mid * scale, 1).c_str());
    }
    // A dual with corners at infinity fits into no sphere, so there is no number to format.
    if (poly.mHasPointsAtInfinity)
        AddInfoRow(tree, kInfoDualRadius, dual, "Radius: Infinite");
    else
        AddInfoRow(tree, kInfoDualRadius, dual, "Radius: %s", FormatMeasure(poly.GetRadius() * scale, 1).c_str());
    AddInfoRow(tree, kInfoDualSurfaceArea, dual, "Surface area: %s", AreaText(poly.mDualSurfaceArea, scale).c_str());
    // Turning a surface into its dual does not change whether it is orientable, so the model's own
    // flag serves here too.
    AddInfoRow(tree, kInfoDualVolume, dual, "Volume: %s",
               VolumeText(poly.mDualVolume, IsOrientable(poly), scale).c_str());
    if (IsInfoExpanded(kInfoDual))
        tree.Expand(dual);
}

// Tells whether the dual face of this vertex reaches to infinity. Its corners are the duals of the
// model faces around the vertex, and a face through the centre has its dual point infinitely far
// away.
bool HasInfiniteCorner(const FaceVert* element)
{
    for (int i = 0; i < element->mNumSides; ++i)
        if (element->mNeighbours && element->mNeighbours[size_t(i)] &&
            (element->mNeighbours[size_t(i)]->mFlags & FaceVert::kHemi))
            return true;
    return false;
}

// Fills four lists from two sets of types: the model's faces serve the base faces and dual
// vertices, its vertices the base vertices and dual faces. Each row describes its type by the
// type's first element.
void FillFaceTypes(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& row, int listKey)
{
    const double scale = Scale();
    const bool dualSide = listKey == kInfoBaseVerts || listKey == kInfoDualFaces;
    Stellation* stellation = SideTypes(poly, dualSide);
    const int count = stellation->GetNumFaceTypes();
    for (int i = 0; i < count; ++i)
    {
        FaceType* type = stellation->GetFaceType(i);
        FaceVert* first = type ? type->mFirstFace : nullptr;
        // A type without elements gets no row, and the rows after it keep the numbers of their own
        // types.
        if (!first)
            continue;
        // The second type of a mirror pair only refers to the first. Type indices count from 0 and
        // rows from 1, so a pair at 2 and 3 gives "4: Reflection of face type 3".
        if (type->HasEarlierMirror())
        {
            const bool vertices = listKey == kInfoBaseVerts || listKey == kInfoDualVerts;
            AddInfoRow(tree, listKey, row, "%d: Reflection of %s type %d", i + 1, vertices ? "vertex" : "face",
                       type->mMirrorFace->mIndex + 1);
            continue;
        }
        // The area can carry a sign, and its size is what the row shows.
        const double area = std::fabs(first->GetArea()) * scale * scale;
        // The distance of the element's point from the centre. For a vertex of the model that is
        // the corner itself; for a face it is the corner of the dual that belongs to it.
        const double radius = Vec3Length(first->mPoint) * scale;
        switch (listKey)
        {
        case kInfoBaseFaces:
            // A row reads like "1: 12 x 5-gon, area ..., solid angle ...". Its leading number is
            // read back when the row is clicked, so it must stay first.
            AddInfoRow(tree, listKey, row, "%d: %d x %s, area %s, solid angle %s%s", i + 1, type->mCount,
                       PolygonName(first->mNumSides, first->mDensity).c_str(), FormatMeasure(area, 2).c_str(),
                       FormatSolidAngle(first->GetSolidAngle()).c_str(),
                       (first->mFlags & FaceVert::kHemi) ? ", Hemi-spherical (passes through centre)" : "");
            break;
        case kInfoBaseVerts:
            AddInfoRow(tree, listKey, row, "%d: %d x %d-valence, radius %s", i + 1, type->mCount, first->mNumSides,
                       FormatMeasure(radius, 1).c_str());
            break;
        case kInfoDualFaces:
        {
            // The order matters: a face that is itself infinite is named so before its corners are
            // looked at, and a solid angle is given only when neither case applies.
            const std::string where = (first->mFlags & FaceVert::kInf) ? std::string("infinite")
                                      : HasInfiniteCorner(first)       ? std::string("has infinite vertices")
                                                                 : "solid angle " + FormatSolidAngle(first->GetSolidAngle());
            AddInfoRow(tree, listKey, row, "%d: %d x %s, area %s, %s", i + 1, type->mCount,
                       PolygonName(first->mNumSides, first->mDensity).c_str(), FormatMeasure(area, 2).c_str(),
                       where.c_str());
            break;
        }
        case kInfoDualVerts:
        {
            char place[64];
            // A face through the centre has no finite dual corner, so there is no radius to give.
            if (first->mFlags & FaceVert::kHemi)
                std::snprintf(place, sizeof place, "infinite");
            else
                std::snprintf(place, sizeof place, "radius %s", FormatMeasure(radius, 1).c_str());
            AddInfoRow(tree, listKey, row, "%d: Valence %d, %d vert%s, %s", i + 1, first->mNumSides, type->mCount,
                       VertS(type->mCount), place);
            break;
        }
        default:
            break;
        }
    }
}

void FillEdgeTypes(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& row, int listKey)
{
    const double scale = Scale();
    // Both lists use the same types and counts; the side only decides which length is measured.
    const bool dual = listKey == kInfoDualEdges;
    for (int i = 0; i < poly.mNumEdgeTypes; ++i)
    {
        const EdgeType& type = poly.mEdgeTypes[size_t(i)];
        if (!type.mFirstEdge)
            continue;
        // The mirror image of an edge type directly follows it, so the row names the one before:
        // at i = 3 it reads "4: Reflection of edge type 3". The first type has none before it and
        // is always written out.
        if (i > 0 && (type.mFirstEdge->mFlags & Edge::kMirrorSecond))
            AddInfoRow(tree, listKey, row, "%d: Reflection of edge type %d", i + 1, i);
        else
            AddInfoRow(tree, listKey, row, "%d: %d x length %s", i + 1, type.mCount,
                       FormatMeasure(type.mFirstEdge->GetLength(dual) * scale, 1).c_str());
    }
}
}  // namespace

// Relies on each list key directly following the key of its count row, as AddCountRow does when it
// adds 1. New keys must keep these pairs together.
int InfoListCountKey(int listKey)
{
    return listKey - 1;
}

// Expects a count row without children, since rows are only appended. The list key decides which
// elements are listed, and a 4D model is handed on before the 3D types are touched.
void FillInfoTypeList(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& countRow, int listKey)
{
    ScopedWaitCursor wait;
    if (IsInfo4D(poly))
        FillInfoTypeList4D(tree, poly, countRow, listKey);
    else if (listKey == kInfoBaseEdges || listKey == kInfoDualEdges)
        FillEdgeTypes(tree, poly, countRow, listKey);
    else
        FillFaceTypes(tree, poly, countRow, listKey);
    // Opened after filling, and only if at least one type gave a row.
    if (tree.ItemHasChildren(countRow))
        tree.Expand(countRow);
}

void AddInfoRows(wxTreeCtrl& tree, Poly& poly)
{
    std::string name, dualName;
    // The names the shell answers come first. If it has none, the model's own are used, with an
    // empty text for a missing name.
    if (!GetShell().ViewModelNames(nullptr, name, dualName))
    {
        name = poly.GetBaseName() ? poly.GetBaseName() : "";
        dualName = poly.GetDualName() ? poly.GetDualName() : "";
    }
    // The sections follow each other in this order for the base, the dual and the stellation,
    // which the search by rising keys depends on.
    const wxTreeItemId root = tree.GetRootItem();
    AddBaseSection(tree, poly, root, name);
    AddDualSection(tree, poly, root, dualName);
    if (IsInfo4D(poly))
        AddInfoStellationRows4D(tree, poly);
    else
        AddInfoStellationRows(tree, poly);
}
