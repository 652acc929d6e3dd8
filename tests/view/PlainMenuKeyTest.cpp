// Keys shown in menus act as their items do.

#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "platform/CommandIds.h"
#include "platform/MenuKeys.h"
#include "polytope4d/Polytope4D.h"
#include "support/ModelUndoByCopy.h"
#include "view/PaneFixture.h"

#include <wx/menu.h>

namespace plain_menu_key_test
{
namespace
{
class PlainMenuKeyTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (!IsSkipped())
            InstallModelUndoByCopy();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        }
        PaneFixture::TearDown();
    }
};

// A key shown in a menu acts as the item does, whatever state the menu was last opened in: U makes
// the polychoron of the cube though the item was greyed when the menu last showed a 4D model.
TEST_F(PlainMenuKeyTest, TheUKeyMakesThePolychoronAsItsMenuItemDoes)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    wxMenuItem* item = mFrame->GetMenuBar()->FindItem(kCmdCreatePolychoron);
    ASSERT_NE(item, nullptr);
    item->Enable(false);
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'U';
    EXPECT_TRUE(RunPlainMenuAccelerator(*mFrame, key));
    mDocument->FinishAllTransitions();
    Poly* poly = GetCurrentPoly();
    ASSERT_NE(poly, nullptr);
    ASSERT_NE(poly->mPolytope, nullptr);
    // The polychoron with the cube as vertex figure is the 24-cell.
    EXPECT_EQ(poly->mPolytope->mNumVerts, 24);
    EXPECT_EQ(poly->mPolytope->mNumCells, 24);
}
}  // namespace
}  // namespace plain_menu_key_test
