#pragma once

#include "kernel/Vec4D.h"

#include <cstdint>
#include <functional>
#include <memory>

class Poly;
class Polytope4D;

// What the model's own members do with a 4D model's polytope. The members (genus, parts, colours,
// drawing, selection, copies) are called from everywhere without knowing whether the model is 4D,
// so the 4D branch is looked up here rather than at every call site. The polytope4d module sits
// above the model and installs these when it makes its first polytope: a Poly or SimplePoly holds
// one only after that, and every entry is called only while one is held.
struct Polytope4DCalls
{
    // ---- Poly ----
    // A polytope just taken: the model's flags, mid radius, colours and scale from it.
    void (*adopt)(Poly& poly, int keepFlags) = nullptr;
    // The panes turn to the polytope's own direction.
    void (*shown)(Poly& poly) = nullptr;
    void (*drawSide)(Poly& poly, bool dual, double scale) = nullptr;
    void (*clearSelection)() = nullptr;
    // The dual was shown or hidden: a selected cell follows.
    void (*followShownSide)(Poly& poly) = nullptr;
    const char* (*selectedKindWord)() = nullptr;
    uint32_t (*selectedEdgeColor)(Poly& poly) = nullptr;
    uint32_t (*selectedVertColor)(Poly& poly) = nullptr;
    int (*genus)(const Poly& poly) = nullptr;
    int (*numParts)(const Poly& poly) = nullptr;
    bool (*isCompound)(const Poly& poly) = nullptr;
    double (*dualScale)(Poly& poly) = nullptr;
    void (*invalidateSection)(Poly& poly) = nullptr;
    void (*setEdgeColors)(Poly& poly, int scheme) = nullptr;
    void (*replaceVertColor)(Poly& poly, uint32_t newColor, uint32_t oldColor) = nullptr;
    void (*replaceEdgeColor)(Poly& poly, uint32_t newColor, uint32_t oldColor) = nullptr;
    // Colours the polytope by its parts; returns how many there are.
    int (*colorByParts)(Poly& poly) = nullptr;
    // The schemes in force on the polytope (dual: on its dual, when that has been made).
    void (*setColors)(Poly& poly, bool dual) = nullptr;
    void (*forEachShownVert)(Poly& poly, const std::function<void(const Vec4D&)>& use) = nullptr;

    // ---- Polytopes a SimplePoly stands for ----
    // finish: as a model takes it, not as a stored copy.
    std::shared_ptr<Polytope4D> (*copy)(Polytope4D& polytope, bool finish) = nullptr;
    std::shared_ptr<Polytope4D> (*compound)(Polytope4D& a, Polytope4D& b) = nullptr;
    double (*scaleOf)(const Polytope4D& polytope) = nullptr;
    // Returns the polytope's scale and sets it to 1.
    double (*takeScale)(Polytope4D& polytope) = nullptr;
    void (*scale)(Polytope4D& polytope, double f) = nullptr;
    void (*counts)(const Polytope4D& polytope, int& cells, int& verts) = nullptr;
};

void SetPolytope4DCalls(const Polytope4DCalls& calls);
const Polytope4DCalls& GetPolytope4DCalls();
