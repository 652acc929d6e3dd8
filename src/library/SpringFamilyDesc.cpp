/*
 * Builds text descriptions of polyhedra over a base n/d: prisms, antiprisms, pyramids, cupolas,
 * cuploids and cupolaic blends. A description names its layers of vertices first and then lists
 * polygons as vertex indices in parentheses. Vertices are numbered through the layers in the order
 * of their tokens, so the face indices depend on the layer sizes written before them. Each builder
 * first runs the check of its family with reporting on and returns nullopt when the base is
 * refused; the checks also serve alone, silently when report is false.
 */
#include "library/SpringFamilyDesc.h"

#include "kernel/IntMath.h"
#include "kernel/Messages.h"

#include <initializer_list>
#include <string>

namespace
{
constexpr int kMaxBaseSides = 9999;

struct FamilyMessages
{
    const char* tooLarge;
    const char* illegal;
};

const FamilyMessages kPrismMessages = {"Prism base must have less than 9999 sides", "Illegal prism base"};
const FamilyMessages kAntiprismMessages = {"Antiprism base must have less than 9999 sides",
                                           "Illegal antiprism base"};
const FamilyMessages kPyramidMessages = {"Pyramid base must have less than 9999 sides", "Illegal pyramid base"};
const FamilyMessages kCupolaMessages = {"Cupola base must have less than 9999 sides", "Illegal cupola base"};
const FamilyMessages kCuploidMessages = {"Cuploid base must have less than 9999 sides", "Illegal cuploid base"};
const FamilyMessages kBlendMessages = {"Cupolaic blend base must have less than 9999 sides",
                                       "Illegal cupolaic blend base"};

// The size limit comes first, so a base that is both too large and illegal gets the message about
// its size. The reason, if there is one, follows after an empty line.
bool Check(int n, bool accepted, const FamilyMessages& messages, bool report, const std::string& why = {})
{
    if (n > kMaxBaseSides)
    {
        if (report)
            ErrorMessage("%s", messages.tooLarge);
        return false;
    }
    if (!accepted)
    {
        if (report)
            ErrorMessage("%s%s", messages.illegal, why.empty() ? "" : ("\n\n" + why).c_str());
        return false;
    }
    return true;
}

std::string BaseText(int n, int d)
{
    return d == 1 ? std::to_string(n) : std::to_string(n) + "/" + std::to_string(d);
}

// Why a cupola-like family refuses n/d, and what it takes: oddD is the parity its d must have.
std::string CupolaLikeRefusal(const char* family, int n, int d, bool oddD, int leastN)
{
    // The order of the tests matters: the range test comes before the divisions, which need d
    // above 0 and below n. A common factor is an objection only where d must be odd, since
    // cuploids accept one. For a cupola, 6/1 ends at the flat triangles and 5/2 at the hint to
    // cuploids.
    const std::string base = BaseText(n, d);
    std::string why;
    if (n < leastN || d < 1 || d >= n)
        why = "A " + std::string(family) + " base n/d needs n of at least " + std::to_string(leastN) +
              " and d from 1 to n - 1.";
    else if (Gcd(n, d) != 1 && oddD)
        why = base + " has a common factor, so it is no single polygon.";
    else if (n / d >= 6 || n / (n - d) >= 6)
        why = "Around a base of " + base + " the triangles would lie flat or could not close up: n/d and n/(n - d) "
              "must both stay below 6.";
    else if ((d % 2 == 1) != oddD)
        why = oddD ? "A base with an even d such as " + base + " makes a cuploid (the N-gonal Cuploid row)."
                   : "A base with an odd d such as " + base + " makes a cupola (the N-gonal Cupola row).";
    const char* allowed = oddD ? "Allowed: 2 to 5 sides, or a star n/d with odd d, such as 5/3, 7/3 or 7/5."
                               : "Allowed: a star n/d with even d, such as 5/2, 5/4 or 7/4.";
    return why.empty() ? allowed : why + "\n" + allowed;
}

// Equilateral triangles can meet above an {n/d} base, and above its complement {n/(n-d)}: the
// base of a cupola-like family, which needs d below n.
bool FitsCupolaTriangles(int n, int d)
{
    // The range tests stand first to keep both divisors positive. Integer division loses nothing
    // here, as a quotient is below 6 exactly when its whole part is: 11/2 passes with 5, 12/1
    // fails.
    return d >= 1 && d < n && n / d < 6 && n / (n - d) < 6;
}

void AppendInt(std::string& text, int value)
{
    text += std::to_string(value);
}

void AppendDensity(std::string& text, int d)
{
    if (d != 1)
    {
        text += '/';
        AppendInt(text, d);
    }
}

// "(first first+1 .. last)" with its density.
void AppendRun(std::string& text, int first, int last, int step, int d)
{
    // Indices 0 to 4 with step 1 and density 2 give (0 1 2 3 4)/2. No space is added on either
    // side; callers put their own.
    text += '(';
    for (int i = first; i <= last; i += step)
    {
        if (i != first)
            text += ' ';
        AppendInt(text, i);
    }
    text += ')';
    AppendDensity(text, d);
}

// The space goes either before or after the polygon. Builders that use the trailing form have one
// left over at the end, which WithoutTrailingSpace removes.
void AppendPolygon(std::string& text, std::initializer_list<int> indices, bool leadingSpace)
{
    if (leadingSpace)
        text += ' ';
    text += '(';
    bool first = true;
    for (int i : indices)
    {
        if (!first)
            text += ' ';
        AppendInt(text, i);
        first = false;
    }
    text += ')';
    if (!leadingSpace)
        text += ' ';
}

std::string WithoutTrailingSpace(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
}  // namespace

bool CheckPrismBase(int n, int d, bool report)
{
    return Check(n, n >= 3 && d >= 1 && Gcd(n, d) == 1, kPrismMessages, report);
}

bool CheckAntiprismBase(int n, int d, bool report)
{
    return Check(n, n >= 3 && d >= 1 && Gcd(n, d) == 1, kAntiprismMessages, report);
}

bool CheckPyramidBase(int n, int d, bool report)
{
    // Fewer than six equilateral triangles can rise to an apex; six lie flat, so 6/1 is refused
    // and 5/1 accepted. Testing d >= 1 first keeps n / d from dividing by zero.
    return Check(n, n >= 3 && d >= 1 && d <= n / 2 && n / d < 6 && Gcd(n, d) == 1, kPyramidMessages, report);
}

bool CheckCupolaBase(int n, int d, bool report)
{
    const bool accepted = n >= 2 && FitsCupolaTriangles(n, d) && d % 2 == 1 && Gcd(n, d) == 1;
    return Check(n, accepted, kCupolaMessages, report,
                 accepted || !report ? std::string() : CupolaLikeRefusal("cupola", n, d, true, 2));
}

bool CheckCuploidBase(int n, int d, bool report)
{
    // There is no test for a common factor: 6/2 is accepted, and CuploidSpringDesc writes its base
    // as two triangles.
    const bool accepted = n >= 3 && FitsCupolaTriangles(n, d) && d % 2 == 0;
    return Check(n, accepted, kCuploidMessages, report,
                 accepted || !report ? std::string() : CupolaLikeRefusal("cuploid", n, d, false, 3));
}

bool CheckCupolaicBlendBase(int n, int d, bool report)
{
    const bool accepted = n >= 2 && FitsCupolaTriangles(n, d) && d % 2 == 1 && Gcd(n, d) == 1;
    return Check(n, accepted, kBlendMessages, report,
                 accepted || !report ? std::string() : CupolaLikeRefusal("cupolaic blend", n, d, true, 2));
}

void AppendLayerToken(std::string& text, int m, int q, bool halfStep)
{
    text += halfStep ? "L+" : "L";
    AppendInt(text, m);
    AppendDensity(text, q);
    text += ' ';
}

std::optional<std::string> PrismSpringDesc(int n, int d)
{
    if (!CheckPrismBase(n, d, true))
        return std::nullopt;
    std::string text;
    AppendLayerToken(text, n, d, false);
    AppendLayerToken(text, n, d, false);
    AppendRun(text, 0, n - 1, 1, d);
    text += ' ';
    AppendRun(text, n, 2 * n - 1, 1, d);
    text += ' ';
    // Joins edge k of the first layer to the edge n places on in the second. For n = 3 the squares
    // are (0 1 4 3), (1 2 5 4) and (2 0 3 5); the modulo closes the ring.
    for (int k = 0; k < n; ++k)
    {
        const int k1 = (k + 1) % n;
        AppendPolygon(text, {k, k1, n + k1, n + k}, false);
    }
    return WithoutTrailingSpace(text);
}

std::optional<std::string> AntiprismSpringDesc(int n, int d)
{
    if (!CheckAntiprismBase(n, d, true))
        return std::nullopt;
    std::string text;
    AppendLayerToken(text, n, d, false);
    AppendLayerToken(text, n, d, true);
    AppendRun(text, 0, n - 1, 1, d);
    text += ' ';
    AppendRun(text, n, 2 * n - 1, 1, d);
    text += ' ';
    // Two triangles per step, one on an edge of the first layer and one on an edge of the second.
    // For n = 3 the first two are (0 1 3) and (1 3 4).
    for (int k = 0; k < n; ++k)
    {
        const int k1 = (k + 1) % n;
        AppendPolygon(text, {k, k1, n + k}, false);
        AppendPolygon(text, {k1, n + k, n + k1}, false);
    }
    return WithoutTrailingSpace(text);
}

std::optional<std::string> PyramidSpringDesc(int n, int d)
{
    if (!CheckPyramidBase(n, d, true))
        return std::nullopt;
    // The apex is a layer of its own with index 0, so the base runs from 1 to n. For n = 4 the
    // side triangles go from (1 2 0) to (4 1 0).
    std::string text = d == 1 ? "h " : "";
    AppendLayerToken(text, 1, 1, false);
    AppendLayerToken(text, n, d, false);
    AppendRun(text, 1, n, 1, d);
    for (int k = 0; k < n; ++k)
    {
        const int k1 = (k + 1) % n;
        AppendPolygon(text, {k + 1, k1 + 1, 0}, true);
    }
    return text;
}

std::optional<std::string> CupolaSpringDesc(int n, int d)
{
    if (!CheckCupolaBase(n, d, true))
        return std::nullopt;
    std::string text;
    AppendLayerToken(text, n, d, false);
    AppendLayerToken(text, 2 * n, d, true);
    // A digonal cupola has an edge on top, not a face.
    if (n > 2)
    {
        AppendRun(text, 0, n - 1, 1, d);
        text += ' ';
    }
    AppendRun(text, n, 3 * n - 1, 1, d);
    text += ' ';
    // The top holds 0 to n - 1 and the ring of 2n vertices starts at n, so squares and triangles
    // take turns along its edges. For n = 3 the first pair is (0 1 4 3) and (1 4 5).
    for (int k = 0; k < n; ++k)
    {
        const int k1 = (k + 1) % n;
        AppendPolygon(text, {k, k1, n + 2 * k + 1, n + 2 * k}, false);
        AppendPolygon(text, {k1, n + 2 * k + 1, n + 2 * k1}, false);
    }
    return WithoutTrailingSpace(text);
}

std::optional<std::string> CuploidSpringDesc(int n, int d)
{
    if (!CheckCuploidBase(n, d, true))
        return std::nullopt;
    std::string text;
    AppendLayerToken(text, n, 1, false);
    AppendLayerToken(text, n, 1, true);
    // A common factor g splits the base into g polygons of n / g corners: 6/2 gives (0 2 4) and (1
    // 3 5), while 5/2 gives the single star (0 2 4 1 3)/2.
    const int g = Gcd(n, d);
    for (int i = 0; i < g; ++i)
    {
        text += '(';
        for (int j = 0; j < n / g; ++j)
        {
            if (j > 0)
                text += ' ';
            AppendInt(text, (i + j * d) % n);
        }
        text += ')';
        if (d / g > 1)
            AppendDensity(text, d / g);
    }
    for (int j = 0; j < n; ++j)
    {
        // The check has made d even, so d / 2 is exact and a lies midway between j and b. For 5/2
        // and j = 0 the faces are (2 0 5 6) and (1 6 5).
        const int a = (j + d / 2) % n;
        const int b = (j + d) % n;
        AppendPolygon(text, {b, j, n + j, n + a}, true);
        AppendPolygon(text, {a, n + a, n + j}, true);
    }
    return text;
}

std::optional<std::string> CupolaicBlendSpringDesc(int n, int d)
{
    if (!CheckCupolaicBlendBase(n, d, true))
        return std::nullopt;
    const int ringSize = 2 * n;
    std::string text;
    AppendLayerToken(text, ringSize, d, false);
    AppendLayerToken(text, ringSize, d, true);
    if (n > 2)
    {
        // The even and the odd vertices of the first ring form one polygon each, (0 2 4) and (1 3
        // 5) for n = 3. With n = 2 these would be mere edges.
        AppendRun(text, 0, ringSize - 2, 2, d);
        text += ' ';
        AppendRun(text, 1, ringSize - 1, 2, d);
        text += ' ';
    }
    // For n = 3 and j = 0 this gives (0 2 7 6) and (1 7 6). The space after the last polygon
    // separates it from the t that follows, so nothing is trimmed.
    for (int j = 0; j < ringSize; ++j)
    {
        const int b = (j + 1) % ringSize;
        const int c = (b + 1) % ringSize;
        AppendPolygon(text, {j, c, ringSize + b, ringSize + j}, false);
        AppendPolygon(text, {b, ringSize + b, ringSize + j}, false);
    }
    // The bottom is no face of the model; its springs stay.
    text += 't';
    AppendRun(text, ringSize, 2 * ringSize - 1, 1, d);
    return text;
}
