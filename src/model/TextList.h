#pragma once

#include <string>

class Poly;
class PolyElement;

// Text list files: plain ASCII, one line per visible element of one kind (faces, edges or vertices of
// the side shown), in list order, in the markup of element texts with "<br>" for a line break and
// "<p>" for a paragraph break.

enum class TextListKind
{
    Faces,
    Edges,
    Vertices,
};

// The first element of that kind on the side shown; null when there is none.
PolyElement* FirstTextListElement(Poly& poly, TextListKind kind, bool showDual);

// Line n (counting every physical line, blank ones included) goes to the n-th visible element from
// first; a blank line leaves its element as it was. Tells the user and returns false when the file
// cannot be opened or is not plain ASCII (texts already read stay).
bool ReadTextList(const char* path, PolyElement* first, bool showDual);
// One line per visible element from first, empty for an element without text.
bool WriteTextList(const char* path, PolyElement* first, bool showDual);

// A line of a file as an element text, and back.
std::string TextFromTextListLine(const std::string& line);
std::string TextListLineFromText(const std::string& text);

// The preview of the text-list file dialogs: the first two lines that are neither blank nor "#"
// comments. Answers kTextListPreviewNoFile for a path that is missing, a folder or not ".txt".
inline constexpr int kTextListPreviewNoFile = 1;
int TextListPreviewText(const char* path, std::string& line1, std::string& line2);

// The persistent text lists: with the flag on, the lists last read onto faces, edges and vertices
// are read again onto every model opened from the library.
struct TextListState
{
    bool persistent = false;
    std::string paths[3];  // by TextListKind; remembered on every successful read
};
TextListState& GetTextListState();
// Reads the remembered lists onto the poly's side shown when persistent; a list that fails is
// forgotten.
void ReapplyPersistentTextLists(Poly& poly);
