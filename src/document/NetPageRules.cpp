#include "document/NetPageRules.h"

#include "document/ModelRecord.h"
#include "kernel/UnitSettings.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/ElemList.h"
#include "model/Poly.h"
#include "stellation/Stellation.h"

namespace
{
Stellation* ShownSide()
{
    Poly* poly = GetCurrentPoly();
    return poly ? GetShownStellation(*poly) : nullptr;
}

class CurrentModelUnitLink final : public UnitModelLink
{
public:
    bool HasCurrentModel() override { return GetCurrentPoly() != nullptr; }

    void RelayoutNets() override
    {
        Model3D* mesh = GetCurrentModel3D();
        if (!Model3D::HasNets(mesh))
            return;
        mesh->SetNetBBoxRadii();
        mesh->CopyNetLayouts();
        mesh->CreateTabs();
    }

    bool ShownSideIsKitBuildable() override
    {
        Poly* poly = GetCurrentPoly();
        return poly && IsStellationKitBuildable(*poly, poly->mShowDual);
    }

    bool IsConvex() override
    {
        const Poly* poly = GetCurrentPoly();
        return poly && (poly->mFlags & Poly::kConvex);
    }

    bool ShownSideIsOriginal() override { return Stellation::IsOriginal(ShownSide()); }

    bool ShownFacesAllSameColor() override
    {
        const Stellation* side = ShownSide();
        return !side || ElemList::AllSameColor(side->GetFaceList());
    }

    bool ShownFacesHaveImages() override
    {
        const Stellation* side = ShownSide();
        const ElemList* faces = side ? side->GetFaceList() : nullptr;
        return faces && faces->HasOtherImage(nullptr);
    }
};
}  // namespace

UnitModelLink& GetCurrentModelUnitLink()
{
    static CurrentModelUnitLink link;
    return link;
}
