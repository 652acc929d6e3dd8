#pragma once

#include "kernel/ColorRGB.h"

#include <memory>
#include <string>

class Edge;
class FaceVert;
class Poly;

// An element's text, one pointer in the record: few elements carry one, and a string took 32
// bytes of every face, vertex and edge record of a big model.
class ElementText
{
public:
    bool empty() const { return !mText; }
    const char* c_str() const { return mText ? mText->c_str() : ""; }
    operator const std::string&() const;  // an empty string when there is none
    void clear() { mText.reset(); }
    // An empty text stores none.
    ElementText& operator=(const std::string& text);
    ElementText& operator=(const char* text);
    friend bool operator==(const ElementText& a, const ElementText& b)
    {
        return static_cast<const std::string&>(a) == static_cast<const std::string&>(b);
    }

private:
    std::unique_ptr<std::string> mText;
};

// Root of the elements of a Poly: its faces and vertices (FaceVert) and its edge records (Edge).
// Never made by itself. The static functions accept any element; those that say so accept null.
class PolyElement
{
public:
    virtual ~PolyElement() = default;
    PolyElement(const PolyElement&) = delete;
    PolyElement& operator=(const PolyElement&) = delete;

    virtual bool IsEdge() const { return false; }
    virtual Edge* AsEdge() { return nullptr; }
    virtual FaceVert* AsFaceVert() { return nullptr; }
    const Edge* AsEdge() const { return const_cast<PolyElement*>(this)->AsEdge(); }
    const FaceVert* AsFaceVert() const { return const_cast<PolyElement*>(this)->AsFaceVert(); }

    // A vertex of the model as shown (a face when the dual is shown); false for null and edges.
    static bool IsVertInView(const PolyElement* element, bool showDual);
    // A face of the model as shown.
    static bool IsFaceInView(const PolyElement* element, bool showDual);
    // The owning Poly; an edge answers its first vertex's. Not for null.
    static Poly* GetPoly(const PolyElement* element);
    static bool IsHidden(const PolyElement* element, bool showDual);
    // Same face type or edge type; with mirror-image types counted as one, their mirrors too. Not
    // for null.
    static bool IsSameType(const PolyElement* a, const PolyElement* b);
    // Stores a copy of the text, none for a blank text, and keeps the owner's count of elements
    // with text. Not for null.
    static void SetText(PolyElement* element, const char* text);
    // The next face, vertex or edge of the same list (null after the last), with skipHidden the
    // next one not hidden. Not for null.
    static PolyElement* NextElement(PolyElement* element, bool skipHidden, bool showDual);
    // The element's colour; null stands for the default edge colour.
    static ColorRGB* GetColor(PolyElement* element);
    static void SetColor(PolyElement* element, const ColorRGB& color);

    bool HasText() const { return !mText.empty(); }
    // The text, null when there is none.
    const char* GetText() const { return mText.empty() ? nullptr : mText.c_str(); }

    // The text first: the colour then ends the root, and the first field of a derived record fills
    // the room after it.
    ElementText mText;  // never blank: empty means none
    ColorRGB mColor;

protected:
    PolyElement() = default;
};
