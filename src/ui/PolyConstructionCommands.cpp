#include "ui/PolyConstructionCommands.h"

#include "document/ModelRecord.h"
#include "model/Poly.h"
#include "operations/PolyMenuCommands.h"
#include "platform/CommandIds.h"

#include <wx/event.h>

void BindPolyConstructionCommands(wxEvtHandler* frame)
{
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { AddBaseAndDualToCurrentModel(GetCurrentPoly()); }, kCmdAddBaseAndDual);
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { AddMirrorImageToCurrentModel(GetCurrentPoly()); }, kCmdAddMirrorImage);
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(CanAddMirrorImage(GetCurrentPoly())); },
        kCmdAddMirrorImage);
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { RemoveCompoundPart(GetCurrentPoly(), false); }, kCmdDeleteCompoundPart);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { RemoveCompoundPart(GetCurrentPoly(), true); }, kCmdKeepCompoundPart);
    for (const int command : {kCmdDeleteCompoundPart, kCmdKeepCompoundPart})
        frame->Bind(
            wxEVT_UPDATE_UI,
            [](wxUpdateUIEvent& event) {
                const Poly* poly = GetCurrentPoly();
                event.Enable(poly && poly->IsCompound());
            },
            command);
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { CreateConvexHullOfCurrentModel(GetCurrentPoly()); }, kCmdCreateConvexHull);
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { CreateConvexCoreOfCurrentModel(GetCurrentPoly()); }, kCmdCreateConvexCore);
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { ProjectCurrentModelOntoSphere(GetCurrentPoly()); }, kCmdProjectOntoSphere);
    const struct
    {
        int command;
        ReciprocationCentre centre;
    } kCentreCommands[] = {
        {kCmdCentreAtVertexCentroid, ReciprocationCentre::VertexCentroid},
        {kCmdCentreAtEdgeCentroid, ReciprocationCentre::EdgeMidpointCentroid},
        {kCmdCentreAtCircumcentre, ReciprocationCentre::Circumcentre},
    };
    for (const auto& c : kCentreCommands)
    {
        const ReciprocationCentre centre = c.centre;
        frame->Bind(
            wxEVT_MENU, [centre](wxCommandEvent&) { MoveCentreOfCurrentModel(GetCurrentPoly(), centre); }, c.command);
    }
}
