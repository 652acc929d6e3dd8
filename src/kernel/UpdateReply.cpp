#include "kernel/UpdateReply.h"

#include "kernel/Strings.h"

#include <cctype>

namespace
{
bool IsPlainText(const std::string& bytes)
{
    for (unsigned char c : bytes)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f)
            return false;
    return true;
}

// The next piece from at, through a newline or kUpdateReplyLineLimit - 1 bytes; false at the end.
bool NextLine(const std::string& bytes, size_t& at, std::string& line)
{
    if (at >= bytes.size())
        return false;
    size_t end = at;
    while (end < bytes.size() && end - at < size_t(kUpdateReplyLineLimit - 1))
        if (bytes[end++] == '\n')
            break;
    line.assign(bytes, at, end - at);
    at = end;
    return true;
}

void TrimRight(std::string& text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}
}  // namespace

bool IsVersionText(const std::string& text)
{
    if (text.empty() || text.size() > 32 || !IsAsciiDigit(text[0]))
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != ' ' && c != '-' && c != '_')
            return false;
    return true;
}

std::string KeepListTags(const std::string& line)
{
    static const char* const kKept[] = {"<ul>", "</ul>", "<li>", "</li>", "<b>", "</b>", "<i>", "</i>", "<br>", "<p>"};
    std::string out;
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] != '<')
        {
            out += line[i];
            continue;
        }
        bool kept = false;
        for (const char* tag : kKept)
        {
            const size_t n = std::char_traits<char>::length(tag);
            if (line.size() - i >= n)
            {
                bool same = true;
                for (size_t k = 0; k < n && same; ++k)
                    same = std::tolower(static_cast<unsigned char>(line[i + k])) == tag[k];
                kept = kept || same;
            }
        }
        out += kept ? "<" : "&lt;";
    }
    return out;
}

UpdateReply ParseUpdateReply(const std::string& bytes)
{
    UpdateReply reply;
    if (!IsPlainText(bytes))
    {
        reply.kind = UpdateReply::kNotAVersionPage;
        return reply;
    }
    size_t at = 0;
    std::string line;
    if (!NextLine(bytes, at, line))
        return reply;
    TrimRight(line);
    if (StartsWithNoCase(line, "die"))
    {
        reply.kind = UpdateReply::kDie;
        return reply;
    }
    if (!IsVersionText(line))
    {
        reply.kind = UpdateReply::kBadVersion;
        return reply;
    }
    reply.kind = UpdateReply::kVersion;
    reply.version = line;
    for (std::string change; NextLine(bytes, at, change);)
    {
        if (int(reply.changes.size()) == kUpdateReplyMostChanges)
        {
            reply.moreChanges = true;
            break;
        }
        reply.changes.push_back(KeepListTags(change));
    }
    return reply;
}
