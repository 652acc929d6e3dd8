/*
 * Runs command-line tools on a PDF through the shell and turns what they write into values a test
 * can check. Pages are either drawn to a picture file and measured by pixel, where a Raster goes
 * on to DarkRuns or LongLineCentres and FindColour measures a colour picture of its own, or
 * replayed operator by operator into line segments by PdfStrokes. A tool that gives no usable
 * output shows as an empty result: -1 pages, a 0 by 0 raster, a blob of count 0 or no segments.
 * Pictures are written beside the PDF under fixed names, so its folder must be writable and two
 * calls of one kind on one PDF must not overlap.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Printed PDF files read back with the poppler tools: page counts, text and grey rasters, and the
// dark runs and long lines measured in them.

inline std::string PopenOutput(const std::string& command)
{
    std::string out;
    // Reading to the end and then closing the pipe waits for the command, so files it writes are
    // complete when this returns. If the pipe can't be opened the result is empty, the same as for
    // a command that prints nothing.
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline bool HavePoppler()
{
    // The chain gives status 0 only when all three tools are found.
    return std::system("command -v pdfinfo >/dev/null && command -v pdftoppm >/dev/null && command -v pdftotext >/dev/null") == 0;
}

inline int PdfPages(const std::string& pdf)
{
    const std::string info = PopenOutput("pdfinfo '" + pdf + "'");
    const size_t at = info.find("Pages:");
    // The 6 steps over "Pages:" itself, and atoi skips the blanks before the number.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// A grey raster of one page at the resolution.
struct Raster
{
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    int At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Raster Rasterize(const std::string& pdf, int page, int dpi)
{
    Raster r;
    const std::string base = pdf + ".raster";
    // With -singlefile the tool adds no page number to the name, so the picture is exactly base +
    // ".pgm".
    PopenOutput("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page) +
        " -singlefile '" + pdf + "' '" + base + "'");
    std::ifstream in(base + ".pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> r.width >> r.height >> maxValue;
    // One whitespace byte ends the header; left unread, it would shift every pixel by one.
    in.get();
    if (magic != "P5" || r.width <= 0 || r.height <= 0)
        return Raster{};
    r.pixels.resize(size_t(r.width) * size_t(r.height));
    in.read(reinterpret_cast<char*>(r.pixels.data()), std::streamsize(r.pixels.size()));
    // Removed so that a later call whose tool fails can't read this old picture as its own.
    std::remove((base + ".pgm").c_str());
    return r;
}

// The centres of the dark runs along a row (or a column).
inline std::vector<double> DarkRuns(const Raster& r, int fixed, bool alongRow, int threshold)
{
    std::vector<double> centres;
    const int n = alongRow ? r.width : r.height;
    int start = -1;
    // Goes one step past the last pixel, which counts as light, so that a run touching the edge is
    // closed too.
    for (int i = 0; i <= n; ++i)
    {
        const bool dark = i < n && (alongRow ? r.At(i, fixed) : r.At(fixed, i)) < threshold;
        if (dark && start < 0)
            start = i;
        if (!dark && start >= 0)
        {
            // Here i is the first light pixel after the run: dark pixels 4 to 6 give (4 + 7 - 1) /
            // 2 = 5, and 4 to 5 give 4.5.
            centres.push_back((start + i - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

// The centres of the lines that run dark for at least minLength along a row (or a column): the
// indices of such rows (columns), neighbours merged.
inline std::vector<double> LongLineCentres(const Raster& r, bool alongRow, int threshold, int minLength)
{
    std::vector<int> lines;
    const int count = alongRow ? r.height : r.width, n = alongRow ? r.width : r.height;
    for (int k = 0; k < count; ++k)
    {
        int run = 0;
        bool longRun = false;
        for (int i = 0; i < n && !longRun; ++i)
        {
            // A single light pixel starts the count again, so a dashed line counts only if one
            // dash reaches minLength.
            run = (alongRow ? r.At(i, k) : r.At(k, i)) < threshold ? run + 1 : 0;
            longRun = run >= minLength;
        }
        if (longRun)
            lines.push_back(k);
    }
    std::vector<double> centres;
    for (size_t i = 0; i < lines.size();)
    {
        size_t j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
            ++j;
        centres.push_back((lines[i] + lines[j]) / 2.0);
        i = j + 1;
    }
    return centres;
}

// The pixels of one colour (each channel within tolerance) in a colour raster of a page: their
// count and bounding box; width and height 0 when none.
struct ColourBlob
{
    int count = 0;
    // Both ends are inclusive, hence the + 1 in the sizes: left 10 and right 12 are 3 pixels wide.
    int left = 0, top = 0, right = -1, bottom = -1;
    int Width() const { return count ? right - left + 1 : 0; }
    int Height() const { return count ? bottom - top + 1 : 0; }
};

inline ColourBlob FindColour(const std::string& pdf, int page, int dpi, int r, int g, int b, int tolerance)
{
    ColourBlob blob;
    const std::string base = pdf + ".colour";
    PopenOutput("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page) +
                " -singlefile '" + pdf + "' '" + base + "'");
    std::ifstream in(base + ".ppm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0)
        return blob;
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    std::remove((base + ".ppm").c_str());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
            if (std::abs(p[0] - r) > tolerance || std::abs(p[1] - g) > tolerance || std::abs(p[2] - b) > tolerance)
                continue;
            // The first match sets the whole box; otherwise left and top would stay at their
            // initial 0.
            if (blob.count++ == 0)
            {
                blob.left = blob.right = x;
                blob.top = blob.bottom = y;
            }
            blob.left = std::min(blob.left, x);
            blob.right = std::max(blob.right, x);
            blob.top = std::min(blob.top, y);
            blob.bottom = std::max(blob.bottom, y);
        }
    return blob;
}

// The straight strokes a PDF page draws, in points from the page's top left corner, as its own
// content has them: read from poppler's PostScript, which copies the page's operators and
// matrices without fitting the page to anything. Each with the first component of its stroke
// colour (the grey of a grey pen).
struct PdfSegment
{
    double x0, y0, x1, y1;
    double colour = 0.0;
    double Length() const { return std::hypot(x1 - x0, y1 - y0); }
};

inline std::vector<PdfSegment> PdfStrokes(const std::string& pdf, int page)
{
    const std::string ps = PopenOutput("pdftops -origpagesizes -f " + std::to_string(page) + " -l " +
                                       std::to_string(page) + " '" + pdf + "' -");
    std::vector<PdfSegment> out;
    const size_t begin = ps.find("%%EndPageSetup");
    if (begin == std::string::npos)
        return out;
    // The part of the graphics state that q saves and Q restores: the matrix and the stroke
    // colour.
    struct Matrix
    {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
        double colour = 0.0;
    };
    std::vector<Matrix> stack{Matrix{}};
    std::vector<double> numbers;
    std::vector<PdfSegment> path;
    double cx = 0, cy = 0, sx = 0, sy = 0;
    auto apply = [&](double x, double y, double& tx, double& ty) {
        const Matrix& m = stack.back();
        tx = m.a * x + m.c * y + m.e;
        ty = m.b * x + m.d * y + m.f;
    };
    std::istringstream in(ps.substr(begin));
    std::string token;
    while (in >> token)
    {
        if (token == "%%PageTrailer" || token == "showpage")
            break;
        // Brackets may cling to the numbers of an array; without them "[1 0 0 1 50 20] cm" leaves
        // six plain operands.
        if (!token.empty() && token.front() == '[')
            token.erase(0, 1);
        if (!token.empty() && token.back() == ']')
            token.pop_back();
        if (token.empty())
            continue;
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        // Only a token that is a number to its last character is an operand; others are treated as
        // operators.
        if (end && *end == '\0')
        {
            numbers.push_back(value);
            continue;
        }
        const size_t n = numbers.size();
        if (token == "q")
            stack.push_back(stack.back());
        else if (token == "Q" && stack.size() > 1)
            stack.pop_back();
        else if (token == "cm" && n >= 6)
        {
            const double* v = &numbers[n - 6];
            const Matrix m = stack.back();
            // The new matrix acts before the one in force: under a scale of 0.1, a shift by 50 20
            // becomes a shift by 5 2 on the page.
            stack.back() = Matrix{v[0] * m.a + v[1] * m.c, v[0] * m.b + v[1] * m.d, v[2] * m.a + v[3] * m.c,
                                  v[2] * m.b + v[3] * m.d, v[4] * m.a + v[5] * m.c + m.e, v[4] * m.b + v[5] * m.d + m.f,
                                  m.colour};
        }
        else if (token == "SC" && n >= 1)
            stack.back().colour = numbers[0];
        else if (token == "m" && n >= 2)
        {
            // Points are transformed as they are added, so a later cm doesn't move a path already
            // begun.
            apply(numbers[n - 2], numbers[n - 1], cx, cy);
            sx = cx;
            sy = cy;
        }
        else if (token == "h" && (cx != sx || cy != sy))
        {
            // Closing adds a side only when the path isn't already back at its start, which avoids
            // a segment of length zero.
            path.push_back(PdfSegment{cx, cy, sx, sy, 0.0});
            cx = sx;
            cy = sy;
        }
        else if (token == "l" && n >= 2)
        {
            double x = 0, y = 0;
            apply(numbers[n - 2], numbers[n - 1], x, y);
            path.push_back(PdfSegment{cx, cy, x, y, 0.0});
            cx = x;
            cy = y;
        }
        else if (token == "S" || token == "s")
        {
            // The colour is the one in force at the stroke, not while the path was built.
            for (PdfSegment& segment : path)
                segment.colour = stack.back().colour;
            out.insert(out.end(), path.begin(), path.end());
            path.clear();
        }
        else if (token == "n" || token == "f" || token == "f*" || token == "W" || token == "re")
        {
            // A fill or n ends the path without stroking it, so its segments are dropped; W and re
            // leave it as it is.
            if (token != "W" && token != "re")
                path.clear();
        }
        // Operators not handled above also use up their operands, so none are left over for the
        // next one.
        numbers.clear();
    }
    return out;
}
