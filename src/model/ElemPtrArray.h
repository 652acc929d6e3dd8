#pragma once

#include "model/SlotArray.h"

class SimpleElem;

// The element pointers of one SimplePoly record, owned or a stretch of the pool its SimplePoly holds.
using ElemPtrArray = SlotArray<SimpleElem*>;
