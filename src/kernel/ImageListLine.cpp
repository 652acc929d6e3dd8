#include "kernel/ImageListLine.h"

#include "kernel/TextFile.h"

#include <algorithm>
#include <cctype>

ImageListLine ParseImageListLine(const std::string& text)
{
    ImageListLine line;
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return line;
    const char open = text[i];
    if (open == '(' || open == '[')
    {
        const char close = open == '(' ? ')' : ']';
        size_t j = i + 1;
        long long index = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
        {
            // Saturates: a list may hold any digits, and no model has that many elements.
            index = std::min<long long>(index * 10 + (text[j] - '0'), INT_MAX);
            ++j;
        }
        if (j > i + 1 && j < text.size() && text[j] == close)
        {
            line.index = int(index);
            line.vertex = open == '[';
            line.indexText = text.substr(i + 1, j - i - 1);
            i = text.find_first_not_of(" \t", j + 1);
            if (i == std::string::npos)
                i = text.size();
        }
    }
    line.path = text.substr(i);
    return line;
}

bool ForEachImageListLine(FILE* file, const std::function<bool(const ImageListLine&, int lineNumber)>& each,
                          std::string& error)
{
    error.clear();
    std::string text;
    int lineNumber = 0;
    while (ReadTextLine(file, text, &lineNumber, "#", &error))
    {
        const ImageListLine line = ParseImageListLine(text);
        if (!line.path.empty() && !each(line, lineNumber))
            break;
    }
    return error.empty();
}
