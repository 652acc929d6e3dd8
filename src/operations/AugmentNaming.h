#pragma once

#include "operations/Augmenter.h"

#include <string>
#include <vector>

class Poly;

// The name of an augmented model as a person would write it: the augmentations counted
// ("Augmented", "Biaugmented", "Triaugmented" ...) over the ones the model's name already counts, and
// for two of them where they stand, when the positions tell ("Parabiaugmented" opposite each other,
// "Orthobiaugmented" on neighbouring faces, "Metabiaugmented" otherwise). base is the name of the side
// augmented (may be empty); copies are this augmentation's.
std::string AugmentedModelName(const Poly& poly, const std::string& base, const std::vector<Augmenter::Copy>& copies);

// An excavation's name, counted the same way ("Excavated", "Biexcavated" ... and past six "Excavated
// Cube (8 faces)"): digging in is no augmentation.
std::string ExcavatedModelName(const std::string& base, const std::vector<Augmenter::Copy>& copies);
