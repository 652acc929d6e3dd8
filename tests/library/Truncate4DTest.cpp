#include "Library4D.h"
#include "Polytope4DFixtures.h"
#include "RegularPolytopes4D.h"

#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "model/SimplePoly.h"
#include "operations/PolyMorphs.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/PolyPolytope4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace truncate_4d_test
{
namespace
{
using Truncate4DTest = Polytope4DTestBase;

struct Counts
{
    const char* row;
    int v, e, f, c;
};

void ExpectCounts(const Polytope4D& p, const Counts& c)
{
    EXPECT_EQ(p.mNumVerts, c.v);
    EXPECT_EQ(p.mNumEdges, c.e);
    EXPECT_EQ(p.mNumFaces, c.f);
    EXPECT_EQ(p.mNumCells, c.c);
    EXPECT_EQ(p.mFlags & (Polytope4D::kNoCellsFormed | Polytope4D::kNotClosed | Polytope4D::kNotOrientable), 0u);
}

void ExpectEqualEdges(Polytope4D& p)
{
    p.CalcEdgeLengthRange();
    EXPECT_GT(p.mMinEdgeLength, kTol);
    EXPECT_NEAR(p.mMinEdgeLength, p.mMaxEdgeLength, 1e-9);
}

// Every vertex of a lies on a vertex of b and the counts agree.
void ExpectSameVertices(const Polytope4D& a, const Polytope4D& b, double tol)
{
    ASSERT_EQ(a.mNumVerts, b.mNumVerts);
    for (const Element4D* e = a.mFirstVert; e; e = e->next)
    {
        const Vec4D& v = Element4D::AsVert(const_cast<Element4D*>(e))->mPos;
        bool found = false;
        for (const Element4D* f = b.mFirstVert; f && !found; f = f->next)
        {
            const Vec4D& w = Element4D::AsVert(const_cast<Element4D*>(f))->mPos;
            found = std::fabs(v.x - w.x) < tol && std::fabs(v.y - w.y) < tol && std::fabs(v.z - w.z) < tol &&
                    std::fabs(v.w - w.w) < tol;
        }
        EXPECT_TRUE(found) << v.x << " " << v.y << " " << v.z << " " << v.w;
    }
}

int CountFaces(Polytope4D& p, int sides, int wraps)
{
    int count = 0;
    for (int i = 0; i < p.mNumFaces; ++i)
        if (p.GetFace(i)->mNumSides == sides && p.GetFace(i)->mNumWraps == wraps)
            ++count;
    return count;
}
}  // namespace

// Published counts of the rectified regular polytopes.
TEST_F(Truncate4DTest, RectifiedRegularPolytopes)
{
    ScopedScriptedServices scripted;
    const Counts kCases[] = {
        {"1-Pen", 10, 30, 30, 10},
        {"2-Tes", 32, 96, 88, 24},
        {"3-Hex", 24, 96, 96, 24},
        {"4-Ico", 96, 288, 240, 48},
    };
    for (const Counts& c : kCases)
    {
        SCOPED_TRACE(c.row);
        std::unique_ptr<Poly> poly = BuildLibraryRow(c.row);
        ASSERT_NE(poly, nullptr);
        std::unique_ptr<Polytope4D> r = Polytope4D::Rectify(poly->mPolytope.get());
        ASSERT_NE(r, nullptr);
        ExpectCounts(*r, c);
        ExpectEqualEdges(*r);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(Truncate4DTest, RectifyNeedsAnEdgeTangentSphere)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> step = CreateStepPrism(7, 1, 2);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(Polytope4D::Rectify(step.get()), nullptr);
    ASSERT_NE(scripted.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text,
              "Can't rectify: polytope does not have edge-tangency sphere");
    EXPECT_EQ(Polytope4D::Rectify(nullptr), nullptr);
}

std::unique_ptr<Polytope4D> Hull120Cell()
{
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& v : Verts120Cell())
        p->NewVert(&v);
    if (!p->CreateConvexHull() || !p->FinishPolytope())
        return nullptr;
    return p;
}

TEST_F(Truncate4DTest, UniformTruncationsWithoutAQuestion)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> pen = BuildLibraryRow("1-Pen");
    ASSERT_NE(pen, nullptr);
    std::unique_ptr<Polytope4D> hecatonicosachoron = Hull120Cell();
    ASSERT_NE(hecatonicosachoron, nullptr);
    const struct
    {
        Counts counts;
        Polytope4D* source;
        double ratio;
    } kCases[] = {
        {{"5-cell", 20, 40, 30, 10}, pen->mPolytope.get(), 1.0 / 3.0},
        {{"120-cell", 2400, 4800, 3120, 720}, hecatonicosachoron.get(), (5.0 - std::sqrt(5.0)) / 10.0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.counts.row);
        bool cancelled = true;
        EXPECT_NEAR(Polytope4D::GetUniformTruncationRatio(c.source, cancelled), c.ratio, 1e-12);
        EXPECT_FALSE(cancelled);
        std::unique_ptr<Polytope4D> t = Polytope4D::Truncate(c.source, kUnsetValue);
        ASSERT_NE(t, nullptr);
        ExpectCounts(*t, c.counts);
        ExpectEqualEdges(*t);
    }
    EXPECT_EQ(scripted.services.CountCalls("Question"), 0);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// The great grand stellated 120-cell's pentagrams wind twice: the retrograde form of the pentagram
// is the odd one, and the ratio is (5 + sqrt 5) / 10 with no question asked.
TEST_F(Truncate4DTest, PentagramFacesTakeTheOddDensity)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("16-Gogishi");
    ASSERT_NE(poly, nullptr);
    bool cancelled = true;
    EXPECT_NEAR(Polytope4D::GetUniformTruncationRatio(poly->mPolytope.get(), cancelled),
                (5.0 + std::sqrt(5.0)) / 10.0, 1e-12);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(scripted.services.CountCalls("Question"), 0);
}

TEST_F(Truncate4DTest, TesseractAsksForTheFormOfTruncation)
{
    std::unique_ptr<Poly> poly = BuildLibraryRow("2-Tes");
    ASSERT_NE(poly, nullptr);
    Polytope4D* tesseract = poly->mPolytope.get();
    const Counts truncated{"19-Tat", 64, 128, 88, 24};
    {
        ScopedScriptedServices scripted;
        scripted.services.PushAnswer(0);
        bool cancelled = true;
        EXPECT_NEAR(Polytope4D::GetUniformTruncationRatio(tesseract, cancelled), 1.0 - 1.0 / std::sqrt(2.0), 1e-12);
        EXPECT_FALSE(cancelled);
        const ScriptedServices::Call* question = scripted.services.LastCall("Question");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->caption, "Truncation choice");
        EXPECT_EQ(question->text.rfind("There are two forms of truncation available for this model.\nPlease choose one.", 0),
                  0u);
        EXPECT_NE(question->text.find("Quasitruncation (retrograde truncation)"), std::string::npos);
    }
    {
        ScopedScriptedServices scripted;
        scripted.services.PushAnswer(0);
        std::unique_ptr<Polytope4D> normal = Polytope4D::Truncate(tesseract, kUnsetValue);
        ASSERT_NE(normal, nullptr);
        ExpectCounts(*normal, truncated);
        ExpectEqualEdges(*normal);
        EXPECT_EQ(CountFaces(*normal, 8, 1), 24);
    }
    {
        ScopedScriptedServices scripted;
        scripted.services.PushAnswer(1);
        std::unique_ptr<Polytope4D> quasi = Polytope4D::Truncate(tesseract, kUnsetValue);
        ASSERT_NE(quasi, nullptr);
        ExpectCounts(*quasi, truncated);
        ExpectEqualEdges(*quasi);
        EXPECT_EQ(CountFaces(*quasi, 8, 3), 24);
    }
    {
        ScopedScriptedServices scripted;
        scripted.services.PushAnswer(2);
        EXPECT_EQ(Polytope4D::Truncate(tesseract, kUnsetValue), nullptr);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    }
    EXPECT_EQ(tesseract->mNumVerts, 16);
}

// Cut-down cells keep their source cells' colours, the new cells take the source vertices'.
TEST_F(Truncate4DTest, CellsTakeTheirSourcesColours)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("1-Pen");
    ASSERT_NE(poly, nullptr);
    Polytope4D* p = poly->mPolytope.get();
    for (int i = 0; i < 5; ++i)
    {
        p->GetCell(i)->mColor = 0x010000u * uint32_t(i + 1);
        p->GetVert(i)->mColor = 0x000001u * uint32_t(i + 1);
    }
    for (int truncate = 0; truncate < 2; ++truncate)
    {
        SCOPED_TRACE(truncate ? "truncate" : "rectify");
        std::unique_ptr<Polytope4D> r =
            truncate ? Polytope4D::Truncate(p, 1.0 / 3.0) : Polytope4D::Rectify(p);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->mNumCells, 10);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(r->GetCell(i)->mColor, 0x010000u * uint32_t(i + 1));
            EXPECT_EQ(r->GetCell(5 + i)->mColor, 0x000001u * uint32_t(i + 1));
        }
    }
}

TEST_F(Truncate4DTest, UniformExpansionsAreRuncinations)
{
    ScopedScriptedServices scripted;
    const Counts kCases[] = {
        {"1-Pen", 20, 60, 70, 30},
        {"2-Tes", 64, 192, 208, 80},
    };
    for (const Counts& c : kCases)
    {
        SCOPED_TRACE(c.row);
        std::unique_ptr<Poly> poly = BuildLibraryRow(c.row);
        ASSERT_NE(poly, nullptr);
        std::unique_ptr<Polytope4D> x = Polytope4D::Expand(poly->mPolytope.get(), kUnsetValue);
        ASSERT_NE(x, nullptr);
        ExpectCounts(*x, c);
        ExpectEqualEdges(*x);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(Truncate4DTest, ExpansionEndsAreACopyAndTheDual)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("2-Tes");
    ASSERT_NE(poly, nullptr);
    std::unique_ptr<Polytope4D> copy = Polytope4D::Expand(poly->mPolytope.get(), 0.0);
    ASSERT_NE(copy, nullptr);
    ExpectCounts(*copy, {"copy", 16, 32, 24, 8});
    std::unique_ptr<Polytope4D> dual = Polytope4D::Expand(poly->mPolytope.get(), 1.0);
    ASSERT_NE(dual, nullptr);
    ExpectCounts(*dual, {"dual", 8, 24, 32, 16});

    std::unique_ptr<Polytope4D> prism = BuildPrismOfRow("Octahemioctahedron");
    ASSERT_NE(prism, nullptr);
    ASSERT_TRUE(prism->mFlags & Polytope4D::kNoFiniteDual);
    scripted.services.Clear();
    EXPECT_EQ(Polytope4D::Expand(prism.get(), kUnsetValue), nullptr);
    ASSERT_NE(scripted.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text, "Can't expand: dual would be infinite");
    EXPECT_EQ(Polytope4D::Expand(nullptr, kUnsetValue), nullptr);
}

// On the 5-cell every face prism lies between two cells and three vertices: with red cells and
// blue vertices its colour is two thirds red and one third blue, brightened to a full red.
TEST_F(Truncate4DTest, ExpansionBlendsColours)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("1-Pen");
    ASSERT_NE(poly, nullptr);
    Polytope4D* p = poly->mPolytope.get();
    for (int i = 0; i < 5; ++i)
    {
        p->GetCell(i)->mColor = 0x0000FFu;
        p->GetVert(i)->mColor = 0xFF0000u;
    }
    std::unique_ptr<Polytope4D> x = Polytope4D::Expand(p, kUnsetValue);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->mNumCells, 30);
    EXPECT_EQ(x->GetCell(0)->mColor, 0x0000FFu);  // moved cell
    EXPECT_EQ(x->GetCell(5)->mColor, 0xFF0000u);  // vertex cell
    // Face prism: red 2/3 / (2/3) = 1, blue (1/3) / (2/3) = 1/2.
    const uint32_t facePrism = x->GetCell(10)->mColor;
    EXPECT_EQ(facePrism & 0xFF, 0xFFu);
    EXPECT_NEAR(double((facePrism >> 16) & 0xFF), 127.5, 1.0);
    EXPECT_EQ((facePrism >> 8) & 0xFF, 0u);
    // Edge prism: the ends weigh two thirds, so blue is full and red a half.
    const uint32_t edgePrism = x->GetCell(20)->mColor;
    EXPECT_EQ((edgePrism >> 16) & 0xFF, 0xFFu);
    EXPECT_NEAR(double(edgePrism & 0xFF), 127.5, 1.0);
}

// The tesseract's expansion morph: at 0 the tesseract itself, at 1 the 16-cell (eight poles of the
// cells at r^2 / inradius, the inradius half the edge, in four mutually orthogonal antipodal pairs),
// and at the ratio of the edge to the edge plus the dual's edge the runcinated tesseract, whose
// circumradius is sqrt(6 + 2 sqrt 2) / 2 times its edge.
TEST_F(Truncate4DTest, TesseractMorphRunsThroughTheRuncinationToThe16Cell)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("2-Tes");
    ASSERT_NE(poly, nullptr);
    Polytope4D* tesseract = poly->mPolytope.get();
    tesseract->CalcEdgeLengthRange();
    const double edge = tesseract->mMinEdgeLength;
    const double r = tesseract->mMidRadius;
    const double pole = r * r / (edge / 2.0);

    Polytope4D* start = GetMorph(*poly, 0.0);
    ASSERT_NE(start, nullptr);
    ExpectCounts(*start, {"t = 0", 16, 32, 24, 8});
    ExpectSameVertices(*start, *tesseract, 1e-12);

    Polytope4D* end = GetMorph(*poly, 1.0);
    ASSERT_NE(end, nullptr);
    ExpectCounts(*end, {"t = 1", 8, 24, 32, 16});
    for (int i = 0; i < 8; ++i)
    {
        const Vec4D& v = end->GetVert(i)->mPos;
        EXPECT_NEAR(Vec4Length(v), pole, 1e-9);
        int orthogonal = 0, opposite = 0;
        for (int j = 0; j < 8; ++j)
        {
            const double d = Vec4Dot(v, end->GetVert(j)->mPos);
            orthogonal += std::fabs(d) < 1e-9;
            opposite += std::fabs(d + pole * pole) < 1e-9;
        }
        EXPECT_EQ(orthogonal, 6);
        EXPECT_EQ(opposite, 1);
    }
    ASSERT_NE(tesseract->GetDual(), nullptr);
    ExpectSameVertices(*end, *tesseract->GetDual(), 1e-9);

    Polytope4D* half = GetMorph(*poly, 0.5);
    ASSERT_NE(half, nullptr);
    ExpectCounts(*half, {"t = 0.5", 64, 192, 208, 80});

    const double uniform = edge / (edge + pole * std::sqrt(2.0));
    Polytope4D* runcinated = GetMorph(*poly, uniform);
    ASSERT_NE(runcinated, nullptr);
    ExpectCounts(*runcinated, {"uniform", 64, 192, 208, 80});
    ExpectEqualEdges(*runcinated);
    const double expected = runcinated->mMinEdgeLength * std::sqrt(6.0 + 2.0 * std::sqrt(2.0)) / 2.0;
    for (int i = 0; i < runcinated->mNumVerts; ++i)
        EXPECT_NEAR(Vec4Length(runcinated->GetVert(i)->mPos), expected, 1e-9);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// The dual of a self-dual polytope is the polytope again, turned, with edges of the same length:
// half way is the uniform runcination, with the published counts.
TEST_F(Truncate4DTest, SelfDualMorphsAreUniformHalfWay)
{
    ScopedScriptedServices scripted;
    const Counts kCases[] = {
        {"1-Pen", 20, 60, 70, 30},
        {"4-Ico", 144, 576, 672, 240},
    };
    for (const Counts& c : kCases)
    {
        SCOPED_TRACE(c.row);
        std::unique_ptr<Poly> poly = BuildLibraryRow(c.row);
        ASSERT_NE(poly, nullptr);
        Polytope4D* morph = GetMorph(*poly, 0.5);
        ASSERT_NE(morph, nullptr);
        ExpectCounts(*morph, c);
        ExpectEqualEdges(*morph);
        // The dual of the morph: the counts turned round.
        Polytope4D* dual = GetMorphDual(*poly, 0.5);
        ASSERT_NE(dual, nullptr);
        ExpectCounts(*dual, {c.row, c.c, c.f, c.e, c.v});
    }
}

// The dual of the morph runs the other way: at 0 the polytope again (the dual of its dual), at 1
// its dual.
TEST_F(Truncate4DTest, DualMorphRunsFromThePolytopeToItsDual)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("2-Tes");
    ASSERT_NE(poly, nullptr);
    Polytope4D* start = GetMorphDual(*poly, 0.0);
    ASSERT_NE(start, nullptr);
    ExpectCounts(*start, {"t = 0", 16, 32, 24, 8});
    ExpectSameVertices(*start, *poly->mPolytope, 1e-9);
    Polytope4D* end = GetMorphDual(*poly, 1.0);
    ASSERT_NE(end, nullptr);
    ExpectCounts(*end, {"t = 1", 8, 24, 32, 16});
    ExpectSameVertices(*end, *poly->mPolytope->GetDual(), 1e-9);
    Polytope4D* half = GetMorphDual(*poly, 0.5);
    ASSERT_NE(half, nullptr);
    ExpectCounts(*half, {"t = 0.5", 80, 208, 192, 64});
}

// A morph is kept for its t: asked again it is the same polytope, asked for another t it is built
// anew, and the first t then builds it anew too.
TEST_F(Truncate4DTest, MorphsAreKeptUntilAnotherRatioIsAsked)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("1-Pen");
    ASSERT_NE(poly, nullptr);
    using Getter = Polytope4D* (*)(Poly&, double);
    for (Getter get : {static_cast<Getter>(&GetMorph), static_cast<Getter>(&GetMorphDual)})
    {
        Polytope4D* first = get(*poly, 0.3);
        ASSERT_NE(first, nullptr);
        first->GetVert(0)->mColor = 0x123456u;
        EXPECT_EQ(get(*poly, 0.3)->GetVert(0)->mColor, 0x123456u);
        Polytope4D* other = get(*poly, std::nextafter(0.3, 1.0));
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other->GetVert(0)->mColor, 0x123456u);
        EXPECT_NE(get(*poly, 0.3)->GetVert(0)->mColor, 0x123456u);
    }
}

// A pane's frame does not build the morph of a big polytope: it asks for it and gets null, and the
// build runs after the frame under the progress window. A morph built is kept for the next frame; a
// cancelled one is not asked for again at its ratio, and another ratio asks afresh.
TEST_F(Truncate4DTest, BigMorphsAreBuiltAfterTheFrameUnderTheProgressWindow)
{
    ScopedScriptedServices scripted;
    RecordingShell shell;
    ScopedShell installed(&shell);
    std::shared_ptr<Polytope4D> source = BuildExpanded16Cell(2);
    ASSERT_NE(source, nullptr);
    const Polytope4D& p = *source;
    // Expanding gives a cell per cell, vertex, face and edge; the dual a vertex per cell.
    const int elements = p.mNumVerts + p.mNumEdges + p.mNumFaces + p.mNumCells;
    ASSERT_EQ(elements, 4160);
    Poly poly;
    poly.SetPolytope4D(source, Poly::kKeepColors | Poly::kKeepScale);
    const ProgressClock previous = SetProgressClock(&FakeProgressClock);
    using Getter = Polytope4D* (*)(Poly&, double);
    int asked = 0;
    for (const bool dual : {false, true})
        for (const bool cancel : {false, true})
        {
            SCOPED_TRACE(std::string(dual ? "dual" : "expansion") + (cancel ? ", cancelled" : ""));
            const Getter get = dual ? &GetMorphDual : &GetMorph;
            const double t = cancel ? 0.25 : 0.5;
            const std::shared_ptr<Polytope4D>& kept = dual ? poly.mDualMorphPolytope : poly.mMorphPolytope;
            {
                PaneFrameScope frame;
                EXPECT_EQ(get(poly, t), nullptr);
            }
            EXPECT_EQ(shell.Count("RequestDerivedBuild"), ++asked);
            EXPECT_EQ(dual ? poly.mDualMorphAsked : poly.mMorphAsked, t);
            // The morph of the ratio before is kept while the frame waits.
            EXPECT_EQ(kept != nullptr, cancel);

            scripted.services.cancelAtCaption = cancel ? "Making the morph" : "";
            const int opened = scripted.services.progressOpened;
            EXPECT_TRUE(BuildAskedFor4D(poly));
            EXPECT_FALSE(InProgress());
            EXPECT_GT(scripted.services.progressOpened, opened);
            if (cancel)
            {
                EXPECT_EQ(kept, nullptr);
            }
            else
            {
                ASSERT_NE(kept, nullptr);
                EXPECT_EQ(dual ? kept->mNumVerts : kept->mNumCells, elements);
                EXPECT_EQ(kept->mNumVerts - kept->mNumEdges + kept->mNumFaces - kept->mNumCells, 0);
            }
            {
                PaneFrameScope frame;
                EXPECT_EQ(get(poly, t), kept.get());
            }
            EXPECT_EQ(shell.Count("RequestDerivedBuild"), asked);
            EXPECT_FALSE(BuildAskedFor4D(poly));
        }
    SetProgressClock(previous);
    // A ratio asked for outside a frame is built there and then.
    scripted.services.cancelAtCaption.clear();
    ASSERT_NE(GetMorphDual(poly, 0.75), nullptr);
    EXPECT_EQ(poly.mDualMorphPolytope->mNumVerts, elements);
    EXPECT_EQ(shell.Count("RequestDerivedBuild"), asked);
}

// The compound holds both at their sizing scales: both whole at 0.5, the dual at half its size at
// 0.25, the polytope at half its size at 0.75, and the polytope alone at 0.
TEST_F(Truncate4DTest, MorphCompoundHoldsBothAtTheirScales)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("2-Tes");
    ASSERT_NE(poly, nullptr);
    Polytope4D* tesseract = poly->mPolytope.get();
    tesseract->CalcEdgeLengthRange();
    // The tesseract's circumradius is its edge; its dual's vertices are the cells' poles.
    const double radius = tesseract->mMinEdgeLength;
    const double pole = tesseract->mMidRadius * tesseract->mMidRadius / (radius / 2.0);
    struct Case
    {
        double t, base, dual;
    };
    const Case kCases[] = {{0.5, 1.0, 1.0}, {0.25, 1.0, 0.5}, {0.75, 0.5, 1.0}};
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.t);
        std::unique_ptr<Polytope4D> both = GetMorphCompound(*poly, k.t);
        ASSERT_NE(both, nullptr);
        ExpectCounts(*both, {"compound", 24, 56, 56, 24});
        EXPECT_EQ(both->GetNumParts(), 2);
        EXPECT_DOUBLE_EQ(both->mScale, 1.0);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(Vec4Length(both->GetVert(i)->mPos), k.base * radius, 1e-9);
        for (int i = 16; i < 24; ++i)
            EXPECT_NEAR(Vec4Length(both->GetVert(i)->mPos), k.dual * pole, 1e-9);
    }
    // The scales are given back.
    EXPECT_DOUBLE_EQ(tesseract->mScale, 1.0);
    EXPECT_DOUBLE_EQ(tesseract->GetDual()->mScale, 1.0);
    std::unique_ptr<Polytope4D> alone = GetMorphCompound(*poly, 0.0);
    ASSERT_NE(alone, nullptr);
    ExpectCounts(*alone, {"t = 0", 16, 32, 24, 8});
}

// The converters: the end points are the model and its dual by their own names, between them the
// morph polytope named by its ratio; the kinds without a 4D form and a polytope without a finite
// dual refuse with a message.
TEST_F(Truncate4DTest, MorphConvertersKeepThePolytope)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("2-Tes");
    ASSERT_NE(poly, nullptr);
    const uint32_t keep = Poly::kConvertKeepPolytope;
    struct Case
    {
        const char* name;
        std::unique_ptr<SimplePoly> model;
        Counts counts;
    };
    Case kCases[] = {
        {"expansion 50", CreateExpansionMorph(*poly, 0.5, keep), {"Dual Morph 50.0%", 64, 192, 208, 80}},
        {"sizing 50", CreateSizingMorph(*poly, 0.5, keep), {"Dual Morph 50.0%", 24, 56, 56, 24}},
        {"quads 25", CreateTiltingQuadsMorph(*poly, 0.25, keep), {"Dual Morph 25.0%", 80, 208, 192, 64}},
        {"expansion 0", CreateExpansionMorph(*poly, 0.0, keep), {poly->GetBaseName(), 16, 32, 24, 8}},
        {"quads 1", CreateTiltingQuadsMorph(*poly, 1.0, keep), {nullptr, 8, 24, 32, 16}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.model, nullptr);
        ASSERT_NE(c.model->mPolytope4D, nullptr);
        ExpectCounts(*c.model->mPolytope4D, c.counts);
        if (c.counts.row)
        {
            EXPECT_EQ(c.model->mName, c.counts.row);
        }
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);

    EXPECT_EQ(CreateTruncationMorph(*poly, 0.5, keep), nullptr);
    ASSERT_NE(scripted.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text, "This morph is not available for 4D polytopes.");

    Poly prism;
    prism.SetPolytope4D(BuildPrismOfRow("Octahemioctahedron"), 0);
    ASSERT_NE(prism.mPolytope, nullptr);
    ASSERT_TRUE(prism.mPolytope->mFlags & Polytope4D::kNoFiniteDual);
    scripted.services.Clear();
    EXPECT_EQ(CreateExpansionMorph(prism, 0.5, keep), nullptr);
    ASSERT_NE(scripted.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text, "Can't expand: dual would be infinite");
    // The panes ask on every frame, and are told nothing.
    scripted.services.Clear();
    EXPECT_EQ(GetMorph(prism, 0.5), nullptr);
    EXPECT_EQ(GetMorphDual(prism, 0.5), nullptr);
    EXPECT_EQ(GetMorphCompound(prism, 0.5), nullptr);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}
// The new elements are numbered in blocks per source element; the source's own numbering of its
// vertices, edges, faces and cells survives every construction.
TEST_F(Truncate4DTest, SourceIndicesSurviveTheConstructions)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("1-Pen");
    ASSERT_NE(poly, nullptr);
    Polytope4D* p = poly->mPolytope.get();
    const std::function<std::unique_ptr<Polytope4D>()> kMakers[] = {
        [&] { return Polytope4D::Rectify(p); },
        [&] { return Polytope4D::Truncate(p, 1.0 / 3.0); },
        [&] { return Polytope4D::Expand(p, 0.4); },
        [&] { return Polytope4D::CreateDual(p, p->mMidRadius); },
    };
    for (const auto& make : kMakers)
    {
        ASSERT_NE(make(), nullptr);
        int i = 0;
        for (Element4D* e = p->mFirstVert; e; e = e->next, ++i)
            EXPECT_EQ(Vert4D::GetIndex(Element4D::AsVert(e)), i);
        i = 0;
        for (Element4D* e = p->mFirstEdge; e; e = e->next, ++i)
            EXPECT_EQ(Edge4D::GetIndex(static_cast<Edge4D*>(e)), i);
        i = 0;
        for (Element4D* e = p->mFirstFace; e; e = e->next, ++i)
            EXPECT_EQ(Face4D::GetIndex(static_cast<Face4D*>(e)), i);
        i = 0;
        for (Element4D* e = p->mFirstCell; e; e = e->next, ++i)
            EXPECT_EQ(Cell4D::GetIndex(Element4D::AsCell(e)), i);
    }
}
}  // namespace truncate_4d_test
