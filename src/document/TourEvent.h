#pragma once

#include "kernel/LinkNode.h"
#include "kernel/MemBlock.h"
#include "kernel/TransitionSettings.h"

#include <cstdint>
#include <string>

// One scene of the document's tour: a copy of the whole scene as the model-file writer keeps it, how
// long playback holds it, and the transition from it to the next event. The document owns the list
// (first, last and current event) and deletes its events.
class TourEvent : public LinkNode<TourEvent>
{
public:
    // Bits of the flags word.
    static constexpr uint32_t kMarked = 0x1;        // the tour list keeps its selection across a refresh
    static constexpr uint32_t kUserNamed = 0x2;     // capturing keeps the name
    static constexpr uint32_t kModelWas4D = 0x4;    // the model's 4D flag when the event was last shown
    static constexpr uint32_t kInheritLayout = 0x8;  // showing it keeps the panes as they are
    // Long enough for a class to look at a model and hear a sentence about it.
    static constexpr float kDefaultHoldTime = 10.0f;

    TourEvent() = default;

    // The scene shown now into the captured block; false, after telling the user, when it could not
    // be written (the block is then empty). A name not given by the user becomes the model's name.
    bool Capture();
    // Shows the event as the current scene; with settings, arriving with that transition (forced even
    // while transitions are off). False, with the scene shown before kept, when it cannot be read.
    bool Load(const TransitionSettings* settings);
    void SetName(const std::string& name, bool byUser);

    std::string mName;
    // The document's path name and own file path when the scene was captured.
    std::string mPathName;
    std::string mFilePath;
    uint32_t mFlags = 0;
    float mHoldTime = kDefaultHoldTime;  // seconds
    TransitionSettings mTransition;      // to the next event
    MemBlock mBlock;
};

// A digest of what a tour file keeps of the events from first on (names, paths, flags other than
// the list's marks, hold times, transitions and scenes): equal digests mean the same tour.
uint64_t TourFingerprint(const TourEvent* first);
