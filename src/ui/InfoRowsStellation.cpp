// The Model Info rows that cost a build: how the shown side stellates (its cells, layers and
// facial planes), what its paper nets take, and the kit parts of the base, the dual and the nets.
// The stellation and the nets are built only while their rows are expanded.

#include "polytope4d/PolyPolytope4D.h"
#include "ui/InfoBar.h"

#include "document/InfoItemKeys.h"
#include "kernel/KitPalette.h"
#include "kernel/KitPanelShape.h"
#include "kernel/RenderSettings.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/StellationMesh.h"
#include "model/FaceType.h"
#include "model/Poly.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationDiagram.h"

#include <cctype>

namespace
{
// ExpandInfoStellationRow recognises a placeholder by comparing this text, so the rows it is meant
// to find must be made with this constant.
constexpr const char* kRowPlaceholder = "Please wait...";

// Offsets of the kit rows from their "Geomag" row's key; the three sides keep the same pattern.
constexpr int kKitBalls = 1;
constexpr int kKitRods = 2;
// This offset serves two rows: the panel total, or the line saying the model can't be made. The
// two sit in opposite branches and do not appear together.
constexpr int kKitPanels = 3;
constexpr int kKitError = 4;
// Shared by every row of one panel shape and colour, so the key alone does not tell those rows
// apart.
constexpr int kKitPanelType = 5;

// Indexed by panel kind first, in the same order as the count tables, then 0 for singular and 1
// for plural.
const char* const kPanelNames[kNumKitPanelKinds][2] = {
    {"Triangle", "Triangles"}, {"Square", "Squares"}, {"Rhombus", "Rhombi"}, {"Pentagon", "Pentagons"}};

const char* SStellation(int n)
{
    return n == 1 ? "" : "s";
}

// A null pointer counts as blank, so callers may pass a reason that was not set. The cast is
// needed because isspace is undefined for negative char values.
bool IsBlank(const char* text)
{
    for (; text && *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

// Call this after the children have been added: a row that has none yet is skipped and would stay
// closed although the user had it open.
void ExpandIf(wxTreeCtrl& tree, const wxTreeItemId& row, int key)
{
    if (IsInfoExpanded(key) && tree.ItemHasChildren(row))
        tree.Expand(row);
}

// The kit rows of one side: no rods means the kit cannot build it.
void AddKitRows(wxTreeCtrl& tree, const wxTreeItemId& parent, int key, int balls, int rods,
                const int32_t (&panels)[kNumKitPanelKinds][kNumKitColors], const char* reason)
{
    const wxTreeItemId kit = AddInfoRow(tree, key, parent, "Geomag");
    if (rods <= 0)
    {
        AddInfoRow(tree, key + kKitPanels, kit, "Model can't be made with Geomag");
        // The reason goes through "%s" rather than serving as the format, so a percent sign in it
        // is printed as it is.
        if (!IsBlank(reason))
            AddInfoRow(tree, key + kKitError, kit, "%s", reason);
    }
    else
    {
        // The total is summed before any panel row is made, because the parent's label needs it
        // and the parent must exist before its children.
        int total = 0;
        for (const auto& row : panels)
            for (const int32_t count : row)
                total += count;
        AddInfoRow(tree, key + kKitBalls, kit, "%d Geomag ball%s required", balls, SStellation(balls));
        AddInfoRow(tree, key + kKitRods, kit, "%d Geomag rod%s required", rods, SStellation(rods));
        const wxTreeItemId panelRow =
            AddInfoRow(tree, key + kKitPanels, kit, "%d Geomag panel%s required", total, SStellation(total));
        // Only combinations that are used get a row. A count of 1 picks the singular shape name
        // and larger counts the plural.
        for (int shape = 0; shape < kNumKitPanelKinds; ++shape)
            for (int color = 0; color < kNumKitColors; ++color)
            {
                const int count = panels[shape][color];
                if (count > 0)
                    AddInfoRow(tree, key + kKitPanelType, panelRow, "%d %s %s required", count,
                               GetKitColorName(color), kPanelNames[shape][count == 1 ? 0 : 1]);
            }
        // The inner row is opened first and the kit row last, each once its own children are in
        // place.
        ExpandIf(tree, panelRow, key + kKitPanels);
    }
    ExpandIf(tree, kit, key);
}

// The cells could be built from this row: not declined or cancelled, and no build of them running.
bool CanBuildCells(const Stellation* stellation)
{
    // A side without face types has no planes to build cells from.
    return stellation->mSide.mFirstFaceType && !stellation->mBuildDeclined && !stellation->IsUnderConstruction();
}

// Expects a built stellation, which AddStellationSection checks first. Each group adds its parent,
// then the children, and only then restores the parent's open state.
void AddStellationStatistics(wxTreeCtrl& tree, Stellation& st, const wxTreeItemId& row)
{
    const bool connected = st.IsConnected();
    const bool accessible = st.HasNoInaccessibleCells();
    AddInfoRow(tree, kInfoConnected, row, "%sConnected, %sAccessible", connected ? "" : "Not ",
               accessible ? "" : "Not ");

    const int cells = st.GetNumCellsTotal();
    const int types = st.GetNumCellTypes();
    const wxTreeItemId cellRow =
        AddInfoRow(tree, kInfoNumCells, row, "%d cell%s of %d type%s", cells, SStellation(cells), types, SStellation(types));
    const int reflexible = st.GetNumReflexibleCellsTotal();
    const int reflexibleTypes = st.GetNumReflexibleCellTypes();
    AddInfoRow(tree, kInfoNumReflexibleCells, cellRow, "%d reflexible cell%s of %d type%s", reflexible,
               SStellation(reflexible), reflexibleTypes, SStellation(reflexibleTypes));
    // Chiral counts are what is left after the reflexible ones: 30 cells of 5 types with 18
    // reflexible of 3 types leave 12 chiral of 2 types. Both pairs must therefore count over the
    // same set of cells.
    const int chiral = cells - reflexible;
    const int chiralTypes = types - reflexibleTypes;
    AddInfoRow(tree, kInfoNumChiralCells, cellRow, "%d chiral cell%s of %d type%s", chiral, SStellation(chiral), chiralTypes,
               SStellation(chiralTypes));
    ExpandIf(tree, cellRow, kInfoNumCells);

    const int used = st.GetNumIncludedCellsTotal();
    const int usedTypes = st.GetNumIncludedCellTypes();
    AddInfoRow(tree, kInfoNumSelCells, row, "%d cell%s of %d type%s used in current stellation", used, SStellation(used),
               usedTypes, SStellation(usedTypes));

    const int layers = st.GetNumCellLayers();
    const wxTreeItemId layerRow = AddInfoRow(tree, kInfoNumLayers, row, "%d cell layer%s", layers, SStellation(layers));
    AddInfoRow(tree, kInfoMaxPerLayer, layerRow, "Maximum cell types per layer: %d", st.GetMaxCellTypesPerLayer());
    ExpandIf(tree, layerRow, kInfoNumLayers);

    const int planes = st.GetNumPlaneTypes();
    const wxTreeItemId planeRow =
        AddInfoRow(tree, kInfoNumFacePlanes, row, "%d facial plane type%s", planes, SStellation(planes));
    // The number advances for coplanar copies too, although they get no row. If the second of
    // three types is a copy, the rows read 1 and 3, so a number still gives the position in the
    // side's face type list.
    int n = 1;
    for (const FaceType* type = st.mSide.mFirstFaceType; type; type = type->mNextFaceType, ++n)
        if (!type->IsCoplanarCopy())
        {
            const int regions = GetStellationDiagram(type)->GetNumRegions();
            AddInfoRow(tree, kInfoNumRegions, planeRow, "%d: %d 2D region%s", n, regions, SStellation(regions));
        }
    ExpandIf(tree, planeRow, kInfoNumFacePlanes);
}

// Any build happens before the row is added, so the row reflects its outcome: cancelled,
// statistics or placeholder.
void AddStellationSection(wxTreeCtrl& tree, Poly& poly)
{
    Stellation& st = *GetShownStellation(poly);
    // A build already running elsewhere (its progress lets this rebuild run) is left alone, and
    // the row stays as the user left it.
    const bool building = st.IsUnderConstruction();
    // Building is costly, so it takes an open row, no cells yet and nothing that rules a build
    // out. A closed row shows the placeholder instead.
    if (!st.IsBuilt() && IsInfoExpanded(kInfoStellation) && CanBuildCells(&st))
        CreateStellation(poly, &st, kStellationBuilt);
    // A build that did not finish closes the row; left open, it could start the same build again
    // at the next rebuild. The flag was sampled before CreateStellation, so it tells only of a
    // build that was already running on entry.
    if (!st.IsBuilt() && !building)
        SetInfoExpanded(kInfoStellation, false);

    const wxTreeItemId row = AddInfoRow(tree, kInfoStellation, tree.GetRootItem(), "Stellation");
    if (st.mBuildDeclined)
        AddInfoRow(tree, kInfoConnected, row, "Stellation cancelled");
    else if (st.IsBuilt() && IsInfoExpanded(kInfoStellation))
        AddStellationStatistics(tree, st, row);
    else
        AddInfoRow(tree, kInfoConnected, row, kRowPlaceholder);
    // The state is read again here because the step above may have cleared it.
    if (IsInfoExpanded(kInfoStellation))
        tree.Expand(row);
}

// The nets' statistics; the mesh has its nets.
void AddNetRows(wxTreeCtrl& tree, Model3D& mesh, Stellation& st, const wxTreeItemId& row)
{
    if (IsKitStyle())
    {
        // The kit totals are read from the mesh's fields, so they have to be counted first.
        mesh.CountKitParts();
        AddKitRows(tree, row, kInfoNetsGeomag, mesh.mKitBalls, mesh.mKitRods, mesh.mKitPanels, st.mKitReason);
    }
    const int facelets = mesh.GetNumFaces();
    const int faceletTypes = mesh.GetNumFaceTypes();
    AddInfoRow(tree, kInfoNumFacelets, row, "%d facelet%s of %d type%s", facelets, SStellation(facelets), faceletTypes,
               SStellation(faceletTypes));

    int joined = 0;
    // One call yields both numbers: it returns the total and fills in the joined count by
    // reference.
    const int edgelets = mesh.GetNumEdges(joined);
    // A cube unfolded into one net has 12 edges, 5 joined and 7 unjoined. The totals below then
    // come to 12 + 7 = 19 to score or fold, 2 * 7 = 14 to cut and 7 to glue.
    const int unjoined = edgelets - joined;
    const wxTreeItemId edgeRow = AddInfoRow(tree, kInfoNumEdgelets, row, "%d edgelet%s", edgelets, SStellation(edgelets));
    AddInfoRow(tree, kInfoNumJoined, edgeRow, "%d joined edge%s (1 score/fold each)", joined, SStellation(joined));
    AddInfoRow(tree, kInfoNumUnjoined, edgeRow, "%d unjoined edge%s (2 score/cut/folds & 1 glue each)", unjoined,
               SStellation(unjoined));
    // A joined edge is one fold; an unjoined one is cut on both of its facelets, each side also
    // scored for its tab, and glued once.
    AddInfoRow(tree, kInfoNumToScore, edgeRow, "Total edges to score/fold: %d", edgelets + unjoined);
    AddInfoRow(tree, kInfoNumToCut, edgeRow, "Total edges to cut: %d", 2 * unjoined);
    AddInfoRow(tree, kInfoNumToGlue, edgeRow, "Total edges to glue: %d", unjoined);
    ExpandIf(tree, edgeRow, kInfoNumEdgelets);

    // Each type stands for mNumNets equal nets, so the number of nets is the sum over the types
    // and not the length of the list.
    int nets = 0;
    for (const NetType* type = mesh.mNetTypes; type; type = type->mNext)
        nets += type->mNumNets;
    const int netTypes = mesh.GetNumNetTypes();
    const wxTreeItemId netRow =
        AddInfoRow(tree, kInfoNumNets, row, "%d net%s of %d type%s", nets, SStellation(nets), netTypes, SStellation(netTypes));
    int n = 1;
    for (const NetType* type = mesh.mNetTypes; type; type = type->mNext, ++n)
    {
        // The facelet count is for a single net of the type, hence the "each" when the type has
        // more than one.
        const int faces = type->GetNumFaces();
        AddInfoRow(tree, kInfoFaceletsPerNet, netRow, "%d: %d net%s with %d facelet%s%s", n, type->mNumNets,
                   SStellation(type->mNumNets), faces, SStellation(faces), type->mNumNets > 1 ? " each" : "");
    }
    ExpandIf(tree, netRow, kInfoNumNets);
}

// The Stellation whose nets last failed to be made; its Nets row says so until they are made.
const Stellation* gNetsFailed = nullptr;

// Nets are made here only while their row is open, as with the stellation above, and the section
// then shows statistics, a cancelled note or the placeholder.
void AddNetsSection(wxTreeCtrl& tree, Poly& poly)
{
    Stellation& st = *GetShownStellation(poly);
    // Nets come only from a stellation that was not cancelled and is not being built.
    const bool usable = !st.mBuildDeclined && !st.IsUnderConstruction();
    // Peeking fetches the mesh without asking for nets. The result can be null, as it is for an
    // unusable stellation, and HasNets is called with that null further down.
    Model3D* mesh = usable ? st.PeekModel3D() : nullptr;
    if (usable && !Model3D::HasNets(mesh) && IsInfoExpanded(kInfoNets))
    {
        mesh = GetStellationMesh(st, true);
        // Only the address is remembered, for comparison; it is not followed. A later success
        // clears it, whichever stellation that success belongs to.
        gNetsFailed = Model3D::HasNets(mesh) ? nullptr : &st;
    }
    // Closing the row after a failure keeps the next rebuild from trying again unasked. An
    // unusable stellation keeps the state the user chose, as its nets were not attempted.
    if (!Model3D::HasNets(mesh) && usable)
        SetInfoExpanded(kInfoNets, false);

    const wxTreeItemId row = AddInfoRow(tree, kInfoNets, tree.GetRootItem(), "Nets");
    // A mesh with nets under a closed row falls through to the placeholder, so the row can still
    // be opened. The cancelled note needs nets to be absent, and either a declined build or a
    // failure noted for this same stellation.
    if (Model3D::HasNets(mesh) && IsInfoExpanded(kInfoNets))
        AddNetRows(tree, *mesh, st, row);
    else if (!Model3D::HasNets(mesh) && (st.mBuildDeclined || gNetsFailed == &st))
        AddInfoRow(tree, kInfoNumFacelets, row, "Net creation cancelled");
    else
        AddInfoRow(tree, kInfoNumFacelets, row, kRowPlaceholder);
    if (IsInfoExpanded(kInfoNets))
        tree.Expand(row);
}
}  // namespace

// Adds nothing unless the kit style is on. The side's parts are counted afresh before its totals
// are read, and the reason comes from the Poly, which holds one for each side.
void AddInfoKitRows(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& parent, bool dual)
{
    if (!IsKitStyle())
        return;
    Stellation& side = dual ? *GetVertStellation(poly) : *GetFaceStellation(poly);
    side.CountKitParts();
    AddKitRows(tree, parent, dual ? kInfoDualGeomag : kInfoBaseGeomag, side.mKitBalls, side.mKitRods,
               side.mKitPanelCounts, dual ? poly.mDualKitReason : poly.mKitReason);
}

// The stellation goes first: its section may build or be cancelled, and the nets section then
// reads that outcome from the same Stellation.
void AddInfoStellationRows(wxTreeCtrl& tree, Poly& poly)
{
    AddStellationSection(tree, poly);
    AddNetsSection(tree, poly);
}

// Zero rods steer AddKitRows into its branch for models that can't be made, which prints the
// reason. The empty table is there only to satisfy the parameter and is not read on that path.
void AddInfoKitRows4D(wxTreeCtrl& tree, const wxTreeItemId& parent, bool dual)
{
    if (!IsKitStyle())
        return;
    const int32_t none[kNumKitPanelKinds][kNumKitColors] = {};
    AddKitRows(tree, parent, dual ? kInfoDualGeomag : kInfoBaseGeomag, 0, 0, none,
               "A 4D polytope has no 3D shape to build.");
}

namespace
{
// The nets of cells of the shown polytope: its cells, the faces between them (a joined face is
// one a net unfolds across), and each net with its cells.
void AddNetRows4D(wxTreeCtrl& tree, const Polytope4D& p, const wxTreeItemId& row)
{
    int cellTypes = 0;
    for (const CellType4D* t = p.mFirstCellType; t; t = t->next)
        ++cellTypes;
    AddInfoRow(tree, kInfoNumFacelets, row, "%d cell%s of %d type%s", p.mNumCells, SStellation(p.mNumCells), cellTypes,
               SStellation(cellTypes));
    // Faces are counted by walking the list, so the total and the joined count come from the same
    // elements and their difference cannot be negative.
    int faces = 0, joined = 0;
    for (const Element4D* e = p.mFirstFace; e; e = e->next)
    {
        ++faces;
        if (e->mFlags & Polytope4D::kFaceGlued)
            ++joined;
    }
    const wxTreeItemId faceRow = AddInfoRow(tree, kInfoNumEdgelets, row, "%d face%s", faces, SStellation(faces));
    AddInfoRow(tree, kInfoNumJoined, faceRow, "%d joined face%s", joined, SStellation(joined));
    AddInfoRow(tree, kInfoNumUnjoined, faceRow, "%d unjoined face%s", faces - joined, SStellation(faces - joined));
    ExpandIf(tree, faceRow, kInfoNumEdgelets);

    const int nets = p.mNumNets;
    const wxTreeItemId netRow = AddInfoRow(tree, kInfoNumNets, row, "%d net%s", nets, SStellation(nets));
    // The stored indices are running ends, one for each net, so a net's size is its end less the
    // previous one: ends 5 and 8 give nets of 5 and 3 cells. The loop is also bounded by the
    // vector's size, in case it holds fewer entries than mNumNets.
    int start = 0;
    for (int k = 0; k < nets && size_t(k) < p.mNetEndIndices.size(); ++k)
    {
        const int cells = p.mNetEndIndices[size_t(k)] - start;
        start = p.mNetEndIndices[size_t(k)];
        AddInfoRow(tree, kInfoFaceletsPerNet, netRow, "%d: %d cell%s", k + 1, cells, SStellation(cells));
    }
    ExpandIf(tree, netRow, kInfoNumNets);
}
}  // namespace

// The 4D counterpart of AddInfoStellationRows. It keeps the same two top rows, but the stellation
// one holds only a fixed note.
void AddInfoStellationRows4D(wxTreeCtrl& tree, Poly& poly)
{
    const wxTreeItemId stellation = AddInfoRow(tree, kInfoStellation, tree.GetRootItem(), "Stellation");
    AddInfoRow(tree, kInfoConnected, stellation, "Not available for 4D polytopes");
    if (IsInfoExpanded(kInfoStellation))
        tree.Expand(stellation);

    // There may be no shown polytope, so each use below tests the pointer first.
    Polytope4D* shown = GetShownPolytope4D(poly);
    if (shown && !shown->HasNets() && IsInfoExpanded(kInfoNets))
        shown->CreateNets();
    // Asked again after CreateNets, since that attempt can leave the polytope without nets. The
    // row is then closed, so a failed attempt is not repeated at each rebuild.
    const bool hasNets = shown && shown->HasNets();
    if (!hasNets)
        SetInfoExpanded(kInfoNets, false);
    const wxTreeItemId row = AddInfoRow(tree, kInfoNets, tree.GetRootItem(), "Nets");
    // Nets that could still be made show the placeholder, which keeps the row expandable; without
    // a polytope or any cells it says that there are none.
    if (hasNets && IsInfoExpanded(kInfoNets))
        AddNetRows4D(tree, *shown, row);
    else if (shown && shown->mNumCells > 0)
        AddInfoRow(tree, kInfoNumFacelets, row, kRowPlaceholder);
    else
        AddInfoRow(tree, kInfoNumFacelets, row, "No nets");
    if (IsInfoExpanded(kInfoNets))
        tree.Expand(row);
}

// Handles the opening of the two top rows. It returns true when the key is one of them, even if
// nothing was done; changed reports separately whether a build was tried or a placeholder removed.
bool ExpandInfoStellationRow(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& row, int key, bool& changed)
{
    changed = false;
    if (key != kInfoStellation && key != kInfoNets)
        return false;
    Stellation& st = *GetShownStellation(poly);
    // A declined or running build is not started again; the row keeps the children it has.
    if (st.mBuildDeclined || st.IsUnderConstruction())
        return true;
    // Removes the placeholder of a row whose data already exists, as when the row was closed while
    // the data was made. It acts only if the placeholder is the sole direct child, so a row that
    // is already filled is left intact and reported as unchanged.
    auto takePlaceholder = [&tree, &row]() {
        if (tree.GetChildrenCount(row, false) != 1)
            return false;
        wxTreeItemIdValue cookie;
        const wxTreeItemId child = tree.GetFirstChild(row, cookie);
        if (!child.IsOk() || tree.GetItemText(child) != kRowPlaceholder)
            return false;
        tree.Delete(child);
        return true;
    };
    if (key == kInfoStellation)
    {
        if (!st.IsBuilt())
        {
            CreateStellation(poly, &st, kStellationBuilt);
            // A failed build closes the row but still sets changed below, since the attempt may
            // have altered what the row should say.
            if (!st.IsBuilt())
                SetInfoExpanded(kInfoStellation, false);
            changed = true;
        }
        else
            changed = takePlaceholder();
        return true;
    }
    // Follows the same steps as AddNetsSection, including the record in gNetsFailed, so a failure
    // here shows up as the cancelled note when that section is next added.
    if (!StellationHasNets(st))
    {
        const bool made = Model3D::HasNets(GetStellationMesh(st, true));
        gNetsFailed = made ? nullptr : &st;
        if (!made)
            SetInfoExpanded(kInfoNets, false);
        changed = true;
    }
    else
        changed = takePlaceholder();
    return true;
}
