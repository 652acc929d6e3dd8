#pragma once

class UnitModelLink;

// The unit settings' questions about the current model (automatic colour pages, nets laid out again
// after a scale change), answered from the model the document shows. The program installs it at
// start; the answer is null-safe without a current model.
UnitModelLink& GetCurrentModelUnitLink();
