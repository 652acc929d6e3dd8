#pragma once

class Poly;

// Poly > Try to Make Faces Regular: relaxes the current model (the caller passes it; null: none),
// from its own shape, towards regular faces with equal edges. On success the relaxed model replaces
// it as one undo step; otherwise "Could not make faces regular." and nothing changes. A relaxation
// that folds the model until separate corners meet, or lays neighbouring faces flat in one plane, is
// refused with its own message, also changing nothing. A 4D model is refused.
bool MakeFacesRegular(Poly* poly);

// Whether the command can run on the model.
bool CanMakeFacesRegular(const Poly* poly);
