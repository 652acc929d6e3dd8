#include "library/OffFile.h"

#include "model/SimplePoly.h"

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <tuple>
#include <unordered_map>
#include <sstream>
#include <vector>

namespace
{
// Coordinates of more significant digits than this are written in full, as computed.
constexpr int kShortDigits = 9;

// A line that holds something: its number in the file (from 1) and its words.
struct OffLine
{
    int number = 0;
    std::vector<std::string> words;
};

// The lines that hold something, each split into its words, comments and blank lines left out.
std::vector<OffLine> SplitLines(const std::string& text)
{
    std::vector<OffLine> lines;
    // A byte-order mark before the keyword, as some editors write it, is no part of it.
    std::istringstream in(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> items;
        std::string word;
        while (words >> word)
            items.push_back(word);
        if (!items.empty())
            lines.push_back({number, std::move(items)});
    }
    return lines;
}

bool ReadDouble(const std::string& word, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && end != word.c_str() && errno == 0 && std::isfinite(value);
}

bool ReadInt(const std::string& word, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(word.c_str(), &end, 10);
    return end && *end == '\0' && end != word.c_str() && errno == 0;
}

// The significant digits of the shortest decimal that reads back as the value: 0 for a zero. A
// value written to 6 digits and again to 17 ("0.85280299999999998") shows its 6.
int SignificantDigits(double value)
{
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    if (written.ec != std::errc())
        return 17;
    int digits = 0, trailingZeros = 0;
    bool leading = true;
    for (const char* c = text; c != written.ptr && *c != 'e'; ++c)
    {
        if (*c < '0' || *c > '9' || (leading && *c == '0'))
            continue;
        leading = false;
        ++digits;
        trailingZeros = *c == '0' ? trailingZeros + 1 : 0;
    }
    // Zeros before the point of a whole number are no digits written.
    return digits - trailingZeros;
}

// Whether a coordinate is a whole number of 1/1024ths: a value such as 0.8125 is exact as
// written, not rounded to its four digits.
bool Dyadic(double value)
{
    const double scaled = value * 1024.0;
    return std::fabs(scaled) < 1e15 && scaled == std::floor(scaled);
}

OffReadResult Refuse(const std::string& problem)
{
    OffReadResult result;
    result.problem = problem;
    return result;
}

// The colour after a face's corners, 0x00BBGGRR; false when the words are no colour.
bool ReadFaceColor(const std::vector<std::string>& words, size_t first, uint32_t& color)
{
    const size_t n = words.size() - first;
    if (n != 3 && n != 4)
        return false;
    bool whole = true;
    double channel[3];
    for (size_t k = 0; k < n; ++k)
    {
        double value = 0.0;
        if (!ReadDouble(words[first + k], value) || value < 0.0)
            return false;
        if (k < 3)
            channel[k] = value;
        whole = whole && words[first + k].find_first_of(".eE") == std::string::npos;
    }
    color = 0;
    for (int k = 0; k < 3; ++k)
    {
        const double byte = whole ? channel[k] : channel[k] * 255.0;
        if (byte > 255.0 + 1e-9)
            return false;
        color |= uint32_t(std::lround(byte)) << (8 * k);
    }
    return true;
}
}  // namespace

// An element named as the user counts it, with the file line it stands on: "Face 2 (line 12)".
std::string Named(const char* what, long index, const OffLine& line)
{
    return std::string(what) + " " + std::to_string(index + 1) + " (line " + std::to_string(line.number) + ")";
}

OffReadResult ReadOffText(const std::string& text)
{
    const std::vector<OffLine> lines = SplitLines(text);
    if (lines.empty())
        return Refuse("The file is empty.");
    // The keyword, perhaps with the counts on its line.
    std::vector<std::string> counts = lines[0].words;
    size_t next = 1;
    const std::string& keyword = counts[0];
    // The prefixes that add to a vertex line after its three coordinates (texture, colour,
    // normal) are read past; a 4D or n-dimensional file is no polyhedron.
    if (keyword.size() < 3 || keyword.compare(keyword.size() - 3, 3, "OFF") != 0)
        return Refuse("It does not begin with \"OFF\".");
    if (keyword.find_first_not_of("STCN") < keyword.size() - 3)
        return Refuse("It holds a shape of another dimension than 3.");
    counts.erase(counts.begin());
    if (counts.empty())
    {
        if (lines.size() < 2)
            return Refuse("It ends before the numbers of vertices and faces.");
        counts = lines[next++].words;
    }
    long numVerts = 0;
    long numFaces = 0;
    long numEdges = 0;
    if (counts.size() < 2 || counts.size() > 3 || !ReadInt(counts[0], numVerts) || !ReadInt(counts[1], numFaces) ||
        (counts.size() == 3 && !ReadInt(counts[2], numEdges)))
        return Refuse("The numbers of vertices and faces cannot be read.");
    if (numVerts < 4 || numFaces < 4 || numEdges < 0)
        return Refuse("It gives " + std::to_string(numVerts) + " vertices and " + std::to_string(numFaces) +
                      " faces: a polyhedron has at least 4 of each.");
    if (numVerts > SimplePoly::kMaxElements || numFaces > SimplePoly::kMaxElements)
        return Refuse("It gives more vertices or faces than a model can have.");
    // Every line is there before anything is made for them.
    if (long(lines.size() - next) < numVerts + numFaces)
        return Refuse("It ends before its last " + std::string(long(lines.size() - next) < numVerts ? "vertex" : "face") +
                      ".");

    auto poly = std::make_unique<SimplePoly>(int(numVerts), int(numFaces));
    int mostDigits = 0;
    int mostShortDigits = 0;
    double largest = 0.0;
    for (long i = 0; i < numVerts; ++i)
    {
        const OffLine& line = lines[size_t(next + i)];
        const std::vector<std::string>& words = line.words;
        Vec3D p;
        if (words.size() < 3 || !ReadDouble(words[0], p.x) || !ReadDouble(words[1], p.y) || !ReadDouble(words[2], p.z))
            return Refuse(Named("Vertex", i, line) + " is not three numbers.");
        poly->GetVert(int(i))->SetPos(p);
        for (int k = 0; k < 3; ++k)
        {
            const int digits = SignificantDigits(p[k]);
            mostDigits = std::max(mostDigits, digits);
            if (digits > 3 && digits <= kShortDigits && !Dyadic(p[k]))
                mostShortDigits = std::max(mostShortDigits, digits);
        }
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    next += numVerts;
    OffReadResult result;
    // A writer rounds every coordinate to one number of significant digits, the most any shows
    // (fewer where it drops trailing zeros). Three or fewer are whole numbers, halves and the like,
    // exact as written. A writer that computes some coordinates from others written short (the
    // parts of a compound turned from the first) writes those in full, but they carry the rounding
    // of the short ones.
    if (mostShortDigits > 0)
        mostDigits = mostShortDigits;
    if (mostDigits > 3 && largest > 0.0)
        result.coordinateUnit = 0.5 * std::pow(10.0, std::floor(std::log10(largest)) + 1.0 - mostDigits);
    for (long i = 0; i < numFaces; ++i)
    {
        const OffLine& line = lines[size_t(next + i)];
        const std::vector<std::string>& words = line.words;
        result.faceLines.push_back(line.number);
        long n = 0;
        if (!ReadInt(words[0], n) || n < 3 || size_t(n) + 1 > words.size())
            return Refuse(Named("Face", i, line) + " does not list three corners or more.");
        SimpleFace* face = poly->GetFace(int(i));
        face->SetNumVerts(int(n));
        for (long k = 0; k < n; ++k)
        {
            long index = 0;
            if (!ReadInt(words[size_t(k + 1)], index))
                return Refuse(Named("Face", i, line) + " has a corner that is not a number.");
            // The corners are the file's own numbers, from 0.
            if (index < 0 || index >= numVerts)
                return Refuse(Named("Face", i, line) + " names vertex " + std::to_string(index) +
                              ", but there are only " + std::to_string(numVerts) + " vertices (0 to " +
                              std::to_string(numVerts - 1) + ").");
            face->SetVertByIndex(int(k), int(index));
        }
        const size_t colorAt = size_t(n) + 1;
        if (colorAt == words.size())
            continue;
        // Anything else after the corners (a colour-map index, texture numbers, a colour of another
        // form) is read past, as other programs read it.
        uint32_t color = 0;
        if (ReadFaceColor(words, colorAt, color))
        {
            face->mColor = color;
            result.hasColors = true;
        }
    }
    result.poly = std::move(poly);
    return result;
}

OffReadResult ReadOffFile(const char* path)
{
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in)
        return Refuse("The file cannot be read.");
    std::ostringstream text;
    text << in.rdbuf();
    return ReadOffText(text.str());
}

std::string FindOffSurfaceProblem(const SimplePoly& model, const std::vector<int>& faceLines)
{
    // Each vertex as the first vertex written at its place.
    std::map<std::tuple<double, double, double>, int> firstAt;
    std::vector<int> place(size_t(std::max(model.mNumVerts, 0)));
    for (int v = 0; v < model.mNumVerts; ++v)
    {
        const Vec3D& p = model.mVerts[v].mPos;
        place[size_t(v)] = firstAt.emplace(std::make_tuple(p.x, p.y, p.z), v).first->second;
    }
    const auto named = [&faceLines](int f) {
        return "Face " + std::to_string(f + 1) +
               (size_t(f) < faceLines.size() ? " (line " + std::to_string(faceLines[size_t(f)]) + ")" : "");
    };
    std::unordered_map<uint64_t, int> faceCount;
    for (int f = 0; f < model.mNumFaces; ++f)
    {
        const SimpleFace& face = model.mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        for (int k = 0; k < face.mNum; ++k)
        {
            const int a = place[size_t(face.GetVert(k)->GetIndex())];
            for (int j = k + 1; j < face.mNum; ++j)
                if (place[size_t(face.GetVert(j)->GetIndex())] == a)
                    return named(f) + " repeats a corner.";
            const int b = place[size_t(face.GetVert((k + 1) % face.mNum)->GetIndex())];
            ++faceCount[(uint64_t(uint32_t(std::min(a, b))) << 32) | uint32_t(std::max(a, b))];
        }
    }
    int open = 0;
    int odd = 0;
    int oddCount = 0;
    for (const auto& [edge, count] : faceCount)
    {
        if (count == 1)
            ++open;
        else if (count % 2 == 1)
            ++odd, oddCount = count;
    }
    if (open > 0)
        return std::to_string(open) + (open == 1 ? " edge belongs" : " edges belong") +
               " to one face only: the surface is not closed.";
    if (odd == 0)
        return "";
    // A face given twice leaves its edges with a face too many: the repeat is what to mend. Each
    // face is keyed by its corners' places round it, from the least and towards its lesser
    // neighbour, so that one given again from another corner or the other way round is found.
    std::map<std::vector<int>, int> firstFace;
    for (int f = 0; f < model.mNumFaces; ++f)
    {
        const SimpleFace& face = model.mFaces[f];
        const size_t n = size_t(std::max(face.mNum, 0));
        if ((face.mFlags & SimpleElem::kTemp) || n == 0)
            continue;
        std::vector<int> around(n);
        for (size_t k = 0; k < n; ++k)
            around[k] = place[size_t(face.GetVert(int(k))->GetIndex())];
        const size_t least = size_t(std::min_element(around.begin(), around.end()) - around.begin());
        const bool backwards = around[(least + n - 1) % n] < around[(least + 1) % n];
        std::vector<int> key(n);
        for (size_t k = 0; k < n; ++k)
            key[k] = around[backwards ? (least + n - k) % n : (least + k) % n];
        const auto [at, fresh] = firstFace.emplace(std::move(key), f);
        if (!fresh)
            return named(f) + " repeats face " + std::to_string(at->second + 1) + ".";
    }
    return (odd == 1 ? std::string("An edge is") : std::to_string(odd) + " edges are") + " shared by " +
           std::to_string(oddCount) + " faces: a surface has two faces at an edge, or four where it crosses itself.";
}
