/*
 * Builds small 4D polytopes by hand, so that tests can have linked elements without running the
 * real construction. Vertices, triangles and cells come first; a second pass then finds the newest
 * simplex by counting back from the polytope's totals and fills in the cross-references and edges.
 * The linked pair runs both passes on two polytopes before joining them as base and dual.
 */
#include "Polytope4DFixtures.h"


void AddSimplex(Polytope4D& p, double offset, uint32_t cellColor)
{
    const Vec4D corners[5] = {{1, 0, 0, offset}, {0, 1, 0, offset}, {0, 0, 1, offset}, {-1, -1, -1, offset},
                              {0, 0, 0, offset + 2}};
    Vert4D* verts[5];
    for (int i = 0; i < 5; ++i)
        verts[i] = p.NewVert(&corners[i]);
    // Only entries with i < j < k are filled; any other index order reads null.
    Face4D* faces[5][5][5] = {};
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            for (int k = j + 1; k < 5; ++k)
            {
                Face4D* f = p.NewFace(3);
                f->SetVert(0, verts[i]);
                f->SetVert(1, verts[j]);
                f->SetVert(2, verts[k]);
                faces[i][j][k] = f;
            }
    for (int m = 0; m < 5; ++m)
    {
        Cell4D* cell = p.NewCell(4);
        cell->mColor = cellColor;
        int slot = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j)
                for (int k = j + 1; k < 5; ++k)
                {
                    // A triangle bounds cell m when it does not use vertex m. For m = 0 that
                    // leaves 123, 124, 134 and 234, filling slots 0 to 3.
                    if (i != m && j != m && k != m)
                        cell->SetFace(slot++, faces[i][j][k]);
                }
    }
}

void AddSimplexLinks(Polytope4D& p)
{
    // Nothing may be added between the simplex and this call, or these offsets point at the wrong
    // elements. With two simplices present, 10 vertices give firstVert = 5.
    const int firstVert = p.mNumVerts - 5;
    const int firstFace = p.mNumFaces - 10;
    const int firstCell = p.mNumCells - 5;
    for (int i = 0; i < 5; ++i)
    {
        Vert4D* v = p.GetVert(firstVert + i);
        v->mCells.reset(new Cell4D*[4]);
        v->mEdges.reset(new Edge4D*[4]);
        // Each vertex lies in 6 of the 10 triangles, one for every pair of the other four
        // vertices.
        v->mFaces.reset(new Face4D*[6]);
        for (int m = 0; m < 5; ++m)
        {
            if (m != i)
                v->mCells[v->mNumCells++] = p.GetCell(firstCell + m);
        }
        for (int f = firstFace; f < firstFace + 10; ++f)
        {
            if (p.GetFace(f)->FindVert(v, -1) >= 0)
                v->mFaces[v->mNumFaces++] = p.GetFace(f);
        }
    }
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
        {
            Vert4D* a = p.GetVert(firstVert + i);
            Vert4D* b = p.GetVert(firstVert + j);
            Edge4D* edge = p.NewEdge(a, b);
            edge->mFaces.reset(new Face4D*[3]());
            edge->mCells.reset(new Cell4D*[3]());
            for (int f = firstFace; f < firstFace + 10; ++f)
            {
                Face4D* face = p.GetFace(f);
                for (int k = 0; k < 3; ++k)
                {
                    const Vert4D* from = face->mVerts[k];
                    const Vert4D* to = face->mVerts[(k + 1) % 3];
                    // A triangle may run along the edge either way: triangle 0, 1, 2 closes from 2
                    // back to 0, while the edge was made from 0 to 2.
                    if ((from == a && to == b) || (from == b && to == a))
                    {
                        face->mEdges[k] = edge;
                        edge->mFaces[edge->mNumFaces++] = face;
                    }
                }
            }
            // The three cells around the edge are those that keep both its ends.
            int slot = 0;
            for (int m = 0; m < 5; ++m)
            {
                if (m != i && m != j)
                    edge->mCells[slot++] = p.GetCell(firstCell + m);
            }
            a->mEdges[a->mNumEdges++] = edge;
            b->mEdges[b->mNumEdges++] = edge;
        }
}

void AddPart(Polytope4D& p, Cell4D* first, bool orientable)
{
    Part4D* part = new Part4D;
    part->mFirstCell = first;
    part->mNumVerts = 5;
    part->mNumFaces = 10;
    part->mNumEdges = 10;
    part->mNumCells = 5;
    part->mFlags = orientable ? 0 : Part4D::kNotOrientable;
    if (p.mLastPart)
        p.mLastPart->mNext = part;
    else
        p.mFirstPart = part;
    p.mLastPart = part;
}

LinkedPair MakeLinkedPair()
{
    LinkedPair pair;
    pair.base = std::make_unique<Polytope4D>();
    AddSimplex(*pair.base, 0.0, 0x0000FF);
    AddSimplexLinks(*pair.base);
    pair.dual = new Polytope4D;
    AddSimplex(*pair.dual, 0.0, 0x00FF00);
    AddSimplexLinks(*pair.dual);
    pair.base->mDual = pair.dual;
    // The raw back pointer stays valid when the pair is returned, because moving the unique_ptr
    // does not move the polytope.
    pair.dual->mDual = pair.base.get();
    pair.dual->mFlags |= Polytope4D::kIsDual;
    return pair;
}

int64_t FakeProgressClock()
{
    // The count is shared by all callers and never resets, so rely on differences between
    // readings, not on absolute values.
    static int64_t now = 0;
    return now += 700;
}
