#include "document/TourEvent.h"

#include "document/PolyDoc.h"
#include "kernel/Messages.h"
#include "library/SceneFile.h"
#include "library/LibraryEntry.h"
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
    {
        // The model's own name says which event is which; the window's title leads with symbols.
        mName = poly->mBaseName;
        if (mName.empty() && poly->mLibraryEntry && poly->mLibraryEntry->mName)
            mName = poly->mLibraryEntry->mName;
        if (mName.empty())
            mName = doc->GetTitle();
    }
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

namespace
{
// FNV-1a, 64 bits.
void Digest(uint64_t& h, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
}

void DigestText(uint64_t& h, const std::string& text)
{
    const uint64_t size = text.size();
    Digest(h, &size, sizeof size);
    Digest(h, text.data(), text.size());
}
}  // namespace

uint64_t TourFingerprint(const TourEvent* first)
{
    uint64_t h = 14695981039346656037ull;
    for (const TourEvent* e = first; e; e = e->next)
    {
        DigestText(h, e->mName);
        DigestText(h, e->mPathName);
        DigestText(h, e->mFilePath);
        // The list's selection mark and the 4D note of the last showing are no part of the tour.
        const uint32_t flags = e->mFlags & ~(TourEvent::kMarked | TourEvent::kModelWas4D);
        Digest(h, &flags, sizeof flags);
        Digest(h, &e->mHoldTime, sizeof e->mHoldTime);
        const TransitionSettings& t = e->mTransition;
        Digest(h, &t.type, sizeof t.type);
        for (double v : {t.duration, t.shrinkSpin, t.sidewaysAngle, t.sidewaysSpin, t.orbitTilt, t.orbitCount,
                         t.orbitSpin, t.explosionSize, t.explodeSpin})
            Digest(h, &v, sizeof v);
        Digest(h, &e->mBlock.mSize, sizeof e->mBlock.mSize);
        if (e->mBlock.mData && e->mBlock.mSize > 0)
            Digest(h, e->mBlock.mData, size_t(e->mBlock.mSize));
    }
    return h;
}
