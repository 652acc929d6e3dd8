#pragma once

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

// One line of an image list: "path" for the next element in turn, "(n) path" for face n, "[n] path" for
// vertex n (from 1).
struct ImageListLine
{
    int index = 0;  // 0 for none; an index too large for an int reads as INT_MAX, which no model reaches
    bool vertex = false;
    std::string indexText;  // the index as written, for messages
    std::string path;
};

ImageListLine ParseImageListLine(const std::string& text);

// Every line of the list that names a path, with its line number, as the lists are read (blank lines and
// "#" comments skipped); each call may stop the reading by answering false. False with error set when
// the file cannot be read as text.
bool ForEachImageListLine(FILE* file, const std::function<bool(const ImageListLine&, int lineNumber)>& each,
                          std::string& error);
