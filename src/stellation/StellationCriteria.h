#pragma once

class Poly;

// Changes of the global stellation criterion and option bits, with their effects on the two
// stellations of the model given (the current one; null: none).
void SetStellationCriteria(Poly* poly, int criterion);
// Quiet (file reading, undo) stores the bits only.
void SetStellationOptions(Poly* poly, int bits, bool quiet);
void ToggleStellationOption(Poly* poly, int bit);
// Both sides of the model prepare their stepping again.
void ResetStellationEnumerations(Poly* poly);
