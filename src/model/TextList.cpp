/*
 * Carries element texts between the model and text files in which a line's place decides its
 * element. ReadTextList and WriteTextList walk the visible elements in the same way, so a written
 * file reads back onto the same elements as long as their order and visibility have not changed.
 * TextFromTextListLine and TextListLineFromText convert between line breaks and tags, since a text
 * must fit on one line. A shared state lets ReapplyPersistentTextLists read remembered files onto
 * another model.
 */
#include "model/TextList.h"

#include "kernel/Messages.h"
#include "kernel/TextFile.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyElement.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace
{
struct FileCloser
{
    // unique_ptr calls its deleter only for a non-null pointer, so a failed open never reaches
    // fclose.
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The tag must be given in lower case, since only the text is folded: "<BR>" in a line matches
// "<br>". A text that ends inside the tag does not match.
bool TagAt(const std::string& s, size_t i, const char* tag)
{
    for (size_t k = 0; tag[k]; ++k)
        if (i + k >= s.size() || std::tolower(static_cast<unsigned char>(s[i + k])) != tag[k])
            return false;
    return true;
}

PolyElement* FirstVisible(PolyElement* element, bool showDual)
{
    if (element && PolyElement::IsHidden(element, showDual))
        element = PolyElement::NextElement(element, true, showDual);
    return element;
}

std::string Trimmed(const std::string& line)
{
    // Only leading white space goes; blanks at the end of the line stay in the text.
    size_t start = 0;
    while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start])))
        ++start;
    return line.substr(start);
}
}  // namespace

PolyElement* FirstTextListElement(Poly& poly, TextListKind kind, bool showDual)
{
    switch (kind)
    {
    case TextListKind::Faces:
        // In the dual the vertices stand as faces and the faces as vertices, so the two lists
        // swap; the edges serve both sides.
        return showDual ? static_cast<PolyElement*>(poly.mVerts.mFirst) : poly.mFaces.mFirst;
    case TextListKind::Vertices:
        return showDual ? static_cast<PolyElement*>(poly.mFaces.mFirst) : poly.mVerts.mFirst;
    case TextListKind::Edges:
        return poly.mEdges.count > 0 ? &poly.mEdges[0] : nullptr;
    }
    return nullptr;
}

std::string TextFromTextListLine(const std::string& line)
{
    // For example, "a<br>b<p>c" gives a, one newline, b, two newlines, c.
    std::string text;
    for (size_t i = 0; i < line.size();)
    {
        if (TagAt(line, i, "<br>"))
        {
            text += '\n';
            i += 4;
        }
        else if (TagAt(line, i, "<p>"))
        {
            text += "\n\n";
            i += 3;
        }
        else if (line[i] == '<')
        {
            // A list item starts a line of its own; any other tag goes through as it is.
            if (TagAt(line, i, "<li>") && !text.empty() && text.back() != '\n')
                text += '\n';
            // A tag without its closing bracket runs to the end of the line.
            const size_t close = line.find('>', i);
            const size_t end = close == std::string::npos ? line.size() : close + 1;
            text.append(line, i, end - i);
            i = end;
        }
        else
            text += line[i++];
    }
    return text;
}

std::string TextListLineFromText(const std::string& text)
{
    std::string line;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r')
            continue;
        if (c != '\n')
        {
            line += c;
            continue;
        }
        // Carriage returns between two newlines are passed over, so that a blank line with Windows
        // line ends still becomes a single paragraph tag.
        size_t next = i + 1;
        while (next < text.size() && text[next] == '\r')
            ++next;
        // The break before a list item is left out because reading puts one there again.
        if (TagAt(text, next, "<li>"))
            continue;
        if (next < text.size() && text[next] == '\n')
        {
            line += "<p>";
            // Both newlines are used up here, so three in a row come out as "<p><br>".
            i = next;
        }
        else
            line += "<br>";
    }
    return line;
}

bool ReadTextList(const char* path, PolyElement* first, bool showDual)
{
    FilePtr file(std::fopen(path, "rb"));
    if (!file)
    {
        ErrorMessage("Couldn't open file '%s' for reading", path);
        return false;
    }
    PolyElement* element = FirstVisible(first, showDual);
    std::string line, error;
    int lineNumber = 0, previous = 1;
    while (element && ReadTextLine(file.get(), line, &lineNumber, nullptr, &error))
    {
        for (; previous < lineNumber && element; ++previous)
            element = PolyElement::NextElement(element, true, showDual);
        if (!element)
            break;
        PolyElement::SetText(element, TextFromTextListLine(Trimmed(line)).c_str());
    }
    file.reset();
    if (!error.empty())
    {
        ErrorMessage("%s", error.c_str());
        return false;
    }
    return true;
}

bool WriteTextList(const char* path, PolyElement* first, bool showDual)
{
    FilePtr file(std::fopen(path, "wb"));
    if (!file)
    {
        ErrorMessage("Couldn't open file '%s' for writing", path);
        return false;
    }
    for (PolyElement* e = FirstVisible(first, showDual); e; e = PolyElement::NextElement(e, true, showDual))
    {
        // The whole text, however long: a read takes lines of any length.
        const std::string line = e->GetText() ? TextListLineFromText(e->GetText()) : std::string();
        std::fwrite(line.data(), 1, line.size(), file.get());
        std::fputc('\n', file.get());
    }
    // Flushing here brings out a failure, such as a full disk, that would otherwise show only in
    // fclose, whose result is dropped.
    if (std::fflush(file.get()) != 0 || std::ferror(file.get()))
    {
        ErrorMessage("Couldn't write file '%s'", path);
        return false;
    }
    return true;
}

int TextListPreviewText(const char* path, std::string& line1, std::string& line2)
{
    line1.clear();
    line2.clear();
    std::error_code ec;
    const std::filesystem::path p = path ? std::filesystem::path(path) : std::filesystem::path();
    std::string extension = p.extension().string();
    // Folding the case lets a name ending in ".TXT" pass the test below.
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    FilePtr file;
    if (path && *path && extension == ".txt" && !std::filesystem::is_directory(p, ec))
        file.reset(std::fopen(path, "rb"));
    if (!file)
    {
        line1 = "Select a text file to see the first couple of lines";
        return kTextListPreviewNoFile;
    }
    std::string error;
    if (!ReadTextLine(file.get(), line1, nullptr, "#", &error))
    {
        line1.clear();
        // An unreadable file is reported in the preview lines themselves; one with nothing to show
        // leaves both empty. Either way the answer is 0.
        if (!error.empty())
        {
            line1 = "<<File has unrecognised encoding>>";
            line2 = "<<Please resave as plain ASCII>>";
        }
        return 0;
    }
    if (!ReadTextLine(file.get(), line2, nullptr, "#", nullptr))
        line2.clear();
    return 0;
}

TextListState& GetTextListState()
{
    static TextListState state;
    return state;
}

void ReapplyPersistentTextLists(Poly& poly)
{
    TextListState& state = GetTextListState();
    if (!state.persistent)
        return;
    // The order must follow TextListKind, because paths is indexed by it.
    const TextListKind kinds[3] = {TextListKind::Faces, TextListKind::Edges, TextListKind::Vertices};
    for (int k = 0; k < 3; ++k)
    {
        std::string& path = state.paths[k];
        if (path.empty())
            continue;
        // Forgetting a failed path keeps the same error from coming up again with the next model.
        if (!ReadTextList(path.c_str(), FirstTextListElement(poly, kinds[k], poly.mShowDual), poly.mShowDual))
            path.clear();
    }
}
