#pragma once

#include <string>
#include <vector>

// An update site's version page, read from untrusted bytes: the first line is the latest version, the
// lines after it the changes. The page's lines are read in pieces of kUpdateReplyLineLimit bytes less
// one, as the format expects, so a longer line counts as several.
inline constexpr int kUpdateReplyLineLimit = 80;
inline constexpr int kUpdateReplyMostChanges = 20;

struct UpdateReply
{
    enum Kind
    {
        kNotAVersionPage,  // a control byte other than white space
        kEmpty,
        kDie,          // the site asks the program to stop asking
        kBadVersion,   // the first line is no version
        kVersion,
    };
    Kind kind = kEmpty;
    std::string version;
    // At most kUpdateReplyMostChanges, each with only the list and emphasis tags kept.
    std::vector<std::string> changes;
    bool moreChanges = false;
};

UpdateReply ParseUpdateReply(const std::string& bytes);

// A version such as "5.5" or "6.0 Beta 2": it is shown and stored, so nothing else passes.
bool IsVersionText(const std::string& text);

// A change line goes into the report as rich text: only the list and emphasis tags are kept, so a
// reply cannot bring links or pictures of its own into the window.
std::string KeepListTags(const std::string& line);
