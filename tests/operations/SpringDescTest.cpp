/*
 * Checks how a polygon description string becomes nodes and polygons in the global spring network.
 * Each test passes a text to CreateFromDesc, then reads the parsed options from the SpringSystem
 * and walks the linked lists behind GetSpringNetwork. Refused texts must report one message and
 * leave those lists empty; accepted ones must give the expected flags, limits and indices. Because
 * the network is shared by the tests, it has to be empty again when each one ends.
 */
#include "kernel/ScriptedServices.h"
#include "model/SimplePoly.h"
#include "operations/SpringNetwork.h"
#include "operations/SpringSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace spring_desc_test
{
namespace
{
int CountNodes()
{
    int n = 0;
    for (SpringNode* node = GetSpringNetwork().mFirstNode; node; node = node->next)
        ++n;
    return n;
}

std::vector<SpringPolygon*> Polygons()
{
    std::vector<SpringPolygon*> list;
    for (SpringPolygon* p = GetSpringNetwork().mFirstPolygon; p; p = p->next)
        list.push_back(p);
    return list;
}
}  // namespace

TEST(SpringDescTest, RefusedTextsNameTheirFaultAndLeaveNoNetwork)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* message;
    };
    // The tail is longer than the 50 characters a message quotes: of its 80 sevens, the expected
    // text keeps the first 50.
    const std::string longTail(80, '7');
    const std::string longText = "(0 1 2) " + longTail;
    const std::string longMessage = "Expected '(', got '" + longTail.substr(0, 50) + "'";
    const Case cases[] = {
        {"digits after a space are no hop limit", "h 12 (0 1 2)", "Expected '(', got '12 (0 1 2)'"},
        {"empty parentheses", "(0 1 2) ()", "Expected digit after '(', got ')'"},
        {"a letter among the indices", "(0 1 x)", "Expected digit after '(', got 'x)'"},
        {"no closing parenthesis", "h L3 (0 1 2", "No closing ')' in '(0 1 2'"},
        {"a slash and a letter", "(0 1 2 3)/d (0 1 2)", "Expected digit after '/', got 'd (0 1 2)'"},
        {"what is shown is cut at 50 characters", longText.c_str(), longMessage.c_str()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps the message count at one instead of adding up over
        // the loop.
        ScopedScriptedServices scripted;
        SpringSystem system;
        EXPECT_FALSE(system.CreateFromDesc(c.text));
        // This must be an ASSERT, since the next lines dereference LastCall().
        ASSERT_EQ(scripted.services.CountCalls("MessageBox"), 1);
        EXPECT_EQ(scripted.services.LastCall()->caption, "Internal Error");
        EXPECT_EQ(scripted.services.LastCall()->text, c.message);
        // In "(0 1 2) ()" the first polygon is well formed, so a count of zero shows that a later
        // fault discards the whole text.
        EXPECT_EQ(CountNodes(), 0);
        EXPECT_EQ(GetSpringNetwork().mFirstPolygon, nullptr);
    }
}

TEST(SpringDescTest, OptionsLayersAndPolygonsAreRead)
{
    ScopedScriptedServices scripted;
    SpringSystem system;
    // A bare ~ gives the planarity limit 4. Lower-case t makes a polygon hidden, capital T hidden
    // and temporary, and each mark covers just the polygon after it.
    ASSERT_TRUE(system.CreateFromDesc("  h12 ~ L1 L+4/3 (1 2 3 4)/3 t (1 2 0) T(2 3 0)(3 4 0) / 2"));
    EXPECT_EQ(scripted.services.calls.size(), 0u);
    EXPECT_EQ(system.mFlags, SpringSystem::kAddHopSprings);
    EXPECT_EQ(system.mHopLimit, 12);
    EXPECT_EQ(system.mPlanarityLimit, 4);
    ASSERT_NE(system.mLayerText, nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::string(system.mLayerText).rfind("L1 L+4/3 (", 0), 0u);
    // The highest index is 4, and counting from 0 makes five nodes.
    EXPECT_EQ(system.mNumNodes, 5);
    EXPECT_EQ(system.mNumPolygons, 4);

    const std::vector<SpringPolygon*> polygons = Polygons();
    ASSERT_EQ(polygons.size(), 4u);
    EXPECT_EQ(polygons[0]->mNumSides, 4);
    EXPECT_EQ(polygons[0]->mDensity, 3);
    // A {4/3} square has the circumradius of the square: 1 / (2 sin(3 pi / 4)).
    EXPECT_NEAR(polygons[0]->mCircumradius, std::sqrt(0.5), 1e-15);
    EXPECT_EQ(polygons[0]->mNodes[0]->mIndex, 1);
    EXPECT_EQ(polygons[1]->mFlags, SpringPolygon::kHidden);
    EXPECT_EQ(polygons[2]->mFlags, SpringPolygon::kHidden | SpringPolygon::kTemporary);
    EXPECT_EQ(polygons[3]->mFlags, 0);
    EXPECT_EQ(polygons[3]->mDensity, 2);

    // Without options there is no planarity pass and the hop limit stays open.
    ASSERT_TRUE(system.CreateFromDesc("(0 1 2)"));
    EXPECT_EQ(system.mFlags, 0);
    EXPECT_EQ(system.mHopLimit, 9999);
    EXPECT_EQ(system.mPlanarityLimit, -1);
    // The same system is used again, so 9999 also shows that the earlier limit of 12 is not
    // carried over.
    ASSERT_TRUE(system.CreateFromDesc("H ~3 (0 1 2)"));
    EXPECT_EQ(system.mFlags, SpringSystem::kAddHopSprings);
    EXPECT_EQ(system.mHopLimit, 9999);
    EXPECT_EQ(system.mPlanarityLimit, 3);
    ResetSpringNetwork();
}

TEST(SpringDescTest, SkippedIndicesBecomeDeletedVertices)
{
    ScopedScriptedServices scripted;
    SpringSystem system;
    ASSERT_TRUE(system.CreateFromDesc("(0 2 4) (4 2 6) t(0 4 6)"));
    // Indices 0, 2, 4 and 6 are used, but the nodes run up to the highest index, so 1, 3 and 5
    // exist too.
    EXPECT_EQ(system.mNumNodes, 7);
    EXPECT_EQ(CountNodes(), 7);
    for (SpringNode* node = GetSpringNetwork().mFirstNode; node; node = node->next)
    {
        const bool used = node->mIndex % 2 == 0;
        EXPECT_EQ(node->mFlags, used ? SpringNode::kPolygonVertex : SpringNode::kUnused) << node->mIndex;
    }

    system.CreateSimplePoly();
    std::unique_ptr<SimplePoly> result = system.TakeResult();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->mNumVerts, 7);
    ASSERT_EQ(result->mNumFaces, 3);
    // Odd vertices stay in the model marked kTemp, which keeps vertex numbers equal to the indices
    // in the text.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ((result->mVerts[i].mFlags & SimpleElem::kTemp) != 0, i % 2 == 1) << i;
    EXPECT_FALSE(result->mFaces[0].mFlags & SimpleElem::kTemp);
    EXPECT_TRUE(result->mFaces[2].mFlags & SimpleElem::kTemp);  // the hidden polygon
    // The third corner of (4 2 6) is still vertex 6, not renumbered to close the gaps.
    EXPECT_EQ(SimpleVert::GetIndex(result->mFaces[1].GetVert(2)), 6);
    // Making the model resets the network.
    EXPECT_EQ(CountNodes(), 0);
}
}  // namespace spring_desc_test
