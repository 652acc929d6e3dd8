/*
 * Checks a stellation's nets by counting from two ends: one walk follows the nets' linked lists
 * and tallies each facelet by address, a second goes through the mesh's own facelet arrays and
 * looks every one up in that tally. Missing or doubled facelets show up in the comparison, and the
 * totals are then checked against each other. Both functions pick the vertex stellation for the
 * dual side and the face stellation otherwise.
 */
#include "NetCover.h"

#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/StellationMesh.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "stellation/Stellation.h"

#include <map>

bool NetsAskFirst(Poly& poly, bool dual)
{
    const Stellation* side = dual ? GetVertStellation(poly) : GetFaceStellation(poly);
    // No side means no question, and an original that uses the face mesh is exempt before its
    // complexity is looked at.
    return side && !(side->IsOriginal() && side->UsesFaceMesh()) &&
           Stellation::ComplexityNeedsQuestion(side->GetComplexity());
}

std::vector<std::string> NetCoverFaults(Poly& poly, bool dual)
{
    std::vector<std::string> faults;
    Stellation* side = dual ? GetVertStellation(poly) : GetFaceStellation(poly);
    // Made at once rather than left to the shell, as a big mesh's nets would be.
    Model3D* mesh = side ? GetStellationMesh(*side, false) : nullptr;
    // A missing side also ends here, so side can be dereferenced below.
    if (!mesh)
        return {"no mesh"};
    if (!MakeStellationNets(*side) || !Model3D::HasNets(mesh))
        return {"no nets"};

    // Each facelet once over the nets' lists, and in the net its own link names.
    std::map<const Face3D*, int> listed;
    int nets = 0;
    for (NetType* type = mesh->mNetTypes; type; type = type->mNext)
    {
        for (int n = 0; n < type->mNumNets; ++n)
        {
            Net& net = type->mNets[size_t(n)];
            // Empty nets are passed over and do not count towards the total.
            if (!net.mFirstFace)
                continue;
            ++nets;
            int guard = 0;
            // The guard ends a list that loops back on itself: with 6 facelets it stops after 7
            // entries, so some facelet is tallied twice and reported below.
            for (Face3D* f = net.mFirstFace; f && guard <= mesh->GetNumFaces(); f = f->mNextInNet, ++guard)
            {
                ++listed[f];
                if (f->mNet != &net)
                    faults.push_back("facelet " + std::to_string(Face3D::GetIndex(f)) + " listed in a net it does not name");
            }
        }
    }
    int facelets = 0;
    for (Face3DType* type = mesh->mFaceTypes; type; type = type->mNext)
    {
        for (int k = 0; k < type->mNumFaces; ++k)
        {
            const Face3D* f = &type->mFaces[size_t(k)];
            ++facelets;
            const auto it = listed.find(f);
            const int times = it == listed.end() ? 0 : it->second;
            if (times != 1)
                faults.push_back("facelet " + std::to_string(Face3D::GetIndex(f)) + " in " + std::to_string(times) +
                                 " nets");
        }
    }
    // The lookup above starts from the mesh, so it cannot see a listed facelet that is foreign to
    // it; with all 6 covered, one stray makes 7.
    if (int(listed.size()) > facelets)
        faults.push_back(std::to_string(listed.size()) + " facelets listed in nets, " + std::to_string(facelets) +
                         " in the mesh");
    if (nets < 1 || nets > facelets)
        faults.push_back(std::to_string(nets) + " nets for " + std::to_string(facelets) + " facelets");
    if ((poly.mFlags & Poly::kConvex) && Stellation::IsOriginal(side))
    {
        // On the dual side the model's vertices are the faces.
        int faces = 0;
        for (const FaceVert* f = dual ? poly.mVerts.mFirst : poly.mFaces.mFirst; f; f = f->mNext)
            ++faces;
        if (facelets != faces)
            faults.push_back(std::to_string(facelets) + " facelets for " + std::to_string(faces) + " faces");
    }
    return faults;
}
