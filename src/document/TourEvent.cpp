#include "document/TourEvent.h"

#include "document/PolyDoc.h"
#include "kernel/Messages.h"
#include "library/SceneFile.h"
#include "model/Poly.h"

bool TourEvent::Capture()
{
    CPolyDoc* doc = GetPolyDoc();
    Poly* poly = doc ? &doc->GetCurrentRecord()->mPoly : nullptr;
    // Written aside: a capture that fails leaves the event's scene as it was.
    MemBlock block;
    if (!poly || !WriteSceneToBuffer(doc->GetFilePath().c_str(), poly, 0, block))
    {
        ErrorMessage("Failed to capture tour event.");
        return false;
    }
    mBlock = std::move(block);
    if (!(mFlags & kUserNamed))
        mName = doc->GetTitle();
    mPathName = doc->GetPathName();
    mFilePath = doc->GetOwnFilePath();
    return true;
}

bool TourEvent::Load(const TransitionSettings* settings)
{
    CPolyDoc* doc = GetPolyDoc();
    return doc && doc->LoadTourEvent(*this, settings, -1.0, nullptr);
}

void TourEvent::SetName(const std::string& name, bool byUser)
{
    mName = name;
    if (byUser)
        mFlags |= kUserNamed;
}
