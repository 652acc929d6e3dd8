#pragma once

class ElemList;
class Poly;
class Stellation;
struct ioFile;

// The two halves of a scene: the header (names and counts, read alone to preview a file) and the
// body (the view state, the model, then what needs the built model: colours, texts, selections and
// the options of the scene). The reader builds the model when it meets "Scale", so everything that
// describes the model stands before it. Both write in the stream's version; false when an item
// could not be written (reported through the stream).
bool WriteSceneHeader(ioFile* f, int indent, Poly* poly);
bool WriteSceneBody(ioFile* f, const char* basePath, int indent, Poly* poly, int options);

// One vertex of an explicit model (three coordinates, four for a 4D polytope), indented: in ASCII
// each double as the two 32-bit words of its bit pattern, low word first (" 0x%08x"), so that no bit
// is lost; elsewhere the raw doubles.
void WriteVertexLine(ioFile* f, int indent, const double* coords, int count);

// One side's section: the colours, transparencies, hidden and smooth flags and texts of its elements
// (the faces, or the vertices as the faces of the dual), its faceting counts, and the cells of its
// stellation with the counts of an enumeration. For a 4D model the cells of the polytope (base side)
// or of its dual (dual side, whose colours are the polytope's vertices').
bool WriteStellation(ioFile* f, int indent, Poly& poly, bool dual);

// The images the model's faces and vertices carry, each with its file (relative to the folder of
// basePath when it lies inside it), projection, boundary, the element it was placed from (vertices
// numbered after the faces), its placement and the runs of elements that carry it.
bool WriteImages(ioFile* f, const char* basePath, int indent, Poly& poly);

// The cut edges and tab kinds of one side's nets under the token ("BaseModel3D" or "DualModel3D"),
// the edges numbered across the mesh; nothing, not even the token, when no edge has either.
bool WriteModel3DEdges(ioFile* f, int indent, int token, const Stellation& stellation);

// "Tope": the counts, the vertices (see WriteVertexLine), each face's vertex indices and each cell's
// face indices.
class Polytope4D;
void WritePolytopeGeometry(ioFile* f, int indent, Polytope4D& polytope);
