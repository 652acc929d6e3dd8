/*
 * Builds 4D polytopes either by assembling them from a 3D model or by placing points and taking
 * their hull. The prism path measures the shown model and lays out vertices, faces, squares and
 * cells by number, so that the second copy of an element is found by adding the size of the first
 * copy. The wrapper then completes that bare structure and handles cancelling. The step prism
 * supplies points only and leaves the faces and cells to the convex hull.
 */
#include "polytope4d/Prisms4D.h"

#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "model/ElemList.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/Stellation.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Later steps look up earlier elements by number, so vertices must come before faces and faces
// before cells. A cube with 8 vertices, 6 faces and 12 edges gives 16 vertices, 12 + 12 = 24 faces
// and 2 + 6 = 8 cells.
std::unique_ptr<Polytope4D> Build4DPrism(Poly* poly, int axis)
{
    if (!poly || axis < 0 || axis > 3)
        return nullptr;
    ElemList* faceList = nullptr;
    ElemList* vertList = nullptr;
    poly->GetSideLists(poly->mShowDual, &faceList, &vertList);
    Stellation* stellation = GetShownStellation(*poly);
    const int numVerts = vertList->mCount;
    const int numFaces = faceList->mCount;
    if (numVerts == 0 || numFaces == 0)
        return nullptr;
    for (const FaceVert* v = vertList->mFirst; v; v = v->mNext)
    {
        // A vertex at infinity (the dual of a face through the centre) has no place to copy.
        if (v->mFlags & FaceVert::kHemi)
        {
            ErrorMessage("Can't make a 4D prism: vertex %d lies at infinity", FaceVert::GetNumber(v));
            return nullptr;
        }
    }
    // With half the length on each side the copies stand a full mean edge apart, so an edge of
    // exactly that length gets a true square and others get rectangles.
    double h = stellation->GetMeanEdgeLength() / 2.0;
    // A model not yet analysed has no mean edge length: measure its face sides, or the two copies
    // would coincide and every square collapse.
    if (!(h > kTol))
    {
        // An edge between two faces is met from both and counts twice in the sum and in the count,
        // which leaves the mean unchanged when every edge is shared that way.
        double sum = 0.0;
        int count = 0;
        for (const FaceVert* f = faceList->mFirst; f; f = f->mNext)
            for (int i = 0; i < f->mNumSides; ++i)
            {
                const FaceVert* a = f->mNeighbours[i];
                const FaceVert* b = f->mNeighbours[(i + 1) % f->mNumSides];
                if (!a || !b)
                    continue;
                Vec3D d;
                Vec3Sub(d, a->mPoint, b->mPoint);
                sum += Vec3Length(d);
                ++count;
            }
        h = count ? sum / count / 2.0 : 0.0;
    }
    // Writing the test as a negated comparison also turns away a NaN length, which a plain
    // less-than would let through.
    if (!(h > kTol))
    {
        ErrorMessage("Can't make a 4D prism: the model's edges have no length");
        return nullptr;
    }

    auto prism = std::make_unique<Polytope4D>();
    for (int copy = 0; copy < 2; ++copy)
    {
        for (const FaceVert* v = vertList->mFirst; v; v = v->mNext)
        {
            Vec4D pos;
            pos[axis] = copy == 0 ? h : -h;
            // The model's x, y and z go to the axes after the chosen one, wrapping past 3: for
            // axis 1 they land on 2, 3 and 0.
            for (int k = 0; k < 3; ++k)
                pos[(axis + 1 + k) % 4] = v->mPoint[k];
            prism->NewVert(&pos);
        }
    }
    // Relies on GetIndex counting from 0 in list order, the order in which the vertices were added
    // above.
    auto corner = [&](const FaceVert* f, int i, int copy) {
        return prism->GetVert(FaceVert::GetIndex(f->mNeighbours[i]) + copy * numVerts);
    };
    for (int copy = 0; copy < 2; ++copy)
    {
        for (const FaceVert* f = faceList->mFirst; f; f = f->mNext)
        {
            Face4D* face = prism->NewFace(f->mNumSides);
            for (int i = 0; i < f->mNumSides; ++i)
                face->SetVert(i, corner(f, i, copy));
        }
    }
    // One square per edge, made from the side of the face with the lower index; both faces at the
    // edge find it by their own side.
    auto squares = std::vector<std::vector<Face4D*>>(size_t(numFaces));
    // All rows are sized before any square is made, because making one also writes into the row of
    // a neighbour later in the list.
    for (const FaceVert* f = faceList->mFirst; f; f = f->mNext)
        squares[size_t(FaceVert::GetIndex(f))].resize(size_t(f->mNumSides), nullptr);
    for (const FaceVert* f = faceList->mFirst; f; f = f->mNext)
    {
        const int n = f->mNumSides;
        for (int i = 0; i < n; ++i)
        {
            // Goes in as the side number on f and is used afterwards as the number of the same
            // edge on g.
            int side = i;
            const FaceVert* g = FaceVert::GetAdjacentAndSide(f, side);
            if (g && FaceVert::GetIndex(g) < FaceVert::GetIndex(f))
                continue;
            // A face that meets itself passes the index test from both sides; its second side
            // finds the square already recorded here.
            if (squares[size_t(FaceVert::GetIndex(f))][size_t(i)])
                continue;
            Face4D* square = prism->NewFace(4);
            // The corners run round the square: along the new axis, along the edge, back, and
            // home. Swapping the last two would make it cross itself.
            square->SetVert(0, corner(f, i, 0));
            square->SetVert(1, corner(f, i, 1));
            square->SetVert(2, corner(f, (i + 1) % n, 1));
            square->SetVert(3, corner(f, (i + 1) % n, 0));
            squares[size_t(FaceVert::GetIndex(f))][size_t(i)] = square;
            if (g && side >= 0 && side < g->mNumSides)
                squares[size_t(FaceVert::GetIndex(g))][size_t(side)] = square;
        }
    }
    // For 6 faces, the first cell takes faces 0 to 5 and the second 6 to 11; the squares are
    // numbered after these.
    for (int copy = 0; copy < 2; ++copy)
    {
        Cell4D* cell = prism->NewCell(numFaces);
        for (int i = 0; i < numFaces; ++i)
            cell->SetFace(i, prism->GetFace(i + copy * numFaces));
    }
    for (const FaceVert* f = faceList->mFirst; f; f = f->mNext)
    {
        const int index = FaceVert::GetIndex(f);
        // The two extra places are the prism's ends, so a triangle gives a cell of 5 faces.
        // Squares start at place 2, in the order of the face's sides.
        Cell4D* cell = prism->NewCell(f->mNumSides + 2);
        cell->SetFace(0, prism->GetFace(index));
        cell->SetFace(1, prism->GetFace(index + numFaces));
        for (int i = 0; i < f->mNumSides; ++i)
            cell->SetFace(i + 2, squares[size_t(index)][size_t(i)]);
    }
    return prism;
}

std::unique_ptr<Polytope4D> Create4DPrism(Poly* poly, int axis)
{
    constexpr const char* kCaption = "Creating 4D prism";
    ProgressScope progress;
    std::unique_ptr<Polytope4D> prism = Build4DPrism(poly, axis);
    // Only cancelling discards the prism: a completion that returns false without the cancelled
    // flag still hands it back.
    if (prism && !prism->FinishPolytope(kCaption) && (prism->mFlags & Polytope4D::kCompletionCancelled))
        return nullptr;
    return prism;
}

// Both coordinate pairs have length 1, so every vertex lies at distance sqrt(2) from the centre.
// With step 1 the two angles agree and all the points fall in one plane.
std::unique_ptr<Polytope4D> CreateStepPrism(int n, int d, int step)
{
    (void)d;  // only convex polygons are offered
    if (n < 1)
        return nullptr;
    auto prism = std::make_unique<Polytope4D>();
    for (int i = 0; i < n; ++i)
    {
        const double a = 2.0 * kPi * i / n;
        // Reduce before multiplying: i * step overflows for large steps.
        const double b = 2.0 * kPi * double((int64_t(i) * step % n + n) % n) / n;
        const Vec4D p{std::cos(a), std::sin(a), std::cos(b), std::sin(b)};
        prism->NewVert(&p);
    }
    if (!prism->CreateConvexHull())
        return nullptr;
    prism->FinishPolytope();
    return prism;
}
